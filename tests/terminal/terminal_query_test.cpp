// The terminal's answers to the one query: read out of whatever came back,
// keys typed meanwhile given back to the key reader, answers that come in
// pieces read whole, and an answer that comes too late dropped by the key
// reader, never taken for a key.
#include "terminal/terminal_query.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/environment.h"
#include "support/pseudo_terminal.h"
#include "terminal/key_reader.h"
#include "terminal/kitty_painter.h"
#include "terminal/painter_choice.h"
#include "terminal/sextant_painter.h"

namespace torlin {
namespace {

using testing::PseudoTerminal;

TEST(QueryTerminalTest, AsksOnceReadsTheAnswersAndGivesTheKeysBack) {
  PseudoTerminal terminal;
  terminal.EchoOff();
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
  terminal.EchoOff();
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

using std::chrono::milliseconds;

// A part of what the terminal sends, after a pause.
struct Piece {
  milliseconds after;
  std::string bytes;
};

// The terminal sends its pieces, each after its pause, from a thread of its own.
class Sender {
 public:
  Sender(const PseudoTerminal& terminal, std::vector<Piece> pieces)
      : thread_([&terminal, pieces = std::move(pieces)] {
          for (const Piece& piece : pieces) {
            std::this_thread::sleep_for(piece.after);
            terminal.Type(piece.bytes);
          }
        }) {}
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() { thread_.join(); }

 private:
  std::thread thread_;
};

const std::string kAnswers = "\x1b_Gi=31;OK\x1b\\\x1b[4;600;900t\x1b[?62;4c";

// The answers cut at cut, the rest 200 ms later (a slow ssh link).
std::vector<Piece> TwoPieces(std::size_t cut) {
  return {{milliseconds(0), kAnswers.substr(0, cut)}, {milliseconds(200), kAnswers.substr(cut)}};
}

struct PiecesCase {
  std::string name;
  std::vector<Piece> pieces;
};

void PrintTo(const PiecesCase& c, std::ostream* os) {
  *os << c.name;
}

class AnswersInPiecesTest : public ::testing::TestWithParam<PiecesCase> {};

// Once the terminal has begun to answer, the rest is awaited while it keeps
// coming: every answer is read, and none of it is left for the keys, which
// took a key wait for each piece.
TEST_P(AnswersInPiecesTest, AreReadWholeAndNoneIsAKey) {
  PseudoTerminal terminal;
  terminal.EchoOff();
  KeyReader keys(terminal.Slave(), Environment{});
  TerminalAnswers answers;
  {
    const Sender sender(terminal, GetParam().pieces);
    answers = QueryTerminal(keys, terminal.Slave(), kAnswerLimit);
  }
  EXPECT_TRUE(answers.answered);
  EXPECT_TRUE(AnswersSay(answers, TerminalGraphics::kSixel));
  EXPECT_TRUE(AnswersSay(answers, TerminalGraphics::kKitty));
  EXPECT_EQ(answers.pixelWidth, 900);
  terminal.Type("z");
  const std::optional<Key> key = keys.ReadKey(false);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->character, 'z');
}

std::vector<Piece> ByteByByte(milliseconds pause) {
  std::vector<Piece> pieces;
  for (const char byte : kAnswers) {
    pieces.push_back({pause, std::string(1, byte)});
  }
  return pieces;
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, AnswersInPiecesTest,
    ::testing::Values(PiecesCase{"InsideTheKittyReply", TwoPieces(8)},
                      PiecesCase{"BetweenTwoAnswers", TwoPieces(kAnswers.find("\x1b["))},
                      PiecesCase{"AfterAnEscape", TwoPieces(kAnswers.find("\x1b[") + 1)},
                      PiecesCase{"InsideTheSize", TwoPieces(kAnswers.find("600") + 2)},
                      PiecesCase{"InsideTheAttributes", TwoPieces(kAnswers.find("62;") + 1)},
                      PiecesCase{"OneByteEvery49Ms", ByteByByte(milliseconds(49))}),
    [](const auto& test) { return test.param.name; });

// An answer that comes once the query was given up, in pieces far apart:
// once begun, it is read to its end whenever its rest comes, and dropped.
TEST(QueryTerminalTest, ALateAnswerInPiecesIsNoKey) {
  PseudoTerminal terminal;
  terminal.EchoOff();
  KeyReader keys(terminal.Slave(), Environment{});
  EXPECT_FALSE(QueryTerminal(keys, terminal.Slave(), kAnswerLimit).answered);
  const milliseconds apart(200);
  const Sender sender(terminal, {{apart, "\x1b[?63;1;"},
                                 {apart, "4c"},
                                 {apart, "\x1b_Gi=3"},
                                 {apart, "1;OK\x1b"},
                                 {apart, "\\"},
                                 {apart, "\x1b[4;"},
                                 {apart, "480;800t"},
                                 {apart, "k"}});
  const std::optional<Key> key = keys.ReadKey(false);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->character, 'k');
}

// The terminal began an answer and stopped for longer than the query waits:
// the key reader takes the answer over, and its rest is no key either.
TEST(QueryTerminalTest, AnAnswerTheQueryGaveUpOnIsNoKey) {
  PseudoTerminal terminal;
  terminal.EchoOff();
  KeyReader keys(terminal.Slave(), Environment{});
  TerminalAnswers answers;
  {
    const Sender sender(terminal, {{milliseconds(0), "x\x1b_Gi=31;OK\x1b\\\x1b[?62;"}});
    answers = QueryTerminal(keys, terminal.Slave(), kAnswerLimit);
  }
  EXPECT_TRUE(AnswersSay(answers, TerminalGraphics::kKitty));
  EXPECT_FALSE(answers.answered);
  terminal.Type("4;22ck");
  EXPECT_EQ(keys.ReadKey(false)->character, 'x') << "the key typed before the answers first";
  EXPECT_EQ(keys.ReadKey(false)->character, 'k');
}

// The default waits 150 ms for the terminal to begin its answers; a way of
// drawing asked for by name, which stops the run without one, up to a second.
TEST(QueryTerminalTest, AWayAskedForByNameWaitsLongerForTheAnswers) {
  struct WaitCase {
    const char* name;
    TerminalGraphics requested;
    bool kitty;  // the painter made draws kitty graphics
  };
  const std::array<WaitCase, 2> cases = {{
      {"auto: given up, sextants", TerminalGraphics::kAuto, false},
      {"kitty by name: awaited", TerminalGraphics::kKitty, true},
  }};
  for (const WaitCase& c : cases) {
    PseudoTerminal terminal;
    terminal.EchoOff();
    terminal.SetSize(80, 24);
    KeyReader keys(terminal.Slave(), Environment{});
    std::unique_ptr<TerminalPainter> painter;
    {
      const Sender sender(terminal,
                          {{milliseconds(400), "\x1b_Gi=31;OK\x1b\\\x1b[4;480;800t\x1b[?62c"}});
      painter = ChoosePainter(c.requested, Environment{}, keys, terminal.Slave());
    }
    EXPECT_EQ(dynamic_cast<KittyPainter*>(painter.get()) != nullptr, c.kitty) << c.name;
    EXPECT_EQ(dynamic_cast<SextantPainter*>(painter.get()) != nullptr, !c.kitty) << c.name;
    terminal.Type("k");
    EXPECT_EQ(keys.ReadKey(false)->character, 'k') << c.name << ": the late answer is no key";
  }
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
