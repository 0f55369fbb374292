// EscapeControls: every control byte of a quoted text escaped, whether C0,
// DEL, C1 in UTF-8 or a lone C1 byte; the text a terminal only draws kept.
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace torlin::testing {
namespace {

struct EscapeCase {
  const char* name;
  std::string bytes;
  std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* out) {
  *out << c.name;
}

class EscapeControlsTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeControlsTest, ShowsEveryControlByteEscaped) {
  EXPECT_EQ(EscapeControls(GetParam().bytes), GetParam().shown);
  // What is shown holds nothing to escape, so a line escaped twice reads the same.
  EXPECT_EQ(EscapeControls(GetParam().shown), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeControlsTest,
    ::testing::Values(
        EscapeCase{"Plain", "A.GIF row_1 #65/26 \\x1b", "A.GIF row_1 #65/26 \\x1b"},
        EscapeCase{"Empty", "", ""}, EscapeCase{"Nul", std::string("\0\0\0\0", 4), "\\0\\0\\0\\0"},
        // An OSC 52 clipboard write, then a screen clear.
        EscapeCase{"Osc52AndClear", "A\x1b]52;c;SGk=\x07\x1b[2J", "A\\x1b]52;c;SGk=\\x07\\x1b[2J"},
        EscapeCase{"LineEndsAndTab", "a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
        EscapeCase{"Del", "x\x7fy", "x\\x7fy"}, EscapeCase{"C1InUtf8", "x\xC2\x9B[2J", "x\\x9b[2J"},
        EscapeCase{"EveryC1InUtf8", "\xC2\x80\xC2\x85\xC2\x9F", "\\x80\\x85\\x9f"},
        EscapeCase{"LoneC1Byte", "x\x9b[2J", "x\\x9b[2J"},
        // é in UTF-8, in ISO-8859-1, a no-break space and a character of four bytes.
        EscapeCase{"TextStays", "caf\xC3\xA9 caf\xE9 \xC2\xA0 \xF0\x9F\x98\x80",
                   "caf\xC3\xA9 caf\xE9 \xC2\xA0 \xF0\x9F\x98\x80"},
        // A lone lead byte before a control: the control is escaped, the byte kept.
        EscapeCase{"LoneLeadThenEscape", "\xC3\x1b", "\xC3\\x1b"},
        // Continuation bytes that follow no lead are C1 bytes to an 8-bit terminal.
        EscapeCase{"StrayContinuations", "\x80\x9f\xa0\xbf", "\\x80\\x9f\xa0\xbf"},
        // An overlong NUL is no UTF-8: its two bytes are lone bytes, and 0x80 is C1.
        EscapeCase{"OverlongNul", "\xC0\x80", "\xC0\\x80"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(IsControlCharacterTest, TellsC0DelAndC1FromText) {
  for (const char32_t control : {U'\0', U'\x1b', U'\x1f', U'\x7f', U'\x80', U'\x9b', U'\x9f'}) {
    EXPECT_TRUE(IsControlCharacter(control)) << static_cast<unsigned>(control);
  }
  for (const char32_t text : {U' ', U'~', U'\xA0', U'\xE9', U'\x416'}) {
    EXPECT_FALSE(IsControlCharacter(text)) << static_cast<unsigned>(text);
  }
}

}  // namespace
}  // namespace torlin::testing
