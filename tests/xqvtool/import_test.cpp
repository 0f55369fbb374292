// xqvtool sheet from BDF, PSF and yaff fonts, the real binaries on real
// files: the sheet, torlin and export give back the source's ink glyph for
// glyph (Debian's console fonts, a BDF written here), yaff its colours too,
// and a broken source is refused with its line or byte.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fontformats/bdf.h"
#include "fontformats/gzip.h"
#include "fontformats/psf.h"
#include "fontformats/yaff.h"
#include "support/scratch.h"
#include "xqvtool/program_process.h"

namespace torlin::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two glyphs are equal when shape, height on the line and colours all agree. The columns left of
// the ink are cut away and not recorded, so a sideways shift alone is no difference.
struct Ink {
  // Grows downwards, so ink above the baseline has a negative top when counted from there.
  int top = 0;  // of the ink, from the line's top, or from the baseline
  std::vector<std::string> rows;
  // One entry for each cell of rows, the 0 of an empty cell included. Tests that care about shape
  // alone clear it before comparing.
  std::vector<std::uint8_t> colours;  // the indices, row after row
  bool operator==(const Ink&) const = default;
};

// GoogleTest finds this by its name and the argument's namespace, and prints a failed comparison
// with it instead of raw bytes.
void PrintTo(const Ink& ink, std::ostream* out) {
  *out << "top " << ink.top << ":";
  for (const std::string& row : ink.rows) {
    *out << " " << row;
  }
  *out << " colours";
  // Without the conversion to int the stream would write each index as a character.
  for (const std::uint8_t colour : ink.colours) {
    *out << " " << int{colour};
  }
}

// Each character's glyph cut to its ink, the first glyph of a character
// kept. Glyphs without ink, or with an empty column in it, are left out:
// no picture holds them. top is counted from the baseline when fromBaseline.
std::map<char32_t, Ink> InkOf(const BitmapFont& font, bool fromBaseline) {
  std::map<char32_t, Ink> glyphs;
  for (const FontGlyph& glyph : font.glyphs) {
    // Emptied glyphs count as taken too, since they leave an entry below; a later glyph of the
    // same character never replaces an earlier one.
    if (!glyph.character || glyphs.contains(*glyph.character)) {
      continue;
    }
    // The bounds start inside out, so the first inked pixel sets all four. bottom and right are
    // one past the ink. A glyph without ink keeps top at its height and bottom at 0, which the
    // test after the loops relies on.
    std::size_t top = glyph.height;
    std::size_t bottom = 0;
    std::size_t left = glyph.width;
    std::size_t right = 0;
    std::vector<bool> columns(glyph.width);
    for (std::size_t y = 0; y < glyph.height; ++y) {
      for (std::size_t x = 0; x < glyph.width; ++x) {
        if (glyph.Pixel(x, y) != 0) {
          columns[x] = true;
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
          left = std::min(left, x);
          right = std::max(right, x + 1);
        }
      }
    }
    // The no-ink test has to come first: left would then lie at the width and right at 0, a
    // reversed range for std::find. With ink, the search looks for a false between the outer
    // columns. The '"' of the BDF below has rows of A0, three pixels wide: columns true, false,
    // true, so the middle one rules it out.
    if (top >= bottom || std::find(columns.begin() + static_cast<std::ptrdiff_t>(left),
                                   columns.begin() + static_cast<std::ptrdiff_t>(right),
                                   false) != columns.begin() + static_cast<std::ptrdiff_t>(right)) {
      // The placeholder stays until the loop is over. Skipping without it would let a second glyph
      // of this character in, against the rule that the first one counts.
      glyphs[*glyph.character] = Ink{-1000, {}, {}};  // taken, but no picture holds it
      continue;
    }
    Ink ink;
    // The glyph's own place plus the blank rows above its ink. Two inked rows that stand on the
    // baseline give -2, as for 0x80 in the yaff test.
    ink.top = glyph.top + static_cast<int>(top) - (fromBaseline ? font.baseline : 0);
    for (std::size_t y = top; y < bottom; ++y) {
      std::string row;
      for (std::size_t x = left; x < right; ++x) {
        row += glyph.Pixel(x, y) != 0 ? '#' : '.';
        ink.colours.push_back(glyph.Pixel(x, y));
      }
      ink.rows.push_back(row);
    }
    glyphs[*glyph.character] = ink;
  }
  // Only now can the placeholders go, as no more glyphs follow that could take their characters.
  std::erase_if(glyphs, [](const auto& entry) { return entry.second.top == -1000; });
  return glyphs;
}

