// The terminal display over a file that is no terminal: the frames a capture
// presents pixel by pixel, drawn at most 60 times a second, and the latest
// of them drawn before the key wait, or at once when asked, between entering
// and leaving.
#include "screen/terminal_display.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "screen/screen.h"
#include "support/half_blocks.h"
#include "support/mini_terminal.h"
#include "terminal/half_block_painter.h"
#include "terminal/key_reader.h"

namespace torlin {
namespace {

// All that was written to the display's file so far.
std::string Written(FILE* shown) {
  std::string sent;
  std::rewind(shown);
  char chunk[4096];
  for (std::size_t n = 0; (n = std::fread(chunk, 1, sizeof chunk, shown)) > 0;) {
    sent.append(chunk, n);
  }
  return sent;
}

using testing::ExpectShows;
using testing::MiniTerminal;
using testing::Stripes;

// Frames are drawn at most 60 times a second, so the last changes before a
// wait may not have been drawn yet: the wait must draw them.
TEST(TerminalDisplayTest, ShowsTheLatestFrameAtTheWait) {
  FILE* shown = std::tmpfile();  // not a terminal: the display lays out for 80 x 24
  ASSERT_NE(shown, nullptr);
  int keys[2];
  ASSERT_EQ(::pipe(keys), 0);
  ASSERT_EQ(::write(keys[1], "k", 1), 1);
  std::vector<std::uint8_t> frame = Stripes();
  {
    TerminalDisplay display(KeyReader(keys[0], Environment{}), ::fileno(shown),
                            std::make_unique<HalfBlockPainter>());
    Screen screen(display);
    screen.SetMode13();
    // Pixel by pixel, as the capture paints: 64,000 changes to present.
    for (std::size_t i = 0; i < kVisibleSize; ++i) {
      screen.PutPixel(static_cast<std::uint16_t>(i % kScreenWidth),
                      static_cast<std::uint16_t>(i / kScreenWidth), frame[i]);
    }
    EXPECT_EQ(screen.WaitKey(), 'k');
    screen.RestoreMode();
  }
  ::close(keys[0]);
  ::close(keys[1]);
  std::string sent;
  sent = Written(shown);
  std::fclose(shown);

  // Between entering the alternate screen and the status line: the frames.
  const std::string enter = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
  ASSERT_TRUE(sent.starts_with(enter));
  const std::size_t status = sent.find("\x1b[24;1H");
  ASSERT_NE(status, std::string::npos);
  EXPECT_TRUE(sent.ends_with("\x1b[0m\x1b[?25h\x1b[?1049l")) << "the main screen comes back";
  HalfBlockPainter layout;
  layout.Resize({80, 24});
  const Dac dac = DefaultVgaPalette();
  MiniTerminal terminal(80, 24);
  terminal.Feed(sent.substr(enter.size(), status - enter.size()));
  ExpectShows(terminal, layout, frame, dac);
}

// A run with more to do before its wait (the watch's write of the font) has
// the frame and its status drawn at once, whatever the pace held back.
TEST(TerminalDisplayTest, ShowNowDrawsTheLatestFrameAndTheStatusBeforeAnyWait) {
  FILE* shown = std::tmpfile();
  ASSERT_NE(shown, nullptr);
  const std::vector<std::uint8_t> frame = Stripes();
  std::string sent;
  {
    TerminalDisplay display(KeyReader(-1, Environment{}), ::fileno(shown),
                            std::make_unique<HalfBlockPainter>());
    Screen screen(display);
    screen.SetMode13();
    for (std::size_t i = 0; i < kVisibleSize; ++i) {
      screen.PutPixel(static_cast<std::uint16_t>(i % kScreenWidth),
                      static_cast<std::uint16_t>(i / kScreenWidth), frame[i]);
    }
    display.ShowNow("12:00:00  6 glyphs");
    EXPECT_EQ(display.StatusColumns(), 80U);
    sent = Written(shown);
  }
  std::fclose(shown);
  const std::string enter = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
  ASSERT_TRUE(sent.starts_with(enter));
  const std::size_t status = sent.find("\x1b[24;1H");
  ASSERT_NE(status, std::string::npos);
  EXPECT_NE(sent.find("12:00:00  6 glyphs", status), std::string::npos);
  HalfBlockPainter layout;
  layout.Resize({80, 24});
  MiniTerminal terminal(80, 24);
  terminal.Feed(sent.substr(enter.size(), status - enter.size()));
  ExpectShows(terminal, layout, frame, DefaultVgaPalette());
}

}  // namespace
}  // namespace torlin
