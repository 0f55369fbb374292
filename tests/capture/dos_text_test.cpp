// The DOS line rules: line ends, Ctrl-Z and the 255-character cut.
#include "capture/dos_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torlin {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  DosTextReader reader(bytes);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    lines.push_back(reader.ReadLine());
  }
  return lines;
}

using V = std::vector<std::string>;

TEST(DosText, LineRules) {
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("a\rb\r\nc"), (V{"a", "b", "c"}));
  EXPECT_EQ(Lines("a\r\n"), V{"a"});          // no empty last line
  EXPECT_EQ(Lines("a\n\nb\r"), V{"a\n\nb"});  // with CRs about, a lone LF is ordinary
  EXPECT_EQ(Lines("\r\n\r\nx"), (V{"", "", "x"}));
  EXPECT_EQ(Lines("a\r\r\nb"), (V{"a", "", "b"}));
  EXPECT_EQ(Lines("ab\x1A"
                  "cd\r\nef"),
            V{"ab"});  // Ctrl-Z ends the file
  EXPECT_EQ(Lines("\x1A"
                  "ab"),
            V{});
}

TEST(DosText, WithoutAnyCarriageReturnEveryLineFeedEndsALine) {
  EXPECT_EQ(Lines("a\nb\n"), (V{"a", "b"}));
  EXPECT_EQ(Lines("a\n\nb"), (V{"a", "", "b"}));
  EXPECT_EQ(Lines(";c\n0 0 15\x1A\r\n"), (V{";c", "0 0 15"}));  // a CR after Ctrl-Z is not read
  EXPECT_EQ(Lines(std::string(300, 'x') + "\nnext"), (V{std::string(255, 'x'), "next"}));
}

TEST(DosText, LinesWithALineFeedAloneAreFoundOnlyAmongCarriageReturns) {
  const auto found = [](const std::string& text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return LinesWithLoneLineFeed(bytes, 2);
  };
  EXPECT_EQ(found("a\nb\nc").count, 0U);
  const LoneLineFeeds some = found("a\r\nb\nc\r\nd\n\ne\rf\ng\r\n\n");
  EXPECT_EQ(some.lines, (std::vector<std::uint32_t>{2, 3}));  // one per line, the first two kept
  EXPECT_EQ(some.count, 4U);
}

TEST(DosText, OnlyThe255FirstCharactersCount) {
  const std::string longLine(300, 'x');
  const V lines = Lines(longLine + "\r\nnext");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], "next");
}

}  // namespace
}  // namespace torlin
