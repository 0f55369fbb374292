// The way the terminal display draws, for every kind of terminal and every
// way asked for, the terminal asked only when the environment does not
// tell, and the stop when the terminal cannot draw the way asked for.
#include "terminal/painter_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/stop.h"
#include "platform/terminal_sequences.h"

namespace torlin {
namespace {

// What the environment says, and what the terminal would answer.
struct Terminal {
  // The defaults carry no variable that settles the choice and give cells of 800 / 80 = 10 by 480
  // / 24 = 20 pixels, so a case spells out only what differs from that.
  const char* term = "xterm-256color";
  const char* termProgram = "";
  const char* kittyWindowId = "";
  const char* tmux = "";
  TerminalSize size{80, 24, 800, 480};
  TerminalAnswers answers{};
};

struct GraphicsCase {
  const char* name;
  TerminalGraphics requested;
  Terminal terminal;
  std::optional<TerminalGraphics> got;  // empty: the stop
  // Whether the choice has to query the terminal; the test counts the queries, so true means
  // exactly one and false means none.
  bool asked;
  // Empty where a way is chosen. It is compared in every case, so an unexpected stop shows its
  // text in the failure.
  std::string stopLine = {};
  // Compared only when the outcome is kitty or sixel; the other cases leave it at its default.
  CellPixels cell = {};
};

// Answers as a terminal gives them that says it draws sixel, kitty graphics or neither.
TerminalAnswers Answers(bool answered, bool sixel, bool kitty, std::uint16_t pixelWidth,
                        std::uint16_t pixelHeight) {
  TerminalAnswers answers;
  answers.answered = answered;
  answers.pixelWidth = pixelWidth;
  answers.pixelHeight = pixelHeight;
  if (sixel) {
    // The two kinds of image support are told in different places: sixel as an entry among the
    // attributes, kitty as the text of a reply.
    answers.attributes.push_back(sequences::kSixelAttribute);
  }
  if (kitty) {
    answers.replies.emplace_back(sequences::kKittyAnswerOk);
  }
  return answers;
}

// Answered, yet naming no images and no pixel size. This is a different input from the default
// TerminalAnswers, and both have to end in sextants.
const TerminalAnswers kPlain = Answers(true, false, false, 0, 0);
const TerminalAnswers kSixel = Answers(true, true, false, 0, 0);
const TerminalAnswers kKitty = Answers(true, false, true, 0, 0);
// Columns and rows are known but pixels are not, so a cell size can come only from the answer:
// 1600 x 960 pixels over 80 x 24 cells give 20 x 40.
constexpr TerminalSize kNoPixels{80, 24, 0, 0};
const std::string kOnConsole = "torlin: the Linux console draws no ";

TEST(ChooseGraphicsTest, ChoosesOrSaysWhyNot) {
  using G = TerminalGraphics;
  // The array size has to follow the table: an extra case does not compile, while a missing one
  // leaves a zeroed entry whose name is a null pointer.
  const std::array<GraphicsCase, 19> cases = {{
      {"sextants where nothing is answered", G::kAuto, {}, G::kSextant, true},
      {"sextants where the answer names no images",
       G::kAuto,
       {.answers = kPlain},
       G::kSextant,
       true},
      {"sixel where the attributes name it",
       G::kAuto,
       {.answers = kSixel},
       G::kSixel,
       true,
       {},
       {10, 20}},
      {"kitty where it answers OK", G::kAuto, {.answers = kKitty}, G::kKitty, true, {}, {10, 20}},
      {"kitty told by its variable, not asked",
       G::kAuto,
       {.kittyWindowId = "1"},
       G::kKitty,
       false,
       {},
       {10, 20}},
      {"WezTerm told by its variable",
       G::kAuto,
       {.termProgram = "WezTerm"},
       G::kKitty,
       false,
       {},
       {10, 20}},
      {"foot told by TERM", G::kAuto, {.term = "foot"}, G::kSixel, false, {}, {10, 20}},
      {"kitty's variables inside tmux: tmux is asked",
       G::kAuto,
       {.kittyWindowId = "1", .tmux = "/tmp/tmux", .answers = kPlain},
       G::kSextant,
       true},
      {"no pixel size, none answered: sextants",
       G::kAuto,
       {.size = kNoPixels, .answers = kSixel},
       G::kSextant,
       true},
      {"the size in pixels from the answer",
       G::kAuto,
       {.size = kNoPixels, .answers = Answers(true, true, false, 1600, 960)},
       G::kSixel,
       true,
       {},
       {20, 40}},
      {"the console keeps half blocks, unasked", G::kAuto, {.term = "linux"}, G::kHalfBlock, false},
      {"half blocks asked for", G::kHalfBlock, {}, G::kHalfBlock, false},
      {"sextants asked for", G::kSextant, {.term = "tmux-256color"}, G::kSextant, false},
      {"sextants on the console",
       G::kSextant,
       {.term = "linux"},
       std::nullopt,
       false,
       kOnConsole + "sextants (--terminal-graphics=halfblock draws there)"},
      {"sixel on the console",
       G::kSixel,
       {.term = "linux"},
       std::nullopt,
       false,
       kOnConsole + "images (--terminal-graphics=halfblock draws there)"},
      {"sixel asked for and answered",
       G::kSixel,
       {.answers = kSixel},
       G::kSixel,
       true,
       {},
       {10, 20}},
      {"sixel asked for, not answered",
       G::kSixel,
       {.answers = kKitty},
       std::nullopt,
       true,
       "torlin: the terminal does not answer that it draws sixel images "
       "(--terminal-graphics=sextant draws on any terminal)"},
      {"kitty asked for, not answered",
       G::kKitty,
       {},
       std::nullopt,
       true,
       "torlin: the terminal does not answer that it draws kitty graphics "
       "(--terminal-graphics=sextant draws on any terminal)"},
      {"kitty asked for without a pixel size",
       G::kKitty,
       {.kittyWindowId = "1", .size = kNoPixels},
       std::nullopt,
       true,
       "torlin: the terminal tells no size in pixels to lay an image out by "
       "(--terminal-graphics=sextant draws without one)"},
  }};
  for (const GraphicsCase& c : cases) {
    // Filled by hand rather than through Environment::Read, so this test depends on the choice
    // alone; the reading of the variables has its own test below.
    Environment environment;
    environment.term = c.terminal.term;
    environment.others["TERM_PROGRAM"] = c.terminal.termProgram;
    environment.others["KITTY_WINDOW_ID"] = c.terminal.kittyWindowId;
    environment.others["TMUX"] = c.terminal.tmux;
    int asked = 0;
    // Stays empty when ChooseGraphics throws, which is how a case without a way expects the stop.
    std::optional<TerminalGraphics> got;
    CellPixels cell;
    std::string line;
    try {
      // The query is passed as a callback and counts by reference, so the count also holds when
      // the choice asks first and then stops, as in the last case.
      const PainterPlan plan = ChooseGraphics(c.requested, environment, c.terminal.size, [&] {
        ++asked;
        return c.terminal.answers;
      });
      got = plan.graphics;
      cell = plan.cell;
    } catch (const Stop& stop) {
      line = stop.Line();
      // Reached only on a stop; that a stop came at all is checked by the empty way and the line
      // below.
      EXPECT_EQ(stop.ExitCode(), 1) << c.name;
    }
    EXPECT_EQ(got, c.got) << c.name;
    EXPECT_EQ(line, c.stopLine) << c.name;
    EXPECT_EQ(asked, c.asked ? 1 : 0) << c.name;
    // Half blocks and sextants are laid out by character cells, so no expected pixel size is given
    // for them.
    if (got == TerminalGraphics::kKitty || got == TerminalGraphics::kSixel) {
      EXPECT_EQ(cell.width, c.cell.width) << c.name;
      EXPECT_EQ(cell.height, c.cell.height) << c.name;
    }
  }
}

// main reads the variables the known terminals name, and no more is needed
// for the choice: each known terminal is told from the environment so read.
TEST(ChooseGraphicsTest, TheKnownTerminalsVariablesAreRead) {
  for (const KnownTerminal& known : kKnownTerminals) {
    // For a kSet entry the test uses "1", as its presence is what counts; other entries get the
    // value they are matched against.
    const std::string value = known.match == VariableMatch::kSet ? "1" : std::string(known.value);
    // Only one variable is present per round, and value outlives the call whose lambda hands out
    // its pointer.
    const Environment environment = Environment::Read(
        [&](const char* name) { return name == known.variable ? value.c_str() : nullptr; },
        KnownTerminalVariables());
    // Fails when a table entry names a variable that KnownTerminalVariables leaves out, since Read
    // would then not pick it up.
    EXPECT_EQ(environment.Variable(known.variable), value) << known.variable;
  }
  const Environment kitty = Environment::Read(
      [](const char* name) { return std::string_view(name) == "KITTY_WINDOW_ID" ? "1" : nullptr; },
      KnownTerminalVariables());
  // The callback's default answers name no images, so kitty can come only from the variable; the
  // size carries pixels because an image needs a cell size.
  const PainterPlan plan = ChooseGraphics(TerminalGraphics::kAuto, kitty, {80, 24, 800, 480},
                                          [] { return TerminalAnswers{}; });
  EXPECT_EQ(plan.graphics, TerminalGraphics::kKitty);
}

}  // namespace
}  // namespace torlin
