// The ways the terminal display draws, one row each, and what tells that a
// terminal draws them, as data (chafa's terminal database is the model): a
// row holds the --terminal-graphics word, the rule that chooses it and the
// painter it makes; the known terminals say which variable of the
// environment tells what of the terminal, the known answers which answer to
// the query does. A new way of drawing is its painter's file and its row
// here, with the terminals known to draw it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/messages.h"
#include "platform/terminal_sequences.h"
#include "terminal/pixel_painter.h"
#include "terminal/terminal_painter.h"

namespace torlin {

// The ways the terminal display can draw, in the order of the rows; kAuto
// lets the terminal decide.
enum class TerminalGraphics : std::uint8_t { kAuto, kKitty, kSixel, kSextant, kHalfBlock };

// A painter for a terminal whose cells are cell pixels in size, where its
// size comes without pixels (only the images use it).
using PainterConstructor = std::unique_ptr<TerminalPainter> (*)(CellPixels cell);

// Each defined beside its painter.
std::unique_ptr<TerminalPainter> MakeKittyPainter(CellPixels cell);
std::unique_ptr<TerminalPainter> MakeSixelPainter(CellPixels cell);
std::unique_ptr<TerminalPainter> MakeSextantPainter(CellPixels cell);
std::unique_ptr<TerminalPainter> MakeHalfBlockPainter(CellPixels cell);

struct PainterRow {
  std::string_view word;  // --terminal-graphics=WORD
  TerminalGraphics graphics;
  // The rule that chooses it. By default (auto), on the Linux console the
  // first way it draws; elsewhere the first way a known terminal, else an
  // answer, says the terminal draws (an image only where a cell's size in
  // pixels is known); else the first way every terminal draws. A way asked
  // for is refused with the text that says why.
  bool image;                    // laid out by a cell's size in pixels
  std::string_view onConsole;    // the stop's text on the Linux console; empty: it draws there
  std::string_view notTold;      // the stop's text where nothing tells that the
                                 // terminal draws it; empty: every terminal does
  PainterConstructor construct;  // null for auto, which chooses among the others
};

inline constexpr std::array<PainterRow, 5> kPainters = {{
    {"auto", TerminalGraphics::kAuto, false, "", "", nullptr},
    {"kitty", TerminalGraphics::kKitty, true, messages::kConsoleDrawsNoImages,
     messages::kNoKittyGraphics, MakeKittyPainter},
    {"sixel", TerminalGraphics::kSixel, true, messages::kConsoleDrawsNoImages,
     messages::kNoSixelImages, MakeSixelPainter},
    {"sextant", TerminalGraphics::kSextant, false, messages::kConsoleDrawsNoSextants, "",
     MakeSextantPainter},
    {"halfblock", TerminalGraphics::kHalfBlock, false, "", "", MakeHalfBlockPainter},
}};

constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < kPainters.size(); ++i) {
    if (static_cast<std::size_t>(kPainters[i].graphics) != i) {
      return false;
    }
  }
  return true;
}
static_assert(RowsInOrder(), "a way of drawing is found by its number");

constexpr const PainterRow& PainterOf(TerminalGraphics graphics) {
  return kPainters[static_cast<std::size_t>(graphics)];
}

// What a variable of the environment tells of the terminal.
enum class TerminalTrait : std::uint8_t {
  kDraws,         // it draws the way of graphics
  kLinuxConsole,  // the Linux console: its font has no sextants, and it shows no images
  // A multiplexer (tmux) stands between: the variables that tell are the
  // outer terminal's, whose graphics it may not pass, so it is asked.
  kMultiplexer,
};

enum class VariableMatch : std::uint8_t { kSet, kIs, kStartsWith };

struct KnownTerminal {
  std::string_view variable;
  VariableMatch match;
  std::string_view value;  // what kIs and kStartsWith compare with
  TerminalTrait trait;
  TerminalGraphics graphics = TerminalGraphics::kAuto;  // what kDraws tells it draws
};

// Terminals that say who they are.
inline constexpr std::array<KnownTerminal, 10> kKnownTerminals = {{
    {"TERM", VariableMatch::kIs, "linux", TerminalTrait::kLinuxConsole},
    {"TMUX", VariableMatch::kSet, {}, TerminalTrait::kMultiplexer},
    {"KITTY_WINDOW_ID", VariableMatch::kSet, {}, TerminalTrait::kDraws, TerminalGraphics::kKitty},
    {"TERM", VariableMatch::kIs, "xterm-kitty", TerminalTrait::kDraws, TerminalGraphics::kKitty},
    {"TERM", VariableMatch::kIs, "xterm-ghostty", TerminalTrait::kDraws, TerminalGraphics::kKitty},
    {"TERM_PROGRAM", VariableMatch::kIs, "ghostty", TerminalTrait::kDraws,
     TerminalGraphics::kKitty},
    {"TERM_PROGRAM", VariableMatch::kIs, "WezTerm", TerminalTrait::kDraws,
     TerminalGraphics::kKitty},
    {"WEZTERM_EXECUTABLE",
     VariableMatch::kSet,
     {},
     TerminalTrait::kDraws,
     TerminalGraphics::kKitty},
    {"TERM", VariableMatch::kStartsWith, "foot", TerminalTrait::kDraws, TerminalGraphics::kSixel},
    {"TERM", VariableMatch::kStartsWith, "mlterm", TerminalTrait::kDraws, TerminalGraphics::kSixel},
}};

// The variables the known terminals name, for main to read.
constexpr std::array<std::string_view, kKnownTerminals.size()> KnownTerminalVariables() {
  std::array<std::string_view, kKnownTerminals.size()> names{};
  for (std::size_t i = 0; i < kKnownTerminals.size(); ++i) {
    names[i] = kKnownTerminals[i].variable;
  }
  return names;
}

enum class AnswerKind : std::uint8_t {
  kAttribute,  // one of the device attributes
  kReply,      // a reply to a graphics query
};

// An answer to the query that says the terminal draws a way.
struct KnownAnswer {
  AnswerKind kind;
  int attribute;           // kAttribute
  std::string_view reply;  // kReply
  TerminalGraphics graphics;
};

inline constexpr std::array<KnownAnswer, 2> kKnownAnswers = {{
    {AnswerKind::kReply, 0, sequences::kKittyAnswerOk, TerminalGraphics::kKitty},
    {AnswerKind::kAttribute, sequences::kSixelAttribute, {}, TerminalGraphics::kSixel},
}};

}  // namespace torlin
