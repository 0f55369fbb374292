// The font-format table: what each row says of its format holds for what its
// writer writes and its reader reads back (the key, the colour, the extra
// files), and a format is found by its word, an output's extension and an
// input's bytes or name.
#include "fontformats/font_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fontformats/font_fixtures.h"

namespace torlin {
namespace {

// The writers' small font and code 0x81, which has no character.
BitmapFont TwoInkFont() {
  // SmallFont gives 'A', 'j' and the space; with 0x81 added there are four glyphs but three
  // characters. That gap tells a format that keeps codes from one that holds characters alone.
  BitmapFont font = testing::SmallFont();
  FontGlyph uncharactered = testing::Glyph(0x81, 1, {"11", "11"}, 3);
  uncharactered.character.reset();
  font.glyphs.push_back(uncharactered);
  return font;
}

// Calls straight through the row's writer pointer, so the row must have one: both tests that use
// this skip rows whose write is null first.
WrittenFont Write(const FontFormat& format, std::string_view output) {
  const WriteRequest request{output, "Two", "from a test", 1, 2};
  return format.write(TwoInkFont(), request);
}

// A set, so neither the order of the glyphs nor a character held twice matters, and a glyph
// without a character leaves no trace. For TwoInkFont it is the space, 'A' and 'j'.
std::set<char32_t> Characters(const BitmapFont& font) {
  std::set<char32_t> characters;
  for (const FontGlyph& glyph : font.glyphs) {
    if (glyph.character) {
      characters.insert(*glyph.character);
    }
  }
  return characters;
}

TEST(FontFormatTableTest, EveryWriterWritesTheFilesItsRowNames) {
  for (const FontFormat& format : FontFormats()) {
    if (format.write == nullptr) {
      continue;
    }
    const std::string output = "out/Two" + std::string(format.extension);
    const WrittenFont written = Write(format, output);
    // Ends the test when the count is off, because the lines below index files[0] and files[i +
    // 1]: the font itself comes first, then its extra files in the row's order.
    ASSERT_EQ(written.files.size(), 1 + format.extraFiles.size()) << format.name;
    EXPECT_EQ(written.files[0].name, output);
    for (std::size_t i = 0; i < format.extraFiles.size(); ++i) {
      EXPECT_EQ(written.files[i + 1].name, format.extraFiles[i].name(output)) << format.name;
    }
    for (const FontFile& file : written.files) {
      EXPECT_FALSE(file.bytes.empty()) << file.name;
    }
    // A format keyed by character cannot hold the glyph without one.
    if (format.key == GlyphKey::kCharacter) {
      EXPECT_EQ(written.glyphs, 3U) << format.name;
    } else if (format.key == GlyphKey::kCodeOrCharacter) {
      // 'A', 'j', the space and 0x81, which goes by its code. A row with a key other than these
      // two would get no count check.
      EXPECT_EQ(written.glyphs, 4U) << format.name;
    }
    const FontFormat* told = FontFormatOfOutput(output);
    ASSERT_NE(told, nullptr) << format.name;
    // Rows may share an extension, and the lookup then gives the first of them, as ".ttf" gives
    // "colr". Comparing the pointers compares table positions, which holds as long as both point
    // into the one table.
    EXPECT_TRUE(told == &format || (told < &format && told->extension == format.extension))
        << format.name << ": its extension tells it or an earlier row of the same";
    // The word, unlike the extension, has to lead back to this very row.
    EXPECT_EQ(FontFormatNamed(format.name), &format) << format.name;
  }
}

// What a format reads of what it writes: its characters, and its colours as its row says.
TEST(FontFormatTableTest, WhatIsWrittenReadsBackAsTheRowSays) {
  for (const FontFormat& format : FontFormats()) {
    if (format.write == nullptr || format.read == nullptr) {
      continue;
    }
    const WrittenFont written = Write(format, "Two" + std::string(format.extension));
    // The reader gets the main file alone, so the characters and colours compared below must come
    // from files[0] without help from the extra files.
    const BitmapFont back = format.read(written.files[0].bytes);
    EXPECT_EQ(Characters(back), Characters(TwoInkFont())) << format.name;
    // TwoInkFont draws with indices 1 and 2, so a row that keeps colour gives two inks back; for
    // the others both inks come back as one.
    EXPECT_EQ(InkColourCount(back), format.keepsColour ? 2U : 1U) << format.name;
    // Told by its bytes, or without a magic of its own by its name alone.
    EXPECT_EQ(FontFormatOfInput(written.files[0].bytes, "font"),
              format.looks != nullptr ? &format : nullptr)
        << format.name;
    // With no bytes and an upper-case name, the extension is all there is to go by. A format with
    // a magic must not be accepted on that alone, so the expected values are the reverse of the
    // check above.
    EXPECT_EQ(FontFormatOfInput({}, "FONT" + std::string(format.extension)),
              format.looks != nullptr ? nullptr : &format)
        << format.name;
  }
}

struct OutputCase {
  const char* name;
  std::string output;
  std::string format;  // empty: none
};

// GoogleTest finds this by the argument's type and shows the case's name in a failure instead of a
// dump of the struct.
void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class FontFormatOfOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(FontFormatOfOutputTest, IsToldByTheLastExtension) {
  const FontFormat* format = FontFormatOfOutput(GetParam().output);
  // A null format becomes "", the table's value for none, so one comparison serves both outcomes.
  EXPECT_EQ(format == nullptr ? "" : std::string(format->name), GetParam().format);
}

// Names become part of the test names, so they must be unique and hold letters, digits or
// underscores. "font.psf.gz" gives none because its last extension is ".gz", and "v1.bdf/font"
// because its dot stands before the last slash.
INSTANTIATE_TEST_SUITE_P(
    Names, FontFormatOfOutputTest,
    ::testing::Values(OutputCase{"Plain", "font.bdf", "bdf"},
                      OutputCase{"AnyCase", "FONT.Psf", "psf"},
                      OutputCase{"LastExtensionCounts", "font.v2.yaff", "yaff"},
                      OutputCase{"ExtensionAlone", ".fnt", "bmfont"},
                      OutputCase{"InADirectory", "out/font.h", "c"},
                      OutputCase{"BitmapOpenType", "font.otb", "otb"},
                      OutputCase{"TtfIsTheFirstOfItsRows", "Font.TTF", "colr"},
                      OutputCase{"ADottedDirectoryIsNoExtension", "v1.bdf/font", ""},
                      OutputCase{"NoExtension", "font", ""},
                      OutputCase{"GzipIsNotWritten", "font.psf.gz", ""},
                      OutputCase{"ExtensionMustBeWhole", "font.bdfx", ""},
                      OutputCase{"PictureIsNoFont", "font.png", ""}),
    [](const auto& p) { return p.param.name; });

struct InputCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::string file;
  std::string format;  // empty: none
};

void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

class FontFormatOfInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(FontFormatOfInputTest, IsToldByItsBytesElseByItsName) {
  const FontFormat* format = FontFormatOfInput(GetParam().bytes, GetParam().file);
  EXPECT_EQ(format == nullptr ? "" : std::string(format->name), GetParam().format);
}

// Bytes win over the name: a BDF start in font.yaff is still bdf. The gzipped yaff case has plain
// text for bytes, so it tests the name alone: ".GZ" is dropped in either case of letters and the
// extension before it decides.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FontFormatOfInputTest,
    ::testing::Values(InputCase{"BdfByItsStart", Bytes(testing::kSmallBdf), "font.yaff", "bdf"},
                      InputCase{"Psf2ByItsMagic", testing::SmallPsf2(), "font.bdf", "psf"},
                      InputCase{"Psf1ByItsMagic", testing::SmallPsf1(), "font", "psf"},
                      InputCase{"YaffByItsName", Bytes("glyph: x\n"), "font.yaff", "yaff"},
                      InputCase{"YaffByItsNameInAnyCase", Bytes("glyph: x\n"), "FONT.YAFF", "yaff"},
                      InputCase{"YaffGzipped", Bytes("glyph: x\n"), "font.Yaff.GZ", "yaff"},
                      InputCase{"ANameOfAFormatWithAMagicIsNotEnough", Bytes("text"), "font.bdf",
                                ""},
                      InputCase{"AWrittenFormatOnlyIsNotRead", Bytes("info face"), "font.fnt", ""},
                      InputCase{"TooShortForAMagic", Bytes("STARTF"), "font", ""},
                      InputCase{"Nothing", {}, "", ""}),
    [](const auto& p) { return p.param.name; });

