// The real binary's --overlay and --report: the report parsed back and held
// against the XQV records it describes, the overlay decoded and checked on its
// pixels against the picture, on the bundled sample and on small pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/records.h"
#include "e2e/font_picture.h"
#include "e2e/torlin_process.h"
#include "picture/gif_fixtures.h"
#include "picture/gif_loader.h"
#include "platform/heap.h"
#include "screen/screenshot.h"
#include "support/png_reader.h"

namespace torlin {
namespace {

using nlohmann::json;
using testing::Lines;
using testing::ReadText;
using testing::RunTorlin;
using testing::ScratchDirectory;
using testing::SourceRoot;
using testing::WriteText;
using Rgb = std::array<std::uint8_t, 3>;

// ReadText returns a std::string, while the GIF loader and the PNG decoder below are handed byte
// vectors, so file contents pass through here first.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// One glyph record of an XQV file, as the file holds it.
struct XqvRecord {
  int code;
  int verticalOffset;
  int width;
  int height;
  // Holds the distinct non-zero pixel values. A set drops repeats and order, so it compares
  // directly with the report's colour list.
  std::set<int> inkColours;
};

// Walks the records one after another, as the file has no index to them: each is four bytes (code,
// vertical offset, width, height) followed by width * height pixels of one byte. The size of one
// record is thus what locates the next; a 5 x 8 glyph takes 4 + 40 = 44 bytes.
std::vector<XqvRecord> ReadRecords(const std::string& file) {
  std::vector<XqvRecord> records;
  // The first record starts at byte 779, after the header. A file shorter than that gives no
  // records, and a tail of fewer than four bytes is ignored.
  for (std::size_t at = 779; at + 4 <= file.size();) {
    XqvRecord record{};
    record.code = static_cast<unsigned char>(file[at]);
    record.verticalOffset = static_cast<unsigned char>(file[at + 1]);
    record.width = static_cast<unsigned char>(file[at + 2]);
    record.height = static_cast<unsigned char>(file[at + 3]);
    at += 4;
    for (int i = 0; i < record.width * record.height; ++i) {
      // A record whose pixels run past the end of the file makes at() throw, so a truncated font
      // fails the test instead of yielding a short glyph.
      const int colour = static_cast<unsigned char>(file.at(at++));
      // Value 0 is left out as the background, which the report's colours do not list either.
      if (colour != 0) {
        record.inkColours.insert(colour);
      }
    }
    records.push_back(record);
  }
  return records;
}

// The picture as the run decoded it: pixels at (x, y) and their colours.
struct LoadedPicture {
  std::vector<std::uint8_t> record;
  Palette palette{};
  // Gives index 0 for places right of or below the picture, and for those outside the 320 x 200
  // screen. A 320 x 40 picture therefore reads as 0 in rows 40 to 199, and callers may scan the
  // whole screen whatever the picture's size.
  int Pixel(int x, int y) const {
    const int width = PictureWidth(record);
    if (x >= width || x >= 320 || y >= PictureHeight(record) || y >= 200) {
      return 0;
    }
    // The stride is the picture's own width, not 320, and the pixels follow the header of the
    // record.
    return record[kPictureHeaderSize + static_cast<std::size_t>(y * width + x)];
  }
  // Looks the index up in the palette, three components to an entry, and widens each one so that
  // the result compares directly with the overlay's 8-bit samples.
  Rgb Colour(int x, int y) const {
    const auto i = static_cast<std::size_t>(Pixel(x, y)) * 3;
    return {WidenComponent(palette[i]), WidenComponent(palette[i + 1]),
            WidenComponent(palette[i + 2])};
  }
};

// Decodes the GIF with the program's own loader, in this process, to give the pixels the overlay
// is expected to show.
LoadedPicture LoadPicture(const std::filesystem::path& gif) {
  Heap heap;
  // Cannot fail with the default heap, so the place it would name is left empty.
  HeapBlock block = heap.Reserve(kPictureBufferSize, {});
  LoadedPicture picture;
  LoadGifFromMemory(Bytes(ReadText(gif)), block, picture.palette, false, false, heap);
  // The block and its heap are locals and end with this function, so the bytes are copied out
  // before returning.
  picture.record.assign(block.Bytes().begin(), block.Bytes().end());
  return picture;
}

// The decoded overlay, addressed in its own pixels, which are the picture's coordinates times the
// scale.
struct Overlay {
  testing::DecodedPng png;
  Rgb At(int x, int y) const {
    // Three bytes to a pixel, rows without padding. Only the end of the data is checked, by at();
    // an x outside the row would land in a neighbouring row, so callers must keep x from 0 to
    // width - 1.
    const std::size_t i =
        (static_cast<std::size_t>(y) * png.width + static_cast<std::size_t>(x)) * 3;
    return {png.pixels.at(i), png.pixels.at(i + 1), png.pixels.at(i + 2)};
  }
};

// Decodes the overlay and checks its form. The checks are EXPECTs because GoogleTest's ASSERTs
// cannot be used in a function that returns a value. Type RGB at 8 bits is what the three bytes
// per pixel in Overlay::At rest on.
Overlay ReadOverlay(const std::filesystem::path& path, int scale) {
  Overlay overlay;
  EXPECT_TRUE(testing::DecodePng(Bytes(ReadText(path)), overlay.png)) << path;
  EXPECT_EQ(overlay.png.colourType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(overlay.png.bitDepth, 8);
  // The width is that of the screen, not of the picture: at scale 3 it is 960, and the height must
  // exceed 600.
  EXPECT_EQ(overlay.png.width, 320U * static_cast<unsigned>(scale));
  EXPECT_GT(overlay.png.height, 200U * static_cast<unsigned>(scale)) << "a legend below";
  return overlay;
}

// The colour of the outline corners of a box, checked to be the same at all
// four; the inside of the box is the picture, pixel for pixel.
Rgb CheckBox(const Overlay& overlay, const LoadedPicture& picture, const json& box, int scale) {
  // The report gives boxes in picture pixels; right and bottom are exclusive. A box at (12, 20) of
  // 5 x 8 at scale 2 covers x 24 to 33 and y 40 to 55, so its outline corners are (23, 39), (34,
  // 39), (23, 56) and (34, 56).
  const int left = box["x"].get<int>() * scale;
  const int top = box["y"].get<int>() * scale;
  const int right = left + box["width"].get<int>() * scale;
  const int bottom = top + box["height"].get<int>() * scale;
  const Rgb corner = overlay.At(left - 1, top - 1);
  EXPECT_EQ(overlay.At(right, top - 1), corner) << box;
  EXPECT_EQ(overlay.At(left - 1, bottom), corner) << box;
  EXPECT_EQ(overlay.At(right, bottom), corner) << box;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      // Integer division maps each scale x scale block of the overlay back to its one picture
      // pixel.
      EXPECT_EQ(overlay.At(x, y), picture.Colour(x / scale, y / scale))
          << box << " at " << x << "," << y;
    }
  }
  return corner;
}

// Collects the colours of the whole screen, so index 0's colour is included when the picture is
// smaller than 320 x 200. An overlay colour missing from this set cannot be mistaken for part of
// the picture.
std::set<Rgb> PictureColours(const LoadedPicture& picture) {
  std::set<Rgb> colours;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      colours.insert(picture.Colour(x, y));
    }
  }
  return colours;
}

