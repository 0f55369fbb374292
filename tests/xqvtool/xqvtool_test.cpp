// The real xqvtool on real files: info as text and JSON, the PNGs of render
// and chart decoded and checked on their pixels, help, version and usage errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "common/records.h"
#include "font/font.h"
#include "image/indexed_image.h"
#include "platform/heap.h"
#include "screen/screenshot.h"
#include "support/png_reader.h"
#include "support/scratch.h"
#include "support/xqv_builder.h"
#include "xqvtool/program_process.h"
#include "xqvtool/render.h"

namespace torlin::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Both records take 4 + 6 bytes, so they start at 779 and 789 and the file ends at 799, numbers
// the tests below rely on. 'A' can be printed and code 7 cannot, which covers both ways of showing
// a code.
Bytes TwoGlyphFont() {
  return XqvBuilder().Add({'A', 1, {"12", "21", "11"}}).Add({7, 0, {"3.3", "333"}}).Bytes();
}

// A function that returns a value cannot use ASSERT, so a failed decode is recorded and the caller
// goes on with whatever png holds.
DecodedPng ReadPng(const std::filesystem::path& path) {
  const std::string text = ReadText(path);
  DecodedPng png;
  EXPECT_TRUE(DecodePng(Bytes(text.begin(), text.end()), png)) << path;
  return png;
}

// One byte per pixel, a palette index, with no padding between rows. Nothing is checked here, so
// callers assert the picture's size first.
std::uint8_t PngPixel(const DecodedPng& png, std::size_t x, std::size_t y) {
  return png.pixels[y * png.width + x];
}

void ExpectFontPalette(const DecodedPng& png) {
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  const Bytes palette = TestPalette();
  // The loop indexes both palettes, so their sizes must agree first. A failure here leaves this
  // helper but not the test that called it.
  ASSERT_EQ(png.palette.size(), palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    EXPECT_EQ(png.palette[i], WidenComponent(palette[i])) << i;
  }
}

TEST(XqvtoolInfoTest, OneLinePerRecordWithItsFields) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", TwoGlyphFont());
  // The tool runs inside the scratch directory, so the bare file name works and comes back in the
  // output just as it was given.
  const ProcessResult info = RunXqvtool({"info", "FONT.XQV"}, dir.Path());
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.err, "");
  EXPECT_EQ(info.out,
            "FONT.XQV: XQV font, 799 bytes, 2 glyph records\n"
            "header: \"QORFONT\", bytes 7 to 9 1 0 0, record count byte 2\n"
            "palette: 255 of 256 entries not black, 3 used by the glyphs\n"
            "glyph  offset  code      voffset  width  height  colours\n"
            "    1     779  65 'A'          1      2       3  1 2\n"
            "    2     789  7               0      3       2  3\n");
}

TEST(XqvtoolInfoTest, HeaderBytesShowInFileOrder) {
  // Distinct values, so a field shown out of its place shows.
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", XqvBuilder().Header(2, 7, 5).Bytes());
  const ProcessResult info = RunXqvtool({"info", "FONT.XQV"}, dir.Path());
  ASSERT_EQ(info.exitCode, 0) << info.err;
  // No records were added, hence count byte 0. at() turns missing output into a test failure
  // instead of a read past the end.
  EXPECT_EQ(Lines(info.out).at(1), "header: \"QORFONT\", bytes 7 to 9 2 7 5, record count byte 0");
}

TEST(XqvtoolInfoTest, JsonParsesBackToTheRecords) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", TwoGlyphFont());
  const ProcessResult info = RunXqvtool({"info", "--json", "FONT.XQV"}, dir.Path());
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const nlohmann::json json = nlohmann::json::parse(info.out);
  // These two agree here but part from 256 records on, where the byte wraps.
  EXPECT_EQ(json["glyph_count"], 2);
  EXPECT_EQ(json["count_byte"], 2);
  EXPECT_EQ(json["palette"].size(), 256U);
  EXPECT_EQ(json["palette"][1], (std::vector<int>{5, 18, 23}));
  ASSERT_EQ(json["glyphs"].size(), 2U);
  EXPECT_EQ(json["glyphs"][0]["code"], 65);
  EXPECT_EQ(json["glyphs"][0]["character"], "A");
  EXPECT_EQ(json["glyphs"][0]["vertical_offset"], 1);
  EXPECT_EQ(json["glyphs"][0]["colours"], (std::vector<int>{1, 2}));
  // Code 7 has no printable character, so the key is left out altogether, not set to null or an
  // empty string.
  EXPECT_FALSE(json["glyphs"][1].contains("character"));
  EXPECT_EQ(json["glyphs"][1]["offset"], 789);
}