TEST(FontFormatTableTest, NamesAreListedAsASentenceListsThem) {
  const std::vector<std::string_view> none;
  const std::vector<std::string_view> one{"bdf"};
  const std::vector<std::string_view> two{"bdf", "psf"};
  const std::vector<std::string_view> three{"BDF", "PSF", "yaff"};
  EXPECT_EQ(WordList(none, "or"), "");
  EXPECT_EQ(WordList(one, "or"), "bdf");
  EXPECT_EQ(WordList(two, "or"), "bdf or psf");
  EXPECT_EQ(WordList(three, "and"), "BDF, PSF and yaff");
  // Every row in table order; those of one use alone.
  std::vector<std::string_view> all;
  std::vector<std::string_view> read;
  for (const FontFormat& format : FontFormats()) {
    all.push_back(format.name);
    if (format.read != nullptr) {
      read.push_back(format.name);
    }
  }
  // The member pointer picks the column and the use picks the rows; the result must keep the
  // table's order, since whole vectors are compared.
  EXPECT_EQ(FormatWords(&FontFormat::name, FormatUse::kAny), all);
  EXPECT_EQ(FormatWords(&FontFormat::name, FormatUse::kRead), read);
}

TEST(FontFormatTableTest, EveryRowIsWholeAndItsWordsAreItsOwn) {
  std::set<std::string_view> names;
  for (const FontFormat& format : FontFormats()) {
    // insert tells through second whether the word was new, so a second row with the same word
    // fails here. FontFormatNamed could not reach both.
    EXPECT_TRUE(names.insert(format.name).second) << format.name;
    EXPECT_TRUE(format.extension.starts_with('.')) << format.name;
    EXPECT_TRUE(std::none_of(format.extension.begin(), format.extension.end(),
                             [](char c) { return c >= 'A' && c <= 'Z'; }))
        << format.name << ": an extension is matched in lower case";
    EXPECT_FALSE(format.title.empty() || format.writtenAs.empty() || format.readAs.empty())
        << format.name;
    EXPECT_TRUE(format.read != nullptr || format.write != nullptr) << format.name;
    // A row that recognises bytes it cannot read would make FontFormatOfInput return a format with
    // a null reader.
    EXPECT_TRUE(format.looks == nullptr || format.read != nullptr) << format.name;
    for (const ExtraFile& extra : format.extraFiles) {
      // An extra file named like the font itself would land on the same path, so each name
      // function has to change the output name it is given.
      EXPECT_NE(extra.name("x" + std::string(format.extension)),
                "x" + std::string(format.extension))
          << format.name;
    }
  }
}

}  // namespace
}  // namespace torlin
