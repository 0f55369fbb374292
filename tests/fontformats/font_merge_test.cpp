// Fonts written as one: which glyph wins, where the colours go, and the
// fonts that cannot be one.
#include "fontformats/font_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/stop.h"
#include "fontformats/font_fixtures.h"

namespace torlin {
namespace {

using testing::Glyph;

// A palette entry is three bytes, red, green and blue, so index 5 has its red at byte 15. Line
// height and baseline are the same for each font made here, which lets them merge unless a test
// changes one.
BitmapFont OneColourFont(std::uint8_t index, std::uint8_t red, std::vector<FontGlyph> glyphs) {
  BitmapFont font;
  font.ownPalette = true;
  font.lineHeight = 4;
  font.baseline = 3;
  font.palette[index * 3] = red;
  font.glyphs = std::move(glyphs);
  return font;
}

// Gives the message of the stop, or "" when the fonts merge, so a merge that wrongly succeeds
// shows up as a failed comparison.
std::string RefusalOf(std::span<const NamedFont> fonts) {
  try {
    MergeFonts(fonts);
  } catch (const Stop& stop) {
    return std::string(stop.Message());
  }
  return "";
}

TEST(FontMergeTest, FirstFontWinsACharacterAndOverlapsAreCounted) {
  BitmapFont latin = OneColourFont(1, 63, {Glyph('A', 1, {"1", "1"}, 2), Glyph('B', 1, {"11"}, 3)});
  BitmapFont other = OneColourFont(1, 63, {Glyph('B', 0, {"1"}, 2), Glyph('C', 0, {"1"}, 2)});
  FontGlyph uncharactered = Glyph('D', 0, {"1"}, 2);
  uncharactered.character.reset();
  other.glyphs.push_back(uncharactered);
  const std::vector<NamedFont> fonts = {{"L.XQV", &latin}, {"O.XQV", &other}};

  const MergedFont merged = MergeFonts(fonts);

  // 'A', 'B' and 'C' remain. The glyph without a character has nothing to be matched by and is
  // left out, and it does not count as an overlap: that is the second 'B' alone.
  ASSERT_EQ(merged.font.glyphs.size(), 3U);
  EXPECT_EQ(merged.overlaps, 1U);
  EXPECT_EQ(merged.font.glyphs[1].character, U'B');
  EXPECT_EQ(merged.font.glyphs[1].width, 2U);  // the first font's B
  EXPECT_EQ(merged.font.glyphs[2].character, U'C');
}

TEST(FontMergeTest, ColoursKeepTheFirstFontsIndicesAndFindRoomForOthers) {
  const BitmapFont first = OneColourFont(1, 63, {Glyph('A', 0, {"1"}, 2)});
  // The same red at index 5 joins index 1; a new colour at index 1 moves.
  BitmapFont second = OneColourFont(5, 63, {Glyph('B', 0, {"5"}, 2)});
  // Sets the green of index 1, so the second font's index 1 is (0, 40, 0) where the first font's
  // is (63, 0, 0).
  second.palette[1 * 3 + 1] = 40;
  second.glyphs.push_back(Glyph('C', 0, {"1"}, 2));
  const std::vector<NamedFont> fonts = {{"A.XQV", &first}, {"B.XQV", &second}};

  const MergedFont merged = MergeFonts(fonts);

  ASSERT_EQ(merged.font.glyphs.size(), 3U);
  EXPECT_EQ(merged.font.glyphs[0].pixels[0], 1);
  EXPECT_EQ(merged.font.glyphs[1].pixels[0], 1);
  const std::uint8_t moved = merged.font.glyphs[2].pixels[0];
  // Any free index will do, but 0 is no ink and 1 holds the first font's red.
  EXPECT_NE(moved, 0);
  EXPECT_NE(moved, 1);
  EXPECT_EQ(merged.font.palette[std::size_t{moved} * 3 + 1], 40);
}

TEST(FontMergeTest, KerningFollowsItsGlyphs) {
  BitmapFont first = OneColourFont(1, 63, {Glyph('A', 0, {"1"}, 2), Glyph('V', 0, {"1"}, 2)});
  first.kerning.push_back({0, 1, -1});
  BitmapFont second = OneColourFont(1, 63, {Glyph('V', 0, {"1"}, 2), Glyph('W', 0, {"1"}, 2)});
  second.kerning.push_back({0, 1, -2});  // its V lost to the first font's: the pair goes
  second.kerning.push_back({1, 1, 1});
  const std::vector<NamedFont> fonts = {{"A.XQV", &first}, {"B.XQV", &second}};

  const MergedFont merged = MergeFonts(fonts);

  // The merged glyphs are 'A' 0, 'V' 1 and 'W' 2. The first font's pair stays as it was, and the
  // second font's pair of 'W' with itself moves from 1, 1 to 2, 2.
  ASSERT_EQ(merged.font.kerning.size(), 2U);
  EXPECT_EQ(merged.font.kerning[0].amount, -1);
  EXPECT_EQ(merged.font.kerning[1].left, 2U);
  EXPECT_EQ(merged.font.kerning[1].right, 2U);
}

TEST(FontMergeTest, FontsThatCannotBeOneAreRefusedByName) {
  const BitmapFont first = OneColourFont(1, 63, {Glyph('A', 0, {"1"}, 2)});
  BitmapFont taller = first;
  taller.lineHeight = 5;
  BitmapFont lower = first;
  lower.baseline = 4;
  const std::vector<NamedFont> heights = {{"A.XQV", &first}, {"T.XQV", &taller}};
  const std::vector<NamedFont> baselines = {{"A.XQV", &first}, {"L.XQV", &lower}};
  EXPECT_EQ(RefusalOf(heights),
            "A.XQV has a line height of 4 and T.XQV one of 5: fonts written as one share their "
            "line height");
  EXPECT_EQ(RefusalOf(baselines),
            "A.XQV has its baseline 3 lines down and L.XQV 4: fonts written as one share their "
            "baseline");

  // 255 colours in the first font leave no room for a new one.
  BitmapFont full = OneColourFont(1, 1, {});
  FontGlyph wide = Glyph('A', 0, {std::string(255, '1')}, 256);
  // Uses each index from 1 to 255 once, each with its own colour: red is i % 64 and green i / 64,
  // so i = 64 gives (0, 1, 0) and i = 254 gives (62, 3, 0). Equal colours would be joined and
  // leave room.
  for (std::size_t i = 0; i < 255; ++i) {
    wide.pixels[i] = static_cast<std::uint8_t>(i + 1);
    full.palette[(i + 1) * 3] = static_cast<std::uint8_t>(i % 64);
    full.palette[(i + 1) * 3 + 1] = static_cast<std::uint8_t>(i / 64);
  }
  full.glyphs.push_back(wide);
  BitmapFont odd = OneColourFont(1, 0, {Glyph('B', 0, {"1"}, 2)});
  // Blue, which is 0 in each of the full font's colours, so this one cannot join an index already
  // there and needs a new one.
  odd.palette[3 + 2] = 63;
  const std::vector<NamedFont> colours = {{"F.XQV", &full}, {"O.XQV", &odd}};
  EXPECT_EQ(RefusalOf(colours),
            "the colours of O.XQV do not fit beside the others: fonts written as one have 255 "
            "colours at most");
}

}  // namespace
}  // namespace torlin
