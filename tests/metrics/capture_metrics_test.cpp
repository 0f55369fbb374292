// The metrics each way of saying them gives: a small picture drawn per case
// (its bars, its glyphs) and its code list with the directives, captured as
// the run captures it, and the FontMetrics resolved from the two.
#include "metrics/capture_metrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/code_list.h"
#include "capture/glyph_extraction.h"
#include "capture/xqv_file.h"
#include "font/palette_font.h"
#include "platform/heap.h"
#include "support/sheet.h"

namespace torlin {
namespace {

using testing::Sheet;

// BarRow paints its bars in this colour, while Resolve takes the marker from the parsed code list,
// so the pictures and the lists' first line have to be changed together.
constexpr std::uint8_t kMarker = 15;

// What a case may look at. The directives carry slips of their own, found while reading the text;
// those in the metrics come from matching the directives against the font.
struct Resolved {
  XqvFont font;
  FontMetrics metrics;
  Directives directives;
};

// The code list and the picture through the run's own steps.
Resolved Resolve(const Sheet& sheet, const std::string& codeList) {
  const std::vector<std::uint8_t> text(codeList.begin(), codeList.end());
  std::ostringstream out;
  Console console(out, out, false, false);
  const CodeListFile codes = ParseCodeList(text, console);
  Resolved resolved;
  // Reads the same bytes as the code list parser, so a slip's line number counts lines of the
  // whole list and not just of its directives.
  resolved.directives = ReadDirectives(text);
  Heap heap;
  XqvOutput output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer));
  GlyphExtractor extractor(sheet.Record(), codes.marker, codes.list, output, nullptr);
  // Handed over before the first row is scanned, because the joins decide whether strokes with a
  // gap between them become one glyph or several.
  extractor.SetJoins(resolved.directives.joins);
  extractor.FindRows();
  // The cases compare colour indexes and never colours, so a value-initialised palette will do.
  output.StartOutput(Palette{});
  for (const std::uint16_t top : extractor.RowList()) {
    extractor.ScanRow(top);
  }
  resolved.font = FontFromAssembled(output.Bytes());
  // Comes last, as it needs the result of the finished scan as well as the font built from the
  // output.
  resolved.metrics = MetricsOfCapture(extractor.Result(), resolved.directives, resolved.font);
  return resolved;
}

// A row of band lines whose bar has its first colour for the first `split`
// lines and 8 below; split 0 or band: one colour.
Sheet& BarRow(Sheet& sheet, std::uint16_t top, std::uint16_t band, std::uint16_t split) {
  sheet.Row(top, band, kMarker);
  for (std::uint16_t y = split == 0 ? band : split; y < band; ++y) {
    sheet.Set(1, static_cast<std::uint16_t>(top + y), 8);
  }
  return sheet;
}

// "A" 3 x 5 standing on line 7 of a 9-line band; "g" 3 x 5 from line 4 to 8,
// its tail below; "i" 1 x 5 on line 7 too.
Sheet Letters(std::uint16_t split) {
  Sheet sheet(40, 12);
  BarRow(sheet, 0, 9, split);
  sheet.Draw(4, 2, {"999", "9.9", "999", "9.9", "9.9"});
  sheet.Draw(8, 4, {"999", "9.9", "999", "..9", "999"});
  sheet.Draw(12, 2, {"9", "9", "9", "9", "9"});
  return sheet;
}

// Names the letters in the order Letters draws them, left to right. It has to stay above kCases,
// which copies it during static initialisation, and that runs in order of definition within a
// file.
const std::string kLetters = "0 0 15\r\n#A #g #i\r\n";

