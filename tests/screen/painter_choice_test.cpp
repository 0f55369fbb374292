// The way the terminal display draws, for every kind of terminal and every
// way asked for, and the stop when the terminal cannot draw the one asked.
#include "screen/painter_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "common/stop.h"

namespace torlin {
namespace {

struct GraphicsCase {
  const char* name;
  TerminalGraphics requested;
  const char* term;
  std::optional<TerminalGraphics> got;  // empty: the stop
  std::string stopLine = {};
};

TEST(ChooseGraphicsTest, ChoosesOrSaysWhyNot) {
  const std::array<GraphicsCase, 6> cases = {{
      {"sextants by default", TerminalGraphics::kAuto, "xterm-256color",
       TerminalGraphics::kSextant},
      {"the console keeps half blocks", TerminalGraphics::kAuto, "linux",
       TerminalGraphics::kHalfBlock},
      {"half blocks asked for", TerminalGraphics::kHalfBlock, "xterm-256color",
       TerminalGraphics::kHalfBlock},
      {"half blocks on the console", TerminalGraphics::kHalfBlock, "linux",
       TerminalGraphics::kHalfBlock},
      {"sextants asked for", TerminalGraphics::kSextant, "tmux-256color",
       TerminalGraphics::kSextant},
      {"sextants on the console", TerminalGraphics::kSextant, "linux", std::nullopt,
       "torlin: the Linux console draws no sextants (--terminal-graphics=halfblock draws there)"},
  }};
  for (const GraphicsCase& c : cases) {
    Environment environment;
    environment.term = c.term;
    std::optional<TerminalGraphics> got;
    std::string line;
    try {
      got = ChooseGraphics(c.requested, environment);
    } catch (const Stop& stop) {
      line = stop.Line();
      EXPECT_EQ(stop.ExitCode(), 1) << c.name;
    }
    EXPECT_EQ(got, c.got) << c.name;
    EXPECT_EQ(line, c.stopLine) << c.name;
  }
}

}  // namespace
}  // namespace torlin
