// How the terminal display draws: the way asked for, or by default the best
// the terminal is known to draw, chosen once per run, the environment first.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/environment.h"
#include "screen/terminal_painter.h"

namespace torlin {

// The ways the terminal display can draw; kAuto lets the terminal decide.
enum class TerminalGraphics : std::uint8_t { kAuto, kKitty, kSixel, kSextant, kHalfBlock };

// The way of drawing for the terminal the environment describes. An
// explicit way that this terminal cannot draw is the stop that says so.
TerminalGraphics ChooseGraphics(TerminalGraphics requested, const Environment& environment);

// The painter for a way of drawing other than kAuto.
std::unique_ptr<TerminalPainter> MakePainter(TerminalGraphics graphics);

}  // namespace torlin