// The JSON is written record by record; it must read as nlohmann's own
// layout, with the characters that need escaping escaped, an empty list of
// colours, and a file name that is not UTF-8.
TEST(XqvtoolInfoTest, JsonIsLaidOutAsADumpWithEveryTextEscaped) {
  const ScratchDirectory dir;
  // The byte FF cannot occur in UTF-8. The JSON must carry U+FFFD, the bytes EF BF BD, in its
  // place, while the file on disk is still found under its real name.
  const std::string name = "F\"\xFF.XQV";
  WriteBytes(dir.Path() / name,
             XqvBuilder().Add({'"', 0, {"1"}}).Add({'\\', 0, {"2"}}).Add({9, 0, {}}).Bytes());
  const ProcessResult info = RunXqvtool({"info", "--json", name}, dir.Path());
  ASSERT_EQ(info.exitCode, 0) << info.err;
  // ordered_json keeps the keys in the order they were read. Plain json would sort them, and the
  // dump below could then differ from the output for that reason alone.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(info.out);
  EXPECT_EQ(json.dump(2) + "\n", info.out);
  EXPECT_EQ(json["file"], "F\"\xEF\xBF\xBD.XQV");
  EXPECT_EQ(json["glyphs"][0]["character"], "\"");
  EXPECT_EQ(json["glyphs"][1]["character"], "\\");
  EXPECT_EQ(json["glyphs"][2]["colours"], nlohmann::ordered_json::array());
}

struct MalformedRun {
  const char* name;
  Bytes bytes;
  // The whole line on standard error, without its newline.
  std::string line;
};

void PrintTo(const MalformedRun& c, std::ostream* os) {
  *os << c.name;
}

// Each case changes the good 799-byte file in one way. Without its last byte, the second record
// has 9 of its 10 bytes and is reported at its start, 789; with one byte more, the surplus starts
// at 799. The wrong magic is reported at byte 2, the first that differs.
std::vector<MalformedRun> MalformedRuns() {
  Bytes trailing = TwoGlyphFont();
  trailing.push_back(0);
  Bytes cut = TwoGlyphFont();
  cut.pop_back();
  Bytes magic = TwoGlyphFont();
  magic[2] = 'X';
  return {
      {"Short", Bytes(cut.begin(), cut.begin() + 300),
       "xqvtool: FONT.XQV: at byte 300: the file ends inside the palette"},
      {"WrongMagic", magic,
       "xqvtool: FONT.XQV: at byte 2: not an XQV font: no \"QORFONT\" at its start"},
      {"RecordPastTheEnd", cut,
       "xqvtool: FONT.XQV: at byte 789: glyph record 2 runs past the end of the file"},
      {"BytesAfterTheLastRecord", trailing,
       "xqvtool: FONT.XQV: at byte 799: bytes after the last glyph record (byte 10 counts 2 "
       "records)"},
  };
}

class XqvtoolMalformedTest : public ::testing::TestWithParam<MalformedRun> {};

