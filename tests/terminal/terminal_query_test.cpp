// The terminal's answers to the one query: read out of whatever came back,
// keys typed meanwhile given back to the key reader, and an answer that
// comes too late dropped by the key reader, never taken for a key.
#include "terminal/terminal_query.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/environment.h"
#include "support/pseudo_terminal.h"
#include "terminal/key_reader.h"
#include "terminal/painter_choice.h"

namespace torlin {
namespace {

using testing::PseudoTerminal;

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
  const std::array<ScanCase, 9> cases = {{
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

// The pseudo-terminal echoes nothing back, as the query's single-key mode would not.
void Quiet(const PseudoTerminal& terminal) {
  termios quiet{};
  ASSERT_EQ(::tcgetattr(terminal.Slave(), &quiet), 0);
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ASSERT_EQ(::tcsetattr(terminal.Slave(), TCSANOW, &quiet), 0);
}

TEST(QueryTerminalTest, AsksOnceReadsTheAnswersAndGivesTheKeysBack) {
  PseudoTerminal terminal;
  Quiet(terminal);
  // The terminal's answers, with a key pressed before and one during them.
  terminal.Type("x\x1b_Gi=31;OK\x1b\\\x1b[Au\x1b[4;600;900t\x1b[?62;4c");
  KeyReader keys(terminal.Slave(), Environment{});
  const TerminalAnswers answers = QueryTerminal(keys, terminal.Slave(), kAnswerLimit);
  EXPECT_EQ(terminal.Shown(), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[c")
      << "the kitty query first, the device attributes last";
  EXPECT_TRUE(answers.answered);
  EXPECT_TRUE(AnswersSay(answers, TerminalGraphics::kSixel));
  EXPECT_TRUE(AnswersSay(answers, TerminalGraphics::kKitty));
  EXPECT_EQ(answers.pixelWidth, 900);
  EXPECT_EQ(answers.pixelHeight, 600);
  terminal.Type("z");
  EXPECT_EQ(keys.ReadKey(false)->character, 'x');
  const std::optional<Key> up = keys.ReadKey(false);
  EXPECT_EQ(up->character, 0);
  EXPECT_EQ(up->scanCode, 0x48);
  EXPECT_EQ(keys.ReadKey(false)->character, 'u');
  EXPECT_EQ(keys.ReadKey(false)->character, 'z');
}

TEST(QueryTerminalTest, ASilentTerminalIsGivenUpAndItsLateAnswerIsNoKey) {
  PseudoTerminal terminal;
  Quiet(terminal);
  KeyReader keys(terminal.Slave(), Environment{});
  const TerminalAnswers answers = QueryTerminal(keys, terminal.Slave(), kAnswerLimit);
  EXPECT_FALSE(answers.answered);
  EXPECT_FALSE(AnswersSay(answers, TerminalGraphics::kSixel));
  // The answers arrive once the query was given up: read and dropped.
  terminal.Type("\x1b[?63;1;2;4;6;9;15;16;17;18;21;22;28c\x1b_Gi=31;OK\x1b\\\x1b[4;480;800tk");
  const std::optional<Key> key = keys.ReadKey(false);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->character, 'k');
}

TEST(QueryTerminalTest, NothingIsAskedOfWhatIsNoTerminal) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  KeyReader keys(pipe[0], Environment{});
  EXPECT_FALSE(QueryTerminal(keys, pipe[1], kAnswerLimit).answered);
  ::close(pipe[1]);
  EXPECT_FALSE(keys.ReadKey(false).has_value()) << "nothing was written to be read back";
  ::close(pipe[0]);
}

}  // namespace
}  // namespace torlin
