// The half-block painter read back through a small terminal emulator: what
// the bytes paint must be the frame's cells, after a whole frame and after
// each difference, and a repeated frame sends nothing.
#include "terminal/half_block_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/frame.h"
#include "support/half_blocks.h"
#include "support/mini_terminal.h"
#include "terminal/terminal_session.h"

namespace torlin {
namespace {

using testing::ExpectShows;
using testing::MiniTerminal;
using testing::Stripes;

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

}  // namespace
}  // namespace torlin
