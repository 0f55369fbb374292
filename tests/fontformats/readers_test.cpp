// The BDF, PSF and yaff readers and gunzip: what good files give, a table of
// broken files each with the line or byte where it goes wrong, and every cut
// and every changed byte of the small good files, which must end cleanly.
#include <gtest/gtest.h>

#include <zlib.h>
#include <array>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "common/stop.h"
#include "fontformats/bdf.h"
#include "fontformats/font_fixtures.h"
#include "fontformats/gzip.h"
#include "fontformats/psf.h"
#include "fontformats/yaff.h"

namespace torlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::kSmallBdf;
using testing::kSmallYaff;
using testing::SmallPsf1;
using testing::SmallPsf2;

Bytes AsBytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Changes the first occurrence alone, so in the small BDF a replaced "ENDCHAR" or "A0" is the one
// in glyph 'A'. A text that is not found fails the test, since otherwise the unbroken file would
// be read as if it were the broken one.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

Bytes Gzipped(const Bytes& bytes) {
  z_stream stream{};
  // Window bits of 15 are zlib's largest window; adding 16 makes deflate write a gzip header and
  // trailer instead of zlib's own.
  constexpr int kGzipBits = 15 + 16;
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipBits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound needs the stream already set up. The buffer has to hold the whole result, because
  // deflate is called once with Z_FINISH and nothing here would drain a full buffer and go on.
  Bytes out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
  // zlib's next_in is a pointer to non-const bytes in its default build, though deflate does not
  // write through it.
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // The buffer was sized for the worst case; total_out is what was really written, and bytes left
  // after the trailer would not belong to the stream.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The glyph's pixels as text rows: '.' for 0, else the index's digit.
std::vector<std::string> Rows(const FontGlyph& glyph) {
  std::vector<std::string> rows;
  for (std::size_t y = 0; y < glyph.height; ++y) {
    std::string row;
    for (std::size_t x = 0; x < glyph.width; ++x) {
      // One digit a pixel, so this is readable for indices up to 9; the fonts printed here use 0
      // to 2.
      row += glyph.Pixel(x, y) == 0 ? '.' : static_cast<char>('0' + glyph.Pixel(x, y));
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(BdfReaderTest, GlyphsStandOnTheAscentLine) {
  const BitmapFont font = ReadBdf(AsBytes(kSmallBdf));
  EXPECT_EQ(font.baseline, 6);
  ASSERT_EQ(font.glyphs.size(), 3U);
  EXPECT_EQ(font.glyphs[0].character, U'A');
  EXPECT_EQ(font.glyphs[0].top, 3);  // 6 - (0 + 3)
  EXPECT_EQ(font.glyphs[0].advance, 5U);
  // The leftmost pixel is the highest bit and the rest of the byte is padding: 0x40 is 010 in its
  // top three bits, 0xA0 is 101 and 0xE0 is 111.
  EXPECT_EQ(Rows(font.glyphs[0]), (std::vector<std::string>{".1.", "1.1", "111"}));
  EXPECT_EQ(font.glyphs[1].top, 4);  // 6 - (-2 + 4)
  EXPECT_EQ(Rows(font.glyphs[1]), (std::vector<std::string>{"11", ".1", "11", "1."}));
  EXPECT_EQ(font.glyphs[2].width, 0U);
  // The ascent of 6 and the descent of 2 together, which is also the height of the font's bounding
  // box.
  EXPECT_EQ(font.lineHeight, 8U);
}

TEST(BdfReaderTest, CarriageReturnsAndUnencodedGlyphsAreTaken) {
  std::string dos;
  // Each line now ends in "\r\n". A carriage return left on a line would end up in its last number
  // or bitmap row.
  for (const char c : Replaced(kSmallBdf, "ENCODING 103", "ENCODING -1")) {
    dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  const BitmapFont font = ReadBdf(AsBytes(dos));
  ASSERT_EQ(font.glyphs.size(), 2U);  // the unencoded 'g' passed over
  EXPECT_EQ(font.glyphs[1].character, U' ');
}

// A font of another character set gives codes, which no code page changes.
TEST(BdfReaderTest, AnotherCharacterSetGivesCodes) {
  // The registry is taken with or without its quotes. STARTPROPERTIES still says 2 though a third
  // property is added, and the reader must take that too.
  for (const char* registry : {"ISO8859", "\"KOI8\""}) {
    const BitmapFont font = ReadBdf(
        AsBytes(Replaced(Replaced(kSmallBdf, "ENDPROPERTIES",
                                  std::string("CHARSET_REGISTRY ") + registry + "\nENDPROPERTIES"),
                         "ENCODING 103", "ENCODING 300")));
    ASSERT_EQ(font.glyphs.size(), 2U) << registry;  // 300 is no byte's code
    EXPECT_EQ(font.glyphs[0].code, 65) << registry;
    // 65 is 'A' in both these sets, yet the reader leaves the character open: which character a
    // code means is not its to decide here.
    EXPECT_EQ(font.glyphs[0].character, std::nullopt) << registry;
  }
  // Lower case and quotes do not hide that the set is Unicode, so ENCODING is a character again,
  // as it is in the small BDF with no registry property.
  const BitmapFont unicode = ReadBdf(AsBytes(
      Replaced(kSmallBdf, "ENDPROPERTIES", "CHARSET_REGISTRY \"iso10646\"\nENDPROPERTIES")));
  EXPECT_EQ(unicode.glyphs[0].character, U'A');
}

TEST(PsfReaderTest, ATableGivesAGlyphPerCharacter) {
  const BitmapFont font = ReadPsf(SmallPsf2());
  // Two glyph pictures become three glyphs: the first is listed under 'A' and U+0391 and is given
  // once for each, with the same pixels; the second has 'B' alone.
  ASSERT_EQ(font.glyphs.size(), 3U);
  EXPECT_EQ(font.glyphs[0].character, U'A');
  EXPECT_EQ(font.glyphs[1].character, U'\u0391');
  EXPECT_EQ(font.glyphs[2].character, U'B');  // the sequence after 0xFE is passed over
  // Each row of 4 pixels takes a whole byte, its high half used: 0x60 is 0110, 0x90 is 1001 and
  // 0xF0 is 1111.
  EXPECT_EQ(Rows(font.glyphs[0]), (std::vector<std::string>{".11.", "1..1", "1111"}));
  EXPECT_EQ(font.glyphs[0].pixels, font.glyphs[1].pixels);
  // The PSF header gives height and width but no baseline, so the reader says it has none rather
  // than make one up.
  EXPECT_FALSE(font.hasBaseline);
}

TEST(PsfReaderTest, WithoutATableTheSlotIsTheCode) {
  const BitmapFont font = ReadPsf(SmallPsf1());
  ASSERT_EQ(font.glyphs.size(), 256U);
  EXPECT_EQ(font.glyphs[0xA5].code, 0xA5);
  // Slot 0xA5 holds its own number in the top row, and 0xA5 is 10100101. A slot read from the
  // wrong offset would show another pattern.
  EXPECT_EQ(Rows(font.glyphs[0xA5])[0], "1.1..1.1");
  EXPECT_EQ(font.glyphs[0xA5].character, std::nullopt);
}

TEST(PsfReaderTest, GzipUnpacksToTheSameFont) {
  const Bytes packed = Gzipped(SmallPsf2());
  ASSERT_TRUE(LooksGzipped(packed));
  // The second argument is the most bytes the result may have. The small PSF2 unpacks to 48 and
  // two of them to 96, both well within 1024.
  EXPECT_EQ(Gunzip(packed, 1024), SmallPsf2());
  // Two members one after the other, as cat a.gz b.gz makes.
  Bytes twice = packed;
  // A reader that stops at the end of the first member would return half of the bytes without any
  // error.
  twice.insert(twice.end(), packed.begin(), packed.end());
  Bytes both = SmallPsf2();
  both.insert(both.end(), both.begin(), both.end());
  EXPECT_EQ(Gunzip(twice, 1024), both);
}

// One way of writing pixels or colours and what it must give. With 4 or 16 levels a pixel is one
// character, with 256 it is two.
struct YaffSpelling {
  std::string name;
  std::string text;                       // a whole yaff file, written from the description
  std::vector<std::uint8_t> pixels;       // the one glyph's, row after row
  std::array<std::uint8_t, 6> palette{};  // the first two colours, 6-bit
};

void PrintTo(const YaffSpelling& c, std::ostream* out) {
  *out << c.name;
}

class YaffSpellingTest : public ::testing::TestWithParam<YaffSpelling> {};

// Each way the format description spells a pixel and a palette, and the
// deprecated digits for no ink and full ink, reads to the same indices.
TEST_P(YaffSpellingTest, ReadsToTheIndices) {
  const YaffSpelling& test = GetParam();
  const BitmapFont font = ReadYaff(AsBytes(test.text));
  // The lines below look at glyphs[0], so the test ends here if the label or the glyph was not
  // taken.
  ASSERT_EQ(font.glyphs.size(), 1U);
  EXPECT_EQ(font.glyphs[0].pixels, test.pixels);
  // Only the first two colours are compared. The iterators turn the palette's start and the
  // expected array into the same type.
  EXPECT_EQ(std::vector<std::uint8_t>(font.palette.begin(), font.palette.begin() + 6),
            std::vector<std::uint8_t>(test.palette.begin(), test.palette.end()));
}

// "." is index 0 and "@" the highest, 3 of 4 levels or 15 of 16. Without a table the levels are
// even greys: level 1 of 4 is 63 / 3 = 21 and level 1 of 16 is 63 / 15, cut to 4. Table values go
// from 8 bits to 6 by a division by 4: 255 gives 63, 128 gives 32 and 4 gives 1. A font of two
// levels gets no colours, so its palette stays 0.
INSTANTIATE_TEST_SUITE_P(
    Spellings, YaffSpellingTest,
    ::testing::Values(
        YaffSpelling{"TwoLevels", "A:\n    .@\n    @.\n", {0, 1, 1, 0}, {0, 0, 0, 0, 0, 0}},
        YaffSpelling{"FourLevels",
                     "levels: 4\nA:\n    .12@\n    @21.\n",
                     {0, 1, 2, 3, 3, 2, 1, 0},
                     {0, 0, 0, 21, 21, 21}},
        YaffSpelling{"FourLevelsDeprecatedDigits",
                     "levels: 4\nA:\n    0123\n",
                     {0, 1, 2, 3},
                     {0, 0, 0, 21, 21, 21}},
        YaffSpelling{"SixteenLevels",
                     "levels: 16\nu+0041:\n    .19E@\n    @EA1.\n",
                     {0, 1, 9, 14, 15, 15, 14, 10, 1, 0},
                     {0, 0, 0, 4, 4, 4}},
        YaffSpelling{"SixteenLevelsDeprecatedDigits",
                     "levels: 16\nA:\n    0F8\n",
                     {0, 15, 8},
                     {0, 0, 0, 4, 4, 4}},
        YaffSpelling{
            "TwoHundredFiftySixLevelsDecimalTable",
            "levels: 256\nrgb-table:\n    0 0 0\n    255 128 4\n0x41:\n    ..01\n    FE@@\n",
            {0, 1, 254, 255},
            {0, 0, 0, 63, 32, 1}},
        YaffSpelling{"TableOnTheKeysLine",
                     "levels: 256\nrgb-table: 0 0 0, 255 255 255\nA:\n    ..@@\n",
                     {0, 255},
                     {0, 0, 0, 63, 63, 63}},
        YaffSpelling{"TwoHundredFiftySixLevelsDeprecatedHex",
                     "levels: 256\nrgb-table:\n    000000\n    #FF8004\nA:\n    00FF7f\n",
                     {0, 255, 127},
                     {0, 0, 0, 63, 32, 1}}),
    [](const ::testing::TestParamInfo<YaffSpelling>& param) { return param.param.name; });

TEST(YaffReaderTest, ColoursLabelsAndMetrics) {
  const BitmapFont font = ReadYaff(AsBytes(kSmallYaff));
  EXPECT_TRUE(font.ownPalette);
  EXPECT_EQ(font.palette[3], 63);  // FF narrowed
  EXPECT_EQ(font.palette[4], 0);
  // The green of colour 2: byte 2 * 3 + 1, from the table's third line, 00FF00.
  EXPECT_EQ(font.palette[7], 63);
  EXPECT_EQ(font.baseline, 3);
  // The two labels in front of the first picture name one glyph, by code and by character, so they
  // do not make two.
  ASSERT_EQ(font.glyphs.size(), 3U);
  EXPECT_EQ(font.glyphs[0].code, 0x41);
  EXPECT_EQ(font.glyphs[0].character, U'A');
  // Two hex digits a pixel: "0100" is index 1 then 0, "0201" is 2 then 1.
  EXPECT_EQ(Rows(font.glyphs[0]), (std::vector<std::string>{"1.", "21"}));
  EXPECT_EQ(font.glyphs[0].top, 0);  // ascent 3 - shift-up 1 - height 2
  // The width of 2 and the right-bearing of 2; no left-bearing is given, so it adds nothing.
  EXPECT_EQ(font.glyphs[0].advance, 4U);
  EXPECT_EQ(font.glyphs[1].character, U'\u00C4');
  EXPECT_EQ(font.glyphs[1].code, std::nullopt);
  EXPECT_EQ(font.glyphs[2].code, 0x7F);
  // A glyph line of "-" is a glyph without pixels, which differs from a label with no glyph after
  // it: that is refused.
  EXPECT_EQ(font.glyphs[2].width, 0U);
}

TEST(YaffReaderTest, PlainInkAndCharacterLabels) {
  // Covers a label written as the bare character and one in quotes, an indent of 2 instead of 4,
  // and carriage returns, which must not count as pixels.
  const BitmapFont font = ReadYaff(AsBytes("# plain\r\nÄ:\r\n  @.\r\n  .@\r\n\r\n'x':\r\n  @\r\n"));
  EXPECT_FALSE(font.ownPalette);
  ASSERT_EQ(font.glyphs.size(), 2U);
  EXPECT_EQ(font.glyphs[0].character, U'\u00C4');
  EXPECT_EQ(Rows(font.glyphs[0]), (std::vector<std::string>{"1.", ".1"}));
  EXPECT_EQ(font.glyphs[1].character, U'x');
  EXPECT_EQ(font.glyphs[1].top, 1);  // the highest ink, 2 rows, is the ascent
}

// An input that must be refused and the whole message expected. An empty message marks the one
// case checked by a part of its text instead.
struct BrokenCase {
  const char* name;
  std::function<BitmapFont(const Bytes&)> read;
  Bytes bytes;
  std::string message;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
  *out << c.name;
}

// Unpacks first when the bytes are gzip, with a limit of 16 << 20, or 16777216, bytes. Plain bytes
// go to ReadPsf untouched.
BitmapFont ReadPsfMaybeGzipped(const Bytes& bytes) {
  return ReadPsf(LooksGzipped(bytes) ? Gunzip(bytes, 16 << 20) : bytes);
}

// Overwrites one 32-bit header field, lowest byte first, as PSF2 stores it. Fields lie four bytes
// apart: 8 is the header size, 16 the number of glyphs, 20 the bytes a glyph, 24 the height and 28
// the width.
Bytes PsfWith(std::size_t at, std::uint32_t value) {
  Bytes bytes = SmallPsf2();
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return bytes;
}

std::vector<BrokenCase> BrokenCases() {
  const auto bdf = [](const std::string& text) { return AsBytes(text); };
  const auto yaff = [](const std::string& text) { return AsBytes(text); };
  Bytes headerCut = SmallPsf2();
  // Keeps the four magic bytes, so the file is known as PSF2 and fails in its header, not as an
  // unknown file.
  headerCut.resize(10);
  Bytes psfCut = SmallPsf2();
  // The 32 header bytes and the 3 of the first glyph, so the second glyph starts exactly where the
  // file ends.
  psfCut.resize(35);
  Bytes tableCut = SmallPsf2();
  // Takes away the 0xFF that closes the second glyph's entry; the table then runs out at byte 47.
  tableCut.pop_back();
  Bytes notUtf8 = SmallPsf2();
  // The table starts at byte 38 with 'A', so byte 39 is the lead byte of U+0391. 0x91 can only
  // continue a UTF-8 character, not begin one.
  notUtf8[39] = 0x91;
  Bytes psf1Table = SmallPsf1();
  // Sets the mode bit that promises a Unicode table. The glyphs end at 4 + 256 * 2 = 516, where
  // the table should begin and the file ends.
  psf1Table[2] = 0x02;
  Bytes gzipCut = Gzipped(SmallPsf2());
  // The gzip trailer is 8 bytes, so a cut of 10 takes the end of the packed data as well.
  gzipCut.resize(gzipCut.size() - 10);
  // One byte over the limit of ReadPsfMaybeGzipped. The bytes are all zero, so the packed form is
  // small.
  const Bytes bomb = Gzipped(Bytes((16 << 20) + 1));
  return {
      {"BdfNotBdf", ReadBdf, bdf("hello\n"),
       "line 1: not a BDF font: it does not begin with STARTFONT"},
      {"BdfEmpty", ReadBdf, {}, "line 1: not a BDF font: it does not begin with STARTFONT"},
      {"BdfShortBox", ReadBdf, bdf(Replaced(kSmallBdf, "BBX 3 3 1 0", "BBX 3 3 1")),
       "line 13: BBX takes whole numbers, 4 of them"},
      {"BdfWordInANumber", ReadBdf, bdf(Replaced(kSmallBdf, "FONT_ASCENT 6", "FONT_ASCENT six")),
       "line 6: FONT_ASCENT takes whole numbers, 1 of them"},
      {"BdfTooWide", ReadBdf, bdf(Replaced(kSmallBdf, "BBX 3 3 1 0", "BBX 300 3 1 0")),
       "line 14: glyph A is 300 x 3, larger than the 255 x 255 a font picture takes"},
      // Found by a red team: the sums of such offsets overflowed an int.
      {"BdfFarOffset", ReadBdf,
       bdf(Replaced(kSmallBdf, "BBX 3 3 1 0", "BBX 8 8 2147483647 2147483647")),
       "line 14: glyph A stands 2147483647 2147483647 from the origin in its BBX, beyond the 1024 "
       "a glyph can lie"},
      {"BdfFarNegativeOffset", ReadBdf,
       bdf(Replaced(kSmallBdf, "BBX 3 3 1 0", "BBX 3 3 0 -9223372036854775808")),
       "line 14: glyph A stands 0 -9223372036854775808 from the origin in its BBX, beyond the "
       "1024 a glyph can lie"},
      {"BdfNegativeBox", ReadBdf, bdf(Replaced(kSmallBdf, "BBX 3 3 1 0", "BBX 3 -3 1 0")),
       "line 14: glyph A has a negative size in its BBX"},
      {"BdfShortRow", ReadBdf, bdf(Replaced(kSmallBdf, "A0\n", "A\n")),
       "line 16: glyph A: a bitmap line of 1 hex digits, its width of 3 needs 2"},
      {"BdfNotHex", ReadBdf, bdf(Replaced(kSmallBdf, "A0\n", "AZ\n")),
       "line 16: glyph A: 'Z' in a bitmap line is no hex digit"},
      {"BdfFewRows", ReadBdf, bdf(Replaced(kSmallBdf, "E0\nENDCHAR", "ENDCHAR")),
       "line 17: glyph A: ENDCHAR after 2 bitmap lines of 3"},
      {"BdfNoEndChar", ReadBdf, bdf(Replaced(kSmallBdf, "E0\nENDCHAR\n", "E0\n")),
       "line 18: glyph A: \"STARTCHAR\" where ENDCHAR should follow its 3 bitmap lines"},
      {"BdfEndsInGlyph", ReadBdf, bdf(kSmallBdf.substr(0, kSmallBdf.find("A0\n") + 3)),
       "line 17: the file ends inside glyph A"},
      {"BdfNoEncoding", ReadBdf, bdf(Replaced(kSmallBdf, "ENCODING 65\n", "")),
       "line 13: glyph A has no ENCODING"},
      {"BdfEncodingOutside", ReadBdf,
       bdf(Replaced(kSmallBdf, "ENDPROPERTIES\n", "ENDPROPERTIES\nENCODING 5\n")),
       "line 9: ENCODING outside STARTCHAR ... ENDCHAR"},
      {"BdfNoBox", ReadBdf,
       bdf(Replaced(Replaced(kSmallBdf, "FONTBOUNDINGBOX 5 8 0 -2\n", ""), "BBX 3 3 1 0\n", "")),
       "line 12: glyph A has no BBX and the font no FONTBOUNDINGBOX"},
      {"PsfNoMagic", ReadPsfMaybeGzipped, Bytes{0x72, 0xB5, 0x4A, 0x87, 0},
       "at byte 0: not a PSF font: no PSF1 or PSF2 magic"},
      {"PsfEndsInHeader", ReadPsfMaybeGzipped, headerCut,
       "at byte 10: the file ends inside its 32-byte header"},
      {"PsfHeaderSize", ReadPsfMaybeGzipped, PsfWith(8, 16),
       "at byte 8: the header size 16 is below 32 or past the end"},
      {"PsfNoGlyphs", ReadPsfMaybeGzipped, PsfWith(16, 0),
       "at byte 16: 0 glyphs: 1 to 65536 are taken"},
      {"PsfCharSize", ReadPsfMaybeGzipped, PsfWith(20, 4),
       "at byte 20: 4 bytes a glyph, but 4 x 3 pixels take 3"},
      {"PsfTooWide", ReadPsfMaybeGzipped, PsfWith(28, 300),
       "at byte 24: glyphs of 300 x 3: a font picture takes 1 to 255 each way"},
      {"PsfGlyphsCut", ReadPsfMaybeGzipped, psfCut,
       "at byte 35: glyph 2 of 2 runs past the end of the file"},
      {"PsfTableCut", ReadPsfMaybeGzipped, tableCut,
       "at byte 47: the Unicode table ends at glyph 2 of 2"},
      {"PsfTableNotUtf8", ReadPsfMaybeGzipped, notUtf8,
       "at byte 39: the Unicode table holds no UTF-8 here"},
      {"Psf1EndsInHeader", ReadPsfMaybeGzipped, Bytes{0x36, 0x04, 0x00},
       "at byte 3: the file ends inside its 4-byte header"},
      {"Psf1NoHeight", ReadPsfMaybeGzipped, Bytes{0x36, 0x04, 0x00, 0x00},
       "at byte 3: glyphs of 8 x 0: a font picture takes 1 to 255 each way"},
      {"Psf1TableMissing", ReadPsfMaybeGzipped, psf1Table,
       "at byte 516: the Unicode table ends at glyph 1 of 256"},
      {"GzipCut", ReadPsfMaybeGzipped, gzipCut,
       "at byte " + std::to_string(gzipCut.size()) + ": not a whole gzip stream (it ends early)"},
      {"GzipBomb", ReadPsfMaybeGzipped, bomb, ""},
      {"YaffNotUtf8", ReadYaff, yaff("name: ok\nname: \xFF\n"), "line 2: not UTF-8 from column 7"},
      {"YaffNoColon", ReadYaff, yaff("hello\n"),
       "line 1: neither a property, a label nor a glyph line"},
      {"YaffIndent", ReadYaff, yaff("A:\n    @@\n  @@\n"),
       "line 3: a glyph line of another indent than the first"},
      {"YaffRowLength", ReadYaff, yaff("A:\n    @@\n    @\n"),
       "line 3: a glyph row of 1 pixels where the first row has 2"},
      {"YaffPixel", ReadYaff, yaff("A:\n    @@\n    @x\n"),
       "line 3: 'x' is no pixel of a font of 2 levels"},
      {"YaffColourPixel", ReadYaff, yaff("levels: 256\nA:\n    0001\n    0G01\n"),
       "line 4: '0G' is no pixel of a font of 256 levels"},
      {"YaffLevels", ReadYaff, yaff("levels: 17\n"), "line 1: levels 17: 2 to 16 or 256 are taken"},
      {"YaffLevelsLate", ReadYaff, yaff("A:\n    @\nlevels: 4\n"),
       "line 3: levels after the first glyph"},
      {"YaffRgb", ReadYaff, yaff("rgb-table:\n    000000\n    FF00\n"),
       "line 3: rgb-table entry 1 is \"FF00\", not three numbers 0 to 255 (or six hex digits)"},
      {"YaffRgbRowShort", ReadYaff, yaff("rgb-table:\n    0 0 0\n    255 0\n"),
       "line 3: rgb-table entry 1 is \"255 0\", not three numbers 0 to 255 (or six hex digits)"},
      // The line is quoted with its control bytes escaped, a tab between the numbers too.
      {"YaffRgbRowShortTabQuoted", ReadYaff, yaff("rgb-table:\n    0\t0\n"),
       "line 2: rgb-table entry 0 is \"0\\x090\", not three numbers 0 to 255 (or six hex digits)"},
      {"YaffRgbOverAByte", ReadYaff, yaff("rgb-table:\n    0 256 0\n"),
       "line 2: rgb-table entry 0 is \"256\", not three numbers 0 to 255 (or six hex digits)"},
      // Not a property passed over: a glyph of 4 or 16 levels whose first
      // row holds a pixel past its levels is an error on that row.
      {"Yaff4LevelsPixelPast", ReadYaff, yaff("levels: 4\nA:\n    .@3x\n"),
       "line 3: 'x' is no pixel of a font of 4 levels"},
      {"Yaff4LevelsDigitPast", ReadYaff, yaff("levels: 4\nu+0041:\n    12\n    14\n"),
       "line 4: '4' is no pixel of a font of 4 levels"},
      {"Yaff16LevelsMixedPair", ReadYaff, yaff("levels: 16\n0x41:\n    G.@\n"),
       "line 3: 'G' is no pixel of a font of 16 levels"},
      {"Yaff256LevelsHalfDot", ReadYaff, yaff("levels: 256\nA:\n    ..@.\n"),
       "line 3: '@.' is no pixel of a font of 256 levels"},
      {"YaffNoGlyph", ReadYaff, yaff("u+0041:\n0x41:\n"),
       "line 1: labels with no glyph after them"},
      {"YaffLabelThenProperty", ReadYaff, yaff("A:\nname: x\n"),
       "line 1: labels with no glyph after them"},
      {"YaffBadLabel", ReadYaff, yaff("0x4G:\n    @\n"),
       "line 1: the label \"0x4G\" is no code, character or tag"},
      {"YaffTooWide", ReadYaff, yaff("A:\n    " + std::string(256, '@') + "\n"),
       "line 2: a glyph of 256 x 1, larger than the 255 x 255 a font picture takes"},
      {"YaffNumber", ReadYaff, yaff("ascent: high\n"),
       "line 1: ascent needs a whole number, not \"high\""},
  };
}

class BrokenFontTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFontTest, NamesWhereItGoesWrong) {
  try {
    GetParam().read(GetParam().bytes);
    // Reached when the reader takes the broken file. Without it such a case would pass, since all
    // the checks are in the catch.
    ADD_FAILURE() << "read without a stop";
  } catch (const Stop& stop) {
    // The file is at fault here, so the stop has to be a refusal and no other kind. An exception
    // of another type is not caught and fails the test.
    EXPECT_EQ(stop.Kind(), StopKind::kRefusal);
    if (GetParam().message.empty()) {
      // The number is 16 << 20, the limit given by ReadPsfMaybeGzipped.
      EXPECT_NE(stop.Message().find("unpacks to more than 16777216 bytes"), std::string::npos)
          << stop.Message();
    } else {
      EXPECT_EQ(stop.Message(), GetParam().message);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFontTest, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Every cut of a good file and every byte of it changed to a few values
// either reads or stops with a refusal; the sanitizers watch the reads.
TEST(FontReaderSweepTest, EveryCutAndChangeEndsCleanly) {
  struct Good {
    const char* name;
    std::function<BitmapFont(const Bytes&)> read;
    Bytes bytes;
  };
  const std::vector<Good> goods = {{"bdf", ReadBdf, AsBytes(kSmallBdf)},
                                   {"psf2", ReadPsfMaybeGzipped, SmallPsf2()},
                                   {"psf2.gz", ReadPsfMaybeGzipped, Gzipped(SmallPsf2())},
                                   {"yaff", ReadYaff, AsBytes(kSmallYaff)}};
  for (const Good& good : goods) {
    // An ASSERT that fails inside the lambda returns from the lambda alone, so the sweep goes on
    // with the next input. The text in what tells which cut or byte it was.
    const auto attempt = [&](const Bytes& bytes, const std::string& what) {
      try {
        const BitmapFont font = good.read(bytes);
        for (const FontGlyph& glyph : font.glyphs) {
          // Pixels are found by row and column, so a list shorter than width times height would be
          // read past its end by whoever draws the glyph.
          ASSERT_EQ(glyph.pixels.size(), glyph.width * glyph.height) << good.name << what;
          ASSERT_LE(glyph.width, kMaxGlyphSide);
          ASSERT_LE(glyph.height, kMaxGlyphSide);
        }
      } catch (const Stop& stop) {
        // Either outcome is fine for a damaged file, a font or a refusal; a stop of another kind
        // is not.
        ASSERT_EQ(stop.Kind(), StopKind::kRefusal) << good.name << what;
      }
    };
    // Starts with an empty file and ends one byte short of the whole, so the end of the file falls
    // once at each place in it.
    for (std::size_t size = 0; size < good.bytes.size(); ++size) {
      attempt(Bytes(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(size)),
              " cut at " + std::to_string(size));
    }
    for (std::size_t at = 0; at < good.bytes.size(); ++at) {
      // Besides the extremes these are bytes the formats give a meaning: newline, space, "-", ":"
      // and "@" in the text formats, and in a PSF2 table 0xFE before a sequence and 0xFF at the
      // end of an entry.
      for (const int value : {0x00, 0x0A, 0x20, 0x2D, 0x3A, 0x40, 0x7F, 0xFE, 0xFF}) {
        // A fresh copy each time, so one byte at most differs from the good file and a failure can
        // be traced to it.
        Bytes changed = good.bytes;
        changed[at] = static_cast<std::uint8_t>(value);
        attempt(changed, " byte " + std::to_string(at) + " = " + std::to_string(value));
      }
    }
  }
}

}  // namespace
}  // namespace torlin

namespace torlin {
namespace {

// right-kerning (and kern-to, its older name) on one line or several, each
// pair the label of the glyph to the right and the amount; a label of no
// glyph is passed over.
TEST(YaffReaderTest, RightKerningGivesThePairs) {
  // 'A' names U+0056 and 0x42 before either glyph has been read, so pairs can be settled only once
  // all glyphs are known. One label is a code and the others are characters; U+0058 has no glyph
  // here.
  const std::string text =
      "u+0041:\n    @.\n    .@\n\n    left-bearing: 1\n    right-kerning:\n        u+0056 -1\n"
      "        0x42 2\n        u+0058 5\n\n"
      "0x42:\n    @\n\n    kern-to: u+0041 -3, u+0056 1\n\n"
      "u+0056:\n    @@\n";
  const BitmapFont font =
      ReadYaff(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  ASSERT_EQ(font.glyphs.size(), 3U);
  EXPECT_EQ(font.glyphs[0].left, 1U);
  // The left-bearing of 1 and the width of 2, with no right-bearing.
  EXPECT_EQ(font.glyphs[0].advance, 3U);
  std::vector<std::tuple<std::size_t, std::size_t, int>> pairs;
  for (const FontKerning& pair : font.kerning) {
    pairs.emplace_back(pair.left, pair.right, pair.amount);
  }
  // Pairs are left glyph, right glyph and amount, by index: 'A' is 0, 0x42 is 1 and U+0056 is 2.
  // They come in the order of the file, and the pair with U+0058 is gone.
  EXPECT_EQ(pairs, (std::vector<std::tuple<std::size_t, std::size_t, int>>{
                       {0, 2, -1}, {0, 1, 2}, {1, 0, -3}, {1, 2, 1}}));
}

}  // namespace
}  // namespace torlin
