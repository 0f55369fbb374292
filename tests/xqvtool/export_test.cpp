// xqvtool export, the real binary on real files, its output read back by
// each format's own tools (bdftopcf, Pillow, fontforge, psfxtable, a C
// compiler), by our own readers where the format keeps colour, and what
// each format loses said on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "fontformats/bdf.h"
#include "fontformats/psf.h"
#include "fontformats/yaff.h"
#include "support/png_reader.h"
#include "support/scratch.h"
#include "support/xqv_builder.h"
#include "xqvtool/kerned_sample.h"
#include "xqvtool/program_process.h"
#include "xqvtool/validator.h"
#include "xqvtool/xqv_reader.h"

namespace torlin::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the xqvtool program in a scratch directory on a font written there, then checks the exit
// code, the messages and the files it made. Most tests use ExportTest: Font stores the input as
// FONT.XQV, Export runs the command on it, and the output is read back by a reader or an outside
// tool and compared with the source font. Tools that are not installed are passed over or skip the
// test. Two tables drive the cases of loss and of refusal, and the expected numbers there follow
// from the small font in Colourful.
Bytes Sample() {
  return ReadBytes(SourceRoot() / "samples" / "SAMPLE.XQV");
}

// Colours, offsets, a descender, a code past 127, a glyph shadowed by a
// later record of its code.
Bytes Colourful() {
  // Many expected values below come from here. The live glyphs are four, and the export adds a
  // space, which makes 5. 'g' starts at row 2 and has 4 rows, so the line height is 6. The widest
  // live glyph has 3 columns. The live ink colours are 10 to 15, 2, 9, 35 and 7, ten in all;
  // colour 1 occurs only in the shadowed 'A'.
  return XqvBuilder()
      .Add({'A', 1, {"1", "1"}})
      .Add({'A', 0, {".a.", "bcd", "e.f"}})
      .Add({'g', 2, {"22", ".2", "22", "2."}})
      .Add({0xC4, 0, {"9z9", "z9z"}})
      .Add({'.', 2, {"7"}})
      .Bytes();
}

struct Glyph {
  int top = 0;                    // rows from the line's top
  std::vector<std::string> rows;  // '#' ink, '.' none
  bool operator==(const Glyph&) const = default;
};

// The trimmed ink of a font by character, to compare fonts of any format.
std::map<char32_t, Glyph> InkByCharacter(const BitmapFont& font) {
  std::map<char32_t, Glyph> glyphs;
  for (const FontGlyph& glyph : font.glyphs) {
    // A glyph without a character has no key to be compared by.
    if (!glyph.character) {
      continue;
    }
    // The box starts inside out, with top at the height and bottom at 0, and each ink pixel widens
    // it. A glyph without ink leaves it so, fails the test top < bottom, and yields an empty
    // Glyph. bottom and right are one past the last ink.
    std::size_t top = glyph.height;
    std::size_t bottom = 0;
    std::size_t left = glyph.width;
    std::size_t right = 0;
    for (std::size_t y = 0; y < glyph.height; ++y) {
      for (std::size_t x = 0; x < glyph.width; ++x) {
        if (glyph.Pixel(x, y) != 0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
          left = std::min(left, x);
          right = std::max(right, x + 1);
        }
      }
    }
    Glyph ink;
    if (top < bottom) {
      // Counted from the baseline, negative above it, so fonts that store their glyphs in
      // different boxes still compare equal. A glyph at row 0 with ink in its first row and a
      // baseline of 3 gives -3.
      ink.top = glyph.top + static_cast<int>(top) - font.baseline;
      for (std::size_t y = top; y < bottom; ++y) {
        std::string row;
        for (std::size_t x = left; x < right; ++x) {
          row += glyph.Pixel(x, y) != 0 ? '#' : '.';
        }
        ink.rows.push_back(row);
      }
    }
    // emplace keeps the first glyph of a character and ignores later ones.
    glyphs.emplace(*glyph.character, ink);
  }
  return glyphs;
}

ProcessResult Export(const std::filesystem::path& dir, std::vector<std::string> arguments) {
  // The font is named without a directory, so the program must run in dir for this and for the
  // output names to resolve.
  arguments.insert(arguments.begin(), {"export", "FONT.XQV"});
  return RunXqvtool(arguments, dir);
}

class ExportTest : public ::testing::Test {
 protected:
  void Font(const Bytes& bytes) { WriteBytes(dir_.Path() / "FONT.XQV", bytes); }
  std::string operator/(const std::string& name) const { return dir_ / name; }
  const std::filesystem::path& Dir() const { return dir_.Path(); }

 private:
  ScratchDirectory dir_;
};

