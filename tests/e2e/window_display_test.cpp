// The real binary with a real SDL window under Xvfb: the window's picture
// against the frame buffer scaled, keys sent to the window, closing it as a
// break, and the stops when a display cannot be opened.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/font_picture.h"
#include "e2e/terminal_run.h"
#include "e2e/tool_process.h"
#include "e2e/torlin_process.h"
#include "e2e/x_server.h"
#include "support/png_reader.h"
#include "support/x_socket.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using testing::Capture;
using testing::Quoted;
using testing::ReadText;
using testing::ReferenceFrame;
using testing::ScratchDirectory;
using testing::SourceRoot;
using testing::TorlinBinary;
using testing::WaitUntil;
using testing::XvfbServer;

const std::string kSummary = "\npodane bylo kodow:157 ...zapisano znakow:157 rzedow:4\n";

// torlin started with a changed environment, keys through a pipe that stays
// open, and its streams in files.
class TorlinChild {
 public:
  TorlinChild(const std::vector<std::string>& arguments, const fs::path& dir,
              const std::map<std::string, std::optional<std::string>>& environment,
              const std::string& binary = TorlinBinary())
      : dir_(dir) {
    int keys[2];
    if (::pipe(keys) != 0) {
      return;
    }
    testing::ChildStart start;
    start.directory = dir;
    start.in = keys[0];
    start.out = testing::OpenForChild(dir / ".stdout", true);
    start.err = testing::OpenForChild(dir / ".stderr", true);
    start.environment = environment;
    std::vector<std::string> command{binary};
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_ = testing::StartChild(command, start);
    for (const int fd : {start.out, start.err}) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
    ::close(keys[0]);
    keys_ = keys[1];
  }
  TorlinChild(const TorlinChild&) = delete;
  TorlinChild& operator=(const TorlinChild&) = delete;
  ~TorlinChild() {
    if (pid_ > 0 && !exitCode_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (keys_ >= 0) {
      ::close(keys_);
    }
  }

  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(keys_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Standard input reaches its end, as from /dev/null.
  void EndInput() {
    ::close(keys_);
    keys_ = -1;
  }
  void Interrupt() { ::kill(pid_, SIGINT); }
  void Signal(int signal) { ::kill(pid_, signal); }
  // The exit code, or -1 when the run has not ended within 20 s.
  int Wait() {
    WaitUntil([&] {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exitCode_ = testing::ExitCodeOf(status);
      }
      return exitCode_.has_value();
    });
    return exitCode_.value_or(-1);
  }
  std::string Out() const { return ReadText(dir_ / ".stdout"); }
  std::string Err() const { return ReadText(dir_ / ".stderr"); }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  int keys_ = -1;
  std::optional<int> exitCode_;
};

class WindowDisplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!testing::ToolOnPath(tool)) {
        GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs xvfb, xdotool and "
                     << "imagemagick)";
      }
    }
    ASSERT_FALSE(x_.Name().empty()) << "Xvfb did not start";
    fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir_.Path() / "FONT.GIF");
    fs::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT", dir_.Path() / "FONT.TTT");
  }

  std::map<std::string, std::optional<std::string>> Desktop() const {
    // LeakSanitizer's exit scan stops every thread, and SDL's X and D-Bus
    // threads are still running then: its tracer can crash on them. The same
    // run headless is leak-checked by the other end-to-end tests.
    return {{"DISPLAY", x_.Name()},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", std::nullopt},
            {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
  }
  // The window once it waits for a key (its title says so), or empty.
  std::string WaitingWindow() {
    std::string id;
    WaitUntil([&] {
      id = x_.Run("xdotool search --name '^TORLIN - press a key'");
      return !id.empty();
    });
    while (!id.empty() && (id.back() == '\n')) {
      id.pop_back();
    }
    return id;
  }
  bool WindowGone() {
    return WaitUntil([&] { return x_.Run("xdotool search --name '^TORLIN'").empty(); });
  }

  XvfbServer x_;
  ScratchDirectory dir_;
};

// Under --watch the window stays open from save to save, its title the
// status line, and a key in the window ends the watch.
TEST_F(WindowDisplayRun, WatchShowsEachSaveAndQInTheWindowEndsIt) {
  TorlinChild torlin({"--watch", "--display=window", "FONT"}, dir_.Path(), Desktop());
  const auto windowTitled = [&](const std::string& text) {
    std::string id;
    WaitUntil([&] {
      id = x_.Run("xdotool search --name " + Quoted("^TORLIN - .*" + text));
      return !id.empty();
    });
    while (!id.empty() && id.back() == '\n') {
      id.pop_back();
    }
    return id;
  };
  ASSERT_FALSE(windowTitled("157 glyphs, 157 codes, 0 warnings").empty()) << torlin.Err();
  const std::string small = testing::FontPicture({});
  testing::WriteText(dir_.Path() / ".FONT.GIF.new", small);
  fs::rename(dir_.Path() / ".FONT.GIF.new", dir_.Path() / "FONT.GIF");
  ASSERT_FALSE(windowTitled("6 glyphs, 157 codes, 1 warning").empty()) << torlin.Err();
  // The status shows before the font is written.
  std::string smallFont;
  EXPECT_TRUE(WaitUntil([&] {
    smallFont = ReadText(dir_.Path() / "FONT.XQV");
    return smallFont.size() > 10 && smallFont[10] == 6;
  }));
  testing::WriteText(dir_.Path() / "FONT.GIF", small.substr(0, small.size() / 2));
  const std::string window = windowTitled("Error while reading file #4");
  ASSERT_FALSE(window.empty()) << torlin.Err();
  EXPECT_EQ(ReadText(dir_.Path() / "FONT.XQV"), smallFont) << "the last good font stays";
  x_.Run("xdotool key --window " + window + " q");
  EXPECT_EQ(torlin.Wait(), 0) << torlin.Err();
  EXPECT_TRUE(WindowGone());
  EXPECT_TRUE(torlin.Out().ends_with("\n\npodane bylo kodow:157 ...zapisano znakow:6 rzedow:2\n"))
      << torlin.Out();
}

TEST_F(WindowDisplayRun, ShowsTheFrameScaledAndAKeyInTheWindowPassesTheWait) {
  TorlinChild torlin({"--display=window", "FONT"}, dir_.Path(), Desktop());
  torlin.Type("a");  // the first wait comes before the window, from standard input
  const std::string window = WaitingWindow();
  ASSERT_FALSE(window.empty()) << torlin.Err();

  const std::string geometry = x_.Run("xdotool getwindowgeometry --shell " + window);
  ASSERT_NE(geometry.find("WIDTH=1600\nHEIGHT=1200\n"), std::string::npos)
      << "a whole scale that fits, pixels 1.2 times as tall as wide: " << geometry;
  const fs::path raw = dir_.Path() / "window.rgb";
  x_.Run("import -window " + window + " -depth 8 rgb:" + Quoted(raw.string()));
  const std::string shot = ReadText(raw);
  ASSERT_EQ(shot.size(), 1600U * 1200 * 3);

  // Every screen pixel at the middle of the 5 x 6 block it is scaled to.
  const testing::DecodedPng frame = ReferenceFrame();
  ASSERT_EQ(frame.width, 320U);
  std::size_t wrong = 0;
  for (std::size_t y = 0; y < 200; ++y) {
    for (std::size_t x = 0; x < 320; ++x) {
      const std::size_t index = frame.pixels[y * 320 + x];
      const std::size_t at = ((y * 6 + 3) * 1600 + x * 5 + 2) * 3;
      for (std::size_t c = 0; c < 3; ++c) {
        if (static_cast<std::uint8_t>(shot[at + c]) != frame.palette[index * 3 + c]) {
          ++wrong;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0U) << "components that differ from the frame";

  x_.Run("xdotool key --window " + window + " x");
  EXPECT_EQ(torlin.Wait(), 0) << torlin.Err();
  EXPECT_TRUE(torlin.Out().ends_with(kSummary)) << torlin.Out();
  EXPECT_EQ(torlin.Err(), "");
  EXPECT_EQ(ReadText(dir_.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples/SAMPLE.XQV"));
  EXPECT_TRUE(WindowGone()) << "the window closes when the capture ends";
}

// The 4:3 picture as the window shows it at a size: scaled to fit, centred,
// black around it.
struct ShownRect {
  std::size_t x, y, width, height;
};
ShownRect LetterboxIn(std::size_t width, std::size_t height) {
  if (width * 240 <= height * 320) {
    const std::size_t shown = width * 240 / 320;
    return {0, (height - shown) / 2, width, shown};
  }
  const std::size_t shown = height * 320 / 240;
  return {(width - shown) / 2, 0, shown, height};
}

// The window's size changed by hand, as a window manager does: the picture
// follows, whole and in its shape, with the count in its corner.
TEST_F(WindowDisplayRun, ResizedWindowShowsThePictureScaledAndLetterboxed) {
  TorlinChild torlin({"--display=window", "FONT"}, dir_.Path(), Desktop());
  torlin.Type("a");
  const std::string window = WaitingWindow();
  ASSERT_FALSE(window.empty()) << torlin.Err();
  const testing::DecodedPng frame = ReferenceFrame();
  ASSERT_EQ(frame.width, 320U);
  // In the corner, so that a window larger than 1600 x 1200 still fits the
  // 1700 x 1300 screen and can be read back whole.
  x_.Run("xdotool windowmove --sync " + window + " 0 0");
  for (const std::pair<std::size_t, std::size_t>& windowSize :
       {std::pair<std::size_t, std::size_t>{800, 450}, {1690, 1290}}) {
    const std::size_t width = windowSize.first;
    const std::size_t height = windowSize.second;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    x_.Run("xdotool windowsize --sync " + window + " " + std::to_string(width) + " " +
           std::to_string(height));
    const ShownRect rect = LetterboxIn(width, height);
    const fs::path raw = dir_.Path() / ("window-" + size + ".rgb");
    std::string shot;
    std::size_t wrong = 0;
    std::size_t litOutside = 0;
    // Drawn again once the window has its new size; a few looks allowed for that.
    WaitUntil([&] {
      x_.Run("import -window " + window + " -depth 8 rgb:" + Quoted(raw.string()));
      shot = ReadText(raw);
      if (shot.size() != width * height * 3) {
        return false;
      }
      wrong = 0;
      litOutside = 0;
      // Every screen pixel at the middle of the block it is scaled to.
      for (std::size_t y = 0; y < 200; ++y) {
        for (std::size_t x = 0; x < 320; ++x) {
          const std::size_t index = frame.pixels[y * 320 + x];
          const std::size_t px = rect.x + (2 * x + 1) * rect.width / 640;
          const std::size_t py = rect.y + (2 * y + 1) * rect.height / 400;
          for (std::size_t c = 0; c < 3; ++c) {
            if (static_cast<std::uint8_t>(shot[(py * width + px) * 3 + c]) !=
                frame.palette[index * 3 + c]) {
              ++wrong;
            }
          }
        }
      }
      for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
          const bool inside =
              x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
          const std::size_t at = (y * width + x) * 3;
          if (!inside && (shot[at] != 0 || shot[at + 1] != 0 || shot[at + 2] != 0)) {
            ++litOutside;
          }
        }
      }
      return wrong == 0 && litOutside == 0;
    });
    ASSERT_EQ(shot.size(), width * height * 3) << size;
    EXPECT_EQ(wrong, 0U) << size << ": components that differ from the frame";
    EXPECT_EQ(litOutside, 0U) << size << ": pixels lit outside the picture";
  }
  x_.Run("xdotool key --window " + window + " x");
  EXPECT_EQ(torlin.Wait(), 0) << torlin.Err();
  EXPECT_TRUE(torlin.Out().ends_with(kSummary)) << torlin.Out();
}

struct PressCase {
  std::string name;
  std::string windowKey;  // an xdotool key name, or empty
  std::string typed;      // bytes on standard input, or empty
};

void PrintTo(const PressCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowKeyTest : public WindowDisplayRun, public ::testing::WithParamInterface<PressCase> {};

TEST_P(WindowKeyTest, PassesTheWait) {
  TorlinChild torlin({"--display=window", "FONT"}, dir_.Path(), Desktop());
  torlin.Type("a");
  const std::string window = WaitingWindow();
  ASSERT_FALSE(window.empty()) << torlin.Err();
  if (!GetParam().windowKey.empty()) {
    x_.Run("xdotool key --window " + window + " " + GetParam().windowKey);
  }
  if (!GetParam().typed.empty()) {
    torlin.Type(GetParam().typed);
  }
  EXPECT_EQ(torlin.Wait(), 0) << torlin.Err();
  EXPECT_TRUE(fs::exists(dir_.Path() / "FONT.XQV"));
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKeyTest,
                         ::testing::Values(PressCase{"CursorKeyInTheWindow", "Up", ""},
                                           PressCase{"EnterInTheWindow", "Return", ""},
                                           PressCase{"KeyFromTheTerminalSide", "", "b"}),
                         [](const auto& test) { return test.param.name; });

struct BreakCase {
  std::string name;
  bool closeWindow;  // else Ctrl-C from the terminal
};

void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowBreakTest : public WindowDisplayRun, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(WindowBreakTest, EndsWith255AndNoFile) {
  TorlinChild torlin({"--display=window", "FONT"}, dir_.Path(), Desktop());
  torlin.Type("a");
  const std::string window = WaitingWindow();
  ASSERT_FALSE(window.empty()) << torlin.Err();
  if (GetParam().closeWindow) {
    int status = -1;
    Capture("DISPLAY=" + x_.Name() + " " + Quoted(TORLIN_CLOSE_WINDOW_PATH) + " " + window,
            &status);
    ASSERT_EQ(status, 0);
  } else {
    torlin.Interrupt();
  }
  EXPECT_EQ(torlin.Wait(), 255);
  EXPECT_EQ(torlin.Err(), "^C\n");
  EXPECT_FALSE(fs::exists(dir_.Path() / "FONT.XQV"));
  EXPECT_TRUE(WindowGone());
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowBreakTest,
                         ::testing::Values(BreakCase{"ClosingTheWindow", true},
                                           BreakCase{"CtrlC", false}),
                         [](const auto& test) { return test.param.name; });

struct InputEndCase {
  std::string name;
  bool atTheWindowsWait;  // else before the first wait
};

void PrintTo(const InputEndCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowInputEndTest : public WindowDisplayRun,
                           public ::testing::WithParamInterface<InputEndCase> {};

// The end of standard input passes the window's wait as it passes the first,
// so `--display=window < /dev/null` never waits on a key in the window.
TEST_P(WindowInputEndTest, PassesEveryWait) {
  TorlinChild torlin({"--display=window", "FONT"}, dir_.Path(), Desktop());
  if (GetParam().atTheWindowsWait) {
    torlin.Type("a");
    ASSERT_FALSE(WaitingWindow().empty()) << torlin.Err();
  }
  torlin.EndInput();
  EXPECT_EQ(torlin.Wait(), 0) << torlin.Err();
  EXPECT_TRUE(torlin.Out().ends_with(kSummary)) << torlin.Out();
  EXPECT_EQ(torlin.Err(), "");
  EXPECT_EQ(ReadText(dir_.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples/SAMPLE.XQV"));
  EXPECT_TRUE(WindowGone());
}

INSTANTIATE_TEST_SUITE_P(Input, WindowInputEndTest,
                         ::testing::Values(InputEndCase{"EndedFromTheStart", false},
                                           InputEndCase{"EndedAtTheWindowsWait", true}),
                         [](const auto& test) { return test.param.name; });

TEST_F(WindowDisplayRun, ScriptOnADesktopGetsNoWindow) {
  // Standard input is a pipe: a batch run, headless even with a display server.
  TorlinChild torlin({"FONT"}, dir_.Path(), Desktop());
  torlin.Type("a");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(x_.Run("xdotool search --name '^TORLIN'").empty()) << "no window opened";
  torlin.Type("b");
  EXPECT_EQ(torlin.Wait(), 0) << torlin.Err();
  EXPECT_EQ(torlin.Err(), "");
}

// Which window module the binary finds.
enum class Module : std::uint8_t {
  kBuilt,          // the build's, beside it
  kNone,           // the binary copied alone
  kGroupWritable,  // the binary copied with a module its group may change
};

struct OpenFailureCase {
  std::string name;
  std::vector<std::string> arguments;
  std::map<std::string, std::optional<std::string>> environment;
  Module module;
  std::string line;  // "BIN" stands for the copy's directory
};

void PrintTo(const OpenFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(DisplayOpenFailureTest, StopsWithTheReasonBeforeAnythingIsWritten) {
  const OpenFailureCase& c = GetParam();
  ScratchDirectory dir;
  fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir.Path() / "FONT.GIF");
  fs::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT", dir.Path() / "FONT.TTT");
  std::string binary = TorlinBinary();
  const fs::path bin = dir.Path() / "bin";
  if (c.module != Module::kBuilt) {
    fs::create_directory(bin);
    fs::copy_file(binary, bin / "torlin");
    binary = (bin / "torlin").string();
  }
  if (c.module == Module::kGroupWritable) {
    fs::copy_file(fs::path(TorlinBinary()).parent_path() / "torlin-window.so",
                  bin / "torlin-window.so");
    fs::permissions(bin / "torlin-window.so", fs::perms(0775));
  }
  TorlinChild torlin(c.arguments, dir.Path(), c.environment, binary);
  EXPECT_EQ(torlin.Wait(), 1);
  std::string line = c.line;
  if (const std::size_t at = line.find("BIN"); at != std::string::npos) {
    line.replace(at, 3, bin.string());
  }
  EXPECT_EQ(torlin.Err(), line + "\n");
  EXPECT_EQ(torlin.Out(), "") << "nothing written before the stop";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayOpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"WindowWithoutADisplayServer",
                        {"--display=window", "FONT"},
                        {{"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"SDL_VIDEODRIVER", std::nullopt}},
                        Module::kBuilt,
                        "torlin: cannot open a window: no display server is named (DISPLAY and "
                        "WAYLAND_DISPLAY are unset)"},
        OpenFailureCase{"WindowWhereNoServerAnswers",
                        {"--display=window", "FONT"},
                        {{"DISPLAY", ":59999"},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"SDL_VIDEODRIVER", std::nullopt}},
                        Module::kBuilt,
                        "torlin: cannot open a window: no display server answers: x11 not "
                        "available"},
        OpenFailureCase{"WindowModuleMissing",
                        {"--display=window", "FONT"},
                        {{"DISPLAY", ":59999"}},
                        Module::kNone,
                        "torlin: cannot load the window display: torlin-window.so not found"},
        OpenFailureCase{"WindowModuleOthersMayChange",
                        {"--display=window", "FONT"},
                        {{"DISPLAY", ":59999"}},
                        Module::kGroupWritable,
                        "torlin: window module BIN/torlin-window.so is not safe to load "
                        "(writable by its group)"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace torlin

namespace torlin {
namespace {

using Clock = std::chrono::steady_clock;
using testing::TerminalRun;

// An X server that takes connections and never answers, as a stale ssh -X
// forward does: a listening socket nobody accepts from, where Xlib looks
// first for ":N" (the abstract name of its local socket).
class SilentXServer {
 public:
  SilentXServer() : fd_(testing::ListenAsXDisplay(5200 + ::getpid() % 500, 6000, number_)) {}
  SilentXServer(const SilentXServer&) = delete;
  SilentXServer& operator=(const SilentXServer&) = delete;
  ~SilentXServer() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  bool Listening() const { return fd_ >= 0; }
  std::string Name() const { return ":" + std::to_string(number_); }

 private:
  int number_ = 0;  // before fd_, which sets it
  int fd_ = -1;
};

struct SilentCase {
  std::string name;
  int signal;  // sent half a second in, or 0
  int exitCode;
  std::string line;  // "SERVER" stands for the server's name
};

std::ostream& operator<<(std::ostream& out, const SilentCase& c) {
  return out << c.name;
}

class SilentServerTest : public ::testing::TestWithParam<SilentCase> {};

// The window asked for: the run waits for the server's answer no longer than
// 5 s, and a signal during that wait ends it at once with its own line.
TEST_P(SilentServerTest, WindowIsGivenUpAfterFiveSecondsOrAtASignal) {
  const SilentCase& c = GetParam();
  SilentXServer server;
  ASSERT_TRUE(server.Listening());
  ScratchDirectory dir;
  fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir.Path() / "FONT.GIF");
  fs::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT", dir.Path() / "FONT.TTT");
  const auto start = Clock::now();
  TorlinChild torlin({"--display=window", "FONT"}, dir.Path(),
                     {{"DISPLAY", server.Name()},
                      {"WAYLAND_DISPLAY", std::nullopt},
                      {"SDL_VIDEODRIVER", std::nullopt}});
  if (c.signal != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    torlin.Signal(c.signal);
  }
  EXPECT_EQ(torlin.Wait(), c.exitCode);
  const auto spent = Clock::now() - start;
  std::string line = c.line;
  if (const std::size_t at = line.find("SERVER"); at != std::string::npos) {
    line.replace(at, 6, server.Name());
  }
  EXPECT_EQ(torlin.Err(), line);
  EXPECT_EQ(torlin.Out(), "");
  if (c.signal != 0) {
    EXPECT_LT(spent, std::chrono::seconds(3)) << "the signal ends the wait";
  } else {
    EXPECT_GE(spent, std::chrono::milliseconds(4900));
    EXPECT_LT(spent, std::chrono::seconds(10));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SilentServerTest,
    ::testing::Values(
        SilentCase{"NoAnswer", 0, 1, "torlin: the display server at SERVER does not answer\n"},
        SilentCase{"Terminate", SIGTERM, 143, "torlin: ended by signal 15 (SIGTERM)\n"},
        SilentCase{"Interrupt", SIGINT, 255, "^C\n"}),
    [](const auto& test) { return test.param.name; });

class TerminalWindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TerminalRun::Available()) {
      GTEST_SKIP() << "needs tmux for a terminal";
    }
    fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir_.Path() / "FONT.GIF");
    fs::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT", dir_.Path() / "FONT.TTT");
    testing::WriteText(dir_.Path() / "FONT.XQV", kOldFont);
  }
  // The directory's files but the script's own: the run's inputs and outputs.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(".") && name != "run.sh" && name != "pid" && name != "rc" &&
          name != "stty.txt") {
        names.insert(name);
      }
    }
    return names;
  }

  const std::string kOldFont = "the user's old font";
  ScratchDirectory dir_;
};

// At a terminal, without --display, a server that does not answer is told
// and the terminal display takes over, once 5 s have passed; a signal before
// that ends the run at once.
TEST_F(TerminalWindowRun, DefaultChoiceWithASilentServerFallsBackToTheTerminal) {
  SilentXServer server;
  ASSERT_TRUE(server.Listening());
  TerminalRun run(dir_.Path(), {"FONT"},
                  {{"DISPLAY", server.Name()}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(run.Pane().Shows("48\\10\\10"));
  ASSERT_TRUE(run.Pane().WaitForSingleKeyMode());
  run.Pane().Press("a");
  ::usleep(300000);
  ASSERT_TRUE(run.Pane().WaitForSingleKeyMode());
  run.Pane().Press("b");
  EXPECT_EQ(run.ExitCode(), 0);
  // Told after the run, where the start's clearing cannot take it away.
  EXPECT_NE(
      run.Pane().Text().find("torlin: the display server at " + server.Name() + " does not answer"),
      std::string::npos)
      << run.Pane().Text();
  EXPECT_EQ(testing::ReadText(dir_.Path() / "FONT.XQV"),
            testing::ReadText(SourceRoot() / "samples" / "SAMPLE.XQV"));
}

TEST_F(TerminalWindowRun, DefaultChoiceWithASilentServerEndsAtASignal) {
  SilentXServer server;
  ASSERT_TRUE(server.Listening());
  const auto start = Clock::now();
  TerminalRun run(dir_.Path(), {"FONT"},
                  {{"DISPLAY", server.Name()}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
  ASSERT_TRUE(run.Pane().Started());
  for (int tries = 0; tries < 200 && run.Pid() == 0; ++tries) {
    ::usleep(10000);
  }
  ::usleep(500000);
  ::kill(run.Pid(), SIGTERM);
  EXPECT_EQ(run.ExitCode(), 143);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(4500));
  EXPECT_NE(run.Pane().Text().find("torlin: ended by signal 15 (SIGTERM)"), std::string::npos);
  EXPECT_EQ(testing::ReadText(dir_.Path() / "FONT.XQV"), kOldFont);
}

struct GoneCase {
  std::string name;
  bool killServer;  // else the window's connection is cut by another client
};

std::ostream& operator<<(std::ostream& out, const GoneCase& c) {
  return out << c.name;
}

class ServerGoneTest : public TerminalWindowRun, public ::testing::WithParamInterface<GoneCase> {};

// The server lost at the capture wait ends the run as a break does: the
// terminal back in line mode, the hint erased, the old font kept and no
// temporary file, with a line of our own instead of Xlib's.
TEST_P(ServerGoneTest, AtTheCaptureWaitEndsTheRunAndRestoresTheTerminal) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!testing::ToolOnPath(tool)) {
      GTEST_SKIP() << tool << " is not installed";
    }
  }
  XvfbServer x;
  ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
  const std::set<std::string> before = Files();
  TerminalRun run(dir_.Path(), {"--display=window", "FONT"},
                  {{"DISPLAY", x.Name()},
                   {"WAYLAND_DISPLAY", ""},
                   {"SDL_VIDEODRIVER", ""},
                   {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}});
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(run.Pane().Shows("48\\10\\10"));
  ASSERT_TRUE(run.Pane().WaitForSingleKeyMode());
  run.Pane().Press("a");
  std::string window;
  WaitUntil([&] {
    window = x.Run("xdotool search --name '^TORLIN - press a key'");
    return !window.empty();
  });
  ASSERT_FALSE(window.empty()) << run.Pane().Text();
  ASSERT_TRUE(run.Pane().Shows("press a key to go on"));
  ASSERT_TRUE(run.Pane().WaitForSingleKeyMode());
  if (GetParam().killServer) {
    x.Kill();
  } else {
    x.Run("xdotool windowkill " + window);
  }
  EXPECT_EQ(run.ExitCode(), 1);
  const std::string screen = run.Pane().Text();
  EXPECT_NE(screen.find("torlin: the display server went away"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("press a key to go on"), std::string::npos) << "the hint is erased";
  EXPECT_EQ(screen.find("XIO"), std::string::npos) << screen;
  testing::ExpectLineModeBack(run.Settings());
  EXPECT_EQ(testing::ReadText(dir_.Path() / "FONT.XQV"), kOldFont);
  EXPECT_EQ(Files(), before) << "no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Ways, ServerGoneTest,
                         ::testing::Values(GoneCase{"ServerKilled", true},
                                           GoneCase{"WindowsClientKilled", false}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace torlin
