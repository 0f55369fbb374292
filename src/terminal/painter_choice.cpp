// The rules of the painter choice, walked over the painters' table and the
// known terminals and answers.
#include "terminal/painter_choice.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "common/messages.h"
#include "common/stop.h"

namespace torlin {
namespace {

bool Matches(const Environment& environment, const KnownTerminal& known) {
  const std::string_view value = environment.Variable(known.variable);
  switch (known.match) {
    case VariableMatch::kSet:
      return !value.empty();
    case VariableMatch::kIs:
      return value == known.value;
    case VariableMatch::kStartsWith:
      break;
  }
  return value.starts_with(known.value);
}

// A known terminal of the environment tells trait (and for kDraws, that it
// draws graphics).
bool Tells(const Environment& environment, TerminalTrait trait,
           TerminalGraphics graphics = TerminalGraphics::kAuto) {
  return std::any_of(kKnownTerminals.begin(), kKnownTerminals.end(), [&](const KnownTerminal& k) {
    return k.trait == trait && k.graphics == graphics && Matches(environment, k);
  });
}

// The environment says who the terminal is and that it draws graphics;
// behind a multiplexer what it says is of the terminal outside.
bool KnownToDraw(const Environment& environment, TerminalGraphics graphics) {
  return !Tells(environment, TerminalTrait::kMultiplexer) &&
         Tells(environment, TerminalTrait::kDraws, graphics);
}

// A way of drawing that only some terminals draw, so it needs a sign.
bool NeedsSign(const PainterRow& row) {
  return !row.notTold.empty();
}

// The first way of drawing that needs a sign and has it.
template <typename Sign>
const PainterRow* FirstSigned(const Sign& sign) {
  const auto* found = std::find_if(kPainters.begin(), kPainters.end(), [&](const PainterRow& row) {
    return NeedsSign(row) && sign(row);
  });
  return found != kPainters.end() ? found : nullptr;
}

// The first way of drawing that every terminal draws, the Linux console too
// when console is set.
const PainterRow& FirstDrawnEverywhere(bool console) {
  return *std::find_if(kPainters.begin(), kPainters.end(), [console](const PainterRow& row) {
    return row.construct != nullptr && !NeedsSign(row) && (!console || row.onConsole.empty());
  });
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

bool AnswersSay(const TerminalAnswers& answers, TerminalGraphics graphics) {
  return std::any_of(kKnownAnswers.begin(), kKnownAnswers.end(), [&](const KnownAnswer& known) {
    return known.graphics == graphics &&
           (known.kind == AnswerKind::kAttribute ? answers.HasAttribute(known.attribute)
                                                 : answers.HasReply(known.reply));
  });
}

PainterPlan ChooseGraphics(TerminalGraphics requested, const Environment& environment,
                           TerminalSize size, const TerminalAsker& ask) {
  const bool console = Tells(environment, TerminalTrait::kLinuxConsole);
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
  if (requested == TerminalGraphics::kAuto) {
    if (console) {
      return {FirstDrawnEverywhere(true).graphics, {}};
    }
    // Every way the environment tells of is looked at before the terminal is asked.
    const PainterRow* told =
        FirstSigned([&](const PainterRow& row) { return KnownToDraw(environment, row.graphics); });
    if (told == nullptr) {
      told = FirstSigned([&](const PainterRow& row) { return AnswersSay(asked(), row.graphics); });
    }
    if (told != nullptr) {
      const std::optional<CellPixels> pixels = told->image ? cell() : CellPixels{};
      if (pixels) {
        return {told->graphics, *pixels};
      }
    }
    return {FirstDrawnEverywhere(false).graphics, {}};
  }
  const PainterRow& row = PainterOf(requested);
  if (console && !row.onConsole.empty()) {
    throw Stop::Tool(row.onConsole);
  }
  if (NeedsSign(row) && !KnownToDraw(environment, requested) && !AnswersSay(asked(), requested)) {
    throw Stop::Tool(row.notTold);
  }
  if (!row.image) {
    return {requested, {}};
  }
  const std::optional<CellPixels> pixels = cell();
  if (!pixels) {
    throw Stop::Tool(messages::kNoPixelSize);
  }
  return {requested, *pixels};
}

std::unique_ptr<TerminalPainter> MakePainter(const PainterPlan& plan) {
  const PainterRow& row = PainterOf(plan.graphics);
  return (row.construct != nullptr ? row : FirstDrawnEverywhere(false)).construct(plan.cell);
}

std::unique_ptr<TerminalPainter> ChoosePainter(TerminalGraphics requested,
                                               const Environment& environment, KeyReader& keys,
                                               int output) {
  const TerminalSize size = GetTerminalSize(output).value_or(TerminalSize{});
  const std::chrono::milliseconds limit =
      requested == TerminalGraphics::kAuto ? kAnswerLimit : kNamedAnswerLimit;
  return MakePainter(ChooseGraphics(requested, environment, size,
                                    [&] { return QueryTerminal(keys, output, limit); }));
}

}  // namespace torlin
