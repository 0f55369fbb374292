// The terminal session on a real pseudo-terminal: the alternate screen in
// and out once each, a new size seen before the next frame with the screen
// cleared, and the status line that asks for a key and goes again.
#include "screen/terminal_session.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/environment.h"
#include "screen/key_reader.h"
#include "support/pseudo_terminal.h"

namespace torlin {
namespace {

using testing::PseudoTerminal;

TEST(TerminalSessionTest, EntersOnceSeesANewSizeAsksOnTheStatusLineAndLeavesOnce) {
  PseudoTerminal terminal;
  termios quiet{};
  ASSERT_EQ(::tcgetattr(terminal.Slave(), &quiet), 0);
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // the key typed ahead is not echoed
  ASSERT_EQ(::tcsetattr(terminal.Slave(), TCSANOW, &quiet), 0);
  terminal.SetSize(100, 30);
  TerminalSession session(KeyReader(terminal.Slave(), Environment{}), terminal.Slave());

  EXPECT_TRUE(session.Enter());
  EXPECT_FALSE(session.Enter());
  EXPECT_EQ(terminal.Shown(), "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J");
  EXPECT_EQ(session.Size().columns, 100);
  EXPECT_EQ(session.Size().rows, 30);

  EXPECT_FALSE(session.Resized());
  EXPECT_EQ(terminal.Shown(), "") << "an unchanged size clears nothing";
  terminal.SetSize(90, 20);
  EXPECT_TRUE(session.Resized());
  EXPECT_EQ(terminal.Shown(), "\x1b[0m\x1b[2J");
  EXPECT_EQ(session.Size().columns, 90);
  EXPECT_EQ(session.Size().rows, 20);

  terminal.Type("k");
  EXPECT_EQ(session.ReadKey("go on")->character, 'k');
  EXPECT_EQ(terminal.Shown(), "\x1b[20;1H\x1b[0m\x1b[2K\x1b[2mgo on\x1b[0m\x1b[20;1H\x1b[0m\x1b[2K")
      << "the hint is on the new last line, and only there";

  session.Leave();
  session.Leave();
  EXPECT_EQ(terminal.Shown(), "\x1b[0m\x1b[?25h\x1b[?1049l");
}

TEST(TerminalSessionTest, StatusLineIsCutToTheTerminalsWidth) {
  EXPECT_EQ(StatusLine({10, 5}, "press a key"), "\x1b[5;1H\x1b[0m\x1b[2K\x1b[2mpress a ke\x1b[0m");
  // Counted in characters, a character never cut in two.
  EXPECT_EQ(StatusLine({5, 5}, "157 \xC2\xB7 press"),
            "\x1b[5;1H\x1b[0m\x1b[2K\x1b[2m157 \xC2\xB7\x1b[0m");
  EXPECT_EQ(StatusLine({4, 5}, "157 \xC2\xB7 press"), "\x1b[5;1H\x1b[0m\x1b[2K\x1b[2m157 \x1b[0m");
}

}  // namespace
}  // namespace torlin
