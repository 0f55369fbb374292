// Text drawn with a font: glyph places, offsets, spaces, spacing and the
// characters the font lacks, held against pictures written out in the case.
#include "xqvtool/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/stop.h"
#include "metrics/capture_metrics.h"
#include "metrics/metric_overrides.h"
#include "support/xqv_builder.h"

namespace torlin {
namespace {

using testing::ColourOfChar;
using testing::XqvBuilder;

// 'A' two columns wide, one line down; 'B' three wide at the top line.
XqvBuilder BaseFont() {
  return XqvBuilder().Add({'A', 1, {"12", "21", "11"}}).Add({'B', 0, {"333", "3.3"}});
}

struct RenderCase {
  const char* name;
  std::vector<std::uint8_t> font;
  std::string text;
  std::size_t spacing;
  std::vector<std::string> picture;  // the expected image, in the builder's colour letters
  std::vector<std::uint8_t> missing;
};

void PrintTo(const RenderCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<RenderCase> RenderCases() {
  return {
      {"TwoGlyphsAtTheirOffsets",
       BaseFont().Bytes(),
       "AB",
       1,
       {"...333", "12.3.3", "21....", "11...."},
       {}},
      // The space of DefaultMetrics, half the 4-line line height, as every export gives it.
      {"SpaceWithoutAGlyphIsHalfTheLineHeight",
       BaseFont().Bytes(),
       "A A",
       1,
       {".......", "12...12", "21...21", "11...11"},
       {}},
      {"SpaceGlyphGivesItsWidth",
       BaseFont().Add({' ', 0, {"..", ".."}}).Bytes(),
       "A A",
       1,
       {"........", "12....12", "21....21", "11....11"},
       {}},
      {"MissingCharactersLeftOutAndListedOnce",
       BaseFont().Bytes(),
       "BxAx\xC8",
       0,
       {"333..", "3.312", "...21", "...11"},
       {'x', 0xC8}},
      {"WiderSpacing",
       BaseFont().Bytes(),
       "BB",
       3,
       {"333...333", "3.3...3.3", ".........", "........."},
       {}},
      {"LastRecordOfACodeIsDrawn",
       BaseFont().Add({'A', 0, {"7"}}).Bytes(),
       "AA",
       1,
       {"7.7", "...", "...", "..."},
       {}},
  };
}

class RenderTextTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderTextTest, DrawsThePicture) {
  const RenderCase& c = GetParam();
  const XqvFont font = ParseXqv(c.font);
  const RenderedText rendered =
      RenderText(font,
                 Overridden(DefaultMetrics(font), font,
                            {.baseline = {}, .spacing = c.spacing, .spaceAdvance = {}}),
                 c.text);
  ASSERT_EQ(rendered.image.height, c.picture.size());
  ASSERT_EQ(rendered.image.width, c.picture[0].size());
  for (std::size_t y = 0; y < c.picture.size(); ++y) {
    for (std::size_t x = 0; x < rendered.image.width; ++x) {
      EXPECT_EQ(rendered.image.At(x, y), ColourOfChar(c.picture[y][x])) << "x " << x << " y " << y;
    }
  }
  EXPECT_EQ(rendered.missing, c.missing);
}

INSTANTIATE_TEST_SUITE_P(Texts, RenderTextTest, ::testing::ValuesIn(RenderCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RenderTextTest, NothingToDrawIsAStop) {
  for (const std::string text : {"", "xyz"}) {
    const XqvFont font = ParseXqv(BaseFont().Bytes());
    EXPECT_THROW(RenderText(font, DefaultMetrics(font), text), Stop) << text;
  }
  const XqvFont empty = ParseXqv(XqvBuilder().Bytes());
  EXPECT_THROW(RenderText(empty, DefaultMetrics(empty), "   "), Stop);
}

TEST(EnlargeTest, EveryPixelBecomesASquare) {
  IndexedImage image(2, 1);
  image.At(0, 0) = 4;
  image.At(1, 0) = 9;
  const IndexedImage large = Enlarge(image, 3);
  ASSERT_EQ(large.width, 6U);
  ASSERT_EQ(large.height, 3U);
  for (std::size_t y = 0; y < 3; ++y) {
    for (std::size_t x = 0; x < 6; ++x) {
      EXPECT_EQ(large.At(x, y), x < 3 ? 4 : 9);
    }
  }
  EXPECT_THROW(Enlarge(IndexedImage(kMaxImageSide, 1), 2), Stop);
}

}  // namespace
}  // namespace torlin
