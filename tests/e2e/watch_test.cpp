// The real binary watching its files at a real terminal (a tmux pane): saves
// by rename and in place seen on the status line and on disk, a half-written
// picture that leaves the font, and the ways out with the terminal restored.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/font_picture.h"
#include "e2e/terminal_run.h"
#include "e2e/torlin_process.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::RunTorlin;
using testing::ScratchDirectory;
using testing::SourceRoot;
using testing::TerminalRun;
using testing::WriteText;

const std::string kSampleStatus = "157 glyphs, 157 codes, 0 warnings";
const std::string kSmallStatus = "6 glyphs, 157 codes, 1 warning";
// No display server is named, so the terminal display is the default.
const std::map<std::string, std::string> kTerminalOnly = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"TERM", "xterm-256color"}};

class WatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TerminalRun::Available()) {
      GTEST_SKIP() << "tmux is not installed (scripts/setup.sh installs it)";
    }
    fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", Path("FONT.GIF"));
    fs::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT", Path("FONT.TTT"));
  }
  fs::path Path(const std::string& name) const { return dir_.Path() / name; }
  // Saves as most editors do: a new file renamed over the old one.
  void RenameOver(const std::string& bytes) const {
    WriteText(Path(".FONT.GIF.new"), bytes);
    fs::rename(Path(".FONT.GIF.new"), Path("FONT.GIF"));
  }
  // The pane's last line, where the status stands.
  static bool StatusShows(const TerminalRun& run, const std::string& text) {
    return testing::WaitUntil([&] {
      const std::string screen = run.Pane().Text();
      const std::size_t last = screen.find_last_not_of('\n');
      const std::size_t start = screen.rfind('\n', last);
      return screen.substr(start == std::string::npos ? 0 : start + 1).find(text) !=
             std::string::npos;
    });
  }
  static std::string Font(const fs::path& file) { return ReadText(file); }
  // A save's status shows before its font is written: the font is waited for.
  bool FontBecomes(const std::function<bool(const std::string&)>& written) const {
    return testing::WaitUntil([&] { return written(Font(Path("FONT.XQV"))); });
  }
  static bool SixGlyphs(const std::string& font) { return font.size() > 10 && font[10] == 6; }

  ScratchDirectory dir_;
  const std::string sampleFont_ = ReadText(SourceRoot() / "samples" / "SAMPLE.XQV");
};

TEST_F(WatchRun, EverySaveIsConvertedAndAHalfWrittenPictureLeavesTheFont) {
  TerminalRun run(dir_.Path(), {"--watch", "FONT"}, kTerminalOnly);
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  EXPECT_EQ(run.Pane().Flag("alternate_on"), "1\n");
  EXPECT_EQ(Font(Path("FONT.XQV")), sampleFont_);

  const std::string small = testing::FontPicture({});
  RenameOver(small);
  ASSERT_TRUE(StatusShows(run, kSmallStatus)) << run.Pane().Text();
  EXPECT_TRUE(FontBecomes(SixGlyphs));

  // Truncated and written again in place, as some editors save.
  WriteText(Path("FONT.GIF"), ReadText(SourceRoot() / "samples" / "SAMPLE.GIF"));
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  EXPECT_TRUE(FontBecomes([&](const std::string& font) { return font == sampleFont_; }));

  WriteText(Path("FONT.GIF"), small.substr(0, small.size() / 2));
  ASSERT_TRUE(StatusShows(run, "Error while reading file #4")) << run.Pane().Text();
  EXPECT_EQ(Font(Path("FONT.XQV")), sampleFont_) << "the font of the last good save stays";

  run.Pane().Press("q");
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value()) << run.Pane().Text();
  EXPECT_EQ(*exitCode, 0);
  testing::ExpectLineModeBack(run.Settings());
  EXPECT_EQ(run.Pane().Flag("alternate_on"), "0\n");
  EXPECT_EQ(run.Pane().Flag("cursor_flag"), "1\n");
  EXPECT_EQ(Font(Path("FONT.XQV")), sampleFont_);
  // The lines of the first conversion, then the summary of the last one.
  EXPECT_NE(run.Pane().Text().find("podane bylo kodow:157 ...zapisano znakow:157 rzedow:4\n\n"
                                   "podane bylo kodow:157 ...zapisano znakow:157 rzedow:4"),
            std::string::npos)
      << run.Pane().Text();
}