// Only the characters a code page of single bytes below 256 keeps.
std::map<char32_t, Ink> Latin1(std::map<char32_t, Ink> glyphs) {
  std::erase_if(glyphs, [](const auto& entry) { return entry.first > 0xFF; });
  return glyphs;
}

// The baseline the sheet reports, for export to put back.
std::string BaselineOf(const std::string& out) {
  // Has to match the wording of xqvtool's message to the letter; the number is what stands between
  // it and the end of the line.
  const std::string marker = "export it back with --baseline=";
  const std::size_t at = out.find(marker);
  EXPECT_NE(at, std::string::npos) << out;
  // EXPECT_NE does not end the function, so a missing message still needs a value: "0" lets the
  // run go on with the failure already recorded.
  return at == std::string::npos
             ? "0"
             : out.substr(at + marker.size(), out.find('\n', at) - at - marker.size());
}

// sheet, torlin, export: the run every round trip makes; the exported file's bytes.
Bytes SheetConvertExport(const std::filesystem::path& dir, const std::string& source,
                         const std::vector<std::string>& sheetOptions,
                         std::vector<std::string> exportOptions, std::string* sheetOut = nullptr) {
  // The names are tied together: the sheet is written as NEW.GIF, torlin is given NEW, and export
  // reads NEW.XQV. All three steps run in dir, so source is a name relative to it.
  std::vector<std::string> sheet{"sheet", source, "-o", "NEW.GIF"};
  sheet.insert(sheet.end(), sheetOptions.begin(), sheetOptions.end());
  const ProcessResult laid = RunXqvtool(sheet, dir);
  EXPECT_EQ(laid.exitCode, 0) << laid.err;
  if (sheetOut != nullptr) {
    *sheetOut = laid.out + laid.err;
  }
  const ProcessResult run = RunTorlin({"NEW"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // A bare "--baseline=" is a blank to fill in. Its value is known only from what the sheet step
  // printed, so a caller cannot pass it ready made.
  for (std::string& option : exportOptions) {
    if (option == "--baseline=") {
      option += BaselineOf(laid.out);
    }
  }
  // The command and its files go in front of the options, after the blanks are filled.
  exportOptions.insert(exportOptions.begin(), {"export", "NEW.XQV", "-o", "back"});
  const ProcessResult exported = RunXqvtool(exportOptions, dir);
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  return ReadBytes(dir / "back");
}

// The parameter is a file name, used both under the system's font directory and for the copy in
// the scratch directory.
class ConsoleFontTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsoleFontTest, ComesBackGlyphForGlyph) {
  const std::filesystem::path source =
      std::filesystem::path("/usr/share/consolefonts") / GetParam();
  if (!std::filesystem::exists(source)) {
    GTEST_SKIP() << source << " is missing (package console-setup-linux)";
  }
  const ScratchDirectory dir;
  std::filesystem::copy_file(source, dir.Path() / GetParam());
  const Bytes back = SheetConvertExport(dir.Path(), GetParam(), {}, {"--format=psf"});
  // No code page is named in this run, so characters above 0xFF are dropped from the expectation.
  // Both sides count top from the line's top, as no baseline is handed to export.
  const std::map<char32_t, Ink> expected =
      Latin1(InkOf(ReadPsf(Gunzip(ReadBytes(source), 16 << 20)), false));
  const std::map<char32_t, Ink> found = InkOf(ReadPsf(back), false);
  // Keeps the loop from passing on an almost empty map if the source were read wrongly.
  EXPECT_GT(expected.size(), 150U);
  EXPECT_EQ(found.size(), expected.size());
  // Rows and top are compared one by one so that a failure names its character; colours are not
  // compared. A character that is absent shows up as empty rows, which no expected glyph has.
  for (const auto& [character, ink] : expected) {
    EXPECT_EQ(found.contains(character) ? found.at(character).rows : std::vector<std::string>{},
              ink.rows)
        << CharacterName(character);
    EXPECT_EQ(found.contains(character) ? found.at(character).top : -1, ink.top)
        << CharacterName(character);
  }
}

// GoogleTest takes no '-' or '.' in a test's name, so Lat2-VGA14.psf.gz runs as Lat2VGA14psfgz.
INSTANTIATE_TEST_SUITE_P(Debian, ConsoleFontTest,
                         ::testing::Values("Lat15-Terminus16.psf.gz", "Uni2-Fixed16.psf.gz",
                                           "Lat2-VGA14.psf.gz"),
                         [](const auto& p) {
                           std::string name = p.param;
                           std::erase_if(name, [](char c) { return c == '-' || c == '.'; });
                           return name;
                         });

// A BDF with what a picture cannot hold as it is: ink above the ascent,
// glyphs left of and below their box's origin, a space, a '"' cut in two by
// an empty column, an unencoded glyph, and a euro sign that ISO-8859-15 has.
const std::string kTestBdf =
    "STARTFONT 2.1\n"
    "FONT -test-fixture-medium-r-normal--10-100-72-72-P-60-ISO10646-1\n"
    "SIZE 10 72 72\n"
    "FONTBOUNDINGBOX 6 10 0 -2\n"
    "STARTPROPERTIES 2\n"
    "FONT_ASCENT 7\n"
    "FONT_DESCENT 2\n"
    "ENDPROPERTIES\n"
    "CHARS 7\n"
    "STARTCHAR A\nENCODING 65\nDWIDTH 6 0\nBBX 5 7 0 0\nBITMAP\n"
    "20\n50\n88\n88\nF8\n88\n88\nENDCHAR\n"
    "STARTCHAR Aacute\nENCODING 193\nDWIDTH 6 0\nBBX 5 9 0 0\nBITMAP\n"
    "10\n20\n20\n50\n88\nF8\n88\n88\n88\nENDCHAR\n"
    "STARTCHAR g\nENCODING 103\nDWIDTH 5 0\nBBX 6 6 1 -2\nBITMAP\n"
    "00\n78\n88\n78\n08\n70\nENDCHAR\n"
    "STARTCHAR space\nENCODING 32\nDWIDTH 4 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
    "STARTCHAR quotedbl\nENCODING 34\nDWIDTH 4 0\nBBX 3 2 0 5\nBITMAP\nA0\nA0\nENDCHAR\n"
    "STARTCHAR unnamed\nENCODING -1\nDWIDTH 4 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"
    "STARTCHAR Euro\nENCODING 8364\nDWIDTH 6 0\nBBX 5 5 0 1\nBITMAP\n"
    "70\nE0\n40\nE0\n70\nENDCHAR\n"
    "ENDFONT\n";

TEST(BdfImportTest, ComesBackOnItsBaselineAndNamesWhatItLeftOut) {
  const ScratchDirectory dir;
  WriteText(dir.Path() / "test.bdf", kTestBdf);
  std::string said;
  const Bytes back =
      SheetConvertExport(dir.Path(), "test.bdf", {"--codepage=ISO-8859-15"},
                         {"--format=bdf", "--codepage=ISO-8859-15", "--baseline="}, &said);
  const std::vector<std::uint8_t> source(kTestBdf.begin(), kTestBdf.end());
  std::map<char32_t, Ink> expected = InkOf(ReadBdf(source), true);
  const std::map<char32_t, Ink> found = InkOf(ReadBdf(back), true);
  ASSERT_EQ(expected.size(), 4U);  // A, Á, g, €
  for (auto& [character, ink] : expected) {
    ink.colours.clear();
  }
  std::map<char32_t, Ink> foundInk = found;
  for (auto& [character, ink] : foundInk) {
    ink.colours.clear();
  }
  EXPECT_EQ(foundInk, expected);
  // Á reaches two lines above the ascent: the rows move down for it.
  EXPECT_NE(said.find("the baseline is line 9 of each row: export it back with --baseline=9\n"),
            std::string::npos)
      << said;
  // The '"' is two pieces an empty column apart: no longer left out, but joined.
  EXPECT_EQ(said.find("left out, their ink in parts"), std::string::npos) << said;
  const std::vector<std::string> list = Lines(ReadText(dir.Path() / "NEW.TTT"));
  const std::vector<std::string> notes(list.begin() + 1, list.begin() + 11);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "; 1 glyphs have no ink, which a picture cannot hold:", ";   32 (U+0020)",
                       ";@advance 103 5", ";@advance 164 6", ";@bearing 103 1", ";@space 4",
                       ";@codepage ISO-8859-15", ";@name test", ";@join 34",
                       "; two values without effect, then the marker colour"}));
}

