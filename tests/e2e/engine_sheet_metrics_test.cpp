// A sheet of another engine with a code list of ";@" lines, through the real
// torlin with --report and --export: the rows are the layout's (no bar, so
// the baseline is the directive's or the line the boxes end on), a glyph
// advances by its whole box, the report names the layout, ";@join" is said
// not to apply; and xqvtool export finding the same metrics with --sheet.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/indexed_png.h"
#include "support/scratch.h"
#include "xqvtool/program_process.h"

namespace torlin {
namespace {

using nlohmann::json;
using testing::IndexedPng;
using testing::ReadText;
using testing::ScratchDirectory;
using testing::WriteText;

// A strip whose first glyph's first column (column 1) is ink on two lines
// and blank below: a two-colour bar to a reader of the marker rows.
const std::vector<std::string> kStrip = {
    "|##.|#|.#.|",
    "|#..|#|###|",
    "|...|#|#.#|",
    "|...|.|#.#|",
};

struct SheetMetricsCase {
  const char* name;
  std::string sheet;  // the --sheet word
  std::vector<std::string> picture;
  std::string codeList;  // empty: none, the layout's own codes
  // What the report says.
  std::string layout;
  int lineHeight;
  int baseline;
  std::string baselineFrom;
  std::vector<int> codes;
  std::vector<int> advances;
  std::vector<int> shifts;
  std::vector<std::string> warningIds;
  // Lines the exports hold.
  std::vector<std::string> bdfLines;
  std::vector<std::string> bmfontLines;
};

void PrintTo(const SheetMetricsCase& c, std::ostream* out) {
  *out << c.name;
}

const SheetMetricsCase kCases[] = {
    {"StripNoDirectivesColumnOneIsNoBar",
     "strip",
     kStrip,
     "0 0 0\r\n#A #B #C\r\n",
     "strip",
     4,
     4,
     "default",
     {65, 66, 67},
     {3, 1, 3},
     {0, 0, 0},
     {},
     {"FONT_ASCENT 4", "FONT_DESCENT 0", "DWIDTH 3 0", "DWIDTH 1 0", "BBX 3 4 0 0"},
     {"lineHeight=4 base=4"}},
    {"StripBaselineSpacingAdvanceKern",
     "strip",
     kStrip,
     ";@baseline 3\r\n;@spacing 1\r\n;@advance #B 4\r\n;@kern #A #B -1\r\n0 0 0\r\n#A #B #C\r\n",
     "strip",
     4,
     3,
     "directive",
     {65, 66, 67},
     {4, 4, 4},
     {0, 0, 0},
     {},
     {"FONT_ASCENT 3", "FONT_DESCENT 1", "DWIDTH 4 0", "BBX 3 4 0 -1"},
     {"lineHeight=4 base=3", "kerning first=65 second=66 amount=-1"}},
    {"StripJoinDoesNotApply",
     "strip",
     kStrip,
     ";@join #A\r\n0 0 0\r\n#A #B #C\r\n",
     "strip",
     4,
     4,
     "default",
     {65, 66, 67},
     {3, 1, 3},
     {0, 0, 0},
     {"join_on_sheet"},
     {"DWIDTH 3 0"},
     {}},
    {"SfontOwnCodesWithoutAList",
     "sfont",
     {"m...mm..m", ".#.#..##.", "..#...#.."},
     "",
     "sfont",
     2,
     2,
     "default",
     {33, 34},
     {3, 2},
     {0, 0},
     {"codes_left_over"},
     {"ENCODING 33", "ENCODING 34", "DWIDTH 3 0", "DWIDTH 2 0", "FONT_ASCENT 2"},
     {"lineHeight=2 base=2"}},
    {"XnaLinesOfBoxesWithABaselineDirective",
     "xna",
     {"kkkkkkkkk", "k.#.k##.k", "k###k##.k", "kkkkkkkkk", "k.#.kkkkk", "k###kkkkk", "kkkkkkkkk"},
     ";@baseline 1\r\n0 0 0\r\n#A/3\r\n",
     "xna",
     2,
     1,
     "directive",
     {65, 66, 67},
     {3, 3, 3},
     {0, 0, 0},
     {},
     {"FONT_ASCENT 1", "FONT_DESCENT 1", "DWIDTH 3 0", "BBX 3 2 0 -1"},
     {"lineHeight=2 base=1"}},
    {"GridOfOneCell",
     "grid:3x2+1",
     {".........", ".#.#.##..", ".###.#...", ".........", ".#.......", ".##......", "........."},
     ";@advance 4\r\n0 0 0\r\n#A #B #C\r\n",
     "grid:3x2+1",
     2,
     2,
     "default",
     {65, 66, 67},
     {4, 4, 4},
     {0, 0, 0},
     {},
     {"SPACING \"C\"", "AVERAGE_WIDTH 40", "DWIDTH 4 0"},
     {"lineHeight=2 base=2"}},
    {"AllegroRowsOfOtherHeightsOwnCodes",
     "allegro",
     {"=========", "=.#.=##.=", "=###=#.#=", "=========", "=#.======", "========="},
     "",
     "allegro",
     2,
     2,
     "default",
     {32, 33, 34},
     {3, 3, 2},
     {0, 0, 1},
     {},
     {"FONT_ASCENT 2", "FONT_DESCENT 0", "ENCODING 34", "BBX 2 1 0 0"},
     {"lineHeight=2 base=2"}},
};

std::vector<std::string> Ids(const json& warnings) {
  std::vector<std::string> ids;
  for (const json& warning : warnings) {
    ids.push_back(warning["id"].get<std::string>());
  }
  return ids;
}

class EngineSheetMetrics : public ::testing::TestWithParam<SheetMetricsCase> {
 protected:
  void Write(const SheetMetricsCase& c) const {
    WriteText(dir_.Path() / "FONT.PNG", IndexedPng(c.picture));
    if (!c.codeList.empty()) {
      WriteText(dir_.Path() / "FONT.TTT", c.codeList);
    }
  }
  testing::ProcessResult Convert(const SheetMetricsCase& c) const {
    return testing::RunTorlin({"--sheet=" + c.sheet, "--report=FONT.json", "--export=FONT.bdf",
                               "--export=FONT.fnt", "FONT.PNG"},
                              dir_.Path());
  }

