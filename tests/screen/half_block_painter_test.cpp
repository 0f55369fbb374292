// The half-block painter read back through a small terminal emulator: what
// the bytes paint must be the frame's cells, after a whole frame and after
// each difference, and a repeated frame sends nothing.
#include "screen/half_block_painter.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/records.h"
#include "platform/environment.h"
#include "screen/key_reader.h"
#include "screen/screen.h"
#include "screen/screenshot.h"
#include "screen/terminal_display.h"
#include "screen/terminal_session.h"
#include "support/mini_terminal.h"

namespace torlin {
namespace {

using testing::MiniTerminal;

std::uint32_t Rgb(const Dac& dac, std::uint8_t index) {
  return (std::uint32_t{WidenComponent(dac[index * 3U])} << 16) |
         (std::uint32_t{WidenComponent(dac[index * 3U + 1])} << 8) |
         WidenComponent(dac[index * 3U + 2]);
}

// Every cell of the terminal against the picture lines and column it stands for.
void ExpectShows(const MiniTerminal& terminal, const HalfBlockPainter& renderer,
                 const std::vector<std::uint8_t>& frame, const Dac& dac) {
  const int columns = renderer.Columns();
  const int rows = renderer.CellRows();
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < columns; ++cx) {
      const std::size_t x =
          static_cast<std::size_t>(cx) * kScreenWidth / static_cast<std::size_t>(columns);
      const std::size_t top =
          static_cast<std::size_t>(2 * cy) * kScreenHeight / static_cast<std::size_t>(2 * rows);
      const std::size_t bottom =
          static_cast<std::size_t>(2 * cy + 1) * kScreenHeight / static_cast<std::size_t>(2 * rows);
      ASSERT_EQ(terminal.HalfColour(cx, cy, false), Rgb(dac, frame[top * kScreenWidth + x]))
          << cx << "," << cy;
      ASSERT_EQ(terminal.HalfColour(cx, cy, true), Rgb(dac, frame[bottom * kScreenWidth + x]))
          << cx << "," << cy;
    }
  }
}

std::vector<std::uint8_t> Stripes() {
  std::vector<std::uint8_t> frame(kVisibleSize);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::size_t x = i % kScreenWidth;
    const std::size_t y = i / kScreenWidth;
    frame[i] = static_cast<std::uint8_t>((x / 7 + y / 3) % 5 == 0 ? 15 : (x * y) % 3);
  }
  return frame;
}

struct LayoutCase {
  std::string name;
  TerminalSize size;
  std::uint16_t columns;
  std::uint16_t cellRows;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TerminalLayoutTest, FitsWithTheStatusLineAndKeepsProportions) {
  HalfBlockPainter renderer;
  renderer.Resize(GetParam().size);
  EXPECT_EQ(renderer.Columns(), GetParam().columns);
  EXPECT_EQ(renderer.CellRows(), GetParam().cellRows);
  const Dac dac = DefaultVgaPalette();
  const std::vector<std::uint8_t> frame = Stripes();
  MiniTerminal terminal(GetParam().size.columns, GetParam().size.rows);
  terminal.Feed(renderer.Paint(frame, dac));
  ExpectShows(terminal, renderer, frame, dac);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalLayoutTest,
                         ::testing::Values(LayoutCase{"FullSize", {320, 101}, 320, 100},
                                           LayoutCase{"LargerThanNeeded", {400, 140}, 320, 100},
                                           LayoutCase{"HeightLimited", {200, 60}, 188, 59},
                                           LayoutCase{"WidthLimited", {80, 60}, 80, 25},
                                           LayoutCase{"ClassicTerminal", {80, 24}, 73, 23},
                                           LayoutCase{"Tiny", {3, 2}, 3, 1}),
                         [](const auto& test) { return test.param.name; });

TEST(HalfBlockPainterTest, SendsOnlyWhatChangedAndTheResultMatches) {
  HalfBlockPainter renderer;
  renderer.Resize({200, 60});
  const Dac dac = DefaultVgaPalette();
  std::vector<std::uint8_t> frame = Stripes();
  MiniTerminal terminal(200, 60);
  const std::string whole = renderer.Paint(frame, dac);
  terminal.Feed(whole);
  EXPECT_EQ(renderer.Paint(frame, dac), "") << "an unchanged frame sends nothing";

  // One glyph box painted, as the capture does it.
  for (std::size_t y = 40; y < 52; ++y) {
    for (std::size_t x = 100; x < 108; ++x) {
      frame[y * kScreenWidth + x] = 4;
    }
  }
  const std::string difference = renderer.Paint(frame, dac);
  terminal.Feed(difference);
  ExpectShows(terminal, renderer, frame, dac);
  EXPECT_LT(difference.size(), 400U) << "a small change sends a small difference";
  EXPECT_LT(difference.size() * 20, whole.size());

  // A palette change repaints every cell that uses the register.
  Dac changed = dac;
  changed[15 * 3] = 10;
  terminal.Feed(renderer.Paint(frame, changed));
  ExpectShows(terminal, renderer, frame, changed);
}

TEST(HalfBlockPainterTest, ColourSequenceOnlyWhereTheColourChanges) {
  HalfBlockPainter renderer;
  renderer.Resize({320, 101});
  const Dac dac = DefaultVgaPalette();
  std::vector<std::uint8_t> frame(kVisibleSize, 1);
  // A flat frame: one colour sequence for the whole screen, then blanks.
  const std::string flat = renderer.Paint(frame, dac);
  std::size_t colours = 0;
  for (std::size_t at = flat.find("8;2;"); at != std::string::npos;
       at = flat.find("8;2;", at + 1)) {
    ++colours;
  }
  EXPECT_EQ(colours, 1U);
  EXPECT_LT(flat.size(), 320U * 100 + 100 * 12 + 40);
}

TEST(HalfBlockPainterTest, StatusLineOnTheLastRowResetsColours) {
  HalfBlockPainter renderer;
  renderer.Resize({200, 60});
  const Dac dac = DefaultVgaPalette();
  std::vector<std::uint8_t> frame(kVisibleSize, 1);
  renderer.Paint(frame, dac);
  EXPECT_EQ(StatusLine({200, 60}, "go on"), "\x1b[60;1H\x1b[0m\x1b[2K\x1b[2mgo on\x1b[0m");
  EXPECT_EQ(StatusLine({200, 60}, ""), "\x1b[60;1H\x1b[0m\x1b[2K");
  renderer.ColoursReset();
  // After the reset the colour is sent again, not taken as still in force.
  frame[0] = 2;
  EXPECT_NE(renderer.Paint(frame, dac).find("48;2;"), std::string::npos);
}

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
  std::rewind(shown);
  char chunk[4096];
  for (std::size_t n = 0; (n = std::fread(chunk, 1, sizeof chunk, shown)) > 0;) {
    sent.append(chunk, n);
  }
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

}  // namespace
}  // namespace torlin
