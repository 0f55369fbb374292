// The rules of the painter choice, and the painters behind them.
#include "screen/painter_choice.h"

#include "common/messages.h"
#include "common/stop.h"
#include "screen/half_block_painter.h"
#include "screen/sextant_painter.h"

namespace torlin {

TerminalGraphics ChooseGraphics(TerminalGraphics requested, const Environment& environment) {
  // The Linux console's font has no sextants, and it shows no images.
  const bool console = environment.IsLinuxConsole();
  switch (requested) {
    case TerminalGraphics::kAuto:
      return console ? TerminalGraphics::kHalfBlock : TerminalGraphics::kSextant;
    case TerminalGraphics::kSextant:
      if (console) {
        throw Stop::Tool(messages::kConsoleDrawsNoSextants);
      }
      return requested;
    case TerminalGraphics::kKitty:
    case TerminalGraphics::kSixel:
      throw Stop::Tool(messages::kNoPixelPainter);
    case TerminalGraphics::kHalfBlock:
      break;
  }
  return TerminalGraphics::kHalfBlock;
}

std::unique_ptr<TerminalPainter> MakePainter(TerminalGraphics graphics) {
  if (graphics == TerminalGraphics::kSextant) {
    return std::make_unique<SextantPainter>();
  }
  return std::make_unique<HalfBlockPainter>();
}

}  // namespace torlin