// The picture is a function, so it is drawn when its test runs and not when the table is built.
// The check returns void because the ASSERT macros need that; a failed one leaves the check alone,
// not the test around it.
struct MetricCase {
  const char* name;
  std::function<Sheet()> sheet;
  std::string codeList;
  std::function<void(const Resolved&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const MetricCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<std::size_t> Advances(const FontMetrics& metrics) {
  std::vector<std::size_t> advances;
  for (const GlyphMetrics& glyph : metrics.glyphs) {
    advances.push_back(glyph.advance);
  }
  return advances;
}

const std::vector<MetricCase> kCases = {
    {"TwoColourBarIsTheBaseline", [] { return Letters(7); }, kLetters,
     [](const Resolved& r) {
       ASSERT_EQ(r.metrics.rows.size(), 1U);
       EXPECT_EQ(r.metrics.rows[0].lineHeight, 9);
       EXPECT_EQ(r.metrics.rows[0].baseline, 7);
       EXPECT_EQ(r.metrics.rows[0].baselineFrom, MetricSource::kBar);
       EXPECT_EQ(r.metrics.lineHeight, 9U) << "the bar, not the lowest ink (line 9)";
       EXPECT_EQ(r.metrics.baseline, 7);
       EXPECT_EQ(r.metrics.baselineFrom, MetricSource::kBar);
     }},
    {"BarOverridesTheDirective", [] { return Letters(6); },
     "0 0 15\r\n;@baseline 3\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       // Three sources compete here with three different answers: the bar says 6, the directive 3,
       // and the letters' bottoms would give 7. The number alone shows which one won.
       EXPECT_EQ(r.metrics.rows[0].baseline, 6);
       EXPECT_EQ(r.metrics.rows[0].baselineFrom, MetricSource::kBar);
     }},
    {"DirectiveWithABarOfOneColour", [] { return Letters(0); },
     "0 0 15\r\n;@baseline 5\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       // Not 7, which the letters' bottoms would give, so the directive must have been used.
       EXPECT_EQ(r.metrics.rows[0].baseline, 5);
       EXPECT_EQ(r.metrics.rows[0].baselineFrom, MetricSource::kDirective);
       EXPECT_EQ(r.metrics.lineHeight, 9U);
     }},
    {"DefaultIsTheMostCommonBottom", [] { return Letters(0); }, kLetters,
     [](const Resolved& r) {
       EXPECT_EQ(r.metrics.rows[0].baseline, 7);
       EXPECT_EQ(r.metrics.rows[0].baselineFrom, MetricSource::kDefault);
       EXPECT_EQ(r.metrics.lineHeight, 9U);
     }},
    {"ThreeColoursAreNoMark",
     [] {
       Sheet sheet = Letters(0);
       // Together with the marker colour this puts three colours in the bar. No single change can
       // then be read as the baseline, and the letters' bottoms decide again.
       sheet.Set(1, 3, 8).Set(1, 5, 6);
       return sheet;
     },
     kLetters,
     [](const Resolved& r) { EXPECT_EQ(r.metrics.rows[0].baselineFrom, MetricSource::kDefault); }},
    {"RowsOfTwoBaselinesShareTheLargestAscentAndDescent",
     [] {
       Sheet sheet(40, 24);
       BarRow(sheet, 0, 9, 7);   // ascent 7, descent 2
       BarRow(sheet, 12, 8, 5);  // ascent 5, descent 3
       sheet.Draw(4, 2, {"9", "9", "9", "9", "9"});
       sheet.Draw(4, 12, {"9", "9", "9", "9", "9", "9", "9"});
       return sheet;
     },
     "0 0 15\r\n#A #B\r\n",
     [](const Resolved& r) {
       EXPECT_EQ(r.metrics.baseline, 7);
       // The largest ascent, 7, and the largest descent, 3, come from different rows, so the
       // common line is taller than either band (9 and 8).
       EXPECT_EQ(r.metrics.lineHeight, 10U);
       ASSERT_EQ(r.metrics.glyphs.size(), 2U);
       EXPECT_EQ(r.metrics.glyphs[0].shift, 0);
       EXPECT_EQ(r.metrics.glyphs[1].shift, 2) << "the second row's baseline moves to line 7";
     }},
    {"AdvancesAreBearingWidthAndSpacing", [] { return Letters(7); },
     "0 0 15\r\n;@bearing #i 1\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       // With the default spacing of 1, "A" and "g" take 3 + 1 columns, and "i" takes its bearing
       // of 1, its width of 1 and the spacing, 3 in all.
       EXPECT_EQ(Advances(r.metrics), (std::vector<std::size_t>{4, 4, 3}));
       EXPECT_EQ(r.metrics.glyphs[2].bearing, 1U);
       EXPECT_FALSE(r.metrics.fixedCell);
       EXPECT_EQ(r.metrics.spaceAdvance, 5U) << "half of 9, rounded up";
     }},
    {"Spacing", [] { return Letters(7); }, "0 0 15\r\n;@spacing 0\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       EXPECT_EQ(Advances(r.metrics), (std::vector<std::size_t>{3, 3, 1}));
       EXPECT_EQ(r.metrics.spacing, 0U);
     }},
    {"FixedCellAndItsSpace", [] { return Letters(7); }, "0 0 15\r\n;@advance 6\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       EXPECT_EQ(Advances(r.metrics), (std::vector<std::size_t>{6, 6, 6}));
       EXPECT_TRUE(r.metrics.fixedCell);
       EXPECT_EQ(r.metrics.cell, 6U);
       EXPECT_EQ(r.metrics.spaceAdvance, 6U) << "a fixed cell's space is the cell";
     }},
    {"OneGlyphsAdvanceInAFixedCell", [] { return Letters(7); },
     "0 0 15\r\n;@advance 6\r\n;@advance #i 3\r\n;@space 2\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       EXPECT_EQ(Advances(r.metrics), (std::vector<std::size_t>{6, 6, 3}));
       // One glyph that departs from the cell is enough for the font to count as proportional,
       // although the other two still advance by 6.
       EXPECT_FALSE(r.metrics.fixedCell);
       EXPECT_EQ(r.metrics.spaceAdvance, 2U);
     }},
    {"KerningOfGlyphsTheFontHas", [] { return Letters(7); },
     "0 0 15\r\n;@kern #A #g -1\r\n;@kern #A #Z 2\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       ASSERT_EQ(r.metrics.kerning.size(), 1U);
       EXPECT_EQ(r.metrics.kerning[0].left, 'A');
       EXPECT_EQ(r.metrics.kerning[0].right, 'g');
       EXPECT_EQ(r.metrics.kerning[0].amount, -1);
       // The directive itself is well formed, so reading it gives no slip. Only the match against
       // the font shows that "Z" has no glyph; the pair is then dropped and its line reported.
       ASSERT_EQ(r.metrics.slips.size(), 1U);
       EXPECT_EQ(r.metrics.slips[0].kind, DirectiveSlipKind::kNoGlyph);
       EXPECT_EQ(r.metrics.slips[0].line, 3U);
       EXPECT_EQ(r.metrics.slips[0].text, ";@kern #A #Z 2");
     }},
    {"ALaterLineOfAPairWins", [] { return Letters(7); },
     "0 0 15\r\n;@kern #A #g -1\r\n;@kern #A #g 2\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       ASSERT_EQ(r.metrics.kerning.size(), 1U) << "one pair goes to the exports";
       EXPECT_EQ(r.metrics.kerning[0].amount, 2);
     }},
    {"OwnAdvanceAndBearingOfCodesWithoutGlyphs", [] { return Letters(7); },
     "0 0 15\r\n;@advance #Z 4\r\n;@bearing 200 1\r\n;@advance 32 3\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       ASSERT_EQ(r.metrics.slips.size(), 2U) << "the space may have an advance without a glyph";
       // A directive about a single code gets this kind, while a kerning pair that lacks a glyph
       // gets kNoGlyph.
       EXPECT_EQ(r.metrics.slips[0].kind, DirectiveSlipKind::kNoGlyphForCode);
       EXPECT_EQ(r.metrics.slips[0].line, 2U);
       EXPECT_EQ(r.metrics.slips[0].text, ";@advance #Z 4");
       EXPECT_EQ(r.metrics.slips[1].line, 3U);
     }},
    {"NameAndCodePage", [] { return Letters(7); },
     "0 0 15\r\n;@name Tiny\r\n;@codepage CP850\r\n#A #g #i\r\n",
     [](const Resolved& r) {
       EXPECT_EQ(r.metrics.name, "Tiny");
       EXPECT_EQ(r.metrics.codePage, "CP850");
     }},
    {"JoinedQuoteIsOneGlyphWithItsGapInside",
     [] {
       Sheet sheet(40, 12);
       BarRow(sheet, 0, 9, 7);
       // Two strokes with a blank column between them, the same gap that parts the glyphs in
       // Letters. The join is what keeps the second stroke from taking the next code, "l".
       sheet.Draw(4, 0, {"9.9", "9.9"});
       sheet.Draw(10, 2, {"9", "9", "9", "9", "9"});
       return sheet;
     },
     "0 0 15\r\n;@join 34\r\n34 #l\r\n",
     [](const Resolved& r) {
       ASSERT_EQ(r.font.glyphs.size(), 2U);
       EXPECT_EQ(r.font.glyphs[0].code, '"');
       EXPECT_EQ(r.font.glyphs[0].width, 3);
       // Row by row, three columns and two rows; the gap is stored as index 0 inside the glyph.
       EXPECT_EQ(r.font.glyphs[0].pixels, (std::vector<std::uint8_t>{9, 0, 9, 9, 0, 9}));
       EXPECT_EQ(r.font.glyphs[1].code, 'l');
       EXPECT_EQ(Advances(r.metrics), (std::vector<std::size_t>{4, 2}));
     }},
};

