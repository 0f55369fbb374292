// The real binary watching an SFont sheet without a code list at a real
// terminal (a tmux pane): the layout's own codes at the first conversion and
// again after a save, as the marker rows' watch converts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/indexed_png.h"
#include "e2e/terminal_run.h"
#include "e2e/torlin_process.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::ScratchDirectory;
using testing::TerminalRun;
using testing::WriteText;

// No display server is named, so the terminal display is the default.
const std::map<std::string, std::string> kTerminalOnly = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"TERM", "xterm-256color"}};

// The glyph count of a font, once it is there.
int Glyphs(const fs::path& font) {
  const std::string bytes = fs::exists(font) ? ReadText(font) : std::string();
  return bytes.size() > 10 ? static_cast<unsigned char>(bytes[10]) : -1;
}

TEST(WatchSheet, AnSfontSheetWithoutACodeListConvertsAndConvertsAgainOnASave) {
  if (!TerminalRun::Available()) {
    GTEST_SKIP() << "tmux is not installed (scripts/setup.sh installs it)";
  }
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.PNG", testing::IndexedPng({"m...mm..m", ".#.#..##.", "..#...#.."}));
  TerminalRun run(dir.Path(), {"--watch", "--sheet=sfont", "FONT.PNG"}, kTerminalOnly);
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(run.Pane().Shows("2 glyphs, 94 codes")) << run.Pane().Text();
  EXPECT_TRUE(testing::WaitUntil([&] { return Glyphs(dir.Path() / "FONT.XQV") == 2; }));

  // A new picture renamed over the old one, as most editors save.
  WriteText(dir.Path() / ".FONT.PNG.new",
            testing::IndexedPng({"m...mm..m.m", ".#.#..##.#.", "..#...#..#."}));
  fs::rename(dir.Path() / ".FONT.PNG.new", dir.Path() / "FONT.PNG");
  ASSERT_TRUE(run.Pane().Shows("3 glyphs, 94 codes")) << run.Pane().Text();
  EXPECT_TRUE(testing::WaitUntil([&] { return Glyphs(dir.Path() / "FONT.XQV") == 3; }));

  run.Pane().Press("q");
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value()) << run.Pane().Text();
  EXPECT_EQ(*exitCode, 0);
  EXPECT_NE(run.Pane().Text().find("podane bylo kodow:94 ...zapisano znakow:3 rzedow:1"),
            std::string::npos)
      << run.Pane().Text();
}

}  // namespace
}  // namespace torlin