// Without --codepage, the glyphs ISO-8859-1 cannot code point at the common
// code page that codes the most of the font's characters (the first of
// those that code them all); asked for a code page, the line is its own.
TEST(BdfImportTest, CharactersTheCodePageLacksAreCountedAndABetterPageNamed) {
  const ScratchDirectory dir;
  WriteText(dir.Path() / "test.bdf", kTestBdf);
  const ProcessResult sheet = RunXqvtool({"sheet", "test.bdf", "-o", "NEW.GIF"}, dir.Path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  EXPECT_NE(sheet.err.find("xqvtool: 1 glyphs have a character that ISO-8859-1 gives no code, "
                           "and are left out\n"
                           "xqvtool: CP1250 holds 6 of the font's 6 characters, where ISO-8859-1 "
                           "holds 5: give --codepage=CP1250\n"),
            std::string::npos)
      << sheet.err;
  EXPECT_NE(sheet.out.find("NEW.GIF and NEW.TTT: 4 glyphs in 1 row, marker colour 2\n"),
            std::string::npos)
      << sheet.out;

  const ProcessResult asked =
      RunXqvtool({"sheet", "test.bdf", "-o", "ASKED.GIF", "--codepage=ISO-8859-1"}, dir.Path());
  ASSERT_EQ(asked.exitCode, 0) << asked.err;
  EXPECT_NE(asked.err.find("gives no code"), std::string::npos) << asked.err;
  EXPECT_EQ(asked.err.find("--codepage="), std::string::npos) << asked.err;
}

// A console font for another script: most of its glyphs have a character
// ISO-8859-1 lacks, and the line names the code page of that script.
TEST(BdfImportTest, AFontOfAnotherScriptIsPointedAtItsCodePage) {
  std::string bdf =
      "STARTFONT 2.1\nFONTBOUNDINGBOX 2 2 0 0\nCHARSET_REGISTRY \"ISO10646\"\nCHARS 33\n"
      "STARTCHAR A\nENCODING 65\nBITMAP\nC0\nC0\nENDCHAR\n";
  for (int character = 0x410; character < 0x430; ++character) {  // А to Я
    bdf += "STARTCHAR c\nENCODING " + std::to_string(character) + "\nBITMAP\nC0\nC0\nENDCHAR\n";
  }
  bdf += "ENDFONT\n";
  const ScratchDirectory dir;
  WriteText(dir.Path() / "cyrillic.bdf", bdf);
  const ProcessResult sheet = RunXqvtool({"sheet", "cyrillic.bdf", "-o", "NEW.GIF"}, dir.Path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  EXPECT_EQ(sheet.err,
            "xqvtool: 32 glyphs have a character that ISO-8859-1 gives no code, and are left out\n"
            "xqvtool: CP866 holds 33 of the font's 33 characters, where ISO-8859-1 holds 1: give "
            "--codepage=CP866\n");
  EXPECT_EQ(sheet.out.substr(0, sheet.out.find('\n')),
            "NEW.GIF and NEW.TTT: 1 glyph in 1 row, marker colour 2");
}

// The palette and every index come back through the picture.
TEST(YaffImportTest, KeepsTheColoursExactly) {
  std::string yaff = "name: colours\nascent: 4\nlevels: 256\nrgb-table:\n    000000\n";
  // Entry 0 is the black in the header, so 255 more fill the table. Every channel is a multiple of
  // four and loses nothing if its two low bits are dropped; i = 1 gives 0424FC. No two entries are
  // alike, so a swapped index cannot hide behind an equal colour.
  for (int i = 1; i < 256; ++i) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "    %02X%02X%02X\n", (i * 4) % 256, (i * 36) % 256,
                  (255 - i) & 0xFC);
    yaff += entry;
  }
  // With 256 levels a pixel is two hex digits, so 0A0B0C is three pixels. The 00 cells are holes,
  // but no column is empty from top to bottom, which would get the glyph left out.
  yaff +=
      "\nu+0041:\n    0A0B0C\n    0D000E\n    F0F1F2\n\n    shift-up: 1\n"
      "\n0x80:\n    FF\n    01\n"
      "\nu+0067:\n    2020\n    0021\n    2222\n\n    shift-up: -2\n";
  const ScratchDirectory dir;
  WriteText(dir.Path() / "colours.yaff", yaff);
  const Bytes back =
      SheetConvertExport(dir.Path(), "colours.yaff", {}, {"--format=yaff", "--baseline="});
  const BitmapFont source = ReadYaff(Bytes(yaff.begin(), yaff.end()));
  const BitmapFont again = ReadYaff(back);
  EXPECT_EQ(again.palette, source.palette);
  // The 0x80 glyph is labelled with a code and not a character, so InkOf skips it in the source.
  // It has to be added by hand, because the exported font does give it a character.
  std::map<char32_t, Ink> expected = InkOf(source, true);
  expected.emplace(0x80, Ink{-2, {"#", "#"}, {0xFF, 0x01}});  // the code label's, as Latin-1
  // The indices are compared here as well, unlike in the BDF and console font tests.
  EXPECT_EQ(InkOf(again, true), expected);
}

