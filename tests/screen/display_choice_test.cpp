// Which display a run gets, for every way it can be started, and the stop
// that says why a display asked for cannot be opened.
#include "screen/display_choice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/stop.h"
#include "screen/headless_display.h"
#include "screen/terminal_display.h"
#include "support/fake_display.h"
#include "terminal/half_block_painter.h"

namespace torlin {
namespace {

// Runs one parameterised test over a table of start conditions and checks which display
// OpenDisplay returns, or which Stop it throws. Each row feeds the request and the terminal facts
// in directly and replaces the window opener with a lambda, so no real window or display server is
// involved. The lambdas record whether they were called, and the test compares those records, the
// kind of display, the stop line and the notices with the row. One suite holds the rows with no
// request, the other those that ask for a display by name.
enum class Got : std::uint8_t { kNone, kTerminal, kWindow, kStop };

struct ChoiceCase {
  std::string name;
  std::optional<DisplayKind> requested;
  DisplaySetting setting;
  bool windowOpens;
  Got got;
  std::string stopLine;  // when got is kStop
  bool windowTried;
  // Rows are filled by position, so a new field belongs after these two defaulted ones, or every
  // row has to change.
  bool failureNotable = false;  // the window's failure is one to tell
  std::vector<std::string> notices = {};
};

// Lets GoogleTest print a failing row by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) {
  return out << c.name;
}

class DisplayChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayChoiceTest, Chooses) {
  const ChoiceCase& c = GetParam();
  bool tried = false;
  const WindowOpener opener = [&](KeyReader /*keys*/,
                                  WindowOpenFailure& failure) -> std::unique_ptr<Display> {
    tried = true;
    if (!c.windowOpens) {
      // The same text must come out in two ways: as a notice when the run falls back to the
      // terminal, and behind "torlin: " as the stop line when the window was requested.
      failure.why = c.failureNotable ? "the display server at :7 does not answer"
                                     : "cannot open a window: no display server answers";
      failure.notable = c.failureNotable;
      return nullptr;
    }
    return std::make_unique<testing::FakeDisplay>();
  };
  int paintersMade = 0;
  const PainterMaker maker = [&](KeyReader& /*keys*/) {
    ++paintersMade;
    return std::make_unique<HalfBlockPainter>();
  };
  // Starts as kStop because a throw skips the assignments below. A null or unknown display would
  // also leave it so, but every row expecting a stop has a non-empty stopLine, so the empty line
  // would still fail.
  Got got = Got::kStop;
  std::string line;
  std::vector<std::string> notices;
  try {
    // The descriptor -1 is enough because the test never waits for a key.
    const std::unique_ptr<Display> display =
        OpenDisplay(c.requested, c.setting, KeyReader(-1, Environment{}), opener, maker, notices);
    if (dynamic_cast<testing::FakeDisplay*>(display.get()) != nullptr) {
      got = Got::kWindow;
    } else if (dynamic_cast<TerminalDisplay*>(display.get()) != nullptr) {
      got = Got::kTerminal;
    } else if (dynamic_cast<HeadlessDisplay*>(display.get()) != nullptr) {
      got = Got::kNone;
    }
  } catch (const Stop& stop) {
    line = stop.Line();
    EXPECT_EQ(stop.ExitCode(), 1);
  }
  EXPECT_EQ(got, c.got);
  EXPECT_EQ(line, c.stopLine);
  EXPECT_EQ(tried, c.windowTried) << "SDL2 is loaded only when a window may open";
  EXPECT_EQ(notices, c.notices);
  EXPECT_EQ(paintersMade, got == Got::kTerminal ? 1 : 0)
      << "the terminal is asked how it draws only when it is the display";
}

// Settings: {input a terminal, output a terminal, output understands escapes, server named}.
constexpr DisplaySetting kDesk{true, true, true, true};
// Differs from kDesk only in the server, which is what moves the default from window to terminal.
constexpr DisplaySetting kSsh{true, true, true, false};
constexpr DisplaySetting kDeskOutputToFile{true, false, false, true};
constexpr DisplaySetting kSshOutputToFile{true, false, false, false};
// Only the input is not a terminal here, yet that alone turns the default from window to none.
constexpr DisplaySetting kMakefileOnDesk{false, true, true, true};
constexpr DisplaySetting kPipeOnDesk{false, false, false, true};
constexpr DisplaySetting kDumbTerminal{true, true, false, false};