TEST_F(WatchRun, CtrlCEndsWith255AndTheLastGoodFont) {
  TerminalRun run(dir_.Path(), {"--watch", "FONT"}, kTerminalOnly);
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  RenameOver(testing::FontPicture({}));
  ASSERT_TRUE(StatusShows(run, kSmallStatus)) << run.Pane().Text();
  ASSERT_TRUE(FontBecomes(SixGlyphs));
  const std::string smallFont = Font(Path("FONT.XQV"));
  run.Pane().Press("C-c");
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value()) << run.Pane().Text();
  EXPECT_EQ(*exitCode, 255);
  EXPECT_TRUE(run.Pane().Shows("^C")) << run.Pane().Text();
  testing::ExpectLineModeBack(run.Settings());
  EXPECT_EQ(run.Pane().Flag("alternate_on"), "0\n");
  EXPECT_EQ(Font(Path("FONT.XQV")), smallFont);
}

TEST_F(WatchRun, EscapeEndsWith0) {
  TerminalRun run(dir_.Path(), {"--watch", "FONT"}, kTerminalOnly);
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  run.Pane().Press("Escape");
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value()) << run.Pane().Text();
  EXPECT_EQ(*exitCode, 0);
  testing::ExpectLineModeBack(run.Settings());
}

// Each save is converted between two waits with the picture up: the
// terminal stays in single-key mode then too, so a key typed during a
// conversion is not echoed over the picture (before, it was in line mode
// with echo at 7 % of 1.2 million looks over 20 saves).
TEST_F(WatchRun, TheTerminalStaysInSingleKeyModeThroughTheConversions) {
  TerminalRun run(dir_.Path(), {"--watch", "FONT"}, kTerminalOnly);
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  const int fd = ::open(run.Pane().Tty().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  const std::string pictures[2] = {testing::FontPicture({}),
                                   ReadText(SourceRoot() / "samples" / "SAMPLE.GIF")};
  int looks = 0;
  int lineMode = 0;
  for (int save = 0; save < 10; ++save) {
    RenameOver(pictures[save % 2]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < end) {
      termios mode{};
      ASSERT_EQ(::tcgetattr(fd, &mode), 0);
      ++looks;
      lineMode += (mode.c_lflag & (ICANON | ECHO)) != 0 ? 1 : 0;
    }
  }
  ::close(fd);
  EXPECT_EQ(lineMode, 0) << "of " << looks << " looks";
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  run.Pane().Press("q");
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value()) << run.Pane().Text();
  EXPECT_EQ(*exitCode, 0);
  testing::ExpectLineModeBack(run.Settings());
}

// The watch waits as a key wait does: a new size draws the screen again for
// it, the status on the new last line, and the saves go on being seen.
TEST_F(WatchRun, ANewSizeDrawsTheScreenAgainAndTheWatchGoesOn) {
  TerminalRun run(dir_.Path(), {"--watch", "FONT"}, kTerminalOnly);
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  run.Pane().Tmux("resize-window -t run -x 100 -y 40");
  ASSERT_TRUE(testing::WaitUntil([&] {
    const std::string screen = run.Pane().Text();
    std::size_t lines = 0;
    std::size_t lastStart = 0;
    for (std::size_t at = screen.find('\n'); at != std::string::npos;
         at = screen.find('\n', at + 1)) {
      if (at + 1 < screen.size()) {
        lastStart = at + 1;
      }
      ++lines;
    }
    return lines == 40 && screen.find(kSampleStatus, lastStart) != std::string::npos;
  })) << run.Pane().Text();
  RenameOver(testing::FontPicture({}));
  ASSERT_TRUE(StatusShows(run, kSmallStatus)) << run.Pane().Text();
  run.Pane().Press("q");
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value()) << run.Pane().Text();
  EXPECT_EQ(*exitCode, 0);
  testing::ExpectLineModeBack(run.Settings());
}

TEST_F(WatchRun, ARemovedDirectoryEndsTheRunWithItsLine) {
  fs::create_directory(Path("fonts"));
  fs::rename(Path("FONT.GIF"), Path("fonts/FONT.GIF"));
  fs::rename(Path("FONT.TTT"), Path("fonts/FONT.TTT"));
  TerminalRun run(dir_.Path(), {"--watch", "fonts/FONT"}, kTerminalOnly);
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  fs::remove_all(Path("fonts"));
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value()) << run.Pane().Text();
  EXPECT_EQ(*exitCode, 1);
  EXPECT_TRUE(run.Pane().Shows("torlin: stopped watching: fonts was removed or moved away"))
      << run.Pane().Text();
  testing::ExpectLineModeBack(run.Settings());
}