// GoogleTest builds a new fixture for each test, so every run starts from its own copies and the
// files it writes stay out of the source tree.
class SampleRun : public ::testing::Test {
 protected:
  SampleRun() {
    for (const char* file : {"SAMPLE.GIF", "SAMPLE.TTT"}) {
      std::filesystem::copy_file(SourceRoot() / "samples" / file, dir_.Path() / file);
    }
  }
  // As a member it is constructed before the constructor's body copies into it, although it is
  // declared below.
  ScratchDirectory dir_;
};

TEST_F(SampleRun, TheReportDescribesEveryRecordOfTheFont) {
  const auto run = RunTorlin({"--report=report.json", "SAMPLE"}, dir_.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const json report = json::parse(ReadText(dir_.Path() / "report.json"));
  const std::string font = ReadText(dir_.Path() / "SAMPLE.XQV");
  // The font must match the bundled one byte for byte, so the report is then held against a known
  // file.
  EXPECT_EQ(font, ReadText(SourceRoot() / "samples/SAMPLE.XQV"));
  const std::vector<XqvRecord> records = ReadRecords(font);

  EXPECT_EQ(report["picture"], "SAMPLE.GIF");
  EXPECT_EQ(report["code_list"], "SAMPLE.TTT");
  EXPECT_EQ(report["output"], "SAMPLE.XQV");
  EXPECT_EQ(report["marker"], 15);
  EXPECT_EQ(report["code_count"], 157);
  EXPECT_EQ(report["glyph_count"], records.size());
  // Byte 10 of the header holds the glyph count: a second check, independent of walking the
  // records.
  EXPECT_EQ(report["glyph_count"], static_cast<unsigned char>(font[10]));
  EXPECT_EQ(report["warnings"], json::array());
  ASSERT_EQ(report["rows"].size(), 4U);
  EXPECT_EQ(report["row_count"], 4);

  const std::vector<std::string> codeList = Lines(ReadText(dir_.Path() / "SAMPLE.TTT"));
  const json& glyphs = report["glyphs"];
  ASSERT_EQ(glyphs.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const json& glyph = glyphs[i];
    const XqvRecord& record = records[i];
    SCOPED_TRACE("glyph " + std::to_string(i + 1));
    EXPECT_EQ(glyph["number"], i + 1);
    EXPECT_EQ(glyph["code"], record.code);
    EXPECT_EQ(glyph["box"]["width"], record.width);
    EXPECT_EQ(glyph["box"]["height"], record.height);
    EXPECT_EQ(glyph["vertical_offset"], record.verticalOffset);
    EXPECT_EQ(glyph["colours"].get<std::set<int>>(), record.inkColours);
    // Rows are numbered from 1 in the report, hence the - 1; code list lines are treated the same
    // way below.
    const json& row = report["rows"][glyph["row"].get<std::size_t>() - 1];
    // The font stores a glyph's height relative to its row, the report the place in the picture;
    // the difference of the two tops must give the stored offset.
    EXPECT_EQ(glyph["box"]["y"].get<int>() - row["top"].get<int>(), record.verticalOffset);
    // The line named holds the value or the range "v/n" that gave the code.
    const std::string& line = codeList.at(glyph["code_list_line"].get<std::size_t>() - 1);
    // stoi stops at the slash. For a line "65/3", first is 65 and count 3, so codes 65 to 67 pass;
    // without a slash count is 1 and only the value itself passes.
    const int first = std::stoi(line);
    const std::size_t slash = line.find('/');
    const int count = slash == std::string::npos ? 1 : std::stoi(line.substr(slash + 1));
    EXPECT_GE(record.code, first) << line;
    EXPECT_LT(record.code, first + count) << line;
    // Printable ASCII has a character even without a code page, as in this run.
    if (record.code >= 32 && record.code <= 126) {
      EXPECT_EQ(glyph["character"], std::string(1, static_cast<char>(record.code)));
    }
  }
}

TEST_F(SampleRun, TheReportOnStandardOutputStandsAloneThere) {
  // The run without a report supplies the text expected on standard error in the second run.
  const auto plain = RunTorlin({"SAMPLE"}, dir_.Path());
  const auto run = RunTorlin({"SAMPLE", "--report=-"}, dir_.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The program's lines move to standard error, so a JSON parser reads standard output whole.
  EXPECT_EQ(run.err, plain.out);
  EXPECT_TRUE(plain.out.ends_with("\npodane bylo kodow:157 ...zapisano znakow:157 rzedow:4\n"));
  const json report = json::parse(run.out);
  EXPECT_EQ(report["font_written"], true);
  EXPECT_EQ(report["glyphs"].size(), 157U);
  // The dash means standard output and must not be taken as a file name.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "-"));
}

// The report's characters follow the code page asked for: the sample's
// codes 192 to 255 are Latin-1 letters, other letters in Latin-2 or KOI8-R,
// and no character at all without a code page.
TEST_F(SampleRun, TheReportsCharactersFollowTheCodePage) {
  struct Case {
    std::vector<std::string> options;
    std::map<int, std::string> characters;  // by code; "" for none
  };
  const std::vector<Case> cases = {
      {{}, {{48, "0"}, {126, "~"}, {192, ""}, {255, ""}}},
      {{"--codepage=ISO-8859-1"}, {{48, "0"}, {192, "\u00C0"}, {255, "\u00FF"}}},
      {{"--codepage=ISO-8859-2"}, {{65, "A"}, {192, "\u0154"}, {255, "\u02D9"}}},
      {{"--codepage=KOI8-R"}, {{97, "a"}, {192, "\u044E"}, {255, "\u042A"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"SAMPLE", "--report=-"});
    const auto run = RunTorlin(arguments, dir_.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::map<int, std::string> found;
    const json report = json::parse(run.out);
    for (const json& glyph : report["glyphs"]) {
      const int code = glyph["code"];
      // Only the codes of the case are collected. A code without a glyph stays out of the map and
      // fails the comparison, while a glyph without a character is stored as "".
      if (c.characters.contains(code)) {
        found[code] = glyph.contains("character") ? glyph["character"].get<std::string>() : "";
      }
    }
    EXPECT_EQ(found, c.characters) << (c.options.empty() ? "no code page" : c.options[0]);
  }
}

TEST_F(SampleRun, ACodePageIconvDoesNotKnowIsABadValue) {
  const auto before = testing::Listing(dir_.Path());
  const auto run = RunTorlin({"--codepage=NO-SUCH-PAGE", "SAMPLE"}, dir_.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("torlin: --codepage takes a code page name that iconv knows (iconv "
                         "--list)\ntorlin: see torlin --help\n"),
            std::string::npos)
      << run.err;
  // The bad value must be refused before anything is written, so the directory lists as it did
  // before the run.
  EXPECT_EQ(testing::Listing(dir_.Path()), before);
}

TEST_F(SampleRun, TheOverlayOutlinesEveryBoxAndKeepsItsInside) {
  const auto run =
      RunTorlin({"--overlay=overlay.png", "--report=report.json", "SAMPLE"}, dir_.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const json report = json::parse(ReadText(dir_.Path() / "report.json"));
  const LoadedPicture picture = LoadPicture(dir_.Path() / "SAMPLE.GIF");
  // No --overlay-scale is given, so this also pins the default scale of 3.
  const Overlay overlay = ReadOverlay(dir_.Path() / "overlay.png", 3);
  const std::set<Rgb> used = PictureColours(picture);
  std::set<Rgb> outlines;
  for (const json& glyph : report["glyphs"]) {
    outlines.insert(CheckBox(overlay, picture, glyph["box"], 3));
  }
  // An ASSERT, because the next line dereferences begin(), which an empty set does not allow.
  ASSERT_EQ(outlines.size(), 1U) << "one colour for every box of a clean run";
  EXPECT_EQ(used.count(*outlines.begin()), 0U) << "the outline colour stands out from the picture";
}

// Two rows of three glyphs; the rows marked in colour `marker`.
std::string SmallPicture(std::uint8_t marker) {
  // The inks are 9, 10 and 11 by place: pixel (12, 20) gets 9 + 32 % 3 = 11. The colour lists and
  // the "3 ink colours" messages below depend on this.
  return testing::FontPicture({.marker = marker, .multicolour = true});
}

TEST(SmallPictureRun, GlyphsShortOfCodesAreMarkedAndTracedToNoLine) {
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.GIF", SmallPicture(15));
  WriteText(dir.Path() / "FONT.TTT", "0 0 15\r\n; letters\r\n#A/2\r\n67 68\r\n");
  const auto run = RunTorlin(
      {"--overlay=o.png", "--overlay-scale=2", "--report=r.json", "FONT.GIF"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json report = json::parse(ReadText(dir.Path() / "r.json"));
  const json& glyphs = report["glyphs"];
  ASSERT_EQ(glyphs.size(), 6U);
  const std::vector<int> codes = {'A', 'B', 'C', 'D', 0, 0};
  // The elements are json so that null can stand beside numbers: a glyph left without a code gets
  // code 0 and no line.
  const std::vector<json> lines = {3, 3, 4, 4, nullptr, nullptr};
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(glyphs[i]["code"], codes[i]) << i;
    EXPECT_EQ(glyphs[i]["code_list_line"], lines[i]) << i;
    EXPECT_EQ(glyphs[i]["row"], i < 3 ? 1 : 2) << i;
  }
  EXPECT_EQ(glyphs[4]["box"], json({{"x", 12}, {"y", 20}, {"width", 5}, {"height", 8}}));
  EXPECT_EQ(glyphs[4]["colours"], json({9, 10, 11}));
  // The same warnings the run printed, without the prefix of the line.
  const std::vector<std::string> printed = Lines(run.err);
  ASSERT_EQ(printed.size(), 1U) << run.err;
  ASSERT_EQ(report["warnings"].size(), 1U);
  // The prefix "torlin: " is eight characters long.
  EXPECT_EQ(report["warnings"][0]["text"], printed[0].substr(8));
  EXPECT_EQ(report["warnings"][0]["id"], "codes_short");
  // Numbered from 1, so this is glyphs[4], the first one without a code.
  EXPECT_EQ(report["warnings"][0]["first_glyph"], 5);
  EXPECT_TRUE(printed[0].starts_with("torlin: 6 glyphs but 4 codes"));

  const LoadedPicture picture = LoadPicture(dir.Path() / "FONT.GIF");
  const Overlay overlay = ReadOverlay(dir.Path() / "o.png", 2);
  // Glyphs 0 and 3 have codes, 4 and 5 have none; the outlines must show exactly these two groups,
  // in two colours.
  const Rgb box = CheckBox(overlay, picture, glyphs[0]["box"], 2);
  const Rgb warning = CheckBox(overlay, picture, glyphs[4]["box"], 2);
  EXPECT_NE(box, warning);
  EXPECT_EQ(CheckBox(overlay, picture, glyphs[3]["box"], 2), box);
  EXPECT_EQ(CheckBox(overlay, picture, glyphs[5]["box"], 2), warning);
  EXPECT_EQ(PictureColours(picture).count(warning), 0U);
}

TEST(SmallPictureRun, NothingCapturedCirclesWhatColumnZeroHolds) {
  ScratchDirectory dir;
  // The rows are marked in colour 3, the code list says 15: no row is found.
  WriteText(dir.Path() / "FONT.GIF", SmallPicture(3));
  WriteText(dir.Path() / "FONT.TTT", "0 0 15\r\n#A/6\r\n");
  const auto run = RunTorlin({"--overlay=o.png", "--report=-", "FONT"}, dir.Path());
  // Nothing captured: no font, exit 1, but the overlay and the report show why.
  ASSERT_EQ(run.exitCode, 1) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "FONT.XQV"));
  const json report = json::parse(run.out);
  EXPECT_EQ(report["font_written"], false);
  EXPECT_EQ(report["glyphs"], json::array());
  EXPECT_EQ(report["rows"], json::array());
  ASSERT_EQ(report["warnings"].size(), 1U);
  EXPECT_EQ(report["warnings"][0]["id"], "no_row");
  // Only the marker's colour is listed; the background, index 0, fills the rest of the column.
  EXPECT_EQ(report["warnings"][0]["column_0_colours"], json::array({3}));
  const std::string lines = "torlin: no glyph was captured, FONT.XQV not written\ntorlin: " +
                            report["warnings"][0]["text"].get<std::string>() + "\n";
  // Only the end is compared: with the report on standard output the program's usual lines come
  // first on standard error.
  EXPECT_TRUE(run.err.ends_with(lines)) << run.err;

  const LoadedPicture picture = LoadPicture(dir.Path() / "FONT.GIF");
  const Overlay overlay = ReadOverlay(dir.Path() / "o.png", 3);
  // A ring of radius 15 around the middle (1, 3y + 1) of each marked pixel.
  const Rgb ring = overlay.At(16, 2 * 3 + 1);
  EXPECT_EQ(PictureColours(picture).count(ring), 0U) << "the ring stands out";
  for (const int y : {2, 20}) {
    const int cy = y * 3 + 1;
    EXPECT_EQ(overlay.At(16, cy), ring) << "right of line " << y;
    // For y = 2 the middle is at 7 and the top of the ring would be at -8, off the overlay. For y
    // = 20 it is at 61, and the top is at 46.
    if (cy >= 15) {
      EXPECT_EQ(overlay.At(1, cy - 15), ring) << "above line " << y;
    }
    EXPECT_EQ(overlay.At(1, cy + 15), ring) << "below line " << y;
    EXPECT_EQ(overlay.At(1, cy), picture.Colour(0, y)) << "the pixel itself is shown";
  }
  EXPECT_NE(overlay.At(16, 11 * 3 + 1), ring) << "no ring where column 0 is empty";
}

TEST(SmallPictureRun, NamesThatAreNotUtf8StillGiveAReport) {
  ScratchDirectory dir;
  // Bytes FF and FE never occur in UTF-8. The escape ends at N because that is not a hex digit.
  const std::string name = "F\xff\xfeNT";
  WriteText(dir.Path() / (name + ".GIF"), SmallPicture(15));
  WriteText(dir.Path() / (name + ".TTT"), "0 0 15\r\n#A/6\r\n");
  const auto run = RunTorlin({"--report=-", name}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The parser throws on ill-formed UTF-8, so the raw bytes must have been replaced, one U+FFFD
  // for each.
  const json report = json::parse(run.out);
  EXPECT_EQ(report["picture"], "F\uFFFD\uFFFDNT.GIF");
  EXPECT_EQ(report["output"], "F\uFFFD\uFFFDNT.XQV");
  EXPECT_EQ(report["glyphs"].size(), 6U);
}

TEST(SmallPictureRun, UnwritableOverlayAndReportAreSaidAndTheFontIsWritten) {
  // Standard error is compared whole, which fixes the order of the messages as well as their
  // words. A file that could not be written gives exit code 1; a loss in an export that was
  // written is told but leaves it 0.
  const struct {
    std::vector<std::string> options;
    int exitCode;
    std::string err;
  } cases[] = {
      {{"--overlay=no/dir/o.png"},
       1,
       "torlin: overlay not written: no/dir/o.png: No such file or directory\n"},
      {{"--screenshot=.", "--overlay=/dev/full"},
       1,
       "torlin: screenshot not written: .: Is a directory\n"
       "torlin: overlay not written: /dev/full: No space left on device\n"},
      {{"--overlay=no/dir/o.png", "--report=no/dir/r.json"},
       1,
       "torlin: overlay not written: no/dir/o.png: No such file or directory\n"
       "torlin: report not written: no/dir/r.json: No such file or directory\n"},
      // What an export written loses comes first, the exports not written after it.
      {{"--export=no/dir/f.fnt", "--export=f.bdf"},
       1,
       "torlin: f.bdf: the font's 3 ink colours become one: the format has no colour\n"
       "torlin: export not written: no/dir/f.fnt: No such file or directory\n"},
      {{"--export=f.psf", "--export=f.bdf"},
       0,
       "torlin: f.psf: the font's 3 ink colours become one: the format has no colour\n"
       "torlin: f.psf: every glyph goes in a cell of 6 x 8: the glyphs' own widths, the "
       "spacing and the space width are lost\n"
       "torlin: f.bdf: the font's 3 ink colours become one: the format has no colour\n"},
      {{"--export=f.fnt"}, 0, ""},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so no file of an earlier case is there.
    ScratchDirectory dir;
    WriteText(dir.Path() / "FONT.GIF", SmallPicture(15));
    WriteText(dir.Path() / "FONT.TTT", "0 0 15\r\n#A/6\r\n");
    std::vector<std::string> arguments = c.options;
    arguments.push_back("FONT");
    const auto run = RunTorlin(arguments, dir.Path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
    EXPECT_NE(run.out.find("\npodane bylo kodow:6 ...zapisano znakow:6 rzedow:2\n"),
              std::string::npos)
        << run.out;
    // The font must be complete even where the exit code is 1: 779 + 6 * 44 = 1043 bytes.
    EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV").size(), 779U + 6U * (4U + 5U * 8U));
  }
}

}  // namespace
}  // namespace torlin