// Standard output must stay empty in both forms, so the file has to be checked to its end before
// the first line goes out; a consumer of the JSON never gets half a document.
TEST_P(XqvtoolMalformedTest, InfoNamesTheOffsetAndFails) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", GetParam().bytes);
  for (const bool json : {false, true}) {
    const ProcessResult info =
        RunXqvtool(json ? std::vector<std::string>{"info", "--json", "FONT.XQV"}
                        : std::vector<std::string>{"info", "FONT.XQV"},
                   dir.Path());
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.out, "");
    EXPECT_EQ(info.err, GetParam().line + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, XqvtoolMalformedTest, ::testing::ValuesIn(MalformedRuns()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(XqvtoolRenderTest, ScaledIndexedPngInTheFontsPalette) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", TwoGlyphFont());
  // The hex escape ends at 'q', which is no hex digit, so the text is 'A', code 7, 'q', 'A'.
  const ProcessResult render = RunXqvtool(
      {"render", "FONT.XQV", std::string("A\x07qA"), "-o", "text.png", "--scale=3", "--spacing=2"},
      dir.Path());
  ASSERT_EQ(render.exitCode, 0) << render.err;
  // A character the font lacks is a note, not a failure: the exit code stays 0, and 'q' takes
  // neither columns nor spacing in the picture.
  EXPECT_EQ(render.err, "xqvtool: not in the font: 'q' (113)\n");
  const DecodedPng png = ReadPng(dir.Path() / "text.png");
  ExpectFontPalette(png);
  // A, two columns, the 3-wide glyph 7, two columns, A: 11 x 4 before scaling.
  const std::vector<std::string> expected = {"....3.3....", "12..333..12", "21.......21",
                                             "11.......11"};
  ASSERT_EQ(png.width, 33U);
  ASSERT_EQ(png.height, 12U);
  for (std::size_t y = 0; y < png.height; ++y) {
    for (std::size_t x = 0; x < png.width; ++x) {
      // Dividing by the scale maps each 3 x 3 block to one drawn pixel: columns 30 to 32 all
      // compare with column 10.
      EXPECT_EQ(PngPixel(png, x, y), ColourOfChar(expected[y / 3][x / 3])) << x << "," << y;
    }
  }
}

TEST(XqvtoolChartTest, GlyphsInFramedCellsWithTheirCodes) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", TwoGlyphFont());
  const ProcessResult chart = RunXqvtool({"chart", "FONT.XQV", "-o", "chart.png"}, dir.Path());
  ASSERT_EQ(chart.exitCode, 0) << chart.err;
  const DecodedPng png = ReadPng(dir.Path() / "chart.png");
  ExpectFontPalette(png);

  // The test parses the same bytes itself, to have the glyph pixels to compare the picture with.
  const XqvFont font = ParseXqv(TwoGlyphFont());
  // The cell these two glyphs and their labels ("65", "7") in the system font
  // take: 15 x 18, the glyphs from its line 2, the labels from its line 8.
  const struct {
    std::size_t width = 15;
    std::size_t height = 18;
    std::size_t glyphTop = 2;
    std::size_t labelTop = 8;
  } cell;
  const std::size_t scale = 3;
  ASSERT_EQ(png.width, 99U);  // two cells and three frame columns, tripled
  // One cell of 18 lines and the frame lines above and below it, tripled.
  ASSERT_EQ(png.height, 60U);
  // A palette index, used for both the frames and the labels.
  const std::uint8_t ink = ContrastColour(font.palette);
  // Frames at the edges and between the cells.
  for (const std::size_t x : {std::size_t{0}, cell.width + 1, 2 * cell.width + 2}) {
    // Columns 0, 16 and 32, read at half the cell's height, well away from the horizontal frame
    // lines that would be ink in any column.
    EXPECT_EQ(PngPixel(png, x * scale, (cell.height / 2) * scale), ink) << x;
  }
  // Column 5 lies inside the first cell, so ink here can come from the top frame line but not from
  // a vertical one.
  EXPECT_EQ(PngPixel(png, 5 * scale, 0), ink);
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const XqvGlyph& glyph = font.glyphs[i];
    // The glyph is centred, with an odd spare column going to its right: 1 + 13 / 2 = 7 for the
    // 2-wide glyph, 17 + 12 / 2 = 23 for the 3-wide one.
    const std::size_t left = i * (cell.width + 1) + 1 + (cell.width - glyph.width) / 2;
    const std::size_t top = 1 + cell.glyphTop + glyph.verticalOffset;
    for (std::size_t y = 0; y < glyph.height * scale; ++y) {
      for (std::size_t x = 0; x < glyph.width * scale; ++x) {
        EXPECT_EQ(PngPixel(png, left * scale + x, top * scale + y),
                  glyph.Pixel(x / scale, y / scale));
      }
    }
    // The label band holds nothing but the code's ink.
    std::size_t inked = 0;
    for (std::size_t y = (1 + cell.labelTop) * scale; y < (1 + cell.height) * scale; ++y) {
      for (std::size_t x = (i * (cell.width + 1) + 1) * scale;
           x < ((i + 1) * (cell.width + 1)) * scale; ++x) {
        const std::uint8_t pixel = PngPixel(png, x, y);
        EXPECT_TRUE(pixel == 0 || pixel == ink);
        inked += pixel == ink ? 1 : 0;
      }
    }
    // An empty band would pass the colour check above, so some ink is required too.
    EXPECT_GT(inked, 0U) << "no label under glyph " << i + 1;
  }
}

