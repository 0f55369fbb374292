// A font of another format through xqvtool sheet and torlin, as a user takes
// it: the metrics that torlin's report resolves from the sheet's bars and
// directives, with the font's records, give back every glyph's cell as the
// source has it: its advance, its bearing, its place on the baseline and its
// pixels; and the line and the space. And torlin --export in the source's
// format gives back the source itself: a PSF's cells, a BDF's DWIDTH, BBX
// and bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/records.h"
#include "fontformats/bdf.h"
#include "fontformats/gzip.h"
#include "fontformats/psf.h"
#include "support/scratch.h"
#include "xqvtool/program_process.h"

namespace torlin {
namespace {

using nlohmann::json;
using testing::ScratchDirectory;

// One glyph's cell: what a layout of the font needs of it.
struct Cell {
  std::size_t advance = 0;
  std::size_t bearing = 0;
  int top = 0;  // of its ink, from the baseline line's bottom (negative above)
  std::vector<std::string> rows;

  bool operator==(const Cell&) const = default;
};

void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "advance " << cell.advance << ", bearing " << cell.bearing << ", top " << cell.top;
  for (const std::string& row : cell.rows) {
    *out << " " << row;
  }
}

// The source's glyphs of one byte's character, trimmed to their ink; those
// a picture cannot hold (no ink, three pieces or more) left out.
std::map<int, Cell> SourceCells(const BitmapFont& font) {
  std::map<int, Cell> cells;
  for (const FontGlyph& glyph : font.glyphs) {
    if (!glyph.character || *glyph.character > 0xFF ||
        cells.contains(static_cast<int>(*glyph.character))) {
      continue;
    }
    std::size_t left = glyph.width, right = 0, top = glyph.height, bottom = 0;
    for (std::size_t y = 0; y < glyph.height; ++y) {
      for (std::size_t x = 0; x < glyph.width; ++x) {
        if (glyph.Pixel(x, y) != 0) {
          left = std::min(left, x);
          right = std::max(right, x + 1);
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
        }
      }
    }
    Cell cell;
    cell.advance = glyph.advance;
    if (left < right) {
      cell.bearing = glyph.left + left;
      cell.top = glyph.top + static_cast<int>(top) - font.baseline;
      for (std::size_t y = top; y < bottom; ++y) {
        std::string row;
        for (std::size_t x = left; x < right; ++x) {
          row += glyph.Pixel(x, y) != 0 ? '#' : '.';
        }
        cell.rows.push_back(row);
      }
    }
    cells[static_cast<int>(*glyph.character)] = cell;
  }
  return cells;
}

struct RoundTrip {
  std::map<int, Cell> cells;
  json metrics;
};

// sheet, then torlin with its report and an export in the source's format
// (NEW.psf, NEW.bdf): each record's cell as the report's metrics place it.
RoundTrip SheetAndConvert(const std::filesystem::path& dir, const std::string& source,
                          const std::string& exportFile,
                          const std::vector<std::string>& sheetOptions = {}) {
  std::vector<std::string> sheet = {"sheet", source, "-o", "NEW.GIF"};
  sheet.insert(sheet.end(), sheetOptions.begin(), sheetOptions.end());
  const testing::ProcessResult laid = testing::RunXqvtool(sheet, dir);
  EXPECT_EQ(laid.exitCode, 0) << laid.err;
  const testing::ProcessResult run =
      testing::RunTorlin({"--report=NEW.json", "--export=" + exportFile, "NEW"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no directive is ignored";
  const json report = json::parse(testing::ReadText(dir / "NEW.json"));
  const std::vector<std::uint8_t> font = testing::ReadBytes(dir / "NEW.XQV");
  RoundTrip trip;
  trip.metrics = report["metrics"];
  const int baseline = trip.metrics["baseline"].get<int>();
  std::size_t at = kXqvGlyphsOffset;
  for (const json& glyph : report["glyphs"]) {
    const std::size_t width = font.at(at + 2);
    const std::size_t height = font.at(at + 3);
    Cell cell;
    cell.advance = glyph["advance"].get<std::size_t>();
    cell.bearing = glyph["bearing"].get<std::size_t>();
    cell.top = font.at(at + 1) + glyph["shift"].get<int>() - baseline;
    for (std::size_t y = 0; y < height; ++y) {
      std::string row;
      for (std::size_t x = 0; x < width; ++x) {
        row += font.at(at + kGlyphHeaderSize + y * width + x) != 0 ? '#' : '.';
      }
      cell.rows.push_back(row);
    }
    trip.cells[glyph["code"].get<int>()] = cell;
    at += kGlyphHeaderSize + width * height;
  }
  EXPECT_EQ(at, font.size());
  return trip;
}

void ExpectSameCells(const std::map<int, Cell>& source, const RoundTrip& trip) {
  std::size_t inked = 0;
  for (const auto& [code, cell] : source) {
    if (cell.rows.empty()) {
      continue;
    }
    ++inked;
    ASSERT_TRUE(trip.cells.contains(code)) << "code " << code;
    EXPECT_EQ(trip.cells.at(code), cell) << "code " << code;
  }
  EXPECT_EQ(trip.cells.size(), inked);
}

// A PSF's glyphs by character, each its whole cell: what setfont loads.
std::map<char32_t, std::vector<std::string>> PsfCells(const BitmapFont& font) {
  std::map<char32_t, std::vector<std::string>> cells;
  for (const FontGlyph& glyph : font.glyphs) {
    if (!glyph.character || cells.contains(*glyph.character)) {
      continue;
    }
    std::vector<std::string>& rows = cells[*glyph.character];
    rows.push_back(std::to_string(glyph.width) + "x" + std::to_string(glyph.height));
    for (std::size_t y = 0; y < glyph.height; ++y) {
      std::string row;
      for (std::size_t x = 0; x < glyph.width; ++x) {
        row += glyph.Pixel(x, y) != 0 ? '#' : '.';
      }
      rows.push_back(row);
    }
  }
  return cells;
}

// The exported PSF against its source: every character it has is the
// source's, in the source's cell, pixel for pixel; and with everyLatin1,
// every character of one byte the sheet holds comes back. A blank of the
// source (the space, the no-break space) that the sheet cannot hold comes
// back blank or not at all.
void ExpectSamePsfCells(const BitmapFont& source, const BitmapFont& exported, bool everyLatin1) {
  const std::map<char32_t, std::vector<std::string>> wanted = PsfCells(source);
  const std::map<char32_t, std::vector<std::string>> got = PsfCells(exported);
  for (const auto& [character, rows] : got) {
    EXPECT_TRUE(wanted.contains(character)) << CharacterName(character) << " is not the source's";
  }
  std::size_t compared = 0;
  for (const auto& [character, rows] : wanted) {
    if (everyLatin1 ? character > 0xFF : !got.contains(character)) {
      continue;
    }
    const bool blank = std::all_of(rows.begin() + 1, rows.end(), [](const std::string& row) {
      return row.find('#') == std::string::npos;
    });
    if (!got.contains(character)) {
      EXPECT_TRUE(blank) << CharacterName(character) << " left out";
      continue;
    }
    if (blank) {
      EXPECT_EQ(got.at(character).front(), rows.front()) << CharacterName(character);
      EXPECT_FALSE(
          std::any_of(got.at(character).begin() + 1, got.at(character).end(),
                      [](const std::string& row) { return row.find('#') != std::string::npos; }))
          << CharacterName(character);
      continue;
    }
    ++compared;
    EXPECT_EQ(got.at(character), rows) << CharacterName(character);
  }
  EXPECT_GT(compared, 180U);
}

struct ConsoleFont {
  const char* file;
  int width;
  int height;
};

void PrintTo(const ConsoleFont& font, std::ostream* out) {
  *out << font.file;
}

class SheetMetricsOfConsoleFonts : public ::testing::TestWithParam<ConsoleFont> {};

TEST_P(SheetMetricsOfConsoleFonts, ComeBackCellForCell) {
  const std::filesystem::path source =
      std::filesystem::path("/usr/share/consolefonts") / GetParam().file;
  if (!std::filesystem::exists(source)) {
    GTEST_SKIP() << source << " is missing (package console-setup-linux)";
  }
  const ScratchDirectory dir;
  std::filesystem::copy_file(source, dir.Path() / source.filename());
  const RoundTrip trip = SheetAndConvert(dir.Path(), source.filename().string(), "NEW.psf");
  const BitmapFont font = ReadPsf(Gunzip(testing::ReadBytes(source), 16 << 20));
  ExpectSamePsfCells(font, ReadPsf(testing::ReadBytes(dir.Path() / "NEW.psf")), true);
  const std::map<int, Cell> cells = SourceCells(font);
  ExpectSameCells(cells, trip);
  EXPECT_GT(trip.cells.size(), 180U);
  EXPECT_TRUE(trip.cells.contains('"')) << "joined, no longer left out";
  EXPECT_EQ(trip.metrics["line_height"], GetParam().height);
  EXPECT_EQ(trip.metrics["cell"], GetParam().width);
  EXPECT_EQ(trip.metrics["space_advance"], GetParam().width);
  EXPECT_EQ(trip.metrics["name"],
            source.filename().string().substr(0, source.filename().string().find('.')));
  EXPECT_EQ(trip.metrics["code_page"], "ISO-8859-1");
}

// PSF1 and PSF2.
INSTANTIATE_TEST_SUITE_P(Debian, SheetMetricsOfConsoleFonts,
                         ::testing::Values(ConsoleFont{"Lat15-Terminus16.psf.gz", 8, 16},
                                           ConsoleFont{"Lat15-Terminus20x10.psf.gz", 10, 20}),
                         [](const auto& p) {
                           std::string name = p.param.file;
                           std::erase_if(name, [](char c) { return c == '-' || c == '.'; });
                           return name;
                         });

// A console font of another code page, whose cells once came back a column
// narrower and a line shorter, its m and H touching: through ISO-8859-2,
// every character the export has is the source's, in its 8 x 16 cell.
TEST(SheetMetrics, ALatin2ConsoleFontComesBackCellForCell) {
  const std::filesystem::path source = "/usr/share/consolefonts/Lat2-Terminus16.psf.gz";
  if (!std::filesystem::exists(source)) {
    GTEST_SKIP() << source << " is missing (package console-setup-linux)";
  }
  const ScratchDirectory dir;
  std::filesystem::copy_file(source, dir.Path() / source.filename());
  const RoundTrip trip =
      SheetAndConvert(dir.Path(), source.filename().string(), "NEW.psf", {"--codepage=ISO-8859-2"});
  const BitmapFont exported = ReadPsf(testing::ReadBytes(dir.Path() / "NEW.psf"));
  ExpectSamePsfCells(ReadPsf(Gunzip(testing::ReadBytes(source), 16 << 20)), exported, false);
  EXPECT_EQ(PsfCells(exported).at(U'\u0159').front(), "8x16") << "r with caron, the cell";
  EXPECT_EQ(trip.metrics["code_page"], "ISO-8859-2");
  EXPECT_EQ(trip.metrics["cell"], 8);
}

// A BDF's glyphs by ENCODING, each its DWIDTH, BBX and bitmap lines as
// written: what the X server lays out.
std::map<int, std::vector<std::string>> BdfGlyphLines(const std::string& bdf) {
  std::map<int, std::vector<std::string>> glyphs;
  std::istringstream lines(bdf);
  std::string line;
  std::vector<std::string>* glyph = nullptr;
  bool bitmap = false;
  while (std::getline(lines, line)) {
    if (line.starts_with("ENCODING ")) {
      glyph = &glyphs[std::stoi(line.substr(9))];
    } else if (line == "ENDCHAR") {
      glyph = nullptr;
      bitmap = false;
    } else if (line == "BITMAP") {
      bitmap = true;
    } else if (glyph != nullptr &&
               (bitmap || line.starts_with("DWIDTH ") || line.starts_with("BBX "))) {
      glyph->push_back(line);
    }
  }
  return glyphs;
}

// The exported BDF against its source, glyph for glyph: the advances, the
// offsets and the bitmaps, the space's included.
void ExpectSameBdfGlyphs(const std::string& source, const std::string& exported) {
  EXPECT_EQ(BdfGlyphLines(exported), BdfGlyphLines(source)) << exported;
}

// A proportional BDF: bearings from BBX offsets, advances that are and are
// not the width and one column, a descender, a '"' of two pieces, a space.
const std::string kProportionalBdf =
    "STARTFONT 2.1\n"
    "FONT -test-prop-medium-r-normal--9-90-72-72-P-50-ISO10646-1\n"
    "SIZE 9 72 72\n"
    "FONTBOUNDINGBOX 7 9 0 -2\n"
    "STARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 2\nENDPROPERTIES\n"
    "CHARS 6\n"
    "STARTCHAR A\nENCODING 65\nDWIDTH 6 0\nBBX 5 7 0 0\nBITMAP\n"
    "20\n50\n88\n88\nF8\n88\n88\nENDCHAR\n"
    "STARTCHAR i\nENCODING 105\nDWIDTH 3 0\nBBX 1 7 1 0\nBITMAP\n"
    "80\n00\n80\n80\n80\n80\n80\nENDCHAR\n"
    "STARTCHAR g\nENCODING 103\nDWIDTH 6 0\nBBX 4 7 1 -2\nBITMAP\n"
    "70\n90\n90\n70\n10\n10\nE0\nENDCHAR\n"
    "STARTCHAR m\nENCODING 109\nDWIDTH 8 0\nBBX 7 5 1 0\nBITMAP\n"
    "EC\n92\n92\n92\n92\nENDCHAR\n"
    "STARTCHAR quotedbl\nENCODING 34\nDWIDTH 5 0\nBBX 3 2 1 5\nBITMAP\nA0\nA0\nENDCHAR\n"
    "STARTCHAR space\nENCODING 32\nDWIDTH 3 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
    "ENDFONT\n";

TEST(SheetMetrics, AProportionalBdfComesBackCellForCell) {
  const ScratchDirectory dir;
  testing::WriteText(dir.Path() / "prop.bdf", kProportionalBdf);
  const RoundTrip trip = SheetAndConvert(dir.Path(), "prop.bdf", "NEW.bdf");
  ExpectSameBdfGlyphs(kProportionalBdf, testing::ReadText(dir.Path() / "NEW.bdf"));
  const std::map<int, Cell> cells = SourceCells(
      ReadBdf(std::vector<std::uint8_t>(kProportionalBdf.begin(), kProportionalBdf.end())));
  ExpectSameCells(cells, trip);
  EXPECT_EQ(trip.cells.size(), 5U);
  EXPECT_EQ(trip.metrics["line_height"], 9);
  EXPECT_EQ(trip.metrics["baseline"], 7);
  EXPECT_EQ(trip.metrics["baseline_from"], "bar");
  EXPECT_EQ(trip.metrics["cell"], nullptr);
  EXPECT_EQ(trip.metrics["space_advance"], 3);
  const std::string list = testing::ReadText(dir.Path() / "NEW.TTT");
  for (const char* line : {";@advance 109 8\r\n", ";@bearing 105 1\r\n", ";@join 34\r\n"}) {
    EXPECT_NE(list.find(line), std::string::npos) << line << list;
  }
}

// A BDF whose glyphs all advance 6, the space too: a fixed cell, said once.
const std::string kFixedBdf =
    "STARTFONT 2.1\n"
    "FONT -test-fixed-medium-r-normal--9-90-72-72-C-60-ISO10646-1\n"
    "SIZE 9 72 72\n"
    "FONTBOUNDINGBOX 6 9 0 -2\n"
    "STARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 2\nENDPROPERTIES\n"
    "CHARS 4\n"
    "STARTCHAR A\nENCODING 65\nDWIDTH 6 0\nBBX 5 7 0 0\nBITMAP\n"
    "20\n50\n88\n88\nF8\n88\n88\nENDCHAR\n"
    "STARTCHAR i\nENCODING 105\nDWIDTH 6 0\nBBX 1 7 2 0\nBITMAP\n"
    "80\n00\n80\n80\n80\n80\n80\nENDCHAR\n"
    "STARTCHAR p\nENCODING 112\nDWIDTH 6 0\nBBX 4 7 1 -2\nBITMAP\n"
    "E0\n90\n90\n90\nE0\n80\n80\nENDCHAR\n"
    "STARTCHAR space\nENCODING 32\nDWIDTH 6 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
    "ENDFONT\n";

TEST(SheetMetrics, AFixedCellBdfComesBackCellForCell) {
  const ScratchDirectory dir;
  testing::WriteText(dir.Path() / "fixed.bdf", kFixedBdf);
  const RoundTrip trip = SheetAndConvert(dir.Path(), "fixed.bdf", "NEW.bdf");
  ExpectSameBdfGlyphs(kFixedBdf, testing::ReadText(dir.Path() / "NEW.bdf"));
  ExpectSameCells(
      SourceCells(ReadBdf(std::vector<std::uint8_t>(kFixedBdf.begin(), kFixedBdf.end()))), trip);
  EXPECT_EQ(trip.cells.size(), 3U);
  EXPECT_EQ(trip.metrics["cell"], 6);
  EXPECT_EQ(trip.metrics["space_advance"], 6);
  const std::string list = testing::ReadText(dir.Path() / "NEW.TTT");
  EXPECT_NE(list.find(";@advance 6\r\n"), std::string::npos) << list;
  EXPECT_EQ(list.find(";@advance 105"), std::string::npos) << "no glyph's own advance" << list;
  EXPECT_NE(list.find(";@bearing 105 2\r\n"), std::string::npos) << list;
}

}  // namespace
}  // namespace torlin
