// The terminal's answers read out of its bytes: each answer's shape, keys
// typed meanwhile kept in order, and answers that never end dropped in one
// pass with no more than a bounded part of them kept.
#include "terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "terminal/painter_choice.h"

namespace torlin {
namespace {

// What the answers say.
struct Said {
  bool answered = false;
  bool sixel = false;
  bool kitty = false;
  std::uint16_t pixelWidth = 0;
  std::uint16_t pixelHeight = 0;
};

struct ScanCase {
  const char* name;
  std::string bytes;
  Said answers;
  std::string rest;
  bool complete;
};

TEST(ScanAnswersTest, TheAnswersAndEverythingElse) {
  const std::array<ScanCase, 14> cases = {{
      {"xterm as a VT340: sixel", "\x1b[?63;1;2;4;6;9;15;22c", {true, true, false, 0, 0}, "", true},
      {"no sixel", "\x1b[?62;22c", {true, false, false, 0, 0}, "", true},
      {"4 only as a whole attribute", "\x1b[?64;14;24c", {true, false, false, 0, 0}, "", true},
      {"kitty's OK before the attributes",
       "\x1b_Gi=31;OK\x1b\\\x1b[?62;c",
       {true, false, true, 0, 0},
       "",
       true},
      {"kitty's error is no OK",
       "\x1b_Gi=31;ENOENT:no such image\x1b\\\x1b[?62c",
       {true, false, false, 0, 0},
       "",
       true},
      {"the text area in pixels",
       "\x1b[4;480;800t\x1b[?1;2c",
       {true, false, false, 800, 480},
       "",
       true},
      {"keys typed meanwhile, in order",
       "x\x1b[A\x1b[?1;2cy",
       {true, false, false, 0, 0},
       "x\x1b[Ay",
       true},
      {"cut inside the attributes", "k\x1b[?62;4", {}, "k", false},
      {"nothing answered", "abc", {}, "abc", false},
      {"a private report no key sends", "\x1b[?1;2$y\x1b[?62c", {true}, "", true},
      {"Ctrl-End begun as the size in pixels is a key",
       "\x1b[4;5~\x1b[?62c",
       {true},
       "\x1b[4;5~",
       true},
      {"an Escape and a key that is no sequence", "\x1bq\x1b[?62c", {true}, "\x1bq", true},
      {"an Escape inside a reply", "\x1b_Gi=31;\x1bOK\x1b\\\x1b[?62c", {true}, "", true},
      {"a size past the longest answer dropped",
       "\x1b[4;480;" + std::string(300, '8') + "t\x1b[?62c",
       {true},
       "",
       true},
  }};
  for (const ScanCase& c : cases) {
    const AnswerScan scan = ScanAnswers(c.bytes);
    EXPECT_EQ(scan.answers.answered, c.answers.answered) << c.name;
    EXPECT_EQ(AnswersSay(scan.answers, TerminalGraphics::kSixel), c.answers.sixel) << c.name;
    EXPECT_EQ(AnswersSay(scan.answers, TerminalGraphics::kKitty), c.answers.kitty) << c.name;
    EXPECT_EQ(scan.answers.pixelWidth, c.answers.pixelWidth) << c.name;
    EXPECT_EQ(scan.answers.pixelHeight, c.answers.pixelHeight) << c.name;
    EXPECT_EQ(scan.rest, c.rest) << c.name;
    EXPECT_EQ(scan.complete, c.complete) << c.name;
  }
}

// An answer that never ends (a hostile terminal, a broken link): each byte
// is looked at once and at most kLongestAnswer of it kept, and it is read
// as an answer to its end, so none of it is a key; what follows is read as
// ever. 200 KB of it took 13 s when the bytes were scanned anew for each one.
struct EndlessCase {
  const char* name;
  std::string begin;
  char filler;
  std::string end;  // what ends it
};

TEST(AnswerScannerTest, AnEndlessAnswerIsDroppedWithABoundedPartKept) {
  constexpr std::size_t kEndless = 200000;
  const std::array<EndlessCase, 3> cases = {{
      {"device attributes", "\x1b[?", '1', "c"},
      {"a window report", "\x1b[4;", ';', "t"},
      {"a graphics reply", "\x1b_G", 'A', "\x1b\\"},
  }};
  for (const EndlessCase& c : cases) {
    AnswerScanner scanner;
    for (const char byte : c.begin) {
      scanner.Feed(byte);
    }
    std::size_t mostHeld = 0;
    for (std::size_t n = 0; n < kEndless; ++n) {
      scanner.Feed(c.filler);
      mostHeld = std::max(mostHeld, scanner.Held());
      ASSERT_TRUE(scanner.InAnswer()) << c.name << ": after " << n << " bytes";
    }
    EXPECT_LE(mostHeld, kLongestAnswer) << c.name;
    EXPECT_EQ(scanner.TakeRest(), "") << c.name << ": none of it for the keys";
    for (const char byte : c.end + "k\x1b[?62;4c") {
      scanner.Feed(byte);
    }
    EXPECT_EQ(scanner.TakeRest(), "k") << c.name;
    EXPECT_TRUE(scanner.Complete()) << c.name << ": the answers after it are read";
    EXPECT_TRUE(scanner.Answers().HasAttribute(4)) << c.name;
    EXPECT_TRUE(scanner.Answers().replies.empty()) << c.name << ": the endless reply dropped";
    EXPECT_EQ(scanner.Answers().pixelWidth, 0) << c.name;
  }
}

}  // namespace
}  // namespace torlin