struct RefusalCase {
  const char* name;
  const char* file;
  // A std::string, because some contents hold NUL bytes that would end a C string.
  std::string content;
  std::string err;
};

// Names the case alone; otherwise a whole font could land in the test's output.
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class ImportRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ImportRefusalTest, SaysWhereAndWritesNothing) {
  const ScratchDirectory dir;
  WriteText(dir.Path() / GetParam().file, GetParam().content);
  // Taken once the source is in place, so the later comparison catches a picture, a code list or a
  // temporary file left behind.
  const auto before = Listing(dir.Path());
  const ProcessResult sheet = RunXqvtool({"sheet", GetParam().file, "-o", "NEW.GIF"}, dir.Path());
  EXPECT_EQ(sheet.exitCode, 1);
  EXPECT_EQ(sheet.out, "");
  EXPECT_EQ(sheet.err, GetParam().err);
  EXPECT_EQ(Listing(dir.Path()), before);
}

std::string TallBdf() {
  // Three rows of 67 lines take 203: the third does not fit.
  std::string bdf = "STARTFONT 2.1\nFONTBOUNDINGBOX 12 67 0 0\n";
  // Codes 65 to 124 make 60 glyphs. Code 113 is the 49th, 113 - 65 + 1, and the first of the third
  // row, so two rows of 24 fit. FFF0 is twelve set bits and four of padding, for the box's width
  // of 12.
  for (int code = 65; code < 125; ++code) {
    bdf += "STARTCHAR c\nENCODING " + std::to_string(code) + "\nBITMAP\n";
    for (int row = 0; row < 67; ++row) {
      bdf += "FFF0\n";
    }
    bdf += "ENDCHAR\n";
  }
  return bdf + "ENDFONT\n";
}

