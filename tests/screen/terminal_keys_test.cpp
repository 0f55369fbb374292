// Keys from a terminal: escape sequences as one key with its PC scan code,
// a lone Escape, and the single-key mode coming off again, through a real
// pseudo-terminal.
#include "screen/terminal_keys.h"

#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/stop.h"
#include "platform/break_flag.h"
#include "platform/environment.h"
#include "platform/terminal.h"
#include "screen/headless_display.h"
#include "screen/key_reader.h"
#include "screen/screen.h"
#include "support/pseudo_terminal.h"

namespace torlin {
namespace {

// Follows a key from the bytes a terminal sends to what a caller gets: first the sequence decoder
// alone, then KeyReader inside a HeadlessDisplay, mostly under a Screen. A pseudo-terminal plays
// the keyboard through Type and shows through Shown what was written to it. Input is typed before
// the read that wants it, so the tests need no second thread. The later tests compare the
// terminal's settings and output before and after a wait, including waits ended by a break or by
// the process exiting. The break flag is shared by the whole process, so a test that sets it must
// clear it.
struct SequenceCase {
  std::string name;
  std::string sequence;  // after the Escape
  std::uint8_t scanCode;
};

// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << c.name;
}

class EscapeSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// Character 0 marks a key that has only a scan code; an unknown sequence gives 0 for both, so it
// cannot pass for a typed character.
TEST_P(EscapeSequenceTest, GivesTheKeysScanCode) {
  const Key key = DecodeEscapeSequence(GetParam().sequence);
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scanCode, GetParam().scanCode);
}

// Modifiers do not change the result: in "[1;5C" the 5 is ignored and the final C gives 0x4D, and
// in "[24;2~" the 24 alone selects F12. The names become test names, so they may hold only
// letters, digits and underscores.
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

struct TypedCase {
  std::string name;
  std::string typed;
  std::vector<std::uint8_t> waits;  // what each key wait returns
};

void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << c.name;
}

class TypedKeysTest : public ::testing::TestWithParam<TypedCase> {};

// The bytes are already waiting when the reader is built, so going into single-key mode must not
// throw pending input away.
TEST_P(TypedKeysTest, KeyWaitsReturn) {
  PseudoTerminal terminal;
  terminal.Type(GetParam().typed);
  HeadlessDisplay display(KeyReader(terminal.Slave(), Environment{}));
  Screen screen(display);
  std::vector<std::uint8_t> got;
  // Waits exactly as often as the case lists, since one more would block with no input left. A key
  // without a character takes two waits: Escape, "[A", then x gives 0, 0x48, 'x', and the x proves
  // that nothing of the sequence was left behind.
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

std::string Settings(int fd) {
  // Zeroed first so that bytes tcgetattr leaves alone compare equal. The string is built with an
  // explicit length because the settings contain zero bytes.
  termios now{};
  EXPECT_EQ(::tcgetattr(fd, &now), 0);
  return {reinterpret_cast<const char*>(&now), sizeof now};
}

TEST(SingleKeyModeTest, EchoAndLineModeOnlyDuringTheWait) {
  PseudoTerminal terminal;
  const std::string before = Settings(terminal.Slave());
  {
    // Lives only in this inner block; its destructor must have put the settings back before the
    // last comparison.
    const SingleKeyMode mode(terminal.Slave());
    termios during{};
    ASSERT_EQ(::tcgetattr(terminal.Slave(), &during), 0);
    EXPECT_EQ(during.c_lflag & static_cast<tcflag_t>(ICANON | ECHO), 0U);
    EXPECT_NE(during.c_lflag & static_cast<tcflag_t>(ISIG), 0U) << "Ctrl-C must still signal";
  }
  EXPECT_EQ(Settings(terminal.Slave()), before);
}

TEST(SingleKeyModeTest, BreakDuringTheWaitRestoresTheTerminal) {
  PseudoTerminal terminal;
  const std::string before = Settings(terminal.Slave());
  HeadlessDisplay display(KeyReader(terminal.Slave(), Environment{}));
  Screen screen(display);
  // Set before the wait, so the break is found without a real signal and without a key to read.
  SetBreakRequested(true);
  EXPECT_THROW(screen.WaitKey(), Stop);
  // Inside the display's read too, not only at the screen's first check.
  EXPECT_THROW(display.ReadKey(), Stop);
  // Left set, the flag would make later key waits in this process throw Stop as well.
  SetBreakRequested(false);
  EXPECT_EQ(Settings(terminal.Slave()), before);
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
  // Turns null into an empty term, so a reader sees an unset TERM and an empty one alike.
  static Environment WithTerm(const char* term) {
    Environment environment;
    environment.term = term != nullptr ? term : "";
    return environment;
  }
};

TEST_P(KeyHintTest, ShownOnTheKeysTerminalAndErasedAfterTheKey) {
  PseudoTerminal terminal;
  termios quiet{};
  ASSERT_EQ(::tcgetattr(terminal.Slave(), &quiet), 0);
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // the key typed ahead is not echoed
  ASSERT_EQ(::tcsetattr(terminal.Slave(), TCSANOW, &quiet), 0);
  // The key is there before the read starts, yet the hint is still expected: it is written without
  // first looking for input.
  terminal.Type("k");
  HeadlessDisplay display(KeyReader(terminal.Slave(), WithTerm(GetParam().term)));
  ASSERT_EQ(display.ReadKey()->character, 'k');
  EXPECT_EQ(terminal.Shown(), GetParam().shown);
}

// KeyHintTest never passes this text to the reader, so it has to match the reader's own wording;
// other tests hand it to KeyHint directly.
const std::string kHint = "press a key to go on, Ctrl-C to stop";

// With escape sequences the hint is dimmed, reset, then erased from the line's start with "[K".
// Without them a carriage return, 36 blanks for the 36 characters and another return do the same.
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
  // Written beforehand so that ReadKey finds a byte at once; a pipe has no terminal settings to
  // change, and the key must still arrive.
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
  // Without this the wait below would return 'l', the first letter of the earlier input.
  DiscardPendingInput(terminal.Slave());
  terminal.Type("k");
  HeadlessDisplay display(KeyReader(terminal.Slave(), Environment{}));
  Screen screen(display);
  EXPECT_EQ(screen.WaitKey(), 'k');
}

