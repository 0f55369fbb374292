// Code pages as iconv knows them, held against characters that are known
// to stand at those codes, and UTF-8 against its edge cases.
#include "codepage/code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torlin {
namespace {

// Looks characters up in code pages in both directions, byte to character and character to byte,
// then decodes UTF-8 text and encodes it again. Two tables of cases drive the parameterized
// suites, and single tests cover the names that CodePage::Open refuses. Open returns an empty
// optional for a refused name and can report the reason through a CodePageFault, so a lookup has
// to follow a successful Open.
struct CodeCase {
  const char* page;
  std::uint8_t code;
  // Empty where the page assigns no character to the byte, as for 0x81 in CP1252; the reverse
  // lookup is then skipped.
  std::optional<char32_t> character;
};

// GoogleTest finds this by argument-dependent lookup when it prints a case. The code is widened to
// int because a stream would write a std::uint8_t as a raw character.
void PrintTo(const CodeCase& c, std::ostream* out) {
  *out << c.page << " " << int{c.code};
}

class CodePageTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodePageTest, GivesTheCharacterAndBack) {
  const std::optional<CodePage> page = CodePage::Open(GetParam().page);
  // An ASSERT rather than an EXPECT: the lines below dereference the optional, which is undefined
  // when it is empty.
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->Character(GetParam().code), GetParam().character);
  if (GetParam().character) {
    EXPECT_EQ(page->Code(*GetParam().character), GetParam().code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageTest,
    ::testing::Values(CodeCase{"ISO-8859-1", 0, U'\0'}, CodeCase{"ISO-8859-1", 0xC4, U'\u00C4'},
                      CodeCase{"ISO-8859-1", 0xFF, U'\u00FF'}, CodeCase{"CP437", 0x8E, U'\u00C4'},
                      CodeCase{"CP437", 0xC4, U'\u2500'}, CodeCase{"CP437", 0xFE, U'\u25A0'},
                      CodeCase{"CP850", 0x9B, U'\u00F8'}, CodeCase{"CP852", 0xA5, U'\u0105'},
                      CodeCase{"ISO-8859-2", 0xB1, U'\u0105'},
                      CodeCase{"ISO-8859-15", 0xA4, U'\u20AC'}, CodeCase{"KOI8-R", 0xC1, U'\u0430'},
                      CodeCase{"CP1252", 0x80, U'\u20AC'}, CodeCase{"CP1252", 0x81, std::nullopt},
                      CodeCase{"ASCII", 0x41, U'A'}, CodeCase{"ASCII", 0x80, std::nullopt}),
    [](const auto& p) {
      // GoogleTest allows only letters, digits and underscores here, so the hyphens go: ISO-8859-1
      // with 0xC4 becomes ISO88591_196.
      std::string name = p.param.page;
      std::erase(name, '-');
      return name + "_" + std::to_string(p.param.code);
    });

TEST(CodePageTest, NamesIconvDoesNotKnowAreRefused) {
  for (const char* name : {"", "NO-SUCH-PAGE", "CP437//TRANSLIT", "ISO-8859-1/"}) {
    EXPECT_FALSE(CodePage::Open(name).has_value()) << name;
  }
  // Name() returns the spelling that was passed in, not an upper-case form.
  EXPECT_EQ(CodePage::Open("cp437")->Name(), "cp437");  // iconv's names are in any case
}

// A font's code is one byte: an encoding that reads some bytes as the start
// of a longer character would give most codes none, so it is no code page.
TEST(CodePageTest, MultiByteEncodingsAreRefusedAsSuch) {
  for (const char* name : {"UTF-8", "UTF-16", "UTF-16LE", "UTF-32", "UTF-7", "ISO-2022-JP",
                           "SHIFT_JIS", "GB18030", "EUC-JP", "BIG5"}) {
    // Starts as the other fault, so the check below passes only if Open wrote to it.
    CodePageFault fault = CodePageFault::kUnknown;
    EXPECT_FALSE(CodePage::Open(name, &fault).has_value()) << name;
    EXPECT_EQ(fault, CodePageFault::kMultiByte) << name;
  }
  for (const char* name : {"CP437", "CP1252", "KOI8-R", "ASCII", "ISO-8859-15", "CP1255"}) {
    EXPECT_TRUE(CodePage::Open(name).has_value()) << name;
  }
  CodePageFault fault = CodePageFault::kMultiByte;
  EXPECT_FALSE(CodePage::Open("NO-SUCH-PAGE", &fault).has_value());
  EXPECT_EQ(fault, CodePageFault::kUnknown);
}

TEST(CodePageTest, ACharacterOfTwoCodesGivesTheLowest) {
  // CP437's 0xE1 is the sharp s, which ISO-8859-1 keeps at 0xDF; ASCII has neither.
  EXPECT_EQ(CodePage::Open("CP437")->Code(U'\u00DF'), 0xE1);
  EXPECT_EQ(CodePage::Open("ISO-8859-1")->Code(U'\u00DF'), 0xDF);
  EXPECT_EQ(CodePage::Open("ASCII")->Code(U'\u00DF'), std::nullopt);
}

struct Utf8Case {
  const char* name;
  std::string text;
  std::vector<char32_t> characters;
  // Offset of the first byte of the bad sequence, not of the byte that exposed it: the cut-short
  // "\xE2\x82" gives 0. Characters decoded before it are kept.
  std::optional<std::size_t> badByte;
};

void PrintTo(const Utf8Case& c, std::ostream* out) {
  *out << c.name;
}

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesWhatIsUtf8AndStopsWhereItIsNot) {
  const Utf8Text decoded = DecodeUtf8(GetParam().text);
  EXPECT_EQ(decoded.characters, GetParam().characters);
  EXPECT_EQ(decoded.badByte, GetParam().badByte);
  // Each character has one valid UTF-8 form, the shortest, so encoding a fully decoded text must
  // give back the same bytes.
  if (!GetParam().badByte) {
    std::string encoded;
    for (const char32_t character : decoded.characters) {
      AppendUtf8(encoded, character);
    }
    EXPECT_EQ(encoded, GetParam().text);
  }
}

// The edges lie one step apart: F4 8F BF BF is 0x10FFFF, the last code point, while F4 90 80 80
// would be 0x110000. C0 AF would spell "/" (0x2F) in two bytes where one is enough, and ED A0 80
// would be the surrogate 0xD800.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8Test,
                         ::testing::Values(Utf8Case{"Ascii", "Ab", {U'A', U'b'}, {}},
                                           Utf8Case{"EveryLength",
                                                    "\x7F\xC2\x80\xE2\x82\xAC\xF0\x9F\x98\x80",
                                                    {0x7F, 0x80, 0x20AC, 0x1F600},
                                                    {}},
                                           Utf8Case{"Ends", "\xF4\x8F\xBF\xBF", {0x10FFFF}, {}},
                                           Utf8Case{"Overlong", "a\xC0\xAF", {U'a'}, 1},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", {}, 0},
                                           Utf8Case{"PastUnicode", "\xF4\x90\x80\x80", {}, 0},
                                           Utf8Case{"LoneContinuation", "ab\x80", {U'a', U'b'}, 2},
                                           Utf8Case{"CutShort", "\xE2\x82", {}, 0},
                                           Utf8Case{"Latin1Byte", "\xC4rger", {}, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace torlin
