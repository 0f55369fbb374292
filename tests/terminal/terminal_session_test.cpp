// The terminal session on a real pseudo-terminal: the alternate screen in
// and out once each, a new size seen before the next frame with the screen
// cleared, and the status line that asks for a key and goes again.
#include "terminal/terminal_session.h"

#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "support/pseudo_terminal.h"
#include "terminal/key_reader.h"

namespace torlin {
namespace {

using testing::PseudoTerminal;

TEST(TerminalSessionTest, EntersOnceSeesANewSizeAsksOnTheStatusLineAndLeavesOnce) {
  PseudoTerminal terminal;
  terminal.EchoOff();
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
  int redraws = 0;
  EXPECT_EQ(session.ReadKey("go on", [&] { ++redraws; })->character, 'k');
  EXPECT_EQ(redraws, 0) << "nothing changed during the wait";
  EXPECT_EQ(terminal.Shown(), "\x1b[20;1H\x1b[0m\x1b[2K\x1b[2mgo on\x1b[0m\x1b[20;1H\x1b[0m\x1b[2K")
      << "the hint is on the new last line, and only there";

  session.Leave();
  session.Leave();
  EXPECT_EQ(terminal.Shown(), "\x1b[0m\x1b[?25h\x1b[?1049l");
}

// The terminal's new size arrives as SIGWINCH during the wait: the picture
// is drawn again at once on the cleared screen, and the hint put back on
// the new last line, before the key is read.
TEST(TerminalSessionTest, NewSizeDuringTheWaitRedrawsAndPutsTheHintBack) {
  PseudoTerminal terminal;
  terminal.EchoOff();
  terminal.SetSize(100, 30);
  TerminalSession session(KeyReader(terminal.Slave(), Environment{}), terminal.Slave());
  ASSERT_TRUE(session.Enter());
  terminal.Shown();
  terminal.SetSize(60, 20);
  ASSERT_EQ(::raise(SIGWINCH), 0);  // as the kernel does for the terminal's foreground
  terminal.Type("k");
  int redraws = 0;
  const std::optional<Key> key = session.ReadKey("go on", [&] {
    ++redraws;
    EXPECT_EQ(session.Size().columns, 60);
    EXPECT_EQ(session.Size().rows, 20);
    session.Send("PICTURE");
  });
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->character, 'k');
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(terminal.Shown(),
            "\x1b[30;1H\x1b[0m\x1b[2K\x1b[2mgo on\x1b[0m"  // the hint at the old size
            "\x1b[0m\x1b[2JPICTURE"                        // cleared and drawn anew
            "\x1b[20;1H\x1b[0m\x1b[2K\x1b[2mgo on\x1b[0m"  // the hint on the new last line
            "\x1b[20;1H\x1b[0m\x1b[2K");
  session.Leave();
}

// A watch converts between its waits with the picture up: a key typed then
// must be neither echoed over the picture nor held for a line end, so
// single-key mode stays from the entry to the exit, not only in the waits.
TEST(TerminalSessionTest, SingleKeyModeLastsFromEntryToExitBetweenTheWaitsToo) {
  PseudoTerminal terminal;
  terminal.SetSize(80, 24);
  const std::string before = terminal.Settings();
  auto singleKey = [&terminal] {
    termios now{};
    EXPECT_EQ(::tcgetattr(terminal.Slave(), &now), 0);
    return (now.c_lflag & static_cast<tcflag_t>(ICANON | ECHO)) == 0;
  };
  int wake[2];
  ASSERT_EQ(::pipe(wake), 0);
  {
    TerminalSession session(KeyReader(terminal.Slave(), Environment{}), terminal.Slave());
    ASSERT_TRUE(session.Enter());
    EXPECT_TRUE(singleKey()) << "on entry";
    ASSERT_EQ(::write(wake[1], "w", 1), 1);  // a save, as the watch hears it
    const KeyOrWake woke = session.ReadKeyOrWake("watching", wake[0], [] {});
    EXPECT_TRUE(woke.woken);
    EXPECT_TRUE(singleKey()) << "after a wait the wake ended: the conversion's time";
    terminal.Type("k");
    EXPECT_EQ(session.ReadKeyOrWake("watching", wake[0], [] {}).key->character, 'k');
    EXPECT_TRUE(singleKey()) << "after a wait a key ended";
    terminal.Type("x");
    EXPECT_EQ(session.ReadKey("go on", [] {})->character, 'x');
    EXPECT_TRUE(singleKey()) << "after a key wait";
    session.Leave();
    EXPECT_EQ(terminal.Settings(), before) << "the terminal's own modes once left";
  }
  EXPECT_EQ(terminal.Settings(), before);
  ::close(wake[0]);
  ::close(wake[1]);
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