TEST_F(ExportTest, BdfIsReadByBdftopcfPillowAndFontforge) {
  // The counts are glyphs in the output, so the 5 of the second font includes the added space and
  // leaves out the shadowed record.
  for (const auto& [name, font, glyphs] :
       {std::tuple{"sample", Sample(), 158}, std::tuple{"colourful", Colourful(), 5}}) {
    SCOPED_TRACE(name);
    Font(font);
    const ProcessResult run = Export(Dir(), {"-o", "out.bdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each reader is tried by itself, so one that is not installed does not keep the others from
    // running.
    if (HaveProgram("bdftopcf")) {
      const ProcessResult pcf = RunShell("bdftopcf out.bdf -o out.pcf", Dir());
      EXPECT_EQ(pcf.exitCode, 0) << pcf.err;
      EXPECT_GT(std::filesystem::file_size(Dir() / "out.pcf"), 0U);
    }
    if (HavePillow()) {
      const ProcessResult pillow =
          RunProgram(kSystemPython,
                     {"-c",
                      "from PIL import BdfFontFile\n"
                      "f = BdfFontFile.BdfFontFile(open('out.bdf', 'rb'))\n"
                      "print(sum(1 for g in f.glyph if g))\n"},
                     Dir());
      // The script counts the filled places in Pillow's glyph table; a glyph it failed to take in
      // lowers the number.
      EXPECT_EQ(pillow.out, std::to_string(glyphs) + "\n") << pillow.err;
    }
    if (HaveProgram("fontforge")) {
      const ProcessResult forge = RunShell(
          "fontforge -lang=py -c \"import fontforge; f = fontforge.open('out.bdf'); "
          "print('glyphs', sum(1 for g in f.glyphs() if g.unicode >= 0))\" 2>/dev/null",
          Dir());
      // Searched for within the output, so other lines the program prints do not matter.
      EXPECT_NE(forge.out.find("glyphs " + std::to_string(glyphs) + "\n"), std::string::npos)
          << forge.out;
    }
  }
}

// fontconfig and FreeType find a character map only through the charset
// properties: fc-query indexes the BDF and the PCF bdftopcf makes of it, and
// fonttosfnt (the usual way to bitmap OpenType) converts it.
TEST_F(ExportTest, BdfIsIndexedByFontconfigAndConvertedByFonttosfnt) {
  if (!HaveProgram("fc-query")) {
    GTEST_SKIP() << "fc-query (package fontconfig) is missing";
  }
  Font(Sample());
  ASSERT_EQ(Export(Dir(), {"-o", "Sample.bdf"}).exitCode, 0);
  std::vector<std::string> fonts = {"Sample.bdf"};
  if (HaveProgram("bdftopcf")) {
    ASSERT_EQ(RunShell("bdftopcf Sample.bdf -o Sample.pcf", Dir()).exitCode, 0);
    fonts.emplace_back("Sample.pcf");
  }
  for (const std::string& font : fonts) {
    SCOPED_TRACE(font);
    const ProcessResult query =
        RunShell("fc-query -f '%{family}|%{charset}|%{fontformat}\\n' " + font, Dir());
    ASSERT_EQ(query.exitCode, 0) << query.err;
    EXPECT_EQ(query.out, std::string("Sample|20-21 23-7e c0-ff|") +
                             (font.ends_with(".bdf") ? "BDF" : "PCF") + "\n");
  }
  if (HaveProgram("fonttosfnt")) {
    const ProcessResult sfnt = RunShell("fonttosfnt -o Sample.otb Sample.bdf", Dir());
    EXPECT_EQ(sfnt.exitCode, 0) << sfnt.err;
    EXPECT_GT(std::filesystem::file_size(Dir() / "Sample.otb"), 0U);
  }
}

// A picture's ink as rows of '#' and '.': an indexed PNG's nonzero
// indices, or a drawing's pixels darker than its white background.
constexpr const char* kInkScript =
    "import sys\n"
    "from PIL import Image\n"
    "image = Image.open(sys.argv[1])\n"
    "ink = (lambda p: p != 0) if image.mode == 'P' else (lambda p: p < 250)\n"
    "image = image if image.mode == 'P' else image.convert('L')\n"
    "for y in range(image.size[1]):\n"
    "    print(''.join('#' if ink(image.getpixel((x, y))) else '.' for x in "
    "range(image.size[0])))\n";

std::vector<std::string> InkRows(const std::filesystem::path& dir, const std::string& picture) {
  const ProcessResult run = RunProgram(kSystemPython, {"-c", kInkScript, picture}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> rows;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    rows.push_back(line);
  }
  return rows;
}

// A fontconfig of the one directory, for pango-view to find the font there.
std::string PrivateFontconfig(const std::filesystem::path& dir) {
  WriteText(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.string() +
                                    "</dir><cachedir>" + (dir / "cache").string() +
                                    "</cachedir></fontconfig>\n");
  return "FONTCONFIG_FILE=" + (dir / "fonts.conf").string() + " ";
}

// The bitmap OpenType font in Pango lays a line out as render draws it:
// render's spacing is the export's advance past the width, and a line
// without a space is the same in both but for the last glyph's spacing,
// which render leaves off.
TEST_F(ExportTest, OtbDrawsALineInPangoAsRenderDrawsIt) {
  if (!HaveProgram("pango-view") || !HavePillow()) {
    GTEST_SKIP() << "pango-view (package pango1.0-tools) or Pillow is missing";
  }
  Font(Sample());
  ASSERT_EQ(Export(Dir(), {"-o", "Sample.otb"}).exitCode, 0);
  const std::string text = "Hello,World!";
  ASSERT_EQ(RunXqvtool({"render", "FONT.XQV", text, "-o", "render.png"}, Dir()).exitCode, 0);
  const ProcessResult pango = RunShell(PrivateFontconfig(Dir()) +
                                           "pango-view -q --font='Sample 15px' --margin=0 "
                                           "--text='" +
                                           text + "' --output=pango.png",
                                       Dir());
  ASSERT_EQ(pango.exitCode, 0) << pango.err;
  const std::vector<std::string> rendered = InkRows(Dir(), "render.png");
  std::vector<std::string> drawn = InkRows(Dir(), "pango.png");
  ASSERT_EQ(drawn.size(), rendered.size());
  for (std::string& row : drawn) {
    ASSERT_EQ(row.size(), rendered[0].size() + 1);
    EXPECT_EQ(row.back(), '.');
    row.pop_back();
  }
  EXPECT_EQ(drawn, rendered);
}

// From the sample's picture, its code list kerned by ";@" lines, torlin
// --export writes a bitmap OpenType font that HarfBuzz shapes with the
// pairs' advances and Pango draws as xqvtool render draws the font torlin
// wrote. Render's picture ends at the last ink; Pango's at the last pen,
// the last glyph's columns past its ink more, all blank: that is the one
// difference, and it is compared too.
TEST(TorlinExportTest, AKernedPictureReachesHarfBuzzAndPangoAsRenderDraws) {
  const ScratchDirectory dir;
  const ProcessResult run = ConvertKernedSample(dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  if (HaveProgram("hb-shape")) {
    // At the line height's size positions are pixels: each glyph's advance.
    const ProcessResult shaped = RunShell(
        "hb-shape --font-size=" + std::to_string(kKernedLineHeight) +
            " --font-funcs=ot --no-glyph-names --no-clusters --output-format=json F.otb '" +
            kKernedText + "' | " + kSystemPython +
            " -c \"import json, sys\nfor g in json.load(sys.stdin): print(g['ax'])\"",
        dir.Path());
    ASSERT_EQ(shaped.exitCode, 0) << shaped.err;
    std::vector<int> advances;
    std::istringstream in(shaped.out);
    for (int advance = 0; in >> advance;) {
      advances.push_back(advance);
    }
    EXPECT_EQ(advances, kKernedAdvances) << shaped.out;
  }
  if (!HaveProgram("pango-view") || !HavePillow()) {
    GTEST_SKIP() << "pango-view (package pango1.0-tools) or Pillow is missing";
  }
  ASSERT_EQ(RunXqvtool({"render", "F.XQV", kKernedText, "-o", "render.png"}, dir.Path()).exitCode,
            0);
  const ProcessResult pango =
      RunShell(PrivateFontconfig(dir.Path()) + "pango-view -q --font='F " +
                   std::to_string(kKernedLineHeight) + "px' --margin=0 --text='" + kKernedText +
                   "' --output=pango.png",
               dir.Path());
  ASSERT_EQ(pango.exitCode, 0) << pango.err;
  const std::vector<std::string> rendered = InkRows(dir.Path(), "render.png");
  std::vector<std::string> drawn = InkRows(dir.Path(), "pango.png");
  ASSERT_EQ(drawn.size(), static_cast<std::size_t>(kKernedLineHeight));
  ASSERT_EQ(drawn.size(), rendered.size());
  // The last glyph, T, advances 8 over its 7 columns of ink.
  const std::size_t pen =
      static_cast<std::size_t>(std::accumulate(kKernedAdvances.begin(), kKernedAdvances.end(), 0));
  for (std::string& row : drawn) {
    ASSERT_EQ(row.size(), pen);
    ASSERT_EQ(rendered[0].size(), pen - 1);
    EXPECT_EQ(row.substr(rendered[0].size()), ".");
    row.resize(rendered[0].size());
  }
  EXPECT_EQ(drawn, rendered);
}

// fonttosfnt, the usual way from BDF to bitmap OpenType, makes of the BDF
// export a font whose every glyph FreeType draws as it draws ours. (Its
// advances are its own, in an em of 2048 that is not the line height, so
// Pango spaces its line otherwise.)
TEST_F(ExportTest, FonttosfntsOtbOfTheBdfDrawsEveryGlyphAsOurs) {
  if (!HaveProgram("fonttosfnt") || !HavePillow()) {
    GTEST_SKIP() << "fonttosfnt (package xfonts-utils) or Pillow is missing";
  }
  Font(Sample());
  ASSERT_EQ(Export(Dir(), {"-o", "ours.otb"}).exitCode, 0);
  ASSERT_EQ(Export(Dir(), {"-o", "Sample.bdf"}).exitCode, 0);
  ASSERT_EQ(RunShell("fonttosfnt -o theirs.otb Sample.bdf", Dir()).exitCode, 0);
  const ProcessResult compared = RunProgram(
      kSystemPython,
      {"-c",
       "from PIL import Image, ImageDraw, ImageFont\n"
       "def drawn(path):\n"
       "    font = ImageFont.truetype(path, 15)\n"
       "    glyphs = {}\n"
       "    for c in [0x20, 0x21] + list(range(0x23, 0x7F)) + list(range(0xC0, 0x100)):\n"
       "        image = Image.new('L', (32, 16), 0)\n"
       "        ImageDraw.Draw(image).text((8, 0), chr(c), font=font, fill=255)\n"
       "        glyphs[c] = image.tobytes()\n"
       "    return glyphs\n"
       "ours, theirs = drawn('ours.otb'), drawn('theirs.otb')\n"
       "print(sum(1 for c in ours if ours[c] == theirs[c] and any(ours[c])), 'alike',\n"
       "      [hex(c) for c in ours if ours[c] != theirs[c]])\n"},
      Dir());
  ASSERT_EQ(compared.exitCode, 0) << compared.err;
  // Every glyph of the sample's but the space, which has no ink to compare.
  EXPECT_EQ(compared.out, "157 alike []\n");
}

// The colour fonts of an XQV, drawn by FreeType through Pillow with their
// embedded colours: each glyph's pixels in the palette's colours, widened
// as the screenshot widens them, where the record puts them; the layers'
// font at twice the size too, every pixel doubled. fontconfig says colour.
TEST_F(ExportTest, ColourFontsDrawEveryGlyphInThePalettesColours) {
  if (!HavePillow() || !HaveProgram("fc-query")) {
    GTEST_SKIP() << "Pillow (python3-pil) or fc-query (package fontconfig) is missing";
  }
  Font(Colourful());
  const XqvFont xqv = ReadXqv(Dir() / "FONT.XQV");
  std::map<std::uint8_t, const XqvGlyph*> last;
  for (const XqvGlyph& glyph : xqv.glyphs) {
    last[glyph.code] = &glyph;
  }
  const std::size_t line = 6;
  for (const auto& [format, scales] :
       {std::pair{std::string("colr"), std::vector<std::size_t>{1, 2}},
        std::pair{std::string("cbdt"), std::vector<std::size_t>{1}}}) {
    SCOPED_TRACE(format);
    const std::string file = format + ".ttf";
    ASSERT_EQ(Export(Dir(), {"-o", file, "--format=" + format}).exitCode, 0);
    const ProcessResult query = RunShell("fc-query -f '%{fontformat} %{color}\\n' " + file, Dir());
    EXPECT_EQ(query.out, "TrueType True\n") << query.err;
    for (const std::size_t scale : scales) {
      SCOPED_TRACE(scale);
      const std::size_t size = line * scale;
      std::vector<std::string> arguments = {
          "-c",
          "import sys\n"
          "from PIL import Image, ImageDraw, ImageFont\n"
          "size = int(sys.argv[2])\n"
          "font = ImageFont.truetype(sys.argv[1], size)\n"
          "for code in sys.argv[3:]:\n"
          "    image = Image.new('RGBA', (size * 2, size), (0, 0, 0, 0))\n"
          "    ImageDraw.Draw(image).text((0, 0), chr(int(code)), font=font, embedded_color=True)\n"
          "    for y in range(size):\n"
          "        print(' '.join('%02X%02X%02X' % p[:3] if p[3] >= 128 else '......'\n"
          "                       for p in (image.getpixel((x, y)) for x in range(size * 2))))\n",
          file, std::to_string(size)};
      std::string expected;
      for (const auto& [code, glyph] : last) {
        arguments.push_back(std::to_string(code));
        for (std::size_t y = 0; y < size; ++y) {
          for (std::size_t x = 0; x < size * 2; ++x) {
            const std::size_t gx = x / scale;
            const long gy = static_cast<long>(y / scale) - glyph->verticalOffset;
            const std::uint8_t pixel = gx < glyph->width && gy >= 0 && gy < glyph->height
                                           ? glyph->Pixel(gx, static_cast<std::size_t>(gy))
                                           : 0;
            char hex[8] = "......";
            if (pixel != 0) {
              std::snprintf(hex, sizeof hex, "%02X%02X%02X",
                            WidenComponent(xqv.palette[pixel * 3U]),
                            WidenComponent(xqv.palette[pixel * 3U + 1]),
                            WidenComponent(xqv.palette[pixel * 3U + 2]));
            }
            expected += std::string(x > 0 ? " " : "") + hex;
          }
          expected += "\n";
        }
      }
      const ProcessResult drawn = RunProgram(kSystemPython, arguments, Dir());
      ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
      EXPECT_EQ(drawn.out, expected);
    }
  }
}

// Our own reader takes the export back with the ink where it was: the BDF
// gives every glyph its place on the baseline.
TEST_F(ExportTest, BdfKeepsEveryGlyphsInkAndPlace) {
  Font(Colourful());
  // With the baseline at 3, 'g' and '.', which start at row 2, come out at -1, and the glyphs at
  // row 0 at -3.
  ASSERT_EQ(Export(Dir(), {"-o", "out.bdf", "--baseline=3"}).exitCode, 0);
  const std::map<char32_t, Glyph> ink = InkByCharacter(ReadBdf(ReadBytes(Dir() / "out.bdf")));
  const std::map<char32_t, Glyph> expected = {
      {U' ', {}},
      {U'.', {-1, {"#"}}},
      {U'A', {-3, {".#.", "###", "#.#"}}},
      {U'g', {-1, {"##", ".#", "##", "#."}}},
      {U'\u00C4', {-3, {"###", "###"}}},
  };
  EXPECT_EQ(ink, expected);
}

TEST_F(ExportTest, PsfTableIsReadByPsfxtable) {
  if (!HaveProgram("psfxtable")) {
    GTEST_SKIP() << "psfxtable (package kbd) is missing";
  }
  Font(Sample());
  ASSERT_EQ(Export(Dir(), {"-o", "out.psf"}).exitCode, 0);
  const ProcessResult table = RunShell("psfxtable -i out.psf -ot table.txt", Dir());
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const XqvFont font = ReadXqv(Dir() / "FONT.XQV");
  std::map<unsigned, std::string> expected;
  // The expected table takes each code as the character of the same number, so code 65 gives
  // "U+0041". Two records of one code write the same entry.
  for (const XqvGlyph& glyph : font.glyphs) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "U+%04x", glyph.code);
    expected[glyph.code] = entry;
  }
  // The export supplies a space whether or not the font has a record for it.
  expected[0x20] = "U+0020";
  std::map<unsigned, std::string> found;
  for (const std::string& line : Lines(ReadText(Dir() / "table.txt"))) {
    if (line.starts_with("0x")) {
      // A line holds the position in hex, a tab and its characters: 0x41, a tab and U+0041 give
      // found[0x41] = "U+0041". Positions with no character are left out, as expected has no entry
      // for them.
      const std::size_t tab = line.find('\t');
      const std::string characters = line.substr(tab + 1);
      if (!characters.empty()) {
        found[static_cast<unsigned>(std::stoul(line.substr(0, tab), nullptr, 16))] = characters;
      }
    }
  }
  EXPECT_EQ(found, expected);
}

TEST_F(ExportTest, PsfCellsHoldTheGlyphsAtTheirOffsets) {
  Font(Colourful());
  ASSERT_EQ(Export(Dir(), {"-o", "out.psf"}).exitCode, 0);
  const BitmapFont psf = ReadPsf(ReadBytes(Dir() / "out.psf"));
  const std::map<char32_t, Glyph> ink = InkByCharacter(psf);
  EXPECT_EQ(psf.lineHeight, 6U);  // 'g' reaches line 6
  // The tops are written as the row in the cell less a baseline of 6, which is the bottom of the
  // cell: 'g' begins at row 2, so 2 - 6.
  EXPECT_EQ(ink.at(U'g'), (Glyph{2 - 6, {"##", ".#", "##", "#."}}));
  EXPECT_EQ(ink.at(U'A'), (Glyph{0 - 6, {".#.", "###", "#.#"}}));
  EXPECT_EQ(ink.at(U' '), Glyph{});
}

// yaff carries the palette and the indices themselves.
TEST_F(ExportTest, YaffKeepsColoursOffsetsAndAdvances) {
  Font(Colourful());
  // Both values differ from the defaults seen in the other tests, a spacing of 1 and a space of 3,
  // so options that were ignored would show.
  ASSERT_EQ(Export(Dir(), {"-o", "out.yaff", "--spacing=2", "--space-width=5"}).exitCode, 0);
  const BitmapFont yaff = ReadYaff(ReadBytes(Dir() / "out.yaff"));
  const XqvFont xqv = ReadXqv(Dir() / "FONT.XQV");
  EXPECT_EQ(yaff.palette, xqv.palette);
  ASSERT_EQ(yaff.glyphs.size(), 5U);
  std::map<std::uint8_t, const FontGlyph*> byCode;
  for (const FontGlyph& glyph : yaff.glyphs) {
    // The map points into yaff.glyphs, which must not change while it is in use. A glyph that came
    // back without its code makes value() throw and so fails the test.
    byCode[glyph.code.value()] = &glyph;
  }
  for (const XqvGlyph& glyph : xqv.glyphs) {
    // Told from the live 'A' by its width, 1 against 3. Comparing it would fail, since the export
    // holds only the later record.
    if (glyph.code == 'A' && glyph.width == 1) {
      continue;  // the shadowed record
    }
    SCOPED_TRACE(glyph.code);
    const FontGlyph& read = *byCode.at(glyph.code);
    EXPECT_EQ(read.top, glyph.verticalOffset);
    // Whole colour indices are compared here, not just ink against background.
    EXPECT_EQ(read.pixels, glyph.pixels);
    EXPECT_EQ(read.advance, glyph.width + 2U);
  }
  // The space width is the whole advance: the spacing of 2 is not added to it.
  EXPECT_EQ(byCode.at(' ')->advance, 5U);
  EXPECT_EQ(byCode.at(0xC4)->character, U'\u00C4');
}

struct CNameCase {
  std::string name;
  std::string file;        // the output's name
  std::string identifier;  // the header's names begin with it (the name to its first dot)
};

void PrintTo(const CNameCase& c, std::ostream* out) {
  *out << c.name;
}

class CHeaderNameTest : public ExportTest, public ::testing::WithParamInterface<CNameCase> {};

// Names a file gives that C reserves (two underscores, an underscore and a
// capital) or refuses (a digit first) become names a compiler takes without
// a word, C99 and C++, clang's reserved-name warning included.
TEST_P(CHeaderNameTest, NamesAreValidAndNeverReserved) {
  if (!HaveProgram("cc") || !HaveProgram("c++")) {
    GTEST_SKIP() << "no C compiler";
  }
  const CNameCase& test = GetParam();
  Font(Colourful());
  const ProcessResult run = Export(Dir(), {"-o", test.file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  WriteBytes(Dir() / "font.h", ReadBytes(Dir() / test.file));
  const std::string header = ReadText(Dir() / "font.h");
  std::string macro = test.identifier;
  std::transform(macro.begin(), macro.end(), macro.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  EXPECT_NE(header.find("#ifndef " + macro + "_H\n"), std::string::npos) << header;
  EXPECT_NE(header.find("struct " + test.identifier + "_glyph {\n"), std::string::npos);
  const std::string& id = test.identifier;
  WriteText(Dir() / "use.c", "#include \"font.h\"\nint main(void) {\n  return (int)(sizeof " + id +
                                 "_glyphs + sizeof " + id + "_pixels + sizeof " + id +
                                 "_palette + " + macro + "_GLYPH_COUNT) < 0;\n}\n");
  std::vector<std::string> compilers = {"cc -std=c99 -pedantic", "c++ -x c++"};
  if (HaveProgram("clang")) {
    compilers.emplace_back("clang -std=c99 -Wreserved-identifier");
    compilers.emplace_back("clang -x c++ -Wreserved-identifier");
  }
  for (const std::string& compiler : compilers) {
    SCOPED_TRACE(compiler);
    const ProcessResult built =
        RunShell(compiler + " -Wall -Wextra -Werror -o use use.c && ./use", Dir());
    EXPECT_EQ(built.exitCode, 0) << built.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CHeaderNameTest,
                         ::testing::Values(CNameCase{"Accented", "\u00E9t\u00E9.h", "t"},
                                           CNameCase{"DigitFirst", "9x15.h", "font_9x15"},
                                           CNameCase{"UnderscoreCapital", "_A.h", "a"},
                                           CNameCase{"TwoUnderscores", "__x.h", "x"},
                                           CNameCase{"DashAndDot", "a-b.c.h", "a_b"},
                                           // No letter, digit or underscore to keep (".h"
                                           // alone is refused as no file name).
                                           CNameCase{"NoLetter", "-.h", "font"}),
                         [](const ::testing::TestParamInfo<CNameCase>& param) {
                           return param.param.name;
                         });

// The drawing loop "Using your font" tells, over font.h: each glyph at the
// pen plus its bearing, the kerning between a pair, the space's width for a
// space without a glyph; its picture as "WIDTH HEIGHT" and rows of indices.
constexpr const char* kDrawingLoop = R"(#include <stdio.h>
#include "font.h"
static uint8_t picture[FONT_LINE_HEIGHT][2048];
int main(int argc, char **argv) {
  int width = 0, pen = 0, previous = -1;
  const unsigned char *c;
  (void)argc;
  for (c = (const unsigned char *)argv[1]; *c != 0; ++c) {
    int i, x, y, left, found = -1;
    for (i = 0; i < FONT_GLYPH_COUNT; ++i) {
      if (font_glyphs[i].code == *c) found = i;
    }
    if (found < 0 && *c != ' ') continue;
    for (i = 0; previous >= 0 && i < FONT_KERNING_COUNT; ++i) {
      if (font_kernings[i].left == previous && font_kernings[i].right == *c) {
        pen += font_kernings[i].amount;
      }
    }
    previous = *c;
    if (found < 0) {
      pen += FONT_SPACE_WIDTH;
      if (pen > width) width = pen;
      continue;
    }
    left = pen + font_glyphs[found].left_bearing;
    if (left < 0) left = 0;
    for (y = 0; y < font_glyphs[found].height; ++y) {
      for (x = 0; x < font_glyphs[found].width; ++x) {
        uint8_t p = font_pixels[font_glyphs[found].pixel_offset +
                                (uint32_t)(y * font_glyphs[found].width + x)];
        if (p != 0) picture[font_glyphs[found].vertical_offset + y][left + x] = p;
      }
    }
    if (left + font_glyphs[found].width > width) width = left + font_glyphs[found].width;
    pen += font_glyphs[found].advance;
  }
  printf("%d %d\n", width, FONT_LINE_HEIGHT);
  for (int y = 0; y < FONT_LINE_HEIGHT; ++y) {
    for (int x = 0; x < width; ++x) printf("%d ", picture[y][x]);
    printf("\n");
  }
  return font_palette[0][0];
}
)";

// font.h in dir, compiled as C and C++ with the loop, draws text as xqvtool
// render draws font (the font's metrics and renderOptions) byte for byte.
void ExpectTheCLoopDrawsAsRender(const std::filesystem::path& dir, const std::string& font,
                                 const std::string& text,
                                 const std::vector<std::string>& renderOptions) {
  WriteText(dir / "draw.c", kDrawingLoop);
  const ProcessResult c = RunShell("cc -std=c99 -Wall -Wextra -Werror -o draw draw.c", dir);
  ASSERT_EQ(c.exitCode, 0) << c.err;
  const ProcessResult cxx = RunShell("c++ -Wall -Wextra -Werror -x c++ -o draw-cxx draw.c", dir);
  EXPECT_EQ(cxx.exitCode, 0) << cxx.err;
  const ProcessResult drawn = RunProgram((dir / "draw").string(), {text}, dir);
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  // The renderer takes its argument byte by byte, as --bytes does.
  std::vector<std::string> render = {"render", font, "--bytes", "-o", "text.png"};
  render.insert(render.end(), renderOptions.begin(), renderOptions.end());
  render.insert(render.end(), {"--", text});
  ASSERT_EQ(RunXqvtool(render, dir).exitCode, 0);
  DecodedPng png;
  ASSERT_TRUE(DecodePng(ReadBytes(dir / "text.png"), png));
  std::ostringstream rendered;
  rendered << png.width << ' ' << png.height << '\n';
  for (std::size_t y = 0; y < png.height; ++y) {
    for (std::size_t x = 0; x < png.width; ++x) {
      rendered << int{png.pixels[y * png.width + x]} << ' ';
    }
    rendered << '\n';
  }
  EXPECT_EQ(drawn.out, rendered.str());
}

// A renderer of thirty lines built on the header draws the same indices
// as xqvtool render: each glyph at the pen and its bearing, the pen moved on
// by its advance, the space and the kerning pairs, as the header says them.
TEST_F(ExportTest, CHeaderCompilesAndDrawsAsRenderDoes) {
  if (!HaveProgram("cc") || !HaveProgram("c++")) {
    GTEST_SKIP() << "no C compiler";
  }
  for (const auto& [name, font, text] :
       {std::tuple{"sample", Sample(), std::string("Hello, World 0123!")},
        std::tuple{"colourful", Colourful(), std::string("gA. \xC4g")}}) {
    SCOPED_TRACE(name);
    Font(font);
    ASSERT_EQ(Export(Dir(), {"-o", "font.h", "--spacing=2"}).exitCode, 0);
    ExpectTheCLoopDrawsAsRender(Dir(), "FONT.XQV", text, {"--spacing=2"});
  }
}

// A quote or a line end in the output's name cannot be said between the
// description's quotes: the page is named without them, so that its
// file="..." names the page written, and the face stays on its line.
TEST_F(ExportTest, BmFontDescriptionNamesItsPageWhateverTheOutputsName) {
  Font(Colourful());
  const ProcessResult run = Export(Dir(), {"-o", "a\"b\nc.fnt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "a\"b\\x0ac.fnt and its page a_b_c_0.png: bmfont font of 5 glyphs\n");
  EXPECT_TRUE(std::filesystem::exists(Dir() / "a_b_c_0.png"));
  const std::vector<std::string> lines = Lines(ReadText(Dir() / "a\"b\nc.fnt"));
  ASSERT_GE(lines.size(), 3U);
  EXPECT_TRUE(lines[0].starts_with("info face=\"a'b\\x0ac\" size=")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("common ")) << lines[1];
  EXPECT_EQ(lines[2], "page id=0 file=\"a_b_c_0.png\"");
}

// The page holds each glyph's indices where its char line says, index 0
// transparent, and Pillow opens it as a palette picture.
TEST_F(ExportTest, BmFontPageHoldsTheGlyphsWhereTheDescriptionSays) {
  Font(Colourful());
  const ProcessResult run = Export(Dir(), {"-o", "out.fnt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "out.fnt and its page out_0.png: bmfont font of 5 glyphs\n");
  DecodedPng page;
  ASSERT_TRUE(DecodePng(ReadBytes(Dir() / "out_0.png"), page));
  EXPECT_EQ(page.colourType, PNG_COLOR_TYPE_PALETTE);
  const XqvFont xqv = ReadXqv(Dir() / "FONT.XQV");
  std::size_t chars = 0;
  for (const std::string& line : Lines(ReadText(Dir() / "out.fnt"))) {
    if (!line.starts_with("char id=")) {
      continue;
    }
    unsigned id = 0, x = 0, y = 0, width = 0, height = 0, advance = 0;
    int yoffset = 0;
    // All seven numbers must be read. xoffset=0 is plain text in the pattern, so any other offset
    // stops the scan after five and fails the test.
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "char id=%u x=%u y=%u width=%u height=%u xoffset=0 yoffset=%d "
                          "xadvance=%u",
                          &id, &x, &y, &width, &height, &yoffset, &advance),
              7)
        << line;
    ++chars;
    if (id == ' ') {
      EXPECT_EQ(advance, 3U);  // half the line height of 6, rounded up
      continue;
    }
    const XqvGlyph* glyph = nullptr;
    // There is no break, so the last record of a code is the one kept. For 'A' that is the one 3
    // wide.
    for (const XqvGlyph& candidate : xqv.glyphs) {
      if (candidate.code == id) {
        glyph = &candidate;
      }
    }
    ASSERT_NE(glyph, nullptr) << id;
    EXPECT_EQ(width, glyph->width);
    EXPECT_EQ(yoffset, glyph->verticalOffset);
    // No spacing was asked for, so this is the glyph's width and the default spacing of 1.
    EXPECT_EQ(advance, glyph->width + 1U);
    for (std::size_t gy = 0; gy < height; ++gy) {
      for (std::size_t gx = 0; gx < width; ++gx) {
        // x and y are the glyph's corner on the page. Background pixels are compared as well, so
        // nothing of a neighbour may reach into the box.
        EXPECT_EQ(page.pixels[(y + gy) * page.width + x + gx], glyph->Pixel(gx, gy));
      }
    }
  }
  // Guards against a loop that matched no line: four glyphs and the space.
  EXPECT_EQ(chars, 5U);
  if (HavePillow()) {
    const ProcessResult pillow = RunProgram(kSystemPython,
                                            {"-c",
                                             "from PIL import Image\n"
                                             "im = Image.open('out_0.png')\n"
                                             "print(im.mode, im.info.get('transparency'))\n"},
                                            Dir());
    // P is a picture with a palette, and the 0 is the index that is transparent.
    EXPECT_EQ(pillow.out, "P 0\n") << pillow.err;
  }
}

TEST_F(ExportTest, ACodePageGivesTheCharacters) {
  Font(Colourful());
  ASSERT_EQ(Export(Dir(), {"-o", "out.bdf", "--codepage=CP437"}).exitCode, 0);
  const std::map<char32_t, Glyph> ink = InkByCharacter(ReadBdf(ReadBytes(Dir() / "out.bdf")));
  // Without a code page, code 0xC4 goes out as this character, as the tests above expect. Its
  // absence shows that the page replaced that reading and did not add to it.
  EXPECT_EQ(ink.count(U'\u00C4'), 0U);
  EXPECT_EQ(ink.count(U'\u2500'), 1U);  // CP437's 0xC4, a box line
  EXPECT_EQ(ink.count(U'A'), 1U);
}

// Each format says what it loses, one line each, naming the output.
struct LossCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string err;
};

// The test framework finds this through the namespace of the type, so it must stay in the same one
// as LossCase.
void PrintTo(const LossCase& c, std::ostream* out) {
  *out << c.name;
}

// ExportTest is a plain fixture without a parameter, so the parameter comes in through the second
// base.
class ExportLossTest : public ExportTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(ExportLossTest, SaysWhatTheFormatLoses) {
  Font(Colourful());
  const ProcessResult run = Export(Dir(), GetParam().arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The messages are compared to the last byte, so an added or missing warning fails the case. A
  // loss is no error: the exit code stays 0.
  EXPECT_EQ(run.err, GetParam().err);
}

// Begins at the colon because each case puts the tool and its own output name in front. The one
// record is the first 'A'.
const std::string kShadowed =
    ": 1 glyph records share their code with a later record, which goes out in their place\n";

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportLossTest,
    ::testing::Values(
        LossCase{"Bdf",
                 {"-o", "a.bdf"},
                 "xqvtool: a.bdf" + kShadowed +
                     "xqvtool: a.bdf: the font's 10 ink colours become one: the format has no "
                     "colour\n"},
        LossCase{"BdfInAsciiLeavesOutWhatItLacks",
                 {"-o", "a.bdf", "--codepage=ASCII"},
                 "xqvtool: a.bdf" + kShadowed +
                     "xqvtool: a.bdf: 1 codes have no character in ASCII and are left out: 196\n"
                     "xqvtool: a.bdf: the font's 10 ink colours become one: the format has no "
                     "colour\n"},
        LossCase{"Psf",
                 {"-o", "a.psf"},
                 "xqvtool: a.psf" + kShadowed +
                     "xqvtool: a.psf: the font's 10 ink colours become one: the format has no "
                     "colour\n"
                     "xqvtool: a.psf: every glyph goes in a cell of 4 x 6: the glyphs' own "
                     "widths, the spacing and the space width are lost\n"},
        LossCase{"YaffInAsciiKeepsTheCode",
                 {"-o", "a.yaff", "--codepage=ASCII"},
                 "xqvtool: a.yaff" + kShadowed +
                     "xqvtool: a.yaff: 1 codes have no character in ASCII and go out under "
                     "their code alone: 196\n"},
        LossCase{"BmFont", {"-o", "a.fnt"}, "xqvtool: a.fnt" + kShadowed},
        LossCase{"C", {"-o", "a.h"}, "xqvtool: a.h" + kShadowed},
        LossCase{"Otb",
                 {"-o", "a.otb"},
                 "xqvtool: a.otb" + kShadowed +
                     "xqvtool: a.otb: the font's 10 ink colours become one: the format has no "
                     "colour\n"},
        LossCase{"ColrInAsciiLeavesOutWhatItLacks",
                 {"-o", "a.ttf", "--codepage=ASCII"},
                 "xqvtool: a.ttf" + kShadowed +
                     "xqvtool: a.ttf: 1 codes have no character in ASCII and are left out: 196\n"},
        LossCase{"Cbdt", {"-o", "a.ttf", "--format=cbdt"}, "xqvtool: a.ttf" + kShadowed}),
    [](const auto& p) { return std::string(p.param.name); });

// In these cases exitCode is 2 when the options are at fault and 1 when the font or the output
// file is. An empty err means that some message must appear, whatever its words.
struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  std::string err;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class ExportRefusalTest : public ExportTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ExportRefusalTest, StopsAndWritesNothing) {
  XqvBuilder wide;
  wide.Add(SolidGlyph('W', 0, 33, 2));
  // A width of 33 is one more than the PSF limit of 32. name is a char pointer, so one side is
  // made a std::string to compare the text and not the addresses.
  Font(GetParam().name == std::string("PsfOver32Columns") ? wide.Bytes() : Colourful());
  // Taken after the font is written, so an equal listing at the end means the run added no file.
  const auto before = Listing(Dir());
  const ProcessResult run = Export(Dir(), GetParam().arguments);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_EQ(run.out, "");
  if (GetParam().err.empty()) {
    EXPECT_NE(run.err, "");
  } else {
    EXPECT_EQ(run.err, GetParam().err);
  }
  EXPECT_EQ(Listing(Dir()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportRefusalTest,
    ::testing::Values(
        RefusalCase{"NoFormatByTheName",
                    {"-o", "out.txt"},
                    2,
                    "xqvtool: cannot tell the format of out.txt by its extension: give "
                    "--format=bdf, psf, yaff, bmfont, c, otb, colr or cbdt\n"},
        RefusalCase{"UnknownFormat", {"-o", "out.bdf", "--format=ttf"}, 2, ""},
        RefusalCase{"UnknownCodePage", {"-o", "out.bdf", "--codepage=NO-SUCH-PAGE"}, 2, ""},
        RefusalCase{"PsfOver32Columns",
                    {"-o", "out.psf"},
                    1,
                    "xqvtool: no PSF font: the glyph of code 87 is 33 columns wide, over the 32 "
                    "a console cell takes\n"},
        RefusalCase{"OverTheFont",
                    {"-o", "FONT.XQV", "--format=c"},
                    1,
                    "xqvtool: -o FONT.XQV would overwrite the font FONT.XQV\n"},
        RefusalCase{"BaselineOutOfRange", {"-o", "out.bdf", "--baseline=256"}, 2, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The BMFont page is an output too: it may not land on the font, nor may
// an empty font give files of nothing.
TEST(ExportOutputsTest, ThePageAndAnEmptyFontAreRefused) {
  const ScratchDirectory dir;
  // The file holds a font despite its name, which is the one the page of big.fnt would get. The
  // output named by -o does not clash, only the page derived from it does.
  WriteBytes(dir.Path() / "big_0.png", Colourful());
  // A builder with no glyph still gives a complete header and palette with a count of 0, so the
  // refusal is about the missing glyphs and not about a broken file.
  WriteBytes(dir.Path() / "EMPTY.XQV", XqvBuilder().Bytes());
  const auto before = Listing(dir.Path());
  const ProcessResult page = RunXqvtool({"export", "big_0.png", "-o", "big.fnt"}, dir.Path());
  EXPECT_EQ(page.exitCode, 1);
  EXPECT_EQ(page.err, "xqvtool: the page big_0.png would overwrite the font big_0.png\n");
  const ProcessResult empty = RunXqvtool({"export", "EMPTY.XQV", "-o", "e.bdf"}, dir.Path());
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.err, "xqvtool: no export: EMPTY.XQV has no glyph\n");
  EXPECT_EQ(Listing(dir.Path()), before);
}

TEST_F(ExportTest, TheFormatNamedWinsOverTheExtension) {
  Font(Colourful());
  // The extension .txt alone is refused above, so the run can succeed only by the option.
  const ProcessResult run = Export(Dir(), {"-o", "out.txt", "--format=bdf"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "out.txt: bdf font of 5 glyphs\n");
  EXPECT_TRUE(ReadText(Dir() / "out.txt").starts_with("STARTFONT 2.1\n"));
}

TEST_F(ExportTest, MetricsGoIntoTheBdf) {
  Font(Sample());
  ASSERT_EQ(Export(Dir(), {"-o", "default.bdf"}).exitCode, 0);
  const std::string plain = ReadText(Dir() / "default.bdf");
  // Ascent and descent add up to the line height: 12 + 3 = 15 here, and 14 + 1 with the baseline
  // moved below.
  EXPECT_NE(plain.find("FONT_ASCENT 12\nFONT_DESCENT 3\n"), std::string::npos);
  // The space is half the line height of 15, rounded; '0' is 6 wide.
  EXPECT_NE(plain.find("ENCODING 32\nSWIDTH 533 0\nDWIDTH 8 0\n"), std::string::npos);
  // DWIDTH is the width 6 plus the spacing 1. SWIDTH is that in thousandths of the line height,
  // rounded down: 7 * 1000 / 15 = 466. The space follows the same rule, 8 * 1000 / 15 = 533.
  EXPECT_NE(plain.find("ENCODING 48\nSWIDTH 466 0\nDWIDTH 7 0\nBBX 6 10 0 0\n"), std::string::npos);
  ASSERT_EQ(
      Export(Dir(), {"-o", "set.bdf", "--baseline=14", "--spacing=3", "--space-width=2"}).exitCode,
      0);
  const std::string set = ReadText(Dir() / "set.bdf");
  EXPECT_NE(set.find("FONT_ASCENT 14\nFONT_DESCENT 1\n"), std::string::npos);
  EXPECT_NE(set.find("ENCODING 32\nSWIDTH 133 0\nDWIDTH 2 0\n"), std::string::npos);
  // With a spacing of 3 the advance is 9, and 9 * 1000 / 15 = 600. The baseline moved down by 2,
  // from 12 to 14, so the unmoved glyph now stands 2 above it and the last number of BBX goes from
  // 0 to 2.
  EXPECT_NE(set.find("ENCODING 48\nSWIDTH 600 0\nDWIDTH 9 0\nBBX 6 10 0 2\n"), std::string::npos);
}

}  // namespace
}  // namespace torlin::testing

namespace torlin::testing {
namespace {

// Three glyphs of one width: with the space as wide as their advance, a font
// of one cell of 6 x 5.
Bytes OneWidth() {
  return XqvBuilder()
      .Add({'A', 1, {"11111", "1...1", "11111", "1...1"}})
      .Add({'B', 0, {"1111.", "1...1", "1111.", "1...1", "1111."}})
      .Add({'C', 2, {"11111", "1....", "11111"}})
      .Bytes();
}

// bdf2psf, the console's converter, takes a BDF of one cell: SPACING "C" and
// AVERAGE_WIDTH ten times the cell (a proportional one it refuses, "the width
// is not integer number"), and puts each glyph where the cell has it.
TEST_F(ExportTest, BdfOfOneCellIsConvertedByBdf2psf) {
  if (!HaveProgram("bdf2psf") || !std::filesystem::exists("/usr/share/bdf2psf/ascii.set")) {
    GTEST_SKIP() << "bdf2psf (package bdf2psf) is missing";
  }
  Font(OneWidth());
  ASSERT_EQ(Export(Dir(), {"-o", "cell.bdf", "--space-width=6"}).exitCode, 0);
  const std::string bdf = ReadText(Dir() / "cell.bdf");
  EXPECT_NE(bdf.find("SPACING \"C\"\nAVERAGE_WIDTH 60\n"), std::string::npos) << bdf;
  const ProcessResult converted = RunShell(
      "bdf2psf --fb cell.bdf /usr/share/bdf2psf/standard.equivalents "
      "/usr/share/bdf2psf/ascii.set 256 cell.psf",
      Dir());
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  const BitmapFont psf = ReadPsf(ReadBytes(Dir() / "cell.psf"));
  ASSERT_FALSE(psf.glyphs.empty());
  EXPECT_EQ(psf.glyphs[0].width, 6U);
  EXPECT_EQ(psf.lineHeight, 5U);
  const auto cell = [&](char32_t character) {
    std::vector<std::string> rows;
    for (const FontGlyph& glyph : psf.glyphs) {
      if (glyph.character == character) {
        for (std::size_t y = 0; y < glyph.height; ++y) {
          std::string row;
          for (std::size_t x = 0; x < glyph.width; ++x) {
            row += glyph.Pixel(x, y) != 0 ? '1' : '.';
          }
          rows.push_back(row);
        }
        break;
      }
    }
    return rows;
  };
  EXPECT_EQ(cell('A'),
            (std::vector<std::string>{"......", "11111.", "1...1.", "11111.", "1...1."}));
  EXPECT_EQ(cell('C'),
            (std::vector<std::string>{"......", "......", "11111.", "1.....", "11111."}));
  // A proportional font stays "P", which bdf2psf does not take.
  ASSERT_EQ(Export(Dir(), {"-o", "plain.bdf"}).exitCode, 0);
  EXPECT_NE(ReadText(Dir() / "plain.bdf").find("SPACING \"P\"\n"), std::string::npos);
}

}  // namespace
}  // namespace torlin::testing

namespace torlin::testing {
namespace {

// The sample's picture and code list, beside where its font will be.
void SampleSource(const std::filesystem::path& dir) {
  std::filesystem::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir / "FONT.GIF");
  std::filesystem::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT", dir / "FONT.TTT");
}

// The lines of a text file after its first: the comment that names who wrote it.
std::string AfterFirstLine(const std::string& text) {
  return text.substr(text.find('\n') + 1);
}

// Lines of one program's own said as the other's: "xqvtool: a.bdf: ..." as
// "torlin: a.bdf: ...".
std::string AsTorlinLines(const std::string& lines) {
  std::string said;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    said += "torlin: " + line.substr(line.find(": ") + 2) + "\n";
  }
  return said;
}

// torlin --export writes, from the capture, what xqvtool export writes from
// the font and the picture and code list beside it: one metrics, one export,
// every format, and says what each format loses in the lines xqvtool export
// says; the font itself is the sample's, byte for byte.
TEST(TorlinExportTest, WritesWhatXqvtoolExportWrites) {
  const ScratchDirectory dir;
  SampleSource(dir.Path());
  const ProcessResult run =
      RunTorlin({"--export=t.bdf", "--export=t.psf", "--export=t.yaff", "--export=t.fnt",
                 "--export=t.h", "--export=bdf:plain", "FONT"},
                dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir.Path() / "FONT.XQV"), Sample());
  std::string losses;
  // "plain" is bdf:plain, a name with no extension.
  for (const char* extension : {"bdf", "psf", "yaff", "fnt", "h", "plain"}) {
    SCOPED_TRACE(extension);
    const bool plain = std::string_view(extension) == "plain";
    const std::string name = plain ? std::string(extension) : std::string("t.") + extension;
    std::filesystem::rename(dir.Path() / name, dir.Path() / ("torlin." + std::string(extension)));
    std::vector<std::string> arguments = {"export", "FONT.XQV", "-o", name};
    if (plain) {
      arguments.emplace_back("--format=bdf");
    }
    const ProcessResult exported = RunXqvtool(arguments, dir.Path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const std::string metricsLine = "xqvtool: metrics from FONT.GIF and FONT.TTT\n";
    ASSERT_TRUE(exported.err.starts_with(metricsLine)) << exported.err;
    losses += AsTorlinLines(exported.err.substr(metricsLine.size()));
    const std::string ours = ReadText(dir.Path() / ("torlin." + std::string(extension)));
    const std::string theirs = ReadText(dir.Path() / name);
    if (std::string_view(extension) == "yaff" || std::string_view(extension) == "h") {
      EXPECT_NE(ours.find("written by torlin from FONT.GIF and FONT.TTT"), std::string::npos);
      EXPECT_EQ(AfterFirstLine(ours), AfterFirstLine(theirs));
    } else {
      EXPECT_EQ(ours, theirs);
    }
  }
  EXPECT_EQ(ReadText(dir.Path() / "t_0.png").size() > 0, true) << "the BMFont's page";
  EXPECT_TRUE(ReadText(dir.Path() / "torlin.plain").starts_with("STARTFONT 2.1\n"));
  EXPECT_NE(losses.find("torlin: t.psf: every glyph goes in a cell of"), std::string::npos)
      << losses;
  EXPECT_EQ(run.err, losses);
}

// And from the kerned picture through torlin --export=font.h: the loop
// over the header draws the line xqvtool render draws by the metrics beside
// the font.
TEST(TorlinExportTest, AKernedPicturesCHeaderDrawsAsRenderDraws) {
  if (!HaveProgram("cc") || !HaveProgram("c++")) {
    GTEST_SKIP() << "no C compiler";
  }
  const ScratchDirectory dir;
  ASSERT_EQ(ConvertKernedSample(dir.Path()).exitCode, 0);
  const ProcessResult run = RunTorlin({"--export=font.h", "F"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectTheCLoopDrawsAsRender(dir.Path(), "F.XQV", kKernedText, {});
}

// The README's way to a desktop's fonts, followed under a home of its own:
// the .otb in ~/.local/share/fonts, fc-cache, and the acceptfont of the
// README's fonts.conf, verbatim, for a system whose fontconfig rejects
// bitmap fonts (Debian's 70-no-bitmaps.conf); then fontconfig gives the font
// for its family at the line height.
TEST(TorlinExportTest, TheReadmesFontconfigWayFindsTheOtb) {
  if (!HaveProgram("fc-cache") || !HaveProgram("fc-match")) {
    GTEST_SKIP() << "fc-cache (package fontconfig) is missing";
  }
  const ScratchDirectory dir;
  ASSERT_EQ(ConvertKernedSample(dir.Path()).exitCode, 0);
  const std::filesystem::path home = dir.Path() / "home";
  std::filesystem::create_directories(home / ".local/share/fonts");
  std::filesystem::create_directories(home / ".config/fontconfig");
  const ProcessResult run =
      RunTorlin({"--export=" + (home / ".local/share/fonts/FONT.otb").string(), "F"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string environment =
      "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME "
      "-u FONTCONFIG_FILE -u FONTCONFIG_PATH HOME=" +
      home.string() + " ";
  const std::string match =
      environment + "fc-cache && " + environment +
      "fc-match --format='%{file}\\n' 'FONT:pixelsize=" + std::to_string(kKernedLineHeight) + "'";
  const std::string ours = (home / ".local/share/fonts/FONT.otb").string() + "\n";
  if (std::filesystem::exists("/etc/fonts/conf.d/70-no-bitmaps.conf")) {
    const ProcessResult rejected = RunShell(match, dir.Path());
    EXPECT_NE(rejected.out, ours) << "the bitmap font is found without the acceptfont";
  }
  // The README's fonts.conf, its lines unindented.
  const std::string readme = ReadText(SourceRoot() / "README.md");
  const std::size_t start = readme.find("```xml\n", readme.find("To use an OpenType font"));
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = readme.find("```", start + 7);
  std::string conf;
  std::istringstream lines(readme.substr(start + 7, end - start - 7));
  for (std::string line; std::getline(lines, line);) {
    conf += line.substr(std::min(line.find_first_not_of(' '), line.size())) + "\n";
  }
  WriteText(home / ".config/fontconfig/fonts.conf", conf);
  const ProcessResult accepted = RunShell(match, dir.Path());
  ASSERT_EQ(accepted.exitCode, 0) << accepted.err;
  EXPECT_EQ(accepted.out, ours) << conf;
}

// Metrics are taken from the picture and code list only when their capture
// gives the font's glyphs; named ones are looked at in their place.
TEST(ExportMetricsSourceTest, ThePairMustGiveTheFontsGlyphs) {
  const ScratchDirectory dir;
  SampleSource(dir.Path());
  WriteBytes(dir.Path() / "FONT.XQV", Sample());
  WriteBytes(dir.Path() / "OTHER.XQV", Colourful());
  const ProcessResult other = RunXqvtool(
      {"export", "OTHER.XQV", "-o", "o.bdf", "--codes", "FONT.TTT", "--picture=FONT.GIF"},
      dir.Path());
  EXPECT_EQ(other.exitCode, 0);
  EXPECT_EQ(other.err.substr(0, other.err.find('\n') + 1),
            "xqvtool: FONT.GIF and FONT.TTT do not give the glyphs of OTHER.XQV: the metrics are "
            "the defaults\n");
  // Nothing beside it: the defaults, nothing said.
  std::filesystem::rename(dir.Path() / "FONT.GIF", dir.Path() / "KEPT.GIF");
  const ProcessResult alone = RunXqvtool({"export", "FONT.XQV", "-o", "a.bdf"}, dir.Path());
  EXPECT_EQ(alone.exitCode, 0);
  EXPECT_EQ(alone.err.find("metrics"), std::string::npos) << alone.err;
  const ProcessResult named =
      RunXqvtool({"export", "FONT.XQV", "-o", "n.bdf", "--picture=KEPT.GIF"}, dir.Path());
  EXPECT_TRUE(named.err.starts_with("xqvtool: metrics from KEPT.GIF and FONT.TTT\n")) << named.err;
  // The pair is an input: an export over it is refused.
  const ProcessResult over = RunXqvtool(
      {"export", "FONT.XQV", "-o", "KEPT.GIF", "--format=bdf", "--picture=KEPT.GIF"}, dir.Path());
  EXPECT_EQ(over.exitCode, 1);
  EXPECT_EQ(over.err, "xqvtool: -o KEPT.GIF would overwrite the picture KEPT.GIF\n");
}

}  // namespace
}  // namespace torlin::testing

namespace torlin::testing {
namespace {

// Two pictures' fonts as one: each font's codes through its own code page,
// the first font's glyph where both give a character.
TEST_F(ExportTest, SeveralFontsGoOutAsOne) {
  Font(XqvBuilder().Add({'A', 0, {"1.", ".1"}}).Add({'B', 0, {"11", "11"}}).Bytes());
  WriteBytes(Dir() / "CYR.XQV",
             XqvBuilder().Add({0xC1, 0, {"2", "2"}}).Add({'B', 0, {"2.", "22"}}).Bytes());
  const ProcessResult run =
      Export(Dir(), {"CYR.XQV", "-o", "one.bdf", "--codepage=ISO-8859-1", "--codepage=KOI8-R"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "one.bdf: bdf font of 4 glyphs\n");
  EXPECT_NE(run.err.find("xqvtool: one.bdf: 1 characters are in more than one of the fonts: each "
                         "goes out as the first font has it\n"),
            std::string::npos)
      << run.err;
  const std::map<char32_t, Glyph> ink = InkByCharacter(ReadBdf(ReadBytes(Dir() / "one.bdf")));
  ASSERT_EQ(ink.count(U'\u0430'), 1U);  // KOI8-R's 0xC1
  EXPECT_EQ(ink.at(U'\u0430').rows, (std::vector<std::string>{"#", "#"}));
  EXPECT_EQ(ink.at(U'B').rows, (std::vector<std::string>{"##", "##"}));
  EXPECT_EQ(ink.count(U'A'), 1U);
  EXPECT_EQ(ink.count(U' '), 1U);
}

struct SeveralRefusal {
  const char* name;
  std::vector<std::string> arguments;  // after "export FONT.XQV OTHER.XQV"
  int exitCode;
  std::string err;
};

void PrintTo(const SeveralRefusal& c, std::ostream* out) {
  *out << c.name;
}

class SeveralFontsRefusalTest : public ExportTest,
                                public ::testing::WithParamInterface<SeveralRefusal> {};

TEST_P(SeveralFontsRefusalTest, StopsAndWritesNothing) {
  Font(XqvBuilder().Add({'A', 0, {"1", "1"}}).Bytes());
  WriteBytes(Dir() / "OTHER.XQV", XqvBuilder().Add({'B', 0, {"1", "1"}}).Bytes());
  WriteBytes(Dir() / "TALL.XQV", XqvBuilder().Add({'C', 0, {"1", "1", "1"}}).Bytes());
  const auto before = Listing(Dir());
  const ProcessResult run = Export(Dir(), GetParam().arguments);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_EQ(run.err, GetParam().err);
  EXPECT_EQ(Listing(Dir()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeveralFontsRefusalTest,
    ::testing::Values(
        SeveralRefusal{"FormatKeyedByCode",
                       {"OTHER.XQV", "-o", "one.psf"},
                       1,
                       "xqvtool: no export: psf keys its glyphs by code, and several fonts go as "
                       "one only into a format keyed by character: bdf, bmfont, otb, colr or "
                       "cbdt\n"},
        SeveralRefusal{"OtherLineHeight",
                       {"TALL.XQV", "-o", "one.otb"},
                       1,
                       "xqvtool: FONT.XQV has a line height of 2 and TALL.XQV one of 3: fonts "
                       "written as one share their line height\n"},
        SeveralRefusal{"MoreCodePagesThanFonts",
                       {"OTHER.XQV", "-o", "one.bdf", "--codepage=CP437", "--codepage=CP850",
                        "--codepage=CP852"},
                       2,
                       "xqvtool: 3 --codepage for 2 fonts: each --codepage goes with one font, in "
                       "turn\n"},
        SeveralRefusal{"OneFontsSources",
                       {"OTHER.XQV", "-o", "one.bdf", "--codes=X.TTT"},
                       2,
                       "xqvtool: --codes and --picture name one font's files: fonts written as "
                       "one take their metrics from the files beside each\n"},
        SeveralRefusal{"OutputOverALaterFont",
                       {"OTHER.XQV", "-o", "OTHER.XQV", "--format=bdf"},
                       1,
                       "xqvtool: -o OTHER.XQV would overwrite the font OTHER.XQV\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace torlin::testing
