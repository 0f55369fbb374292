// The code list's ";@" lines: what each directive says, and the lines that
// are ignored with the slip that names them, read under the code list's own
// line rules so the line numbers agree with its warnings.
#include "metrics/directives.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace torlin {
namespace {

// Nothing is added to the text, so a case must spell out its own line ends, and those decide how
// its lines are counted.
Directives Read(const std::string& text) {
  return ReadDirectives(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The text need not be a complete code list: many cases hold nothing but directive lines, which
// are read without any codes around them.
struct SaidCase {
  const char* name;
  std::string text;  // the code list
  std::function<void(const Directives&)> check;
};

void PrintTo(const SaidCase& c, std::ostream* os) {
  *os << c.name;
}

// Each text must be read without a slip. Blanks around a name's value are dropped and those inside
// it kept. The value "a e" consists of letters that also occur in the word "name", so a search for
// the value that started too early in the line would be caught. Of two baseline lines the later
// one counts, and a Ctrl-Z ends the text even when a directive follows it.
const std::vector<SaidCase> kSaid = {
    {"Baseline", "0 0 15\r\n;@baseline 7\r\n#A/3\r\n",
     [](const Directives& d) { EXPECT_EQ(d.baseline, 7); }},
    {"SpacingZero", ";@spacing 0\r\n", [](const Directives& d) { EXPECT_EQ(d.spacing, 0U); }},
    {"FixedCell", ";@advance 8\r\n",
     [](const Directives& d) {
       EXPECT_EQ(d.cell, 8U);
       EXPECT_FALSE(d.advances[8].has_value()) << "one value is the cell, not a code";
     }},
    {"AdvanceOfOneCodeByNumberAndByCharacter", ";@advance 65 9\r\n;@advance #B 4\r\n",
     [](const Directives& d) {
       // Two values mean a code and its advance, and the code may be a number or a character after
       // "#": 65 and "#A" name the same entry. The cell stays unset, since only the form with one
       // value sets it.
       EXPECT_EQ(d.advances['A'], 9U);
       EXPECT_EQ(d.advances['B'], 4U);
       EXPECT_FALSE(d.cell.has_value());
     }},
    {"CodeZeroAsTheListWritesIt", ";@bearing 256 3\r\n",
     [](const Directives& d) { EXPECT_EQ(d.bearings[0], 3U); }},
    {"Bearing", ";@bearing #i 2\r\n", [](const Directives& d) { EXPECT_EQ(d.bearings['i'], 2U); }},
    {"Space", ";@space 5\r\n", [](const Directives& d) { EXPECT_EQ(d.space, 5U); }},
    {"KernNegativeAndItsLine", "0 0 15\n;@kern #A #V -2\n;@kern 76 84 1\n",
     [](const Directives& d) {
       ASSERT_EQ(d.kerning.size(), 2U);
       EXPECT_EQ(d.kerning[0].left, 'A');
       EXPECT_EQ(d.kerning[0].right, 'V');
       EXPECT_EQ(d.kerning[0].amount, -2);
       EXPECT_EQ(d.kerning[1].amount, 1);
       // Lines count from 1, and both lists run parallel to the pairs. The text is kept without
       // its line end, ready to be quoted if a pair later turns out to lack a glyph.
       EXPECT_EQ(d.kerningLines, (std::vector<std::uint32_t>{2, 3}));
       EXPECT_EQ(d.kerningTexts[0], ";@kern #A #V -2");
     }},
    {"CodePage", ";@codepage CP437\r\n",
     [](const Directives& d) { EXPECT_EQ(d.codePage, "CP437"); }},
    {"NameKeepsItsInnerBlanks", ";@name   Terminus  Bold \r\n",
     [](const Directives& d) { EXPECT_EQ(d.name, "Terminus  Bold"); }},
    {"NameOfALetterInTheWordName", ";@name a e\r\n",
     [](const Directives& d) { EXPECT_EQ(d.name, "a e"); }},
    {"Join", ";@join 34\r\n;@join #!\r\n",
     [](const Directives& d) {
       // Joins add up: the second line does not replace the first, unlike the directives that hold
       // a single value.
       EXPECT_TRUE(d.joins['"']);
       EXPECT_TRUE(d.joins['!']);
       EXPECT_FALSE(d.joins['A']);
     }},
    {"BlanksAndTabsBetweenValues", ";@kern\t#A   #V\t-1\r\n",
     [](const Directives& d) { EXPECT_EQ(d.kerning.size(), 1U); }},
    {"BlankBeforeTheName", ";@ baseline 7\r\n",
     [](const Directives& d) { EXPECT_EQ(d.baseline, 7); }},
    {"TheLaterLineWins", ";@baseline 7\r\n;@baseline 9\r\n",
     [](const Directives& d) { EXPECT_EQ(d.baseline, 9); }},
    {"OrdinaryCommentsAndValuesSayNothing", "; baseline 7\r\n0 0 15 ;@baseline 7\r\n @space 3\r\n",
     [](const Directives& d) {
       // Each line misses the form in its own way: no "@" after the semicolon, values before the
       // directive, no semicolon at all. Such lines are passed over in silence and not reported as
       // slips.
       EXPECT_FALSE(d.baseline.has_value());
       EXPECT_FALSE(d.space.has_value());
       EXPECT_TRUE(d.slips.empty());
     }},
    {"PastACtrlZNothingIsRead", "0 0 15\r\n\x1A;@baseline 7\r\n",
     [](const Directives& d) { EXPECT_FALSE(d.baseline.has_value()); }},
};

class DirectivesSaid : public ::testing::TestWithParam<SaidCase> {};

TEST_P(DirectivesSaid, GiveTheirValues) {
  const Directives directives = Read(GetParam().text);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(directives.slips.empty()) << directives.slips.front().text;
  GetParam().check(directives);
}

INSTANTIATE_TEST_SUITE_P(Lines, DirectivesSaid, ::testing::ValuesIn(kSaid),
                         [](const auto& p) { return std::string(p.param.name); });

// The line is given without its line end, because the test adds that itself and later compares the
// reported text with this string.
struct SlipCase {
  const char* name;
  std::string line;  // one directive line, the second of its file
  DirectiveSlipKind kind;
};

void PrintTo(const SlipCase& c, std::ostream* os) {
  *os << c.name;
}

// An unknown kind means the word after ";@" is no directive; names are matched by case, so
// capitals do not count. A bad value means the name was recognised but what follows was not. A
// baseline runs from 1 to 255. As a code, 256 is the list's spelling of zero, which makes 257 the
// first number out of range. "#" takes one byte, so a character of two bytes in UTF-8 fails, and
// so does a range such as "#A/3" where one code is wanted.
const std::vector<SlipCase> kSlips = {
    {"Typo", ";@basline 7", DirectiveSlipKind::kUnknown},
    {"UpperCase", ";@BASELINE 7", DirectiveSlipKind::kUnknown},
    {"NothingAfterTheAt", ";@", DirectiveSlipKind::kUnknown},
    {"BaselineZero", ";@baseline 0", DirectiveSlipKind::kBadValue},
    {"BaselineOver255", ";@baseline 256", DirectiveSlipKind::kBadValue},
    {"BaselineNegative", ";@baseline -1", DirectiveSlipKind::kBadValue},
    {"BaselineNoNumber", ";@baseline seven", DirectiveSlipKind::kBadValue},
    {"BaselineMissing", ";@baseline", DirectiveSlipKind::kBadValue},
    {"BaselineTwoValues", ";@baseline 7 8", DirectiveSlipKind::kBadValue},
    {"SpacingNegative", ";@spacing -1", DirectiveSlipKind::kBadValue},
    {"AdvanceCodeOver255", ";@advance 300 5", DirectiveSlipKind::kBadValue},
    {"AdvanceCode257", ";@advance 257 5", DirectiveSlipKind::kBadValue},
    {"AdvanceThreeValues", ";@advance 65 5 6", DirectiveSlipKind::kBadValue},
    {"BearingWithoutCount", ";@bearing #A", DirectiveSlipKind::kBadValue},
    {"BearingHashOfUtf8", ";@bearing #\xC3\x84 1", DirectiveSlipKind::kBadValue},
    {"SpaceWithUnit", ";@space 5px", DirectiveSlipKind::kBadValue},
    {"KernTwoValues", ";@kern #A #V", DirectiveSlipKind::kBadValue},
    {"KernPastOneByte", ";@kern #A #V -300", DirectiveSlipKind::kBadValue},
    {"KernRangeAsCode", ";@kern #A/3 #V -1", DirectiveSlipKind::kBadValue},
    {"CodePageUnknown", ";@codepage NOSUCHPAGE", DirectiveSlipKind::kBadValue},
    {"CodePageOfSeveralBytes", ";@codepage UTF-8", DirectiveSlipKind::kBadValue},
    {"NameEmpty", ";@name   ", DirectiveSlipKind::kBadValue},
    {"JoinOfNoCode", ";@join A", DirectiveSlipKind::kBadValue},
};

class DirectiveSlips : public ::testing::TestWithParam<SlipCase> {};

TEST_P(DirectiveSlips, AreIgnoredAndNameTheirLine) {
  const SlipCase& c = GetParam();
  // Valid lines stand on both sides, so the slip has to be number 2, and neither neighbour may add
  // one of its own.
  const Directives directives = Read("0 0 15\r\n" + c.line + "\r\n#A/3\r\n");
  ASSERT_EQ(directives.slips.size(), 1U);
  EXPECT_EQ(directives.slips[0].kind, c.kind);
  EXPECT_EQ(directives.slips[0].line, 2U);
  EXPECT_EQ(directives.slips[0].text, c.line);
  // Nothing of the line was taken.
  EXPECT_FALSE(directives.baseline || directives.spacing || directives.cell || directives.space);
  EXPECT_TRUE(directives.kerning.empty());
  EXPECT_TRUE(directives.codePage.empty());
  EXPECT_TRUE(directives.name.empty());
  // Entry 44 is where code 300 would land if it were cut to one byte (300 - 256). The entries of
  // "A" cover the lines that name it but have too few or too many values.
  EXPECT_FALSE(directives.joins['A'] || directives.bearings['A'] || directives.advances[44]);
}

INSTANTIATE_TEST_SUITE_P(Lines, DirectiveSlips, ::testing::ValuesIn(kSlips),
                         [](const auto& p) { return std::string(p.param.name); });

// A line feed alone among carriage returns is part of its line, as the code
// list reads it: the line after it is no line of its own, so it is no
// directive, and the numbers of the lines after agree with the code list's.
TEST(Directives, LinesAreNumberedAsTheCodeListNumbersThem) {
  const Directives dos = Read("0 0 15\r\n;x\n;@basline 7\r\n;@spacing x\r\n");
  ASSERT_EQ(dos.slips.size(), 1U);
  EXPECT_EQ(dos.slips[0].line, 3U);
  EXPECT_EQ(dos.slips[0].kind, DirectiveSlipKind::kBadValue);
  const Directives unix = Read("0 0 15\n;x\n;@basline 7\n;@spacing x\n");
  ASSERT_EQ(unix.slips.size(), 2U);
  EXPECT_EQ(unix.slips[0].line, 3U);
  EXPECT_EQ(unix.slips[1].line, 4U);
}

}  // namespace
}  // namespace torlin
