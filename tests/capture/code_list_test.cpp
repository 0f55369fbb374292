// The code list rules as a table of small .TTT files: marker colour, the codes
// kept, the count and the progress lines each file gives.
#include "capture/code_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace torlin {
namespace {

// A row may list fewer codes than count says: Range names 65, 66 and 67 out of 26. Rows that leave
// out emptyLineEnd get 0, which stands for no such line.
struct CodeListCase {
  const char* name;
  std::string text;  // the file's bytes; "\r\n" is a DOS line end
  int marker;
  std::vector<int> codes;  // the first entries of the list, as kept
  int count;               // CodeCount
  std::string progress;    // every progress line, each ended by "\n"
  int emptyLineEnd = 0;    // the empty line that ended the list before more values
};

std::ostream& operator<<(std::ostream& out, const CodeListCase& c) {
  return out << c.name;
}

// Ctrl-Z is joined on as a string of its own because a hex escape takes in every hex digit after
// it: "\x1A67" would be one escape, not Ctrl-Z and "67". It must stand above kCases, since globals
// of one file are initialized in the order they are written.
const std::string kZ(1, '\x1A');

// Parses a file for tests that look only at the result. The console writes to local streams that
// are dropped on return, so a test that checks progress lines has to build its own Console.
CodeListFile Parse(const std::string& text) {
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  return ParseCodeList(std::vector<std::uint8_t>(text.begin(), text.end()), console);
}

// The third value of a file is the marker and the codes follow it. A progress line gives first
// code, range length and count so far. A value loses its high bits: 300 becomes code 44 (300 -
// 256) and 256 becomes code 0 with the list going on, while 65536 has 16 zero low bits and ends
// the list like a written 0. Names become test names, so they must be unique and hold only letters
// and digits.
const std::vector<CodeListCase> kCases = {
    {"MarkerOnly", "0\r\n0\r\n15\r\n", 15, {}, 0, ""},
    {"Range", "0 0 15\r\n65/26\r\n", 15, {65, 66, 67}, 26, "65\\26\\26\n"},
    {"BlankBeforeSlashIsNoRange", "0 0 15\r\n65 /26\r\n", 15, {65, 26}, 2, ""},
    {"RangeWrapsAt256",
     "0 0 1\r\n250/10\r\n",
     1,
     {250, 251, 252, 253, 254, 255, 0, 1, 2, 3},
     10,
     "250\\10\\10\n"},
    {"ValueReducedTo8Bits", "0 0 1\r\n300 300/2\r\n", 1, {44, 44, 45}, 3, "300\\2\\3\n"},
    {"256IsCodeZeroAndGoesOn", "0 0 1\r\n256 65\r\n", 1, {0, 65}, 2, ""},
    {"65536EndsTheList", "0 0 1\r\n65 65536 66\r\n", 1, {65}, 1, ""},
    {"HugeRunEndsTheList", "0 0 1\r\n65 99999999999 66\r\n", 1, {65}, 1, ""},
    {"ZeroRangeAppendsThenEnds", "0 0 1\r\n0/5 65\r\n", 1, {0, 1, 2, 3, 4}, 5, "0\\5\\5\n"},
    {"HashGivesCharacterCode", "0 0 1\r\n#A #7 ## #;\r\n", 1, {65, 55, 35, 59}, 4, ""},
    {"HashRange", "0 0 #\x01\r\n#A/3\r\n", 1, {65, 66, 67}, 3, "65\\3\\3\n"},
    {"HashAtLineEnd", "0 0 1\r\n#\r\n66\r\n", 1, {13, 66}, 2, ""},
    {"CommentLinesGiveNoValue", ";1 2 3\r\n0 0 9\r\n;77\r\n65\r\n;88", 9, {65}, 1, ""},
    {"BlankThenSemicolonIsNoComment", "0 0 1\r\n ;65\r\n", 1, {65}, 1, ""},
    {"BlankOnlyLineIsPassedOver", "0 0 1\r\n65\r\n   \r\n66\r\n", 1, {65, 66}, 2, ""},
    {"EmptyLinesAfterCommentAreSkipped", ";c\r\n\r\n\r\n15\r\n", 0, {}, 0, ""},
    {"EmptyLinesAfterCommentSkippedMarker", "0 0\r\n;c\r\n\r\n\r\n15\r\n", 15, {}, 0, ""},
    {"EmptyLineEndsTheList", "0 0 1\r\n65\r\n\r\n66\r\n", 1, {65}, 1, "", 3},
    {"EmptyLinesBeforeAHash", "0 0 1\r\n65\r\n\r\n\r\n#A\r\n", 1, {65}, 1, "", 3},
    {"EmptyLineAtTheEndIsNoSlip", "0 0 1\r\n65\r\n\r\n", 1, {65}, 1, ""},
    {"EmptyLineBeforeOnlyComments", "0 0 1\r\n65\r\n\r\n;5 6\r\n", 1, {65}, 1, ""},
    {"WrittenZeroIsNoSlip", "0 0 1\r\n65 0 66\r\n", 1, {65}, 1, ""},
    {"EmptyLineAsRangeCount", "0 0 1\r\n65/\r\n\r\n66\r\n", 1, {66}, 1, "65\\0\\0\n"},
    {"RangeCountOnLaterLine",
     "0 0 1\r\n65/\r\n;count\r\n\r\n3\r\n",
     1,
     {65, 66, 67},
     3,
     "65\\3\\3\n"},
    {"SlashAfterLeadingValueIsNoRange", "0/0/15\r\n65\r\n", 15, {65}, 1, ""},
    {"ValuesShareLines", "0 0 15 65 66 67", 15, {65, 66, 67}, 3, ""},
    {"LineFeedAloneIsOrdinaryAmongCarriageReturns", "0\n0\n15\n65\r\n", 15, {65}, 1, ""},
    {"LineFeedAloneAfterACommentJoinsTheComment", ";x\n0 0 15\n65\r\n", 0, {}, 0, ""},
    {"UnixFileStartingWithAComment",
     "; codes\n0 0 15\n48/10\n65/26\n0\n",
     15,
     {48, 49},
     36,
     "48\\10\\10\n65\\26\\36\n"},
    {"UnixEmptyLineAfterCommentIsSkipped", ";c\n\n0 0 9\n65\n", 9, {65}, 1, ""},
    {"UnixEmptyLineEndsTheList", "0 0 1\n65\n\n66\n", 1, {65}, 1, "", 3},
    {"UnixCtrlZEndsTheFile", "0 0 1\n65" + kZ + "\n66\n", 1, {65}, 1, ""},
    {"CtrlZEndsTheFile", "0 0 1\r\n65 66" + kZ + "67\r\n68\r\n", 1, {65, 66}, 2, ""},
    {"EmptyFile", "", 0, {}, 0, ""},
    {"OnlyComments", ";a\r\n;b\r\n", 0, {}, 0, ""},
    {"LettersArePassedOver", "a0b0c15\r\nx65y\r\n", 15, {65}, 1, ""},
};

// Ties the tests below to the table: a row added to kCases runs through the plain reading and
// through the one with directive lines.
class CodeListTable : public ::testing::TestWithParam<CodeListCase> {};

TEST_P(CodeListTable, GivesMarkerCodesAndProgress) {
  const CodeListCase& c = GetParam();
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
  const CodeListFile file = ParseCodeList(bytes, console);
  EXPECT_EQ(file.marker, c.marker);
  EXPECT_EQ(file.list.count, c.count);
  for (std::size_t i = 0; i < c.codes.size(); ++i) {
    EXPECT_EQ(file.list.Entry(static_cast<std::uint32_t>(i + 1)), c.codes[i]) << "entry " << i + 1;
  }
  // Slots between the listed codes and the count are passed over, because the row does not say
  // what they hold. For Range that skips i = 3 to 25; from 26 on each slot must be 0.
  for (std::size_t i = c.codes.size(); i < kCodeListEntries; ++i) {
    if (static_cast<int>(i) >= c.count) {
      EXPECT_EQ(file.list.codes[i], 0) << "entry " << i + 1 << " past the list";
    }
  }
  EXPECT_EQ(out.str(), c.progress);
  // Even where an empty line cuts the list short, nothing is written here: that finding is only
  // returned, in emptyLineEnd.
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(file.emptyLineEnd, static_cast<std::uint32_t>(c.emptyLineEnd));
}

// Directives are comment lines to the code reading: before the list or after
// it, in the file's own line ends, they change no code, no count and no
// progress line (the lines after them move down by the lines they take).
TEST_P(CodeListTable, DirectiveLinesChangeNothing) {
  const CodeListCase& c = GetParam();
  // One carriage return added to a file of bare line feeds would turn those line feeds into
  // ordinary characters, so "0 0 15\n48/10" would become a single line and the row would test
  // something else.
  const std::string end = c.text.find('\r') != std::string::npos ? "\r\n" : "\n";
  // These are five lines, the 5 given as linesBefore further down; the two have to change
  // together. The last word, ;@basline, differs from the first, ;@baseline, and has to pass as a
  // comment just the same.
  const std::string directives = ";@baseline 7" + end + ";@advance #A 6" + end + ";@kern #A #V -1" +
                                 end + ";@join 34" + end + ";@basline" + end;
  struct Placed {
    std::string text;
    std::uint32_t linesBefore;
  };
  // The extra line end keeps the directives from running on from an unfinished last line such as
  // "0 0 15 65 66 67". After a finished line it makes an empty one, which is not reported because
  // only comments follow it.
  std::vector<Placed> placings = {{c.text + end + directives, 0}};
  // Empty lines after a comment are skipped, so directives put before a text that opens with an
  // empty line would change how it reads.
  if (!c.text.empty() && c.text[0] != '\r' && c.text[0] != '\n') {
    placings.push_back({directives + c.text, 5});
  }
  const CodeListFile plain = Parse(c.text);
  // Parse drops its output, so the row is read again for its progress lines. Both console streams
  // go to one buffer, here and in the loop, so error text would show up in the comparison too.
  std::ostringstream plainOut;
  {
    Console console(plainOut, plainOut, false, false);
    ParseCodeList(std::vector<std::uint8_t>(c.text.begin(), c.text.end()), console);
  }
  for (const Placed& placed : placings) {
    SCOPED_TRACE(placed.linesBefore == 0 ? "after" : "before");
    std::ostringstream out;
    Console console(out, out, false, false);
    const CodeListFile file =
        ParseCodeList(std::vector<std::uint8_t>(placed.text.begin(), placed.text.end()), console);
    EXPECT_EQ(file.marker, plain.marker);
    EXPECT_EQ(file.list.count, plain.list.count);
    EXPECT_EQ(file.list.codes, plain.list.codes);
    EXPECT_EQ(out.str(), plainOut.str());
    EXPECT_EQ(file.emptyLineEnd,
              plain.emptyLineEnd == 0 ? 0 : plain.emptyLineEnd + placed.linesBefore);
    EXPECT_EQ(file.slipCount, plain.slipCount);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CodeListTable, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The cut falls on characters, not on values: a number that crosses it is read from the digits
// that remain.
TEST(CodeList, LongLineCountsOnlyIts255FirstCharacters) {
  // 251 blanks, then "65 66": the first 6 of 66 is character 255, the second is cut off.
  std::string text = "0 0 1\r\n" + std::string(251, ' ') + "65 66 67\r\n";
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const CodeListFile file = ParseCodeList(bytes, console);
  EXPECT_EQ(file.list.count, 2);
  EXPECT_EQ(file.list.Entry(1), 65);
  EXPECT_EQ(file.list.Entry(2), 6);
}

// Storing has to follow the true number of codes, not the 16-bit count. The second range takes the
// count from 300 to 65835 - 65536 = 299, passing 0 on the way; storing by that count would begin
// again at entry 1 and overwrite the first range.
TEST(CodeList, CodesPastThe256thAreCountedNotStored) {
  // 300 codes from 1 on, then 70000 more through ranges: the count is 16-bit
  // and wraps, yet the first 256 entries stay as the file gave them.
  std::string text = "0 0 1\r\n1/300\r\n5/65535\r\n5/4466\r\n";
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const CodeListFile file = ParseCodeList(bytes, console);
  EXPECT_EQ(file.list.count, static_cast<std::uint16_t>(300 + 65535 + 4466));
  // Entry 256 is code 0, reached inside the range as 255 + 1. A 0 made by a range does not end the
  // list as a written 0 does.
  for (std::uint32_t n = 1; n <= 256; ++n) {
    EXPECT_EQ(file.list.Entry(n), n % 256) << n;
  }
  EXPECT_EQ(file.list.Entry(257), 0);
  EXPECT_EQ(out.str(), "1\\300\\300\n5\\65535\\299\n5\\4466\\4765\n");
}

TEST(CodeList, EachEntryKeepsTheLineThatGaveIt) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::uint32_t> lines;  // of the entries, in order
  } cases[] = {
      {"values sharing the leading line", "0 0 15 65 66\r\n67\r\n", {1, 1, 2}},
      {"comments and skipped empty lines count as lines",
       ";c\r\n\r\n0 0 1\r\n;d\r\n#A #B\r\n",
       {5, 5}},
      {"a range gives its first value's line to all its codes",
       "0 0 1\r\n#A/3 70\r\n",
       {2, 2, 2, 2}},
      {"a range whose count stands lower", "0 0 1\r\n65/\r\n;n\r\n2\r\n80\r\n", {2, 2, 5}},
      {"line feeds alone among carriage returns make one line", "0 0 1\n65\n66\r\n", {1, 1}},
      {"line feeds of a Unix file end lines", "0 0 1\n65\n66", {2, 3}},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    Console console(out, err, false, false);
    const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
    const CodeListFile file = ParseCodeList(bytes, console);
    ASSERT_EQ(file.list.count, c.lines.size()) << c.name;
    // Only the part that belongs to codes is compared; what entryLines holds past the count is not
    // tested.
    const std::vector<std::uint32_t> lines(file.entryLines.begin(),
                                           file.entryLines.begin() + file.list.count);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(CodeList, KeepsTheLineFeedsAloneAndTheHashesOfUtf8Characters) {
  const std::string text = "0 0 1\r\n#\xC3\x84 #\xC3\xA9\n65 #\xE2\x82\xAC #\xC3(\r\n#A\r\n";
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const CodeListFile file = ParseCodeList(bytes, console);
  EXPECT_EQ(file.loneLineFeeds.lines, std::vector<std::uint32_t>{2});
  // Each "#" takes the lead byte; the rest of the character is passed over.
  EXPECT_EQ(file.list.count, 6);
  EXPECT_EQ(file.list.Entry(1), 0xC3);
  EXPECT_EQ(file.list.Entry(3), 65);
  EXPECT_EQ(file.list.Entry(4), 0xE2);
  ASSERT_EQ(file.hashUtf8.size(), 3U);  // "#\xC3(" is no UTF-8 character
  EXPECT_EQ(file.hashUtf8[0].character, "\xC3\x84");
  // The Latin-1 value is the character's own number where that fits one byte: C3 84 carries the
  // bits 00011 and 000100, which make C4. The euro sign is 20AC, over FF, so it gets -1.
  EXPECT_EQ(file.hashUtf8[0].latin1, 0xC4);
  EXPECT_EQ(file.hashUtf8[1].latin1, 0xE9);
  EXPECT_EQ(file.hashUtf8[2].character, "\xE2\x82\xAC");
  EXPECT_EQ(file.hashUtf8[2].latin1, -1);
  EXPECT_EQ(file.hashUtf8[2].line, 2U);
}

// Adding 65535 to a 16-bit count lowers it by 1, so the long ranges take it to 259, 258 and on
// down through 0. Below 256 it looks like a free slot, yet nothing may be stored there again.
TEST(CodeList, RangeAcrossThe256thEntryStoresOnlyWhatFits) {
  // 250 codes, then a range of 10: six fit, four only count; then the many
  // long ranges that once were walked code by code only add to the count.
  std::string text = "0 0 1\r\n1/250\r\n100/10\r\n";
  for (int i = 0; i < 10000; ++i) {
    text += "1/65535\r\n";
  }
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const CodeListFile file = ParseCodeList(bytes, console);
  for (std::uint32_t n = 251; n <= 256; ++n) {
    EXPECT_EQ(file.list.Entry(n), 100 + n - 251) << n;
  }
  EXPECT_EQ(file.list.Entry(257), 0);
  EXPECT_EQ(file.list.count, static_cast<std::uint16_t>(260 + 10000 * 65535));
  EXPECT_TRUE(out.str().starts_with("1\\250\\250\n100\\10\\260\n1\\65535\\259\n"))
      << out.str().substr(0, 80);
}

// Values written as a person writes them: the codes stay as the rules give
// them, and each slip is noted with its line, for the warning that names it.
TEST(CodeList, NotesValuesWrittenAsAPersonWritesThem) {
  // What a slip is expected to hold. The count depends on the kind: the letters or digits found,
  // the codes a range would have given (#A-#Z is 90 - 65 + 1 = 26), or 0 for a value over one
  // byte.
  struct Noted {
    CodeSlipKind kind;
    std::uint32_t line;
    std::string written;
    std::uint32_t count;
  };
  // A slip changes no code: 0123456789 still leaves its low byte, 21, and 8364 gives 172 (8364 -
  // 32 * 256). For #A / 26 the codes stay 65 and 26.
  const struct {
    const char* name;
    std::string text;
    std::vector<int> codes;  // as the rules give them, every one
    std::vector<Noted> slips;
  } cases[] = {
      {"letters as they look",
       "0 0 15\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n#0\r\n",
       {48},
       {{CodeSlipKind::kLetters, 2, "AB", 26}}},
      {"letters out of order",
       "0 0 15\r\nHello, world\r\n",
       {},
       {{CodeSlipKind::kLetters, 2, "H", 10}}},
      {"letters beside values are a note", "0 0 15\r\n65 A\r\nx66y\r\n", {65, 66}, {}},
      {"digits run together",
       "0 0 15\r\n0123456789\r\n",
       {21},
       {{CodeSlipKind::kDigitsRunTogether, 2, "0123456789", 10}}},
      {"three digits in order may be a code", "0 0 15\r\n123\r\n", {123}, {}},
      {"over one byte",
       "0 0 15\r\n8364 300/2 70000\r\n",
       {172, 44, 45, 112},
       {{CodeSlipKind::kOverOneByte, 2, "8364", 0},
        {CodeSlipKind::kOverOneByte, 2, "300", 0},
        {CodeSlipKind::kOverOneByte, 2, "70000", 0}}},
      {"256 is code 0 as xqvtool writes it", "0 0 15\r\n65 256 66\r\n", {65, 0, 66}, {}},
      {"leading zeros keep a code one byte", "0 0 15\r\n0065 255\r\n", {65, 255}, {}},
      {"a marker over 255 is no code", "0 0 271\r\n65\r\n", {65}, {}},
      {"range with a dash",
       "0 0 15\r\n#A-#Z 48 - 57\r\n",
       {65, 90, 48, 57},
       {{CodeSlipKind::kRangeApart, 2, "#A-#Z", 26},
        {CodeSlipKind::kRangeApart, 2, "48 - 57", 10}}},
      {"range with spaces",
       "0 0 15\r\n#A / 26\r\n#a /26\r\n",
       {65, 26, 97, 26},
       {{CodeSlipKind::kRangeApart, 2, "#A / 26", 26},
        {CodeSlipKind::kRangeApart, 3, "#a /26", 26}}},
      {"a spaced slash before a code",
       "0 0 15\r\n#A / #Z\r\n",
       {65, 90},
       {{CodeSlipKind::kRangeApart, 2, "#A / #Z", 26}}},
      {"a range as written is none", "0 0 15\r\n#A/3 #a/ 2\r\n", {65, 66, 67, 97, 98}, {}},
      {"a dash going down is no range", "0 0 15\r\n#Z-#A\r\n", {90, 65}, {}},
      {"past the end nothing is noted", "0 0 15\r\n65 0\r\nABC 8364\r\n", {65}, {}},
  };
  for (const auto& c : cases) {
    const CodeListFile file = Parse(c.text);
    EXPECT_EQ(file.list.count, c.codes.size()) << c.name;
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      EXPECT_EQ(file.list.Entry(static_cast<std::uint32_t>(i + 1)), c.codes[i]) << c.name;
    }
    // The loop below indexes both lists, so a wrong size has to end the test here.
    ASSERT_EQ(file.slips.size(), c.slips.size()) << c.name;
    EXPECT_EQ(file.slipCount, c.slips.size()) << c.name;
    for (std::size_t i = 0; i < c.slips.size(); ++i) {
      EXPECT_EQ(file.slips[i].kind, c.slips[i].kind) << c.name << ", slip " << i;
      EXPECT_EQ(file.slips[i].line, c.slips[i].line) << c.name << ", slip " << i;
      EXPECT_EQ(file.slips[i].written, c.slips[i].written) << c.name << ", slip " << i;
      EXPECT_EQ(file.slips[i].count, c.slips[i].count) << c.name << ", slip " << i;
    }
  }
}

TEST(CodeList, KeepsTheFirstSlipsAndCountsThemAll) {
  std::string text = "0 0 15\r\n";
  for (int i = 0; i < 20; ++i) {
    text += "8364\r\n";
  }
  const CodeListFile file = Parse(text);
  EXPECT_EQ(file.slips.size(), kKeptSlips);
  EXPECT_EQ(file.slipCount, 20U);
  EXPECT_EQ(file.slips.back().line, 1 + kKeptSlips);
}

}  // namespace
}  // namespace torlin