// Expected where the opener is never called, so this text has to come from OpenDisplay itself and
// not from the lambda.
const std::string kNoServer =
    "torlin: cannot open a window: no display server is named (DISPLAY and WAYLAND_DISPLAY are "
    "unset)";

// With no request, failure falls through to the next choice: on kDesk a window that cannot open
// gives the terminal. The row names become test names, so they must be unique within the suite and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Default, DisplayChoiceTest,
    ::testing::Values(
        ChoiceCase{"DeskGetsTheWindow", std::nullopt, kDesk, true, Got::kWindow, "", true},
        ChoiceCase{"DeskWithoutAWindowGetsTheTerminal", std::nullopt, kDesk, false, Got::kTerminal,
                   "", true},
        // A fault the user should fix is told before the terminal takes over.
        ChoiceCase{"DeskWithASilentServerSaysSoAndGetsTheTerminal",
                   std::nullopt,
                   kDesk,
                   false,
                   Got::kTerminal,
                   "",
                   true,
                   true,
                   {"the display server at :7 does not answer"}},
        ChoiceCase{"SshGetsTheTerminal", std::nullopt, kSsh, true, Got::kTerminal, "", false},
        ChoiceCase{"DeskWithOutputToAFileStillGetsTheWindow", std::nullopt, kDeskOutputToFile, true,
                   Got::kWindow, "", true},
        ChoiceCase{"SshWithOutputToAFileGetsNone", std::nullopt, kSshOutputToFile, true, Got::kNone,
                   "", false},
        ChoiceCase{"DumbTerminalGetsNone", std::nullopt, kDumbTerminal, true, Got::kNone, "",
                   false},
        // No batch run ever waits on a window, even where one could open.
        ChoiceCase{"MakefileOnADeskGetsNone", std::nullopt, kMakefileOnDesk, true, Got::kNone, "",
                   false},
        ChoiceCase{"PipeOnADeskGetsNone", std::nullopt, kPipeOnDesk, true, Got::kNone, "", false}),
    [](const auto& test) { return test.param.name; });

// A request is met or stops the run, with no fallback: kDesk with a failing window gives a stop
// here but the terminal above. It also overrides the batch rule, so kPipeOnDesk gets its window.
INSTANTIATE_TEST_SUITE_P(
    Requested, DisplayChoiceTest,
    ::testing::Values(
        ChoiceCase{"NoneAtADesk", DisplayKind::kNone, kDesk, true, Got::kNone, "", false},
        ChoiceCase{"WindowFromAPipe", DisplayKind::kWindow, kPipeOnDesk, true, Got::kWindow, "",
                   true},
        ChoiceCase{"WindowThatCannotOpen", DisplayKind::kWindow, kDesk, false, Got::kStop,
                   "torlin: cannot open a window: no display server answers", true},
        ChoiceCase{"WindowWhereTheServerIsSilent", DisplayKind::kWindow, kDesk, false, Got::kStop,
                   "torlin: the display server at :7 does not answer", true, true},
        ChoiceCase{"WindowWithoutAServer", DisplayKind::kWindow, kSsh, true, Got::kStop, kNoServer,
                   false},
        ChoiceCase{"TerminalAtADesk", DisplayKind::kTerminal, kDesk, true, Got::kTerminal, "",
                   false},
        ChoiceCase{"TerminalWithOutputToAFile", DisplayKind::kTerminal, kSshOutputToFile, true,
                   Got::kStop,
                   "torlin: the terminal display needs standard output to be a terminal", false},
        ChoiceCase{"TerminalOnADumbTerminal", DisplayKind::kTerminal, kDumbTerminal, true,
                   Got::kStop,
                   "torlin: the terminal display needs a terminal that understands escape "
                   "sequences (TERM is unset or dumb)",
                   false}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace torlin