  ScratchDirectory dir_;
};

TEST_P(EngineSheetMetrics, TheReportAndTheExportsCarryTheLayoutsMetrics) {
  const SheetMetricsCase& c = GetParam();
  Write(c);
  const testing::ProcessResult run = Convert(c);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json report = json::parse(ReadText(dir_.Path() / "FONT.json"));
  EXPECT_EQ(report["layout"], c.layout);
  const json& metrics = report["metrics"];
  EXPECT_EQ(metrics["line_height"], c.lineHeight);
  EXPECT_EQ(metrics["baseline"], c.baseline);
  EXPECT_EQ(metrics["baseline_from"], c.baselineFrom);
  for (const json& row : report["rows"]) {
    EXPECT_NE(row["baseline_from"], "bar") << "a sheet has no bars";
  }
  std::vector<int> codes, advances, shifts;
  for (const json& glyph : report["glyphs"]) {
    codes.push_back(glyph["code"].get<int>());
    advances.push_back(glyph["advance"].get<int>());
    shifts.push_back(glyph["shift"].get<int>());
  }
  EXPECT_EQ(codes, c.codes);
  EXPECT_EQ(advances, c.advances);
  EXPECT_EQ(shifts, c.shifts);
  EXPECT_EQ(Ids(report["warnings"]), c.warningIds) << run.err;

  const std::string bdf = ReadText(dir_.Path() / "FONT.bdf");
  for (const std::string& line : c.bdfLines) {
    EXPECT_NE(bdf.find("\n" + line + "\n"), std::string::npos) << line << "\n" << bdf;
  }
  const std::string bmfont = ReadText(dir_.Path() / "FONT.fnt");
  for (const std::string& line : c.bmfontLines) {
    EXPECT_NE(bmfont.find(line), std::string::npos) << line << "\n" << bmfont;
  }
}

// xqvtool export finds the metrics again only when it cuts the picture as
// torlin did; by the marker rows it says the picture does not give the font.
TEST_P(EngineSheetMetrics, XqvtoolExportTakesThemBackWithTheSameSheet) {
  const SheetMetricsCase& c = GetParam();
  Write(c);
  ASSERT_EQ(Convert(c).exitCode, 0);
  const std::string picture = "FONT.PNG";
  const std::string codes = c.codeList.empty() ? "" : "FONT.TTT";

  const testing::ProcessResult marker =
      testing::RunXqvtool({"export", "FONT.XQV", "-o", "M.bdf"}, dir_.Path());
  EXPECT_EQ(marker.exitCode, 0) << marker.err;
  if (!codes.empty()) {
    EXPECT_EQ(marker.err,
              "xqvtool: FONT.PNG and FONT.TTT do not give the glyphs of FONT.XQV: "
              "the metrics are the defaults\n");
  }

  // Of one name, so the family the BDF names is the same.
  std::filesystem::create_directory(dir_.Path() / "again");
  const testing::ProcessResult sheet = testing::RunXqvtool(
      {"export", "FONT.XQV", "-o", "again/FONT.bdf", "--sheet=" + c.sheet}, dir_.Path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  EXPECT_EQ(sheet.err, codes.empty()
                           ? "xqvtool: metrics from FONT.PNG and the " + c.sheet +
                                 " sheet's own codes, as FONT.TTT is not there\n"
                           : std::string("xqvtool: metrics from FONT.PNG and FONT.TTT\n"));
  EXPECT_EQ(ReadText(dir_.Path() / "again" / "FONT.bdf"), ReadText(dir_.Path() / "FONT.bdf"))
      << "what torlin --export wrote from the capture";
}

INSTANTIATE_TEST_SUITE_P(Layouts, EngineSheetMetrics, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The join's line is the one directive left out: the font is byte for byte
// the one without it, and the warning names the line.
TEST(EngineSheetJoin, IsIgnoredWithItsLineNamed) {
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.PNG", IndexedPng(kStrip));
  WriteText(dir.Path() / "FONT.TTT", "0 0 0\r\n#A #B #C\r\n");
  ASSERT_EQ(testing::RunTorlin({"--sheet=strip", "FONT.PNG"}, dir.Path()).exitCode, 0);
  const std::string without = ReadText(dir.Path() / "FONT.XQV");
  WriteText(dir.Path() / "FONT.TTT", ";@join #A\r\n0 0 0\r\n#A #B #C\r\n");
  const testing::ProcessResult run = testing::RunTorlin({"--sheet=strip", "FONT.PNG"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err,
            "torlin: line 1: \";@join #A\" joins the pieces of a glyph of the marker rows; a "
            "sheet of another engine gives each box whole as the engine cuts it, so this line is "
            "ignored\n");
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), without);
}

// An RGBA strip, as LoadFontFromImage's and newImageFont's sheets come: the
// marker rows refuse such a picture, which is said as a picture that does
// not give the font; the strip's own cut gives the metrics back.
TEST(EngineSheetExport, AnRgbaStripGivesItsMetricsByItsOwnCutAlone) {
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.PNG", testing::RgbaPng(kStrip));
  WriteText(dir.Path() / "FONT.TTT", ";@baseline 3\r\n0 0 0\r\n#A #B #C\r\n");
  ASSERT_EQ(
      testing::RunTorlin({"--sheet=strip", "--export=FONT.bdf", "FONT.PNG"}, dir.Path()).exitCode,
      0);
  std::filesystem::create_directories(dir.Path() / "m");
  const testing::ProcessResult marker =
      testing::RunXqvtool({"export", "FONT.XQV", "-o", "m/FONT.bdf"}, dir.Path());
  EXPECT_EQ(marker.exitCode, 0) << marker.err;
  EXPECT_EQ(marker.err,
            "xqvtool: FONT.PNG and FONT.TTT do not give the glyphs of FONT.XQV: the "
            "metrics are the defaults\n");
  EXPECT_NE(ReadText(dir.Path() / "m" / "FONT.bdf").find("\nFONT_ASCENT 4\n"), std::string::npos)
      << "the default baseline: the boxes' last line";
  std::filesystem::create_directories(dir.Path() / "s");
  const testing::ProcessResult strip =
      testing::RunXqvtool({"export", "FONT.XQV", "-o", "s/FONT.bdf", "--sheet=strip"}, dir.Path());
  EXPECT_EQ(strip.err, "xqvtool: metrics from FONT.PNG and FONT.TTT\n");
  EXPECT_EQ(ReadText(dir.Path() / "s" / "FONT.bdf"), ReadText(dir.Path() / "FONT.bdf"));
}

TEST(EngineSheetExport, ALayoutTorlinDoesNotTakeIsABadCommandLine) {
  ScratchDirectory dir;
  const testing::ProcessResult run =
      testing::RunXqvtool({"export", "FONT.XQV", "-o", "F.bdf", "--sheet=grid"}, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--sheet=grid: a layout is one of marker, strip, sfont, xna, "
                         "grid:WxH[+MARGIN] or allegro"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace torlin