TEST(XqvtoolCommandLineTest, HelpVersionAndUsageErrors) {
  const ScratchDirectory dir;
  const ProcessResult help = RunXqvtool({"--help"}, dir.Path());
  EXPECT_EQ(help.exitCode, 0);
  for (const std::string word : {"info", "render", "chart", "sheet", "Exit codes", "man xqvtool"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  const ProcessResult renderHelp = RunXqvtool({"render", "--help"}, dir.Path());
  for (const std::string word : {"--output", "--scale", "--spacing", "man xqvtool"}) {
    EXPECT_NE(renderHelp.out.find(word), std::string::npos) << word;
  }
  const ProcessResult version = RunXqvtool({"--version"}, dir.Path());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "xqvtool (TORLIN) 1.0\n");
  // The first list spells out its type because the bare braces after it cannot supply one. The
  // files named here do not exist, yet the exit code is 2 and not the 1 of an unreadable file, so
  // bad usage has to be found before a file is opened.
  for (const std::vector<std::string>& words : {std::vector<std::string>{},
                                                {"info"},
                                                {"render", "F.XQV", "t"},
                                                {"chart", "F", "-o", "c.png", "--scale=0"},
                                                {"sheet", "F", "-o", "N", "--bogus"}}) {
    const ProcessResult bad = RunXqvtool(words, dir.Path());
    EXPECT_EQ(bad.exitCode, 2) << words.size();
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err, "");
  }
  // A well-formed command that fails on its file gives 1, which scripts can tell from the 2 of a
  // usage error.
  const ProcessResult missing = RunXqvtool({"info", "NONE.XQV"}, dir.Path());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "xqvtool: cannot read NONE.XQV: No such file or directory\n");
}

// Run from the build tree, the help names the page the build wrote.
TEST(XqvtoolOutputTest, HelpFromTheBuildTreeNamesTheBuiltManual) {
  // The page is looked for beside the binary under test, so the expected path follows the build
  // directory.
  const std::filesystem::path page =
      std::filesystem::path(XqvtoolBinary()).parent_path() / "man" / "xqvtool.1";
  if (!std::filesystem::exists(page)) {
    GTEST_SKIP() << "no manual page built (scdoc is missing)";
  }
  const ScratchDirectory dir;
  const ProcessResult help = RunXqvtool({"--help"}, dir.Path());
  // Just the end is compared, which leaves the rest of the help free to change.
  EXPECT_TRUE(help.out.ends_with("\nThe manual: man -l " + page.string() +
                                 " (man xqvtool once installed)\n"))
      << help.out;
}

// As torlin: a closed standard output does not stop a command, whose files
// are written all the same and whose exit code says so; info, whose lines
// are what it makes, says that they went nowhere. No file takes the closed
// stream's number and with it the lines meant for it.
TEST(XqvtoolOutputTest, AClosedStandardOutputLosesOnlyTheNotes) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", TwoGlyphFont());
  const struct {
    std::string command;
    std::string written;
  } cases[] = {{"export FONT.XQV -o out.yaff", "out.yaff"},
               {"sheet FONT.XQV -o NEW", "NEW.GIF"},
               {"render FONT.XQV A -o text.png", "text.png"}};
  for (const auto& c : cases) {
    // The binary is passed as $0 and quoted, so a path with spaces holds. exec replaces the shell,
    // so the exit code and error text are the tool's own.
    const ProcessResult run =
        RunProgram("sh", {"-c", "exec \"$0\" " + c.command + " >&-", XqvtoolBinary()}, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << c.command << run.err;
    EXPECT_EQ(run.err, "") << c.command;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / c.written)) << c.command;
  }
  // With descriptor 1 closed, the next file opened would get that number, and text printed to
  // standard output would land inside it.
  EXPECT_EQ(ReadText(dir.Path() / "out.yaff").find("font of"), std::string::npos);
  // The two fail at different points: a closed descriptor is bad from the start, while /dev/full
  // opens normally and refuses the write. Buffered output may not show that until it is flushed,
  // so the tool has to check after the last line.
  for (const auto& [redirection, reason] : {std::pair{">&-", "Bad file descriptor"},
                                            std::pair{">/dev/full", "No space left on device"}}) {
    const ProcessResult info = RunProgram(
        "sh", {"-c", std::string("exec \"$0\" info FONT.XQV ") + redirection, XqvtoolBinary()},
        dir.Path());
    EXPECT_EQ(info.exitCode, 1) << redirection;
    EXPECT_EQ(info.err, std::string("xqvtool: cannot write standard output: ") + reason + "\n");
  }
}

}  // namespace
}  // namespace torlin::testing
