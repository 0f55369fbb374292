// The real binary in a real terminal that draws sixel images: xterm as a
// VT340 under Xvfb, 80 x 24 cells. The terminal is asked, answers that it
// draws sixel, and shows the capture screen pixel for pixel as the
// screenshot has it, the glyph count in words on its last line.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/tool_process.h"
#include "e2e/torlin_process.h"
#include "e2e/x_server.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using testing::Quoted;
using testing::ReadText;
using testing::ScratchDirectory;
using testing::SourceRoot;
using testing::TorlinBinary;
using testing::WaitUntil;
using testing::WriteText;
using testing::XvfbServer;

// xterm's border inside its window, where the text area begins.
constexpr std::size_t kBorder = 2;
// Sixel gives colours in percent; xterm widens them again its own way.
constexpr int kPercentSlack = 3;

TEST(XtermSixelRun, ShowsTheScreenshotsPixelsAtScaleOne) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "import"}) {
    if (!testing::ToolOnPath(tool)) {
      GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    }
  }
  XvfbServer x;
  ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
  ScratchDirectory dir;
  fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir.Path() / "FONT.GIF");
  fs::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT", dir.Path() / "FONT.TTT");
  // No display server for torlin itself: the terminal display, in xterm.
  WriteText(dir.Path() / "run.sh", "cd " + Quoted(dir.Path().string()) +
                                       "\ntty > tty.txt\nenv -u DISPLAY -u WAYLAND_DISPLAY " +
                                       Quoted(TorlinBinary()) + " FONT 2> err.txt\necho $? > rc\n");
  // Keys come as synthetic events, which xterm takes only when allowed to.
  x.Run("xterm -xrm 'XTerm*allowSendEvents: true' -ti vt340 -geometry 80x24 -e sh " +
        Quoted((dir.Path() / "run.sh").string()) + " > /dev/null 2>&1 &");
  std::string window;
  ASSERT_TRUE(WaitUntil([&] {
    window = x.Run("xdotool search --class xterm");
    window = window.substr(0, window.find('\n'));
    return !window.empty();
  }));
  // A key once torlin reads its terminal one key at a time: its first wait.
  ASSERT_TRUE(WaitUntil([&] {
    std::string tty = ReadText(dir.Path() / "tty.txt");
    tty = tty.substr(0, tty.find('\n'));
    const int fd = tty.empty() ? -1 : ::open(tty.c_str(), O_RDWR | O_NOCTTY);
    termios mode{};
    const bool single = fd >= 0 && ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
    if (fd >= 0) {
      ::close(fd);
    }
    return single;
  })) << ReadText(dir.Path() / "err.txt");
  x.Run("xdotool key --window " + window + " x");

  const testing::DecodedPng frame = testing::ReferenceFrame();
  ASSERT_EQ(frame.width, 320U);
  const fs::path raw = dir.Path() / "xterm.rgb";
  std::size_t width = 0;
  std::size_t wrong = 0;
  // Every image pixel of the 320 x 240 picture against the frame's line it shows.
  const bool shown = WaitUntil([&] {
    x.Run("import -window " + window + " -depth 8 rgb:" + Quoted(raw.string()));
    const std::string geometry = x.Run("xdotool getwindowgeometry --shell " + window);
    const std::size_t at = geometry.find("WIDTH=");
    width = at == std::string::npos ? 0 : std::stoul(geometry.substr(at + 6));
    const std::string shot = ReadText(raw);
    if (width < 320 + kBorder || shot.size() < (240 + kBorder) * width * 3) {
      return false;
    }
    wrong = 0;
    for (std::size_t y = 0; y < 240; ++y) {
      for (std::size_t x0 = 0; x0 < 320; ++x0) {
        const std::size_t index = frame.pixels[(y * 200 / 240) * 320 + x0];
        const std::size_t pixel = ((y + kBorder) * width + x0 + kBorder) * 3;
        for (std::size_t c = 0; c < 3; ++c) {
          const int difference = static_cast<int>(static_cast<std::uint8_t>(shot[pixel + c])) -
                                 static_cast<int>(frame.palette[index * 3 + c]);
          wrong += std::abs(difference) > kPercentSlack ? 1 : 0;
        }
      }
    }
    return wrong == 0;
  });
  EXPECT_TRUE(shown) << wrong << " components differ from the screenshot";

  x.Run("xdotool key --window " + window + " y");
  ASSERT_TRUE(WaitUntil([&] { return !ReadText(dir.Path() / "rc").empty(); }));
  EXPECT_EQ(ReadText(dir.Path() / "rc"), "0\n");
  EXPECT_EQ(ReadText(dir.Path() / "err.txt"), "");
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples/SAMPLE.XQV"));
}

}  // namespace
}  // namespace torlin