// Contents with a NUL are given their length, as the literal alone would stop short. The byte in
// the PSF and gzip messages is where the data ends, 3 and 4, and the yaff line is that of the
// short row.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportRefusalTest,
    ::testing::Values(
        RefusalCase{"BrokenBdf", "bad.bdf", "STARTFONT 2.1\nBBX 1 1 0 0\n",
                    "xqvtool: bad.bdf: line 2: BBX outside STARTCHAR ... ENDCHAR\n"},
        RefusalCase{"BrokenPsf", "bad.psf", std::string("\x36\x04\x00", 3),
                    "xqvtool: bad.psf: at byte 3: the file ends inside its 4-byte header\n"},
        RefusalCase{"BrokenGzip", "bad.psf.gz", std::string("\x1f\x8b\x08\x00", 4),
                    "xqvtool: bad.psf.gz: at byte 4: not a whole gzip stream (it ends early)\n"},
        RefusalCase{"BrokenYaff", "bad.yaff", "A:\n    @@\n    @\n",
                    "xqvtool: bad.yaff: line 3: a glyph row of 1 pixels where the first row has "
                    "2\n"},
        RefusalCase{"NeitherFormat", "font.txt", "hello",
                    "xqvtool: font.txt: at byte 0: not an XQV font: no \"QORFONT\" at its start\n"},
        RefusalCase{"TooTallForAPicture", "tall.bdf", TallBdf(),
                    "xqvtool: no sheet: glyph 49 (code 113) and those after it do not fit: the "
                    "rows need more than 200 lines\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace torlin::testing
