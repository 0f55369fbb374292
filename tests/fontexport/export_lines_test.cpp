// The lines each format writes for a font's metrics: the line height and the
// baseline, each glyph's bearing, advance and shift, the space, the kerning,
// the name and, for a font of one cell, the cell. The metrics are built here
// as the picture's bars and the code list's ";@" lines would give them.
#include "fontexport/export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fontformats/bitmap_font.h"
#include "fontformats/font_formats.h"
#include "fontformats/psf.h"
#include "metrics/capture_metrics.h"
#include "metrics/metrics_fixtures.h"

namespace torlin {
namespace {

using testing::ThreeGlyphs;

// A proportional font: 'A' one column in and kerned closer to 'V', 'i' in a
// row whose baseline lies a line lower, the space 3, the name "Tiny".
FontMetrics Proportional() {
  FontMetrics metrics;
  metrics.lineHeight = 6;
  metrics.baseline = 4;
  metrics.glyphs = {{.shift = 0, .bearing = 1, .advance = 4},
                    {.shift = 0, .bearing = 0, .advance = 4},
                    {.shift = 1, .bearing = 1, .advance = 3}};
  metrics.spaceAdvance = 3;
  metrics.kerning = {{.left = 'A', .right = 'V', .amount = -1}};
  metrics.name = "Tiny";
  return metrics;
}

// Every glyph and the space in a cell of 5.
FontMetrics OneCell() {
  FontMetrics metrics = Proportional();
  metrics.glyphs = {{.shift = 0, .bearing = 1, .advance = 5},
                    {.shift = 0, .bearing = 1, .advance = 5},
                    {.shift = 1, .bearing = 2, .advance = 5}};
  metrics.spaceAdvance = 5;
  metrics.fixedCell = true;
  metrics.cell = 5;
  metrics.kerning.clear();
  return metrics;
}

struct LinesCase {
  const char* name;
  const char* format;
  FontMetrics metrics;
  std::vector<std::string> lines;  // each a whole run of lines of the file, in order
};

void PrintTo(const LinesCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<LinesCase> LinesCases() {
  return {
      {"BdfProportional",
       "bdf",
       Proportional(),
       {"FAMILY_NAME \"Tiny\"\n", "SPACING \"P\"\n", "FONT_ASCENT 4\nFONT_DESCENT 2\n",
        "ENCODING 32\nSWIDTH 500 0\nDWIDTH 3 0\nBBX 0 0 0 0\n",
        "ENCODING 65\nSWIDTH 666 0\nDWIDTH 4 0\nBBX 2 3 1 0\n",
        "ENCODING 86\nSWIDTH 666 0\nDWIDTH 4 0\nBBX 3 3 0 1\n",
        "ENCODING 105\nSWIDTH 500 0\nDWIDTH 3 0\nBBX 1 2 1 -1\n"}},
      {"BdfOneCell",
       "bdf",
       OneCell(),
       {"FONT -xqvtool-Tiny-Medium-R-Normal--6-60-72-72-C-50-ISO10646-1\n",
        "FONTBOUNDINGBOX 5 6 0 -2\n", "SPACING \"C\"\nAVERAGE_WIDTH 50\n",
        "FONT_ASCENT 4\nFONT_DESCENT 2\n", "ENCODING 65\nSWIDTH 833 0\nDWIDTH 5 0\nBBX 2 3 1 0\n",
        "ENCODING 105\nSWIDTH 833 0\nDWIDTH 5 0\nBBX 1 2 2 -1\n"}},
      {"BmFont",
       "bmfont",
       Proportional(),
       {"info face=\"Tiny\" size=6 ", "common lineHeight=6 base=4 ",
        "char id=32 x=", " width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n",
        "char id=65 x=", " width=2 height=3 xoffset=1 yoffset=1 xadvance=4 page=0 chnl=15\n",
        "char id=105 x=", " width=1 height=2 xoffset=1 yoffset=3 xadvance=3 page=0 chnl=15\n",
        "kernings count=1\nkerning first=65 second=86 amount=-1\n"}},
      {"YaffProportional",
       "yaff",
       Proportional(),
       {"name: Tiny\nspacing: proportional\nline-height: 6\nascent: 4\ndescent: 2\n",
        "u+0020:\n    -\n\n    shift-up: 0\n    right-bearing: 3\n",
        "0x41:\nu+0041:\n    0101\n    0101\n    0101\n\n    shift-up: 0\n    left-bearing: 1\n"
        "    right-bearing: 1\n    right-kerning:\n        u+0056 -1\n",
        "u+0069:\n    03\n    03\n\n    shift-up: -1\n    left-bearing: 1\n    right-bearing: "
        "1\n"}},
      {"YaffOneCell",
       "yaff",
       OneCell(),
       {"spacing: character-cell\nline-height: 6\n",
        "    shift-up: -1\n    left-bearing: 2\n    right-bearing: 2\n"}},
      {"CHeader",
       "c",
       Proportional(),
       {"#define TINY_LINE_HEIGHT 6\n#define TINY_BASELINE 4\n#define TINY_SPACING 1\n"
        "#define TINY_SPACE_WIDTH 3\n#define TINY_GLYPH_COUNT 3\n#define TINY_KERNING_COUNT 1\n",
        "  {65, 1, 2, 3, 0, 1, 4},\n  {86, 0, 3, 3, 6, 0, 4},\n  {105, 3, 1, 2, 15, 1, 3},\n",
        "tiny_kernings[TINY_KERNING_COUNT + 1] = {\n  {65, 86, -1},\n  {0, 0, 0} /* the end */\n"}},
  };
}

WrittenFont Exported(const char* format, const FontMetrics& metrics) {
  const FontFormat* row = FontFormatNamed(format);
  EXPECT_NE(row, nullptr) << format;
  const CodePage page = *CodePage::Open("ISO-8859-1");
  return ExportFont(ThreeGlyphs(), metrics, *row, "out/font.x", page,
                    {.fontName = "FONT.XQV", .comment = "a test"});
}

class ExportLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ExportLinesTest, WritesTheMetrics) {
  const LinesCase& c = GetParam();
  const WrittenFont written = Exported(c.format, c.metrics);
  ASSERT_FALSE(written.files.empty());
  const std::string text(written.files[0].bytes.begin(), written.files[0].bytes.end());
  std::size_t at = 0;
  for (const std::string& line : c.lines) {
    const std::size_t found = text.find(line, at);
    EXPECT_NE(found, std::string::npos) << "no \"" << line << "\" after byte " << at << " in\n"
                                        << text;
    at = found == std::string::npos ? at : found + line.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportLinesTest, ::testing::ValuesIn(LinesCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The PSF cell of a font of one cell is that cell; of a proportional font
// the widest ink with its bearing and a column more; each glyph at its
// bearing and its shifted top.
TEST(ExportLinesTest, PsfCellsHoldEachGlyphAtItsBearing) {
  constexpr std::size_t kHeader = 32;
  for (const auto& [metrics, width, widthLost] :
       {std::tuple{Proportional(), 4U, true}, std::tuple{OneCell(), 5U, false}}) {
    const WrittenFont written = Exported("psf", metrics);
    const std::vector<std::uint8_t>& psf = written.files[0].bytes;
    ASSERT_GE(psf.size(), kHeader + 256 * 6);
    EXPECT_EQ(psf[24], 6U) << "height";
    EXPECT_EQ(psf[28], width) << "width";
    EXPECT_EQ(std::count_if(written.losses.begin(), written.losses.end(),
                            [](const std::string& loss) {
                              return loss.starts_with("every glyph goes in a cell of ");
                            }),
              widthLost ? 1 : 0);
    const auto cell = [&](std::size_t code) {
      return std::vector<std::uint8_t>(
          psf.begin() + static_cast<std::ptrdiff_t>(kHeader + code * 6),
          psf.begin() + static_cast<std::ptrdiff_t>(kHeader + code * 6 + 6));
    };
    EXPECT_EQ(cell('A'), (std::vector<std::uint8_t>{0, 0x60, 0x60, 0x60, 0, 0}));
    EXPECT_EQ(cell('V'), width == 4 ? (std::vector<std::uint8_t>{0xA0, 0xA0, 0x40, 0, 0, 0})
                                    : (std::vector<std::uint8_t>{0x50, 0x50, 0x20, 0, 0, 0}));
    EXPECT_EQ(cell('i'), width == 4 ? (std::vector<std::uint8_t>{0, 0, 0, 0x40, 0x40, 0})
                                    : (std::vector<std::uint8_t>{0, 0, 0, 0x20, 0x20, 0}));
  }
}

// Each glyph goes out at its record's offset plus its shift, its bearing
// and its advance; the kerning by the glyphs' indices; the space added.
TEST(ExportedFontTest, GlyphsAndKerningByTheMetrics) {
  const BitmapFont font =
      ExportedFont(ThreeGlyphs(), Proportional(), *CodePage::Open("ISO-8859-1"));
  EXPECT_EQ(font.lineHeight, 6U);
  EXPECT_EQ(font.baseline, 4);
  ASSERT_EQ(font.glyphs.size(), 4U);
  EXPECT_EQ(*font.glyphs[0].code, ' ');
  EXPECT_EQ(font.glyphs[0].advance, 3U);
  EXPECT_EQ(font.glyphs[3].top, 3);
  EXPECT_EQ(font.glyphs[3].left, 1U);
  EXPECT_EQ(font.glyphs[3].advance, 3U);
  ASSERT_EQ(font.kerning.size(), 1U);
  EXPECT_EQ(font.kerning[0].left, 1U);
  EXPECT_EQ(font.kerning[0].right, 2U);
  EXPECT_EQ(font.kerning[0].amount, -1);
  EXPECT_FALSE(FixedCell(font));
  EXPECT_EQ(FixedCell(ExportedFont(ThreeGlyphs(), OneCell(), *CodePage::Open("ISO-8859-1"))), 5U);
}

// A face the metrics do not name is the output's own name.
TEST(ExportedFontTest, TheOutputNamesAFontTheMetricsDoNot) {
  FontMetrics metrics = DefaultMetrics(ThreeGlyphs());
  const WrittenFont written = Exported("yaff", metrics);
  const std::string text(written.files[0].bytes.begin(), written.files[0].bytes.end());
  EXPECT_NE(text.find("\nname: font\n"), std::string::npos) << text;
}

TEST(ExportTargetTest, FormatByItsWordOrTheExtension) {
  struct Row {
    const char* value;
    const char* format;  // null: none
    const char* file;
  };
  for (const Row& row :
       {Row{"a.bdf", "bdf", "a.bdf"}, Row{"dir/A.FNT", "bmfont", "dir/A.FNT"},
        Row{"psf:console", "psf", "console"}, Row{"bdf:x.fnt", "bdf", "x.fnt"},
        Row{"a:b.yaff", "yaff", "a:b.yaff"}, Row{"font", nullptr, ""}, Row{"bdf:", nullptr, ""},
        Row{"v1.0/font", nullptr, ""}, Row{"xqv:a.XQV", nullptr, ""}}) {
    const std::optional<ExportTarget> target = ExportTargetOf(row.value);
    ASSERT_EQ(target.has_value(), row.format != nullptr) << row.value;
    if (target) {
      EXPECT_EQ(target->format->name, row.format) << row.value;
      EXPECT_EQ(target->file, row.file) << row.value;
    }
  }
}

}  // namespace
}  // namespace torlin

namespace torlin {
namespace {

// The yaff written with its kerning lines is one the yaff reader takes
// back: bearings, advances, shifts and the kerning pairs as written.
TEST(ExportedFontTest, YaffWithKerningReadsBack) {
  const FontFormat& yaff = *FontFormatNamed("yaff");
  const CodePage page = *CodePage::Open("ISO-8859-1");
  const WrittenFont written = ExportFont(testing::ThreeGlyphs(), Proportional(), yaff, "f.yaff",
                                         page, {.fontName = "F.XQV", .comment = "a test"});
  const BitmapFont back = yaff.read(written.files[0].bytes);
  const BitmapFont sent = ExportedFont(testing::ThreeGlyphs(), Proportional(), page);
  ASSERT_EQ(back.glyphs.size(), sent.glyphs.size());
  EXPECT_EQ(back.lineHeight, sent.lineHeight);
  for (std::size_t i = 0; i < sent.glyphs.size(); ++i) {
    EXPECT_EQ(back.glyphs[i].left, sent.glyphs[i].left) << i;
    EXPECT_EQ(back.glyphs[i].advance, sent.glyphs[i].advance) << i;
    if (sent.glyphs[i].height > 0) {
      EXPECT_EQ(back.glyphs[i].top - back.baseline, sent.glyphs[i].top - sent.baseline) << i;
    }
  }
  ASSERT_EQ(back.kerning.size(), 1U);
  EXPECT_EQ(back.kerning[0].left, sent.kerning[0].left);
  EXPECT_EQ(back.kerning[0].right, sent.kerning[0].right);
  EXPECT_EQ(back.kerning[0].amount, -1);
}

}  // namespace
}  // namespace torlin
