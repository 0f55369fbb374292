// The rules of the painter choice, and the painters behind them.
#include "terminal/painter_choice.h"

#include <optional>

#include "common/messages.h"
#include "common/stop.h"
#include "terminal/half_block_painter.h"
#include "terminal/kitty_painter.h"
#include "terminal/sextant_painter.h"
#include "terminal/sixel_painter.h"

namespace torlin {
namespace {

// Terminals that say who they are. Inside tmux their variables are the
// outer terminal's, and tmux passes no kitty graphics, so tmux is asked.
bool KnownKitty(const Environment& environment) {
  return environment.tmux.empty() &&
         (!environment.kittyWindowId.empty() || environment.term == "xterm-kitty" ||
          environment.term == "xterm-ghostty" || environment.termProgram == "ghostty" ||
          environment.termProgram == "WezTerm" || !environment.weztermExecutable.empty());
}

bool KnownSixel(const Environment& environment) {
  return environment.tmux.empty() &&
         (environment.term.starts_with("foot") || environment.term.starts_with("mlterm"));
}

// A cell's size in pixels, from the terminal's size or its answer; empty
// when neither tells, and an image cannot be laid out.
std::optional<CellPixels> CellOf(TerminalSize size, const TerminalAnswers& answers) {
  if (size.columns == 0 || size.rows == 0) {
    return std::nullopt;
  }
  std::uint32_t width = size.pixelWidth;
  std::uint32_t height = size.pixelHeight;
  if (width < size.columns || height < size.rows) {
    width = answers.pixelWidth;
    height = answers.pixelHeight;
  }
  if (width < size.columns || height < size.rows) {
    return std::nullopt;
  }
  return CellPixels{static_cast<std::uint16_t>(width / size.columns),
                    static_cast<std::uint16_t>(height / size.rows)};
}

}  // namespace

PainterPlan ChooseGraphics(TerminalGraphics requested, const Environment& environment,
                           TerminalSize size, const TerminalAsker& ask) {
  // The Linux console's font has no sextants, and it shows no images.
  const bool console = environment.IsLinuxConsole();
  std::optional<TerminalAnswers> answers;
  auto asked = [&]() -> const TerminalAnswers& {
    if (!answers) {
      answers = ask();
    }
    return *answers;
  };
  // Only the size in pixels is asked for where the environment tells the rest.
  auto cell = [&]() {
    std::optional<CellPixels> known = CellOf(size, TerminalAnswers{});
    return known ? known : CellOf(size, asked());
  };
  switch (requested) {
    case TerminalGraphics::kAuto: {
      if (console) {
        return {TerminalGraphics::kHalfBlock, {}};
      }
      const bool kitty = KnownKitty(environment) || (!KnownSixel(environment) && asked().kitty);
      const bool sixel = !kitty && (KnownSixel(environment) || asked().sixel);
      if (kitty || sixel) {
        if (const std::optional<CellPixels> pixels = cell()) {
          return {kitty ? TerminalGraphics::kKitty : TerminalGraphics::kSixel, *pixels};
        }
      }
      return {TerminalGraphics::kSextant, {}};
    }
    case TerminalGraphics::kKitty:
    case TerminalGraphics::kSixel: {
      const bool kitty = requested == TerminalGraphics::kKitty;
      if (console) {
        throw Stop::Tool(messages::kConsoleDrawsNoImages);
      }
      const bool drawn = kitty ? KnownKitty(environment) || asked().kitty
                               : KnownSixel(environment) || asked().sixel;
      if (!drawn) {
        throw Stop::Tool(kitty ? messages::kNoKittyGraphics : messages::kNoSixelImages);
      }
      const std::optional<CellPixels> pixels = cell();
      if (!pixels) {
        throw Stop::Tool(messages::kNoPixelSize);
      }
      return {requested, *pixels};
    }
    case TerminalGraphics::kSextant:
      if (console) {
        throw Stop::Tool(messages::kConsoleDrawsNoSextants);
      }
      return {requested, {}};
    case TerminalGraphics::kHalfBlock:
      break;
  }
  return {TerminalGraphics::kHalfBlock, {}};
}

std::unique_ptr<TerminalPainter> MakePainter(const PainterPlan& plan) {
  switch (plan.graphics) {
    case TerminalGraphics::kKitty:
      return std::make_unique<KittyPainter>(plan.cell);
    case TerminalGraphics::kSixel:
      return std::make_unique<SixelPainter>(plan.cell);
    case TerminalGraphics::kSextant:
    case TerminalGraphics::kAuto:
      return std::make_unique<SextantPainter>();
    case TerminalGraphics::kHalfBlock:
      break;
  }
  return std::make_unique<HalfBlockPainter>();
}

std::unique_ptr<TerminalPainter> ChoosePainter(TerminalGraphics requested,
                                               const Environment& environment, KeyReader& keys,
                                               int output) {
  const TerminalSize size = GetTerminalSize(output).value_or(TerminalSize{});
  return MakePainter(ChooseGraphics(requested, environment, size,
                                    [&] { return QueryTerminal(keys, output, kAnswerLimit); }));
}

}  // namespace torlin
