// The OpenType writers (otb, colr, cbdt) read by the programs that use
// such fonts: fontTools parses every table and checks the checksums,
// fontconfig indexes them, FreeType (through Pillow) draws every glyph as
// the font's pixels, Pango lays a line out by the advances, bearings and
// kerning, and HarfBuzz applies the kerning. Each reader missing skips its
// test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.h"
#include "e2e/torlin_process.h"
#include "fontformats/cbdt.h"
#include "fontformats/colr.h"
#include "fontformats/font_fixtures.h"
#include "fontformats/font_formats.h"
#include "fontformats/otb.h"
#include "support/scratch.h"

namespace torlin {
namespace {

using testing::Glyph;
using testing::ProcessResult;
using testing::RunProcess;
using testing::ScratchDirectory;

// Debian's python3, whatever python3 comes first in PATH: fontTools and
// Pillow are its packages.
constexpr const char* kPython = "/usr/bin/python3";

ProcessResult Shell(const std::string& command, const std::filesystem::path& directory) {
  return RunProcess("sh", {"-c", command}, directory);
}

bool Have(const std::string& program) {
  const ScratchDirectory dir;
  return Shell("command -v " + program, dir.Path()).exitCode == 0;
}

bool HavePython(const std::string& module) {
  const ScratchDirectory dir;
  return Have(kPython) && RunProcess(kPython, {"-c", "import " + module}, dir.Path()).exitCode == 0;
}

// Four ink colours, a descender, a left bearing, a blank, a glyph with no
// character (left out) and two kerning pairs, in no character order.
BitmapFont KernedFont() {
  BitmapFont font;
  font.lineHeight = 8;
  font.baseline = 6;
  font.ownPalette = true;
  const std::vector<std::array<std::uint8_t, 3>> colours = {
      {0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {21, 42, 63}};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    std::copy(colours[i].begin(), colours[i].end(),
              font.palette.begin() + static_cast<long>(i * 3));
  }
  font.glyphs.push_back(Glyph('g', 3, {".444", "4..4", ".444", "...4", "444."}, 5));
  font.glyphs.push_back(Glyph('A', 1, {"..1..", ".1.1.", "12221", "3...3", "3...3"}, 6));
  FontGlyph vee = Glyph('V', 1, {"2.2", "2.2", "2.2", ".2.", ".2."}, 5);
  vee.left = 1;
  font.glyphs.push_back(vee);
  font.glyphs.push_back(Glyph(' ', 0, {}, 3));
  FontGlyph none = Glyph(0x81, 1, {"11"}, 3);
  none.character.reset();
  font.glyphs.push_back(none);
  font.kerning = {{1, 2, -2}, {2, 1, -1}, {1, 4, 5}};  // A V, V A, and A with no character
  return font;
}

const FontGlyph& GlyphOf(const BitmapFont& font, char32_t character) {
  return *std::find_if(font.glyphs.begin(), font.glyphs.end(),
                       [&](const FontGlyph& glyph) { return glyph.character == character; });
}

int Kerning(const BitmapFont& font, char32_t left, char32_t right) {
  for (const FontKerning& pair : font.kerning) {
    if (font.glyphs[pair.left].character == left && font.glyphs[pair.right].character == right) {
      return pair.amount;
    }
  }
  return 0;
}

// Where each glyph of a line starts, by the advances and the kerning, and
// last where the line ends.
std::vector<int> Pens(const BitmapFont& font, std::u32string_view text) {
  std::vector<int> pens = {0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    pens.push_back(pens.back() + static_cast<int>(GlyphOf(font, text[i]).advance) +
                   (i + 1 < text.size() ? Kerning(font, text[i], text[i + 1]) : 0));
  }
  return pens;
}

constexpr std::u32string_view kLine = U"AVAgA V";

struct FormatCase {
  const char* name;
  WrittenFont (*write)(const BitmapFont&, const WriteRequest&);
  const char* file;
  bool colour;
  std::string tables;  // every table fontTools finds
  // How pango-view draws it: cairo 1.16 (Debian 12's) shears the layers it
  // gets from FreeType, so the layers' font goes through Pango's own
  // FreeType backend, which draws the base glyphs' outline in grey.
  const char* pangoOutput;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<FormatCase> kFormatCases = {
    {"otb", WriteOtbFiles, "Test.otb", false,
     "EBDT EBLC GPOS OS/2 cmap head hhea hmtx kern maxp name post", "line.png"},
    {"colr", WriteColrFiles, "Test.ttf", true,
     "COLR CPAL GPOS OS/2 cmap gasp glyf head hhea hmtx kern loca maxp name post prep",
     "line.pgm --backend=ft2"},
    {"cbdt", WriteCbdtFiles, "Test.ttf", true,
     "CBDT CBLC GPOS OS/2 cmap head hhea hmtx kern maxp name post", "line.png"},
};

class SfntTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  // The font written into the scratch directory, its path relative to it.
  std::string Written(const BitmapFont& font = KernedFont()) {
    const WriteRequest request{GetParam().file, "Test", "from a test", 1, 3};
    const WrittenFont written = GetParam().write(font, request);
    EXPECT_EQ(written.files.size(), 1U);
    EXPECT_EQ(written.glyphs, 4U);
    const std::vector<std::uint8_t>& bytes = written.files[0].bytes;
    testing::WriteText(dir_.Path() / GetParam().file, std::string(bytes.begin(), bytes.end()));
    return GetParam().file;
  }
  const std::filesystem::path& Dir() const { return dir_.Path(); }

