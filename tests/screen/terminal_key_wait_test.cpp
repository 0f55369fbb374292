// The key waits on a terminal's keys, through the screen and the headless
// display: a cursor key passes two waits and no more, a lone Escape, a break
// during the wait, the hint on the keys' terminal, and input discarded before.
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/stop.h"
#include "platform/break_flag.h"
#include "platform/environment.h"
#include "platform/terminal.h"
#include "screen/headless_display.h"
#include "screen/screen.h"
#include "support/pseudo_terminal.h"
#include "terminal/key_reader.h"

namespace torlin {
namespace {

using testing::PseudoTerminal;

struct TypedCase {
  std::string name;
  std::string typed;
  std::vector<std::uint8_t> waits;  // what each key wait returns
};

void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << c.name;
}

class TypedKeysTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedKeysTest, KeyWaitsReturn) {
  PseudoTerminal terminal;
  terminal.Type(GetParam().typed);
  HeadlessDisplay display(KeyReader(terminal.Slave(), Environment{}));
  Screen screen(display);
  std::vector<std::uint8_t> got;
  for (std::size_t i = 0; i < GetParam().waits.size(); ++i) {
    got.push_back(screen.WaitKey());
  }
  EXPECT_EQ(got, GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TypedKeysTest,
                         ::testing::Values(
                             // The old fault: the rest of the sequence passed the second wait and
                             // was left for the shell.
                             TypedCase{
                                 "CursorKeyPassesTwoWaitsAndNoMore", "\x1b[Ax", {0, 0x48, 'x'}},
                             TypedCase{"FunctionKeyThenLetter", "\x1b[15~q", {0, 0x3F, 'q'}},
                             TypedCase{"LoneEscapeIsCharacter27", "\x1b", {27}},
                             TypedCase{"EscapeThenLetterAreTwoKeys", "\x1bx", {27, 'x'}},
                             TypedCase{"PlainKeysOneEach", "ab", {'a', 'b'}}),
                         [](const auto& test) { return test.param.name; });

TEST(SingleKeyModeTest, BreakDuringTheWaitRestoresTheTerminal) {
  PseudoTerminal terminal;
  const std::string before = terminal.Settings();
  HeadlessDisplay display(KeyReader(terminal.Slave(), Environment{}));
  Screen screen(display);
  SetBreakRequested(true);
  EXPECT_THROW(screen.WaitKey(), Stop);
  // Inside the display's read too, not only at the screen's first check.
  EXPECT_THROW(display.ReadKey(), Stop);
  SetBreakRequested(false);
  EXPECT_EQ(terminal.Settings(), before);
}

struct HintCase {
  std::string name;
  const char* term;  // TERM, or null for unset
  std::string shown;
};

void PrintTo(const HintCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyHintTest : public ::testing::TestWithParam<HintCase> {
 protected:
  static Environment WithTerm(const char* term) {
    Environment environment;
    environment.term = term != nullptr ? term : "";
    return environment;
  }
};

TEST_P(KeyHintTest, ShownOnTheKeysTerminalAndErasedAfterTheKey) {
  PseudoTerminal terminal;
  terminal.EchoOff();
  terminal.Type("k");
  HeadlessDisplay display(KeyReader(terminal.Slave(), WithTerm(GetParam().term)));
  ASSERT_EQ(display.ReadKey()->character, 'k');
  EXPECT_EQ(terminal.Shown(), GetParam().shown);
}

const std::string kHint = "press a key to go on, Ctrl-C to stop";

INSTANTIATE_TEST_SUITE_P(
    Terminals, KeyHintTest,
    ::testing::Values(HintCase{"DimAndErasedInPlace", "xterm-256color",
                               "\x1b[2m" + kHint + "\x1b[0m\r\x1b[K"},
                      // No escape sequences where they mean nothing: blanks erase it.
                      HintCase{"DumbTerminalPlainText", "dumb",
                               kHint + "\r" + std::string(kHint.size(), ' ') + "\r"},
                      HintCase{"UnsetTermPlainText", nullptr,
                               kHint + "\r" + std::string(kHint.size(), ' ') + "\r"}),
    [](const auto& test) { return test.param.name; });

TEST(KeyHintTest, NoHintWhenKeysComeFromAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "k", 1), 1);
  Environment xterm;
  xterm.term = "xterm";
  // Nothing to open, nothing written anywhere.
  const KeyHint hint(fds[0], xterm, true, kHint);
  HeadlessDisplay display(KeyReader(fds[0], xterm));
  EXPECT_EQ(display.ReadKey()->character, 'k');
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(PendingInputTest, DiscardedInputIsNotReadLater) {
  PseudoTerminal terminal;
  terminal.Type("left over");
  DiscardPendingInput(terminal.Slave());
  terminal.Type("k");
  HeadlessDisplay display(KeyReader(terminal.Slave(), Environment{}));
  Screen screen(display);
  EXPECT_EQ(screen.WaitKey(), 'k');
}

}  // namespace
}  // namespace torlin
