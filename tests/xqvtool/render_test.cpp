// Text drawn with a font: glyph places, offsets, spaces, spacing and the
// characters the font lacks, held against pictures written out in the case;
// and the real xqvtool laying a line out by metrics it finds where it is told.
#include "xqvtool/render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "common/stop.h"
#include "e2e/indexed_png.h"
#include "metrics/capture_metrics.h"
#include "metrics/metric_overrides.h"
#include "support/png_reader.h"
#include "support/scratch.h"
#include "support/xqv_builder.h"
#include "xqvtool/kerned_sample.h"
#include "xqvtool/program_process.h"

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

namespace fs = std::filesystem;

// The kerned sample converted, its picture and code list then moved to
// other names, so nothing beside F.XQV gives its metrics.
void KernedUnderOtherNames(const fs::path& dir) {
  ASSERT_EQ(testing::ConvertKernedSample(dir).exitCode, 0);
  fs::rename(dir / "F.GIF", dir / "KEPT.GIF");
  fs::rename(dir / "F.TTT", dir / "KEPT.TTT");
}

// A strip converted by torlin --sheet=strip, two of its glyphs given their
// own advances: 6 and 4 over A's 3 and B's 1 columns.
void StripFont(const fs::path& dir) {
  testing::WriteText(dir / "F.PNG", testing::IndexedPng({
                                        "|##.|#|.#.|",
                                        "|#..|#|###|",
                                        "|...|#|#.#|",
                                        "|...|.|#.#|",
                                    }));
  testing::WriteText(dir / "F.TTT", ";@advance #A 6\r\n;@advance #B 4\r\n0 0 0\r\n#A #B #C\r\n");
  ASSERT_EQ(testing::RunTorlin({"--sheet=strip", "F.PNG"}, dir).exitCode, 0);
}

struct RenderSourceCase {
  const char* name;
  std::function<void(const fs::path&)> setUp;  // writes F.XQV and its sources
  std::string text;
  std::vector<std::string> options;  // after "render F.XQV TEXT -o out.png"
  std::string err;                   // the whole of standard error
  std::uint32_t width;               // the line's, from the first pen to the last ink
};

void PrintTo(const RenderSourceCase& c, std::ostream* out) {
  *out << c.name;
}

// The kerned line ends at its last glyph's ink, one column short of its pen.
std::uint32_t KernedWidth() {
  return static_cast<std::uint32_t>(
      std::accumulate(testing::kKernedAdvances.begin(), testing::kKernedAdvances.end(), 0) - 1);
}

std::vector<RenderSourceCase> RenderSourceCases() {
  return {
      {"KernedPictureAndCodesNamed",
       KernedUnderOtherNames,
       testing::kKernedText,
       {"--picture=KEPT.GIF", "--codes", "KEPT.TTT"},
       "xqvtool: metrics from KEPT.GIF and KEPT.TTT\n",
       KernedWidth()},
      // Without them nothing is found: the defaults, one column after each glyph,
      // no kerning, bearing or advances of its own.
      {"KernedPictureAndCodesNotNamed", KernedUnderOtherNames, testing::kKernedText, {}, "", 81},
      {"StripBySheet",
       StripFont,
       "ABC",
       {"--sheet=strip"},
       "xqvtool: metrics from F.PNG and F.TTT\n",
       6 + 4 + 3},
      // The marker rows' cut finds no such font in the strip.
      {"StripByMarkerRows",
       StripFont,
       "ABC",
       {},
       "xqvtool: F.PNG and F.TTT do not give the glyphs of F.XQV: the metrics are the defaults\n",
       3 + 1 + 1 + 1 + 3},
  };
}

class RenderSourceTest : public ::testing::TestWithParam<RenderSourceCase> {};

TEST_P(RenderSourceTest, LaysTheLineOutByTheMetricsNamed) {
  const RenderSourceCase& c = GetParam();
  const testing::ScratchDirectory dir;
  c.setUp(dir.Path());
  std::vector<std::string> arguments{"render", "F.XQV", c.text, "-o", "out.png"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const testing::ProcessResult run = testing::RunXqvtool(arguments, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, c.err);
  testing::DecodedPng png;
  ASSERT_TRUE(testing::DecodePng(testing::ReadBytes(dir.Path() / "out.png"), png));
  EXPECT_EQ(png.width, c.width);
}

INSTANTIATE_TEST_SUITE_P(Sources, RenderSourceTest, ::testing::ValuesIn(RenderSourceCases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace torlin
