// The real binary on pictures and code lists that give a wrong font without
// an error: the warning lines on standard error, --strict and --quiet, and
// the font written in every case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/font_picture.h"
#include "e2e/torlin_process.h"

namespace torlin {
namespace {

using testing::ReadText;
using testing::RunTorlin;
using testing::ScratchDirectory;
using testing::SourceRoot;
using testing::WriteText;

// Turns positional arguments into the named options of the shared helper, so a table row can say
// FontPicture(400 wide, ink cut off) in a few values. The call inside needs its testing:: prefix,
// because this function hides the helper's name.
std::string FontPicture(std::uint8_t marker, int width = 320, int height = 40,
                        bool cutOffInk = false) {
  return testing::FontPicture(
      {.marker = marker, .width = width, .height = height, .cutOffInk = cutOffInk});
}

// Expected for FontPicture(3): the run looks for colour 15 in column 0 but finds 3 at the top of
// both rows.
constexpr const char* kNoRow =
    "torlin: no row found: column 0 holds no pixel of the marker colour 15, but colour 3 on "
    "lines 2, 20 (a renumbered palette or a wrong marker colour?)\n";

struct WarningRun {
  const char* name;
  std::string picture;
  std::string codeList;
  std::vector<std::string> options;
  int exitCode;
  // Compared whole with standard error, so the order of lines and their ends count; empty means
  // not a byte may appear.
  std::string err;
  bool fontWritten = true;
};

// Without this, googletest would describe a failing case by dumping the struct's raw bytes.
void PrintTo(const WarningRun& c, std::ostream* os) {
  *os << c.name;
}

// Six codes for the picture's six glyphs, so nothing is left to warn about. These strings stand
// above kRuns because its rows copy and join them at start-up, in order of definition.
const std::string kSixCodes = "0 0 15\r\n#A/6\r\n";
const std::string kNoGlyph = "torlin: no glyph was captured, FONT.XQV not written\n";
constexpr const char* kOneShort =
    "torlin: 6 glyphs but 5 codes: 1 glyph got code 0, from glyph 6 on (glyph 3 of the row on "
    "line 20)\n";

// A warning leaves the exit code at 0, or makes it 3 under --strict, even when --quiet hides its
// line. With nothing captured the code is 1 under either option, and --quiet drops only the kNoRow
// hint. In the empty-line case, 3 of the 3 + 3 codes are read, so glyphs 4 to 6 get code 0.
const WarningRun kRuns[] = {
    {"clean", FontPicture(15), kSixCodes, {"--strict"}, 0, ""},
    {"strict_exits_with_3", FontPicture(15), "0 0 15\r\n#A/5\r\n", {"--strict"}, 3, kOneShort},
    {"quiet_writes_none", FontPicture(15), "0 0 15\r\n#A/5\r\n", {"--quiet"}, 0, ""},
    {"quiet_and_strict", FontPicture(15), "0 0 15\r\n#A/5\r\n", {"--quiet", "--strict"}, 3, ""},
    // Nothing captured: no font, whatever the options, and the reason after the line.
    {"renumbered_palette", FontPicture(3), kSixCodes, {}, 1, kNoGlyph + kNoRow, false},
    {"nothing_captured_under_strict",
     FontPicture(3),
     kSixCodes,
     {"--strict"},
     1,
     kNoGlyph + kNoRow,
     false},
    {"nothing_captured_quiet", FontPicture(3), kSixCodes, {"--quiet"}, 1, kNoGlyph, false},
    {"empty_line_in_the_code_list",
     FontPicture(15),
     "0 0 15\r\n#A/3\r\n\r\n#D/3\r\n",
     {},
     0,
     "torlin: FONT.TTT: the empty line 3 ended the code list, but more values follow it\n"
     "torlin: 6 glyphs but 3 codes: 3 glyphs got code 0, from glyph 4 on (glyph 1 of the row on "
     "line 20)\n"},
    {"ink_cut_off",
     FontPicture(15, 400, 40, true),
     kSixCodes,
     {},
     0,
     "torlin: the picture is 400 x 40 pixels; only its top-left 320 x 200 are used, and the "
     "part cut off holds ink\n"},
};

class WarningsTest : public ::testing::TestWithParam<WarningRun> {};

TEST_P(WarningsTest, WritesTheFontAndItsWarnings) {
  const WarningRun& c = GetParam();
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.GIF", c.picture);
  WriteText(dir.Path() / "FONT.TTT", c.codeList);
  std::vector<std::string> arguments = c.options;
  arguments.push_back("FONT.GIF");
  const auto result = RunTorlin(arguments, dir.Path());
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  EXPECT_EQ(result.err, c.err);
  // Expected in every case: --quiet does not silence standard output.
  EXPECT_NE(result.out.find("\npodane bylo kodow:"), std::string::npos) << result.out;
  if (c.fontWritten) {
    EXPECT_GE(ReadText(dir.Path() / "FONT.XQV").size(), 779U) << "the font is written";
  } else {
    // The scratch directory starts without a font, so one found here would come from this run.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "FONT.XQV"));
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Runs, WarningsTest, ::testing::ValuesIn(kRuns),
                         [](const auto& param) { return std::string(param.param.name); });

// Under --strict a single warning would turn the 0 into 3, so the exit code checks for warnings
// too.
TEST(WarningsTest, TheSampleGivesNoneEvenUnderStrict) {
  ScratchDirectory dir;
  // Copied first, so the font is written to the scratch directory and the reference in samples
  // stays untouched.
  for (const char* file : {"SAMPLE.GIF", "SAMPLE.TTT"}) {
    std::filesystem::copy_file(SourceRoot() / "samples" / file, dir.Path() / file);
  }
  const auto result = RunTorlin({"--strict", "SAMPLE.GIF"}, dir.Path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadText(dir.Path() / "SAMPLE.XQV"), ReadText(SourceRoot() / "samples/SAMPLE.XQV"));
}

}  // namespace
}  // namespace torlin