class CaptureMetrics : public ::testing::TestWithParam<MetricCase> {};

TEST_P(CaptureMetrics, GiveWhatThePictureAndTheDirectivesSay) {
  const MetricCase& c = GetParam();
  const Resolved resolved = Resolve(c.sheet(), c.codeList);
  // Holds for each case in the table, so a directive added to one must be well formed. Slips that
  // a case expects belong in the metrics.
  EXPECT_TRUE(resolved.directives.slips.empty());
  // The cases find a glyph's metrics by its index in the font, which works only while both lists
  // have the same length and order.
  EXPECT_EQ(resolved.metrics.glyphs.size(), resolved.font.glyphs.size());
  c.check(resolved);
}

// The prefix makes this suite "Pictures/CaptureMetrics", a different one from the plain TEST below
// that uses the bare name without the fixture.
INSTANTIATE_TEST_SUITE_P(Pictures, CaptureMetrics, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// With nothing said, the capture's metrics are the font's defaults, but for
// the line height, which is the bar's: a band taller than its ink.
TEST(CaptureMetrics, WithNothingSaidAgreeWithTheDefaultsButForTheBar) {
  const Resolved resolved = Resolve(Letters(0), kLetters);
  const FontMetrics defaults = DefaultMetrics(resolved.font);
  EXPECT_EQ(resolved.metrics.baseline, defaults.baseline);
  EXPECT_EQ(Advances(resolved.metrics), Advances(defaults));
  EXPECT_EQ(defaults.lineHeight, 9U);
  Sheet taller = Letters(0);
  taller.Set(1, 9, testing::kBar).Set(1, 10, testing::kBar);
  EXPECT_EQ(Resolve(taller, kLetters).metrics.lineHeight, 11U);
  EXPECT_EQ(DefaultSpaceAdvance(defaults), 5U);
}

}  // namespace
}  // namespace torlin
