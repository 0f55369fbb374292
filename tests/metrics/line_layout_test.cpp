// A line laid out by a font's metrics: bearings, advances, the space, the
// kerning between two glyphs, a row's shift, the limit; and the command
// line's metrics over the font's. The metrics are built here as the picture
// and the code list would give them.
#include "metrics/line_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metrics/capture_metrics.h"
#include "metrics/metric_overrides.h"
#include "metrics/metrics_fixtures.h"

namespace torlin {
namespace {

using testing::ThreeGlyphs;

// Each glyph's own metrics in record order: A, V, i.
FontMetrics Said(std::vector<GlyphMetrics> glyphs, std::size_t space = 3,
                 std::vector<KerningPair> kerning = {}) {
  FontMetrics metrics;
  metrics.lineHeight = 4;
  metrics.baseline = 3;
  metrics.glyphs = std::move(glyphs);
  metrics.spaceAdvance = space;
  metrics.kerning = std::move(kerning);
  return metrics;
}

struct Place {
  char code;  // ' ' for a space without a glyph
  std::size_t x;
  int y;
  bool operator==(const Place&) const = default;
};

struct LayoutCase {
  const char* name;
  FontMetrics metrics;
  std::string text;
  std::vector<Place> places;
  std::size_t width;
  std::size_t height;
  std::size_t limit = SIZE_MAX;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.name;
}

const GlyphMetrics kA{.shift = 0, .bearing = 0, .advance = 3};
const GlyphMetrics kV{.shift = 0, .bearing = 0, .advance = 4};
const GlyphMetrics kI{.shift = 0, .bearing = 0, .advance = 2};

std::vector<LayoutCase> LayoutCases() {
  return {
      {"AdvancesFromTheFirstColumn",
       Said({kA, kV, kI}),
       "AVi",
       {{'A', 0, 1}, {'V', 3, 0}, {'i', 7, 2}},
       8,
       4},
      {"BearingMovesTheInkNotThePen",
       Said({{.shift = 0, .bearing = 2, .advance = 5}, kV, kI}),
       "AV",
       {{'A', 2, 1}, {'V', 5, 0}},
       8,
       4},
      {"SpaceWithoutAGlyphAdvancesBySpaceAdvance",
       Said({kA, kV, kI}, 5),
       "A A",
       {{'A', 0, 1}, {' ', 3, 0}, {'A', 8, 1}},
       10,
       4},
      {"TrailingSpaceCountsInTheWidth",
       Said({kA, kV, kI}, 5),
       "A ",
       {{'A', 0, 1}, {' ', 3, 0}},
       8,
       4},
      {"KerningPairAddsBetweenItsTwoGlyphs",
       Said({kA, kV, kI}, 3, {{.left = 'A', .right = 'V', .amount = -2}}),
       "AVAV",
       {{'A', 0, 1}, {'V', 1, 0}, {'A', 5, 1}, {'V', 6, 0}},
       9,
       4},
      {"KerningOnlyForTheOrderedPair",
       Said({kA, kV, kI}, 3, {{.left = 'A', .right = 'V', .amount = -2}}),
       "VA",
       {{'V', 0, 0}, {'A', 4, 1}},
       6,
       4},
      {"KerningWithTheSpace",
       Said({kA, kV, kI}, 3, {{.left = 'A', .right = ' ', .amount = 1}}),
       "A A",
       {{'A', 0, 1}, {' ', 4, 0}, {'A', 7, 1}},
       9,
       4},
      {"KerningNeverPutsInkLeftOfTheLine",
       Said({kA, kV, kI}, 3, {{.left = 'i', .right = 'A', .amount = -9}}),
       "iA",
       {{'i', 0, 2}, {'A', 0, 1}},
       2,
       4},
      {"ShiftMovesARowsGlyphDownAndTheLineGrows",
       Said({kA, kV, {.shift = 3, .bearing = 0, .advance = 2}}),
       "Ai",
       {{'A', 0, 1}, {'i', 3, 5}},
       4,
       7},
      {"CharactersTheFontLacksAreLeftOut",
       Said({kA, kV, kI}),
       "AxV",
       {{'A', 0, 1}, {'V', 3, 0}},
       6,
       4},
      {"StopsBeforeTheLimit", Said({kA, kV, kI}), "AVA", {{'A', 0, 1}, {'V', 3, 0}}, 6, 4, 7},
      {"FixedCellAdvancesEveryGlyphAlike",
       Said({{.shift = 0, .bearing = 1, .advance = 5},
             {.shift = 0, .bearing = 1, .advance = 5},
             {.shift = 0, .bearing = 2, .advance = 5}}),
       "AVi",
       {{'A', 1, 1}, {'V', 6, 0}, {'i', 12, 2}},
       13,
       4},
  };
}

class LineLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LineLayoutTest, PlacesEachGlyph) {
  const LayoutCase& c = GetParam();
  const XqvFont font = ThreeGlyphs();
  const PlacedText placed = LayOutLine(font, c.metrics, c.text, c.limit);
  std::vector<Place> places;
  for (const PlacedGlyph& glyph : placed.glyphs) {
    places.push_back(
        {glyph.glyph == nullptr ? ' ' : static_cast<char>(glyph.glyph->code), glyph.x, glyph.y});
  }
  EXPECT_EQ(places, c.places);
  EXPECT_EQ(placed.width, c.width);
  EXPECT_EQ(placed.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineLayoutTest, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LineLayoutTest, MissingCodesAreListedOnceInTheOrderMet) {
  const XqvFont font = ThreeGlyphs();
  EXPECT_EQ(LayOutLine(font, DefaultMetrics(font), "xAyxz").missing,
            (std::vector<std::uint8_t>{'x', 'y', 'z'}));
}

// With nothing said, a glyph advances its width and one column, and the
// space is half the line height: the one default render, the preview and
// every export share.
TEST(LineLayoutTest, DefaultMetricsSpaceIsHalfTheLineHeight) {
  const XqvFont font = ThreeGlyphs();
  const PlacedText placed = LayOutLine(font, DefaultMetrics(font), "A i");
  ASSERT_EQ(placed.glyphs.size(), 3U);
  EXPECT_EQ(placed.glyphs[1].x, 3U);
  EXPECT_EQ(placed.glyphs[2].x, 5U);
}

TEST(MetricOverridesTest, TheCommandLineWinsOverTheFontsMetrics) {
  const XqvFont font = ThreeGlyphs();
  FontMetrics said = Said({{.shift = 1, .bearing = 1, .advance = 6}, kV, kI}, 3);
  said.fixedCell = true;
  said.cell = 6;
  const FontMetrics over = Overridden(said, font, {.baseline = 2, .spacing = 0, .spaceAdvance = 7});
  EXPECT_EQ(over.baseline, 2);
  EXPECT_EQ(over.spaceAdvance, 7U);
  EXPECT_EQ(over.spacing, 0U);
  EXPECT_FALSE(over.fixedCell);
  ASSERT_EQ(over.glyphs.size(), 3U);
  // The bearing and shift stay; the advance is the bearing and the width.
  EXPECT_EQ(over.glyphs[0].advance, 3U);
  EXPECT_EQ(over.glyphs[0].bearing, 1U);
  EXPECT_EQ(over.glyphs[0].shift, 1);
  EXPECT_EQ(over.glyphs[1].advance, 3U);
  const FontMetrics same = Overridden(said, font, {});
  EXPECT_EQ(same.glyphs[0].advance, 6U);
  EXPECT_TRUE(same.fixedCell);
}

}  // namespace
}  // namespace torlin
