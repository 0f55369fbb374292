// The writers on small fonts: the PSF2 header and cells byte for byte, the
// BMFont page packing, the C names, and each text format read back whole.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fontformats/bdf.h"
#include "fontformats/bmfont.h"
#include "fontformats/c_header.h"
#include "fontformats/font_fixtures.h"
#include "fontformats/font_formats.h"
#include "fontformats/psf.h"
#include "fontformats/yaff.h"

namespace torlin {
namespace {

using testing::Glyph;
using testing::SmallFont;

// A proportional font's cell is its widest glyph and a column more, so no
// two glyphs touch on the console.
TEST(PsfWriterTest, CellsByCodeAtTheGlyphsPlaces) {
  const std::vector<std::uint8_t> psf = WritePsf2(SmallFont());
  const std::vector<std::uint8_t> header = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0,
                                            0,    1,    0,    0,    0, 0, 1, 0, 0,  4, 0,
                                            0,    0,    4,    0,    0, 0, 4, 0, 0,  0};
  ASSERT_GE(psf.size(), 32U + 256 * 4);
  EXPECT_EQ(std::vector<std::uint8_t>(psf.begin(), psf.begin() + 32), header);
  const auto cell = [&](std::size_t code) {
    return std::vector<std::uint8_t>(psf.begin() + 32 + static_cast<std::ptrdiff_t>(code * 4),
                                     psf.begin() + 32 + static_cast<std::ptrdiff_t>(code * 4 + 4));
  };
  EXPECT_EQ(cell('A'), (std::vector<std::uint8_t>{0x00, 0xA0, 0xE0, 0x00}));
  EXPECT_EQ(cell('j'), (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x80}));
  EXPECT_EQ(cell(' '), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  // The table: 'A', 'j' and ' ' name their slots, every other slot is empty.
  const std::size_t table = 32 + 256 * 4;
  EXPECT_EQ(psf.size(), table + 256 + 3);
  EXPECT_EQ(psf[table + ' '], ' ');
  EXPECT_EQ(psf[table + ' ' + 1], 0xFF);
  EXPECT_EQ(ReadPsf(psf).glyphs.size(), 3U);
}

TEST(BdfWriterTest, ReadsBackAsWritten) {
  const BitmapFont font = ReadBdf([] {
    const std::string text = WriteBdf(SmallFont(), "Small-One");
    // Hyphens separate the fields of this name, so the one in "Small-One" has to become a space.
    // The 30 equals the mean advance in tenths of a pixel: (4 + 2 + 3) / 3 = 3.
    EXPECT_NE(text.find("FONT -xqvtool-Small One-Medium-R-Normal--4-40-72-72-P-30-ISO10646-1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("FONTBOUNDINGBOX 3 3 0 -1\n"), std::string::npos) << text;
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }());
  ASSERT_EQ(font.glyphs.size(), 3U);
  EXPECT_EQ(font.baseline, 3);
  const BitmapFont small = SmallFont();
  for (std::size_t i = 0; i < 3; ++i) {
    const FontGlyph& written = small.glyphs[i];
    // A glyph without rows does not keep its top: the space goes in with 0 and comes back at the
    // baseline, 3.
    EXPECT_EQ(font.glyphs[i].top, written.height == 0 ? font.baseline : written.top) << i;
    EXPECT_EQ(font.glyphs[i].advance, written.advance) << i;
    // BDF holds one bit a pixel, so colours 1 and 2 both return as 1.
    std::vector<std::uint8_t> ink = written.pixels;
    for (std::uint8_t& pixel : ink) {
      pixel = pixel != 0 ? 1 : 0;
    }
    EXPECT_EQ(font.glyphs[i].pixels, ink) << i;
  }
}

// FreeType and fontconfig read the properties, not the XLFD name: each of
// the name's fields is there as a property of the same value, the charset
// among them, and STARTPROPERTIES counts them all.
TEST(BdfWriterTest, PropertiesAgreeWithTheNameAndAreCounted) {
  const std::string text = WriteBdf(SmallFont(), "Small-One");
  const std::size_t start = text.find("STARTPROPERTIES ");
  const std::size_t end = text.find("ENDPROPERTIES\n");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::istringstream lines(text.substr(start, end - start));
  std::string line;
  std::getline(lines, line);
  const std::size_t count = std::stoul(line.substr(line.find(' ') + 1));
  std::map<std::string, std::string> properties;
  while (std::getline(lines, line)) {
    const std::size_t space = line.find(' ');
    properties[line.substr(0, space)] = line.substr(space + 1);
  }
  EXPECT_EQ(properties.size(), count);
  const std::map<std::string, std::string> expected = {
      {"FOUNDRY", "\"xqvtool\""},
      {"FAMILY_NAME", "\"Small One\""},
      {"WEIGHT_NAME", "\"Medium\""},
      {"SLANT", "\"R\""},
      {"SETWIDTH_NAME", "\"Normal\""},
      {"ADD_STYLE_NAME", "\"\""},
      {"PIXEL_SIZE", "4"},
      {"POINT_SIZE", "40"},
      {"RESOLUTION_X", "72"},
      {"RESOLUTION_Y", "72"},
      {"SPACING", "\"P\""},
      {"AVERAGE_WIDTH", "30"},
      {"CHARSET_REGISTRY", "\"ISO10646\""},
      {"CHARSET_ENCODING", "\"1\""},
      {"FONT_ASCENT", "3"},
      {"FONT_DESCENT", "1"},
  };
  EXPECT_EQ(properties, expected);
  EXPECT_NE(text.find("FONT -xqvtool-Small One-Medium-R-Normal--4-40-72-72-P-30-ISO10646-1\n"),
            std::string::npos);
}

TEST(YaffWriterTest, ReadsBackWithItsColours) {
  BitmapFont full = SmallFont();
  full.glyphs[0].pixels[0] = 255;  // "@@", as no ink is ".."
  const std::string text = WriteYaff(full, "small", "a test");
  // As the format description spells them: the palette in decimal rows,
  // pixels ".." for none, "@@" for the last index, two hex digits between.
  EXPECT_NE(text.find("levels: 256\nrgb-table:\n    0 0 0\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("    000000\n"), std::string::npos);
  EXPECT_NE(text.find("\n    @@..02\n    020102\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    255 0 0\n    0 85 0\n"), std::string::npos) << text;
  const BitmapFont font = ReadYaff(std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(font.glyphs[0].pixels, full.glyphs[0].pixels);
  EXPECT_EQ(font.palette, SmallFont().palette);
  EXPECT_EQ(font.baseline, 3);
  ASSERT_EQ(font.glyphs.size(), 3U);
  const BitmapFont& small = full;
  for (std::size_t i = 0; i < 3; ++i) {
    const FontGlyph& written = small.glyphs[i];
    EXPECT_EQ(font.glyphs[i].code, written.code);
    EXPECT_EQ(font.glyphs[i].character, written.character);
    EXPECT_EQ(font.glyphs[i].pixels, written.pixels);
    EXPECT_EQ(font.glyphs[i].advance, written.advance);
    if (written.height > 0) {
      EXPECT_EQ(font.glyphs[i].top, written.top);
    }
  }
}

TEST(BmFontWriterTest, GlyphsArePackedApartOnOnePage) {
  BitmapFont font = SmallFont();
  for (int i = 0; i < 100; ++i) {
    // Codes 128 to 227 fit in a byte and repeat none of the three codes already there.
    font.glyphs.push_back(Glyph(static_cast<std::uint8_t>(128 + i), 0, {"111", "1.1"}, 4));
  }
  const BmFont bmfont = WriteBmFont(font, "small", "small_0.png");
  EXPECT_EQ(bmfont.page.width, 256U);
  EXPECT_NE(bmfont.description.find("chars count=103\n"), std::string::npos);
  EXPECT_NE(bmfont.description.find("char id=65 x=0 y=0 width=3 height=2 xoffset=0 yoffset=1 "
                                    "xadvance=4 page=0 chnl=15\n"),
            std::string::npos)
      << bmfont.description;
  // After 'A', 'j' and the space (7 columns), 3 + 1 columns a glyph: 62
  // more on the first shelf of 3 lines, the rest on the second.
  EXPECT_NE(bmfont.description.find("char id=128 x=7 y=0 "), std::string::npos);
  // Glyph 189 is the 62nd: 7 + 61 * 4 = 251. The next would start at 255 and end beyond column
  // 256.
  EXPECT_NE(bmfont.description.find("char id=189 x=251 y=0 "), std::string::npos);
  EXPECT_NE(bmfont.description.find("char id=190 x=0 y=3 "), std::string::npos);
  EXPECT_EQ(bmfont.page.height, 6U);
}

TEST(CHeaderWriterTest, NamesAreCNames) {
  for (const auto& [file, name] :
       std::vector<std::pair<std::string, std::string>>{{"Font", "font"},
                                                        {"my-font.v2", "my_font_v2"},
                                                        {"8x16", "font_8x16"},
                                                        {"", "font"},
                                                        {"\u00E9t\u00E9", "t"},
                                                        {"_A", "a"},
                                                        {"__x", "x"},
                                                        {"a--b..c_", "a_b_c"},
                                                        {"-", "font"}}) {
    EXPECT_EQ(CIdentifier(file), name) << file;
  }
  const std::string header = WriteCHeader(SmallFont(), {}, "small", "a */ test", 1, 3);
  EXPECT_NE(header.find("/* a ?/ test\n"), std::string::npos);
  EXPECT_NE(header.find("#define SMALL_GLYPH_COUNT 3\n"), std::string::npos);
  EXPECT_NE(
      header.find(
          "  {65, 1, 3, 2, 0, 0, 4},\n  {106, 2, 1, 2, 6, 0, 2},\n  {32, 0, 0, 0, 8, 0, 3},\n"),
      std::string::npos)
      << header;
}

}  // namespace
}  // namespace torlin

namespace torlin {
namespace {

// What a writer puts down of a glyph's place, its reader takes back: the
// bearing into left, the advance, the top; BDF and yaff alike.
TEST(MetricsRoundTripTest, BearingsAndAdvancesComeBack) {
  BitmapFont font = testing::SmallFont();
  font.glyphs[0].left = 2;
  font.glyphs[0].advance = 7;
  font.glyphs[1].left = 1;
  font.glyphs[1].advance = 3;
  for (const char* name : {"bdf", "yaff"}) {
    SCOPED_TRACE(name);
    const FontFormat* format = FontFormatNamed(name);
    ASSERT_NE(format, nullptr);
    const WrittenFont written = format->write(
        font, {.output = "f", .face = "f", .comment = "", .spacing = 1, .spaceWidth = 3});
    const BitmapFont back = format->read(written.files[0].bytes);
    ASSERT_EQ(back.glyphs.size(), font.glyphs.size());
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
      EXPECT_EQ(back.glyphs[i].left, font.glyphs[i].left) << i;
      EXPECT_EQ(back.glyphs[i].advance, font.glyphs[i].advance) << i;
      if (font.glyphs[i].height > 0) {
        EXPECT_EQ(back.glyphs[i].top - back.baseline, font.glyphs[i].top - font.baseline) << i;
      }
    }
  }
}

}  // namespace
}  // namespace torlin
