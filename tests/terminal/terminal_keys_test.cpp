// Keys from a terminal: escape sequences as one key with its PC scan code,
// the single-key mode coming off again, and an abrupt end undoing what is in
// place, through a real pseudo-terminal.
#include "terminal/terminal_keys.h"

#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/break_flag.h"
#include "platform/environment.h"
#include "platform/terminal.h"
#include "support/pseudo_terminal.h"

namespace torlin {
namespace {

// Runs the escape decoder over a table of sequences, then checks terminal state on a
// pseudo-terminal, first after an orderly scope exit and then after a process end that skips
// destructors. The abrupt ends run in a child process that shares the pseudo-terminal and the
// temporary file with the test, so the parent can inspect what the child left behind.
struct SequenceCase {
  // Also becomes the suffix of the generated test's name, so it must be unique and hold only
  // letters, digits and underscores.
  std::string name;
  std::string sequence;  // after the Escape
  std::uint8_t scanCode;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << c.name;
}

class EscapeSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(EscapeSequenceTest, GivesTheKeysScanCode) {
  const Key key = DecodeEscapeSequence(GetParam().sequence);
  EXPECT_EQ(key.character, 0);
  // A modifier does not change the code: "[1;5C" gives 0x4D just as "[C" does. An unknown sequence
  // gives 0 in both fields.
  EXPECT_EQ(key.scanCode, GetParam().scanCode);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EscapeSequenceTest,
    ::testing::Values(SequenceCase{"Up", "[A", 0x48}, SequenceCase{"Down", "[B", 0x50},
                      SequenceCase{"Right", "[C", 0x4D}, SequenceCase{"Left", "[D", 0x4B},
                      SequenceCase{"UpInApplicationMode", "OA", 0x48},
                      SequenceCase{"CtrlRight", "[1;5C", 0x4D}, SequenceCase{"Home", "[H", 0x47},
                      SequenceCase{"EndAsTilde", "[4~", 0x4F}, SequenceCase{"Insert", "[2~", 0x52},
                      SequenceCase{"Delete", "[3~", 0x53}, SequenceCase{"PageUp", "[5~", 0x49},
                      SequenceCase{"PageDown", "[6~", 0x51}, SequenceCase{"F1", "OP", 0x3B},
                      SequenceCase{"F4", "OS", 0x3E}, SequenceCase{"F5", "[15~", 0x3F},
                      SequenceCase{"F10", "[21~", 0x44}, SequenceCase{"F12", "[24~", 0x86},
                      SequenceCase{"ShiftF12", "[24;2~", 0x86},
                      SequenceCase{"ConsoleF1", "[[A", 0x3B},
                      SequenceCase{"ConsoleF5", "[[E", 0x3F},
                      SequenceCase{"UnknownTilde", "[99~", 0},
                      SequenceCase{"UnknownFinal", "[Z", 0}, SequenceCase{"NotASequence", "x", 0}),
    [](const auto& test) { return test.param.name; });

using testing::PseudoTerminal;

TEST(SingleKeyModeTest, EchoAndLineModeOnlyDuringTheWait) {
  PseudoTerminal terminal;
  const std::string before = terminal.Settings();
  {
    // The inner block ends this object's life before the settings are compared with those taken at
    // the start.
    const SingleKeyMode mode(terminal.Slave());
    termios during{};
    ASSERT_EQ(::tcgetattr(terminal.Slave(), &during), 0);
    EXPECT_EQ(during.c_lflag & static_cast<tcflag_t>(ICANON | ECHO), 0U);
    EXPECT_NE(during.c_lflag & static_cast<tcflag_t>(ISIG), 0U) << "Ctrl-C must still signal";
  }
  EXPECT_EQ(terminal.Settings(), before);
}

const std::string kHint = "press a key to go on, Ctrl-C to stop";

// An end that skips the unwinding: Xlib's exit() after a lost server, or
// the program's own end for that loss. Either way the terminal gets its
// settings back, the hint is erased and the temporary file is gone.
struct AbruptEndCase {
  std::string name;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  void (*end)();
  // A regular expression matched against the child's standard error.
  std::string line;  // on standard error
};

std::ostream& operator<<(std::ostream& out, const AbruptEndCase& c) {
  return out << c.name;
}

class AbruptEndTest : public ::testing::TestWithParam<AbruptEndCase> {};

TEST_P(AbruptEndTest, UndoesWhatIsInPlace) {
  const AbruptEndCase& c = GetParam();
  PseudoTerminal terminal;
  const std::string before = terminal.Settings();
  // mkstemp overwrites the six X's in place, so this must be a writable array; the child and the
  // checks then use the finished name.
  char name[] = "/tmp/torlin-abrupt-XXXXXX";
  const int temporary = ::mkstemp(name);
  ASSERT_GE(temporary, 0);
  ::close(temporary);
  Environment xterm;
  xterm.term = "xterm";
  // The child has to exit with status 1 from inside end(); if end() returned, the test would fail.
  // The hint and mode are still alive at that point, and neither exit runs their destructors.
  EXPECT_EXIT(
      {
        InstallBreakHandler();
        const KeyHint hint(terminal.Slave(), xterm, true, kHint);
        const SingleKeyMode mode(terminal.Slave());
        RememberTemporaryFile(name);
        c.end();
      },
      ::testing::ExitedWithCode(1), c.line);
  EXPECT_EQ(terminal.Settings(), before);
  // An exact match: the dimmed hint appears once, then a carriage return and an erase to the
  // line's end.
  EXPECT_EQ(terminal.Shown(), "\x1b[2m" + kHint + "\x1b[0m\r\x1b[K");
  EXPECT_NE(::access(name, F_OK), 0) << "the temporary file is removed";
  ::unlink(name);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AbruptEndTest,
    ::testing::Values(AbruptEndCase{"ExitInALibrary", [] { std::exit(1); }, ""},
                      AbruptEndCase{"ServerLost",
                                    [] { EndAbruptly("the display server went away", 1); },
                                    "^torlin: the display server went away\n$"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace torlin