// An end that skips the unwinding: Xlib's exit() after a lost server, or
// the program's own end for that loss. Either way the terminal gets its
// settings back, the hint is erased and the temporary file is gone.
struct AbruptEndCase {
  std::string name;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  void (*end)();
  std::string line;  // on standard error
};

std::ostream& operator<<(std::ostream& out, const AbruptEndCase& c) {
  return out << c.name;
}

class AbruptEndTest : public ::testing::TestWithParam<AbruptEndCase> {};

TEST_P(AbruptEndTest, UndoesWhatIsInPlace) {
  const AbruptEndCase& c = GetParam();
  PseudoTerminal terminal;
  const std::string before = Settings(terminal.Slave());
  // A writable array, since mkstemp fills in the X's. It is done before the child is started, so
  // parent and child mean the same file.
  char name[] = "/tmp/torlin-abrupt-XXXXXX";
  const int temporary = ::mkstemp(name);
  ASSERT_GE(temporary, 0);
  ::close(temporary);
  Environment xterm;
  xterm.term = "xterm";
  // The block runs in a child process that shares the pseudo-terminal, so the parent can inspect
  // what the child left. Neither way of ending runs the destructors of hint and mode, so the
  // clean-up has to come from elsewhere.
  EXPECT_EXIT(
      {
        InstallBreakHandler();
        const KeyHint hint(terminal.Slave(), xterm, true, kHint);
        const SingleKeyMode mode(terminal.Slave());
        RememberTemporaryFile(name);
        c.end();
      },
      ::testing::ExitedWithCode(1), c.line);
  EXPECT_EQ(Settings(terminal.Slave()), before);
  EXPECT_EQ(terminal.Shown(), "\x1b[2m" + kHint + "\x1b[0m\r\x1b[K");
  EXPECT_NE(::access(name, F_OK), 0) << "the temporary file is removed";
  ::unlink(name);
}

// The third field is a pattern for standard error: the empty one accepts whatever is there, while
// the anchored one allows that single line and nothing else.
INSTANTIATE_TEST_SUITE_P(
    Ways, AbruptEndTest,
    ::testing::Values(AbruptEndCase{"ExitInALibrary", [] { std::exit(1); }, ""},
                      AbruptEndCase{"ServerLost",
                                    [] { EndAbruptly("the display server went away", 1); },
                                    "^torlin: the display server went away\n$"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace torlin
