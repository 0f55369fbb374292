// DrawText's pen: skipped characters, spaces without gap, empty glyphs,
// vertical offsets, and one colour for every ink value.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "font/font.h"
#include "screen/screen.h"
#include "support/fake_display.h"
#include "support/temp_directory.h"
#include "support/xqs_builder.h"

namespace torlin {
namespace {

using testing::FakeDisplay;
using testing::TempDirectory;
using testing::XqsBuilder;

// Draws short strings with DrawText and compares the screen with pictures written as text. For
// each PenCase the font bytes come from an XqsBuilder, go to disk as f.xqs and come back through
// LoadFont, so a case exercises the loader as well as the pen. The screen is filled before the
// text is drawn, and Region turns its top-left corner into rows to compare with the expected ones.
// The last test skips the fill and checks single pixels to measure a run of spaces.
constexpr std::uint8_t kColour = 7;
// Not 0, so that a glyph's empty pixels written to the screen as 0 would show up as '?' in Region
// instead of passing for background.
constexpr std::uint8_t kBackground = 3;
constexpr std::uint16_t kLeft = 2;
constexpr std::uint16_t kTop = 1;
constexpr std::uint16_t kRegionWidth = 16;
// The glyphs of the cases start at row 1 and reach row 3 at the lowest, so rows 0 and 4 stay
// background and show ink that strays above or below.
constexpr std::uint16_t kRegionHeight = 5;

// The top-left region of the screen as text: '.' background, '#' the colour.
std::vector<std::string> Region(const Screen& screen) {
  std::vector<std::string> rows;
  for (std::uint16_t y = 0; y < kRegionHeight; ++y) {
    std::string row;
    for (std::uint16_t x = 0; x < kRegionWidth; ++x) {
      const std::uint8_t pixel = screen.Visible()[std::size_t{y} * kScreenWidth + x];
      // A third value becomes '?', which no expected picture holds, so a wrong colour fails the
      // comparison.
      row += pixel == kBackground ? '.' : pixel == kColour ? '#' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

struct PenCase {
  std::string name;
  XqsBuilder font;
  std::string text;
  std::vector<std::string> expected;  // the region after drawing at (2, 1)
};

void PrintTo(const PenCase& c, std::ostream* os) {
  *os << c.name;
}

class DrawTextTest : public ::testing::TestWithParam<PenCase> {};

TEST_P(DrawTextTest, Draws) {
  TempDirectory directory;
  directory.Put("f.xqs", GetParam().font.Bytes());
  // Declared before the font and so destroyed after it: the font's block goes back to this heap.
  Heap heap;
  FontRecord font;
  LoadFont("f.xqs", font, heap);

  FakeDisplay display;
  Screen screen(display);
  std::vector<std::uint8_t> fill(kVisibleSize, kBackground);
  screen.DrawMasked(0, 0, kScreenWidth, kScreenHeight, fill, 0, kBackground);
  DrawText(screen, kLeft, kTop, kColour, GetParam().text, font);
  EXPECT_EQ(Region(screen), GetParam().expected);
}

const std::vector<std::string> kBar = {"#", "#", "#"};
const std::vector<std::string> kBox = {"##", "##", "##"};

// The pen starts at column 2; a glyph moves it by its width plus a gap of 1, a space by 4 alone.
// In "1 2" the bar stands at 2, the pen goes to 4, the space takes it to 8, and the box fills
// columns 8 and 9. In "101" a '0' of width 0 still moves the pen from 4 to 5, and one of width 3
// and height 0 moves it to 8. A code without a glyph does not move it.
INSTANTIATE_TEST_SUITE_P(
    Pen, DrawTextTest,
    ::testing::Values(PenCase{"GlyphsStandOneGapApart",
                              XqsBuilder().Glyph('1', 0, kBar).Glyph('3', 0, kBox),
                              "13",
                              {"................", "..#.##..........", "..#.##..........",
                               "..#.##..........", "................"}},
                      PenCase{"MissingGlyphIsSkippedInPlace",
                              XqsBuilder().Glyph('1', 0, kBar).Glyph('3', 0, kBox),
                              "123",
                              {"................", "..#.##..........", "..#.##..........",
                               "..#.##..........", "................"}},
                      PenCase{"SpaceAddsItsWidthAndNoGap",
                              XqsBuilder().Glyph('1', 0, kBar).Glyph('2', 0, kBox),
                              "1 2",
                              {"................", "..#.....##......", "..#.....##......",
                               "..#.....##......", "................"}},
                      PenCase{"SpaceGlyphIsNeverDrawn",
                              XqsBuilder().Glyph('1', 0, kBar).Glyph(' ', 0, kBox),
                              " 1",
                              {"................", "......#.........", "......#.........",
                               "......#.........", "................"}},
                      PenCase{"ZeroWidthGlyphMovesPenByGap",
                              XqsBuilder().Glyph('1', 0, kBar).Record('0', 0, 0, 3, {}),
                              "101",
                              {"................", "..#..#..........", "..#..#..........",
                               "..#..#..........", "................"}},
                      PenCase{"ZeroHeightGlyphMovesPenByWidthAndGap",
                              XqsBuilder().Glyph('1', 0, kBar).Record('0', 0, 3, 0, {}),
                              "101",
                              {"................", "..#.....#.......", "..#.....#.......",
                               "..#.....#.......", "................"}},
                      PenCase{"VerticalOffsetLowersTheGlyph",
                              XqsBuilder().Glyph('1', 0, kBar).Glyph('.', 2, {"#"}),
                              "1.1",
                              {"................", "..#...#.........", "..#...#.........",
                               "..#.#.#.........", "................"}},
                      PenCase{"EveryInkValueTakesTheOneColour",
                              XqsBuilder().Glyph('x', 0, {"a#z", ".b.", "#.y"}),
                              "x",
                              {"................", "..###...........", "...#............",
                               "..#.#...........", "................"}},
                      PenCase{"LaterRecordOfACodeIsDrawn",
                              XqsBuilder().Glyph('1', 0, kBox).Glyph('1', 0, kBar),
                              "11",
                              {"................", "..#.#...........", "..#.#...........",
                               "..#.#...........", "................"}},
                      PenCase{"FontWithoutGlyphsDrawsNothing",
                              XqsBuilder(),
                              "1 2 3",
                              {"................", "................", "................",
                               "................", "................"}}),
    [](const auto& test) { return test.param.name; });

TEST(DrawTextTest, SpacesAloneMoveThePenByFourEach) {
  TempDirectory directory;
  directory.Put("f.xqs", XqsBuilder().Glyph('1', 0, kBar).Bytes());
  Heap heap;
  FontRecord font;
  LoadFont("f.xqs", font, heap);
  FakeDisplay display;
  Screen screen(display);
  // Three spaces of 4 put the bar at column 12 of row 0, where the index into Visible() is the
  // column itself; a gap after each space would put it at 15. This screen is not filled, so the
  // pixel to the left still reads 0.
  DrawText(screen, 0, 0, kColour, "   1", font);
  EXPECT_EQ(screen.Visible()[12], kColour);
  EXPECT_EQ(screen.Visible()[11], 0);
}

}  // namespace
}  // namespace torlin
