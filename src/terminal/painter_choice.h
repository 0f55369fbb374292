// How the terminal display draws: the way asked for, or by default the best
// the terminal draws, chosen once per run by a walk over the painters' table
// and the known terminals: from the environment first, and only when it
// does not tell, from the terminal's answers to one query.
#pragma once

#include <functional>
#include <memory>

#include "platform/environment.h"
#include "platform/terminal.h"
#include "terminal/key_reader.h"
#include "terminal/painters.h"
#include "terminal/pixel_painter.h"
#include "terminal/terminal_painter.h"
#include "terminal/terminal_query.h"

namespace torlin {

struct PainterPlan {
  TerminalGraphics graphics = TerminalGraphics::kSextant;  // never kAuto
  CellPixels cell;  // for the images: a cell's size where the terminal's size has no pixels
};

// The terminal's answers, asked for at most once.
using TerminalAsker = std::function<TerminalAnswers()>;

// The answers say that the terminal draws graphics (a known answer's).
bool AnswersSay(const TerminalAnswers& answers, TerminalGraphics graphics);

// The way of drawing on a terminal of size that the environment describes,
// ask called only when the environment does not tell. An explicit way this
// terminal cannot draw is the stop that says so.
PainterPlan ChooseGraphics(TerminalGraphics requested, const Environment& environment,
                           TerminalSize size, const TerminalAsker& ask);

std::unique_ptr<TerminalPainter> MakePainter(const PainterPlan& plan);

// The painter for the terminal on output, its answers read through keys.
std::unique_ptr<TerminalPainter> ChoosePainter(TerminalGraphics requested,
                                               const Environment& environment, KeyReader& keys,
                                               int output);

}  // namespace torlin