 private:
  ScratchDirectory dir_;
};

// Every table parsed, every checksum and the whole file's right; what the
// tables say of the glyphs, in pixels.
constexpr const char* kTablesScript = R"(
import sys
from fontTools.ttLib import TTFont
path = sys.argv[1]
data = open(path, 'rb').read()
total = sum(int.from_bytes(data[i:i + 4].ljust(4, b'\0'), 'big') for i in range(0, len(data), 4))
print('file sum', hex(total & 0xFFFFFFFF))
font = TTFont(path, checkChecksums=2)
for tag in font.keys():
    font[tag]
print('tables', ' '.join(sorted(t for t in font.keys() if t != 'GlyphOrder')))
head = font['head']
lines = int(sys.argv[2])
print('em per line', head.unitsPerEm % lines, 'ascent', font['hhea'].ascent * lines // head.unitsPerEm,
      'descent', font['hhea'].descent * lines // head.unitsPerEm)
unit = head.unitsPerEm // lines
order = font.getGlyphOrder()
print('glyph 0', order[0])
print('cmap', ' '.join('%d:%d' % (c, order.index(g)) for c, g in sorted(font.getBestCmap().items())))
print('advances', ' '.join('%d' % (font['hmtx'][g][0] // unit) for g in order[:5]))
print('family', font['name'].getDebugName(1))
pairs = font['kern'].kernTables[0].kernTable
print('kern', ' '.join('%d,%d:%d' % (order.index(a), order.index(b), v // unit) for (a, b), v in sorted(pairs.items())))
sub = font['GPOS'].table.LookupList.Lookup[0].SubTable[0]
gpos = []
for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
    for record in pairset.PairValueRecord:
        gpos.append('%d,%d:%d' % (order.index(first), order.index(record.SecondGlyph), record.Value1.XAdvance // unit))
print('GPOS', ' '.join(gpos))
if 'CPAL' in font:
    palette = font['CPAL'].palettes[0]
    print('CPAL', len(palette), ' '.join('%02X%02X%02X%02X' % (c.red, c.green, c.blue, c.alpha) for c in palette[:5]))
    layers = font['COLR'].ColorLayers
    print('COLR', ' '.join('%d:%s' % (order.index(g), ','.join(str(l.colorID) for l in layers[g])) for g in sorted(layers, key=order.index)))
)";

TEST_P(SfntTest, FontToolsReadsEveryTableWithItsChecksum) {
  if (!HavePython("fontTools")) {
    GTEST_SKIP() << "fontTools (python3-fonttools) is missing";
  }
  const std::string file = Written();
  const ProcessResult run = RunProcess(kPython, {"-c", kTablesScript, file, "8"}, Dir());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string expected =
      "file sum 0xb1b0afba\n"
      "tables " +
      GetParam().tables +
      "\n"
      "em per line 0 ascent 6 descent -2\n"
      "glyph 0 .notdef\n"
      // By character: the space, A, V, g; the .notdef and 0x81 have none.
      "cmap 32:1 65:2 86:3 103:4\n"
      "advances 5 3 6 5 5\n"
      "family Test\n"
      // The pair with the uncharactered glyph is left out.
      "kern 2,3:-2 3,2:-1\n"
      "GPOS 2,3:-2 3,2:-1\n";
  if (GetParam().tables.find("COLR") != std::string::npos) {
    // The palette widened as the screenshot widens it (21 is 85), then one
    // layer per colour a glyph uses, in index order; the space has none.
    expected +=
        "CPAL 256 000000FF FF0000FF 00FF00FF 0000FFFF 55AAFFFF\n"
        "COLR 2:1,2,3 3:2 4:4\n";
  }
  EXPECT_EQ(run.out, expected);
}

TEST_P(SfntTest, FontconfigIndexesItAsTrueType) {
  if (!Have("fc-query")) {
    GTEST_SKIP() << "fc-query (package fontconfig) is missing";
  }
  const std::string file = Written();
  const ProcessResult query =
      Shell("fc-query -f '%{family}|%{fontformat}|%{color}|%{charset}\\n' " + file, Dir());
  ASSERT_EQ(query.exitCode, 0) << query.err;
  EXPECT_EQ(query.out, std::string("Test|TrueType|") + (GetParam().colour ? "True" : "False") +
                           "|20 41 56 67\n");
}

// Each glyph drawn alone at the line's top left: one line a row, each
// pixel its colour or "......" for none.
constexpr const char* kDrawScript = R"(
import sys
from PIL import Image, ImageDraw, ImageFont
path, size, colour = sys.argv[1], int(sys.argv[2]), sys.argv[3] == 'colour'
font = ImageFont.truetype(path, size)
for code in sys.argv[4:]:
    image = Image.new('RGBA', (size * 2, size), (0, 0, 0, 0))
    ImageDraw.Draw(image).text((0, 0), chr(int(code)), font=font, fill=(255, 255, 255, 255),
                               embedded_color=colour)
    for y in range(size):
        row = ['%02X%02X%02X' % p[:3] if p[3] >= 128 else '......'
               for p in (image.getpixel((x, y)) for x in range(size * 2))]
        print(' '.join(row))
)";

std::string Hex(const Palette& palette, std::uint8_t index) {
  std::string hex;
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (std::size_t c = 0; c < 3; ++c) {
    const std::uint8_t value = WidenComponent(palette[index * 3 + c]);
    hex += kDigits[value >> 4U];
    hex += kDigits[value & 0xFU];
  }
  return hex;
}

// What kDrawScript prints for a glyph of the font at scale times its size.
std::string Drawn(const BitmapFont& font, const FontGlyph& glyph, std::size_t scale, bool colour) {
  const std::size_t size = font.lineHeight * scale;
  std::string out;
  for (std::size_t y = 0; y < size; ++y) {
    for (std::size_t x = 0; x < size * 2; ++x) {
      const auto gx = static_cast<long>(x / scale) - static_cast<long>(glyph.left);
      const long gy = static_cast<long>(y / scale) - glyph.top;
      std::uint8_t pixel = 0;
      if (gx >= 0 && gy >= 0 && gx < static_cast<long>(glyph.width) &&
          gy < static_cast<long>(glyph.height)) {
        pixel = glyph.Pixel(static_cast<std::size_t>(gx), static_cast<std::size_t>(gy));
      }
      out += x > 0 ? " " : "";
      out += pixel == 0 ? "......" : colour ? Hex(font.palette, pixel) : "FFFFFF";
    }
    out += "\n";
  }
  return out;
}

TEST_P(SfntTest, FreeTypeDrawsEveryGlyphAsItsPixels) {
  if (!HavePython("PIL.ImageFont")) {
    GTEST_SKIP() << "Pillow (python3-pil) is missing";
  }
  const std::string file = Written();
  const BitmapFont font = KernedFont();
  // The layers scale: twice the size is every pixel doubled.
  const std::vector<std::size_t> scales = std::string(GetParam().name) == "colr"
                                              ? std::vector<std::size_t>{1, 2, 3}
                                              : std::vector<std::size_t>{1};
  for (const std::size_t scale : scales) {
    SCOPED_TRACE(scale);
    std::vector<std::string> arguments = {"-c", kDrawScript, file,
                                          std::to_string(font.lineHeight * scale),
                                          GetParam().colour ? "colour" : "mono"};
    std::string expected;
    for (const char32_t character : {U'A', U'V', U'g', U' '}) {
      arguments.push_back(std::to_string(static_cast<unsigned>(character)));
      expected += Drawn(font, GlyphOf(font, character), scale, GetParam().colour);
    }
    const ProcessResult run = RunProcess(kPython, arguments, Dir());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected);
  }
}

// Where hb-shape puts each glyph of a line, in pixels: the kerning applied
// from GPOS, and from the kern table alone in a copy without GPOS (HarfBuzz
// reads kern only when there is no GPOS, and splits a pair's amount between
// the two glyphs' advances, so only the places are compared).
TEST_P(SfntTest, HarfBuzzAppliesTheKerning) {
  if (!Have("hb-shape") || !HavePython("fontTools")) {
    GTEST_SKIP() << "hb-shape (package libharfbuzz-bin) or fontTools is missing";
  }
  const std::string file = Written();
  ASSERT_EQ(RunProcess(kPython,
                       {"-c",
                        "import sys\nfrom fontTools.ttLib import TTFont\n"
                        "f = TTFont(sys.argv[1])\ndel f['GPOS']\nf.save('kern-only.ttf')\n",
                        file},
                       Dir())
                .exitCode,
            0);
  std::string expected;
  for (const int pen : Pens(KernedFont(), kLine)) {
    expected += (expected.empty() ? "" : " ") + std::to_string(pen);
  }
  expected += "\n";
  constexpr const char* kPlaces =
      "import json, sys\n"
      "pen, places = 0, []\n"
      "for g in json.load(sys.stdin):\n"
      "    places.append(str(pen + g['dx']))\n"
      "    pen += g['ax']\n"
      "print(' '.join(places), pen)\n";
  for (const std::string& shaped : {file, std::string("kern-only.ttf")}) {
    SCOPED_TRACE(shaped);
    // At the line height's size, with no subpixel bits, positions are pixels.
    const ProcessResult run = Shell(
        "hb-shape --font-size=8 --font-funcs=ot --no-glyph-names --no-clusters "
        "--output-format=json " +
            shaped + " 'AVAgA V' | " + kPython + " -c \"" + kPlaces + "\"",
        Dir());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected);
  }
}

// Pango draws a line as the glyphs' advances, bearings and kerning place
// them: the bitmap font at its strike's size, the layers in their colours
// turned to ink.
TEST_P(SfntTest, PangoLaysALineOutByTheAdvancesBearingsAndKerning) {
  if (!Have("pango-view") || !HavePython("PIL")) {
    GTEST_SKIP() << "pango-view (package pango1.0-tools) or Pillow is missing";
  }
  const std::string file = Written();
  testing::WriteText(
      Dir() / "fonts.conf",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig><dir>" +
          Dir().string() + "</dir><cachedir>" + (Dir() / "cache").string() +
          "</cachedir></fontconfig>\n");
  const BitmapFont font = KernedFont();
  // The line as placed from the font: ink '#', none '.'.
  const std::vector<int> pens = Pens(font, kLine);
  std::vector<std::string> rows(font.lineHeight,
                                std::string(static_cast<std::size_t>(pens.back()), '.'));
  for (std::size_t i = 0; i < kLine.size(); ++i) {
    const FontGlyph& glyph = GlyphOf(font, kLine[i]);
    for (std::size_t y = 0; y < glyph.height; ++y) {
      for (std::size_t x = 0; x < glyph.width; ++x) {
        if (glyph.Pixel(x, y) != 0) {
          rows[static_cast<std::size_t>(glyph.top) + y]
              [static_cast<std::size_t>(pens[i]) + glyph.left + x] = '#';
        }
      }
    }
  }
  std::string expected;
  for (const std::string& row : rows) {
    expected += row + "\n";
  }
  const ProcessResult run = Shell(
      "FONTCONFIG_FILE=" + (Dir() / "fonts.conf").string() +
          " pango-view -q --font='Test 8px' --margin=0 --antialias=none --hinting=none "
          "--text='AVAgA V' --output=" +
          GetParam().pangoOutput + " && " + kPython +
          " -c \"from PIL import Image\nim = Image.open('" +
          std::string(GetParam().pangoOutput).substr(0, 8) +
          "').convert('L')\n"
          "for y in range(im.size[1]): print(''.join('#' if im.getpixel((x, y)) < 250 else '.' "
          "for x in range(im.size[0])))\"",
      Dir());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, SfntTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The sfnt directory as a reader checks it: tables in tag order, each on a
// four-byte boundary within the file and of the checksum it is listed
// with, and the whole file summing to 0xB1B0AFBA. Empty: all is well.
std::string DirectoryFault(const std::vector<std::uint8_t>& file) {
  const auto word = [&](std::size_t at, std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      value = value << 8U | (at + i < file.size() ? file[at + i] : 0U);
    }
    return value;
  };
  const auto sum = [&](std::size_t at, std::size_t length) {
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < length; i += 4) {
      total += word(at + i, 4);  // the last word padded with zeros
    }
    return total;
  };
  if (file.size() < 12 || word(0, 4) != 0x00010000) {
    return "no sfnt version";
  }
  const std::size_t tables = word(4, 2);
  std::string previous;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + i * 16;
    const std::string tag(file.begin() + static_cast<long>(entry),
                          file.begin() + static_cast<long>(entry + 4));
    const std::size_t offset = word(entry + 8, 4);
    const std::size_t length = word(entry + 12, 4);
    if (tag <= previous) {
      return tag + " out of order";
    }
    if (offset % 4 != 0 || offset + length > file.size()) {
      return tag + " misplaced";
    }
    std::uint32_t checksum = 0;
    for (std::size_t at = 0; at < length; at += 4) {
      std::uint32_t value = 0;
      for (std::size_t b = 0; b < 4; ++b) {
        value = value << 8U | (at + b < length ? file[offset + at + b] : 0U);
      }
      checksum += value;
    }
    if (tag == "head") {
      checksum -= word(offset + 8, 4);  // its checksum leaves the adjustment out
    }
    if (checksum != word(entry + 4, 4)) {
      return tag + " checksum";
    }
    previous = tag;
  }
  if (sum(0, file.size()) != 0xB1B0AFBA) {
    return "the file's checksum";
  }
  return "";
}

struct EdgeCase {
  const char* name;
  BitmapFont font;
  bool pastTheStrike = false;  // refused by the bitmap formats
};

// Fonts at the edges of what the tables hold, each written by all three
// writers: a clean refusal, or a file whose directory and checksums hold
// and whose every table fontTools parses.
TEST(SfntEdgeTest, EveryWriterWritesAWholeFileOrRefuses) {
  std::vector<EdgeCase> cases;
  {
    BitmapFont font;
    font.lineHeight = 5;
    font.baseline = 4;
    font.glyphs.push_back(Glyph(' ', 0, {}, 3));
    cases.push_back({"OnlyASpace", font, false});
  }
  {
    BitmapFont font;
    font.lineHeight = 1;
    font.baseline = 0;
    font.glyphs.push_back(Glyph('-', 0, {"11"}, 3));
    cases.push_back({"OneLineAllBelowTheBaseline", font, false});
  }
  {
    BitmapFont font = KernedFont();
    font.baseline = 10;       // past the line: a descent below zero
    font.glyphs[0].top = -2;  // and a glyph above the line's top
    cases.push_back({"BaselinePastTheLine", font, false});
  }
  {
    BitmapFont font = KernedFont();
    font.glyphs[1].character = 0x1F600;
    font.glyphs[2].character = 0x10FFFD;
    cases.push_back({"PastTheBasicPlane", font, false});
  }
  {
    BitmapFont font;
    font.lineHeight = 255;
    font.baseline = 127;  // the descent 128: both at their byte's end
    font.glyphs.push_back(Glyph('W', 0, {std::string(255, '1')}, 255));
    font.glyphs.back().left = 0;
    cases.push_back({"LargestGlyph", font, false});
  }
  {
    BitmapFont font = KernedFont();
    font.baseline = 200;
    font.lineHeight = 255;
    cases.push_back({"AscentPastAByte", font, true});
  }
  const ScratchDirectory dir;
  std::vector<std::string> written;
  for (const EdgeCase& edge : cases) {
    for (const FormatCase& format : kFormatCases) {
      SCOPED_TRACE(std::string(edge.name) + " " + format.name);
      const std::string name = std::string(edge.name) + "-" + format.name + ".ttf";
      const bool refused = edge.pastTheStrike && std::string(format.name) != "colr";
      try {
        const WrittenFont font = format.write(edge.font, WriteRequest{name, edge.name, "", 1, 3});
        EXPECT_FALSE(refused);
        ASSERT_EQ(font.files.size(), 1U);
        EXPECT_EQ(DirectoryFault(font.files[0].bytes), "");
        testing::WriteText(dir.Path() / name,
                           std::string(font.files[0].bytes.begin(), font.files[0].bytes.end()));
        written.push_back(name);
      } catch (const Stop& stop) {
        EXPECT_TRUE(refused) << stop.Message();
      }
    }
  }
  if (!HavePython("fontTools")) {
    GTEST_SKIP() << "fontTools (python3-fonttools) is missing";
  }
  std::vector<std::string> arguments = {"-c",
                                        "import sys\nfrom fontTools.ttLib import TTFont\n"
                                        "for path in sys.argv[1:]:\n"
                                        "    font = TTFont(path, checkChecksums=2)\n"
                                        "    for tag in font.keys():\n"
                                        "        font[tag]\n"
                                        "    print(path, len(font.getGlyphOrder()))\n"};
  arguments.insert(arguments.end(), written.begin(), written.end());
  const ProcessResult run = RunProcess(kPython, arguments, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), static_cast<long>(written.size()));
}

// The bitmap strikes keep their metrics in bytes: a font past them is
// refused with what does not fit, never cut.
TEST(SfntStrikeTest, MetricsPastAByteAreRefused) {
  BitmapFont font = KernedFont();
  font.baseline = 200;
  font.lineHeight = 210;
  for (auto* write : {WriteOtbFiles, WriteCbdtFiles}) {
    try {
      write(font, WriteRequest{"x", "x", "", 1, 3});
      ADD_FAILURE() << "written";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Message(),
                "no bitmap OpenType font: the ascent of the font is 200, outside the -128 to 127 a "
                "bitmap strike's byte holds");
    }
  }
  // The layers have no such bound.
  EXPECT_FALSE(WriteColrFiles(font, WriteRequest{"x", "x", "", 1, 3}).files[0].bytes.empty());
}

}  // namespace
}  // namespace torlin