// q leaves the screen and writes, after the last conversion's summary, the
// warning its status line showed, as a normal run writes it (not with
// --quiet).
TEST_F(WatchRun, QWritesTheLastConversionsWarnings) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "--quiet" : "");
    std::vector<std::string> arguments = {"--watch", "FONT"};
    if (quiet) {
      arguments.insert(arguments.begin(), "--quiet");
    }
    fs::remove(Path("FONT.GIF"));
    fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", Path("FONT.GIF"));
    fs::remove_all(Path("rc"));
    fs::remove_all(Path("stty.txt"));
    TerminalRun run(dir_.Path(), arguments, kTerminalOnly);
    ASSERT_TRUE(run.Pane().Started());
    ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
    RenameOver(testing::FontPicture({}));
    ASSERT_TRUE(StatusShows(run, kSmallStatus)) << run.Pane().Text();
    run.Pane().Press("w");
    const std::string shown = "warning 1/1: ";
    ASSERT_TRUE(StatusShows(run, shown)) << run.Pane().Text();
    const std::string status = run.Pane().Text();
    const std::size_t start = status.rfind(shown) + shown.size();
    const std::string warning = "torlin: " + status.substr(start, status.find('\n', start) - start);
    run.Pane().Press("q");
    const std::optional<int> exitCode = run.ExitCode();
    ASSERT_TRUE(exitCode.has_value()) << run.Pane().Text();
    EXPECT_EQ(*exitCode, 0);
    const std::string summary = "podane bylo kodow:157 ...zapisano znakow:6 rzedow:2\n";
    const std::string screen = run.Pane().Text();
    const std::size_t last = screen.rfind(summary);
    ASSERT_NE(last, std::string::npos) << screen;
    EXPECT_EQ(screen.compare(last + summary.size(), warning.size(), warning) == 0, !quiet)
        << warning << "\n"
        << screen;
  }
}

// In a pane narrower than the warning, w shows it in parts, each on the
// status line whole.
TEST_F(WatchRun, AWarningWiderThanThePaneIsShownInParts) {
  TerminalRun run(dir_.Path(), {"--watch", "FONT"}, kTerminalOnly);
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  run.Pane().Tmux("resize-window -t run -x 40 -y 20");
  RenameOver(testing::FontPicture({}));
  ASSERT_TRUE(StatusShows(run, "6 glyphs")) << run.Pane().Text();
  run.Pane().Press("w");
  const std::string first = "warning 1/1, part 1/";
  ASSERT_TRUE(StatusShows(run, first)) << run.Pane().Text();
  const std::string screen = run.Pane().Text();
  const int parts = std::stoi(screen.substr(screen.rfind(first) + first.size()));
  EXPECT_GE(parts, 2);
  for (int part = 2; part <= parts; ++part) {
    run.Pane().Press("w");
    const std::string shown =
        "warning 1/1, part " + std::to_string(part) + "/" + std::to_string(parts) + ": ";
    ASSERT_TRUE(StatusShows(run, shown)) << run.Pane().Text();
  }
  run.Pane().Press("w");
  ASSERT_TRUE(StatusShows(run, "6 glyphs")) << run.Pane().Text();
  run.Pane().Press("q");
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value()) << run.Pane().Text();
  EXPECT_EQ(*exitCode, 0);
}

// The watch's own current directory removed (its name given bare) ends the
// run with the directory's line, as any watched directory that goes does.
TEST_F(WatchRun, ARemovedCurrentDirectoryEndsTheRunWithItsLine) {
  const fs::path fonts = Path("fonts");
  fs::create_directory(fonts);
  fs::rename(Path("FONT.GIF"), fonts / "FONT.GIF");
  fs::rename(Path("FONT.TTT"), fonts / "FONT.TTT");
  TerminalRun run(fonts, {"--watch", "FONT"}, kTerminalOnly);
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(StatusShows(run, kSampleStatus)) << run.Pane().Text();
  const std::string line =
      "torlin: stopped watching: " + fs::canonical(fonts).string() + " was removed or moved away";
  fs::remove_all(fonts);
  // The pane's script stood there too, so no exit code is written; the line
  // on the main screen, wrapped at the pane's width, is the run's end.
  EXPECT_TRUE(testing::WaitUntil([&] {
    std::string screen = run.Pane().Text();
    std::erase(screen, '\n');
    return screen.find(line) != std::string::npos;
  })) << run.Pane().Text();
  EXPECT_EQ(run.Pane().Flag("alternate_on"), "0\n");
  EXPECT_EQ(run.Pane().Text().find("TTT file not found"), std::string::npos);
}

// Nothing to show on: the run stops before it converts anything.
TEST_F(WatchRun, NeedsAWindowOrATerminal) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--watch", "FONT"},
        std::vector<std::string>{"--watch", "--display=none", "FONT"}}) {
    const testing::ProcessResult result = RunTorlin(arguments, dir_.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "torlin: --watch needs a window or the terminal display: it shows each new "
              "conversion there (--display=none, or standard input is not a terminal)\n");
    EXPECT_FALSE(fs::exists(Path("FONT.XQV")));
  }
}

}  // namespace
}  // namespace torlin
