// What the console, the displays and the X server probe make of the
// environment: read through a lookup, and the rules drawn from it.
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace torlin {
namespace {

using Variables = std::map<std::string, std::string>;

// The variables that tell the terminal, as its table names them to be read.
constexpr std::array<std::string_view, 4> kTerminalVariables = {"TERM_PROGRAM", "KITTY_WINDOW_ID",
                                                                "WEZTERM_EXECUTABLE", "TMUX"};

// The environment of a process where only these variables are set.
Environment With(const Variables& set) {
  // The lookup returns pointers into the strings of `set`. A map written in the call is gone once
  // the statement ends, so the tests' later checks need an Environment that does not point into
  // it.
  return Environment::Read(
      [&set](const char* name) -> const char* {
        const auto found = set.find(name);
        // An unset variable gives null, while one set to nothing gives an empty string. The rules
        // must treat both alike, as the NothingSet and AllSetEmpty rows check.
        return found != set.end() ? found->second.c_str() : nullptr;
      },
      kTerminalVariables);
}

TEST(EnvironmentTest, ReadsEachVariableAndTakesAnUnsetOneAsEmpty) {
  const Environment environment = With({
      {"TERM", "xterm"},
      {"NO_COLOR", "1"},
      {"DISPLAY", ":0"},
      {"WAYLAND_DISPLAY", "w"},
      {"XAUTHORITY", "/a"},
      {"HOME", "/h"},
      {"TERM_PROGRAM", "WezTerm"},
      {"KITTY_WINDOW_ID", "3"},
      {"WEZTERM_EXECUTABLE", "/w"},
      {"TMUX", "/t,1,0"},
  });
  EXPECT_EQ(environment.term, "xterm");
  EXPECT_EQ(environment.noColor, "1");
  EXPECT_EQ(environment.display, ":0");
  EXPECT_EQ(environment.waylandDisplay, "w");
  // SDL_VIDEODRIVER is left out of the map above, so this is the field that shows the unset case.
  EXPECT_EQ(environment.videoDriver, "");
  EXPECT_EQ(environment.xAuthority, "/a");
  EXPECT_EQ(environment.home, "/h");
  EXPECT_EQ(environment.Variable("TERM_PROGRAM"), "WezTerm");
  EXPECT_EQ(environment.Variable("KITTY_WINDOW_ID"), "3");
  EXPECT_EQ(environment.Variable("WEZTERM_EXECUTABLE"), "/w");
  EXPECT_EQ(environment.Variable("TMUX"), "/t,1,0");
}

// Every variable by its name: a field's, a named other's, and nothing for
// one that was not named.
TEST(EnvironmentTest, GivesAVariableByItsNameWhenItWasRead) {
  const Environment environment = With({{"TERM", "foot"}, {"TMUX", "/t"}, {"OTHER", "x"}});
  EXPECT_EQ(environment.Variable("TERM"), "foot");
  EXPECT_EQ(environment.Variable("TMUX"), "/t");
  // OTHER is set, but it is neither a field's variable nor in kTerminalVariables. The next check
  // is the reverse: named, but not set. Both answers are empty, so a caller cannot tell them
  // apart.
  EXPECT_EQ(environment.Variable("OTHER"), "");
  EXPECT_EQ(environment.Variable("KITTY_WINDOW_ID"), "");
}

// One environment and the answers of all five rules to it. The rows fill the fields by position,
// so a new field or another order means changing every row.
struct RuleCase {
  // Also the test's name suffix, so it must be unique and made of letters, digits or underscores.
  std::string name;
  Variables variables;
  // True for xterm-256color, false for dumb and when TERM is missing.
  bool escapes;
  // Does not depend on TERM: with nothing set colours are still wanted, and a NO_COLOR that is not
  // empty turns them off.
  bool colours;
  // Any one of DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER is enough, even the offscreen driver.
  bool serverNamed;
  // The value of DISPLAY, or empty when X11 is not to be tried. For ":1" the driver list
  // "wayland,x11" leaves ":1", while "wayland" alone gives nothing, though a server still counts
  // as named.
  std::string xDisplay;
  // XAUTHORITY comes before HOME, which gets "/.Xauthority" added; with neither the answer is
  // empty.
  std::string authorityFile;
};

// GoogleTest prints a failing row through this, so a failure shows the row's name.
std::ostream& operator<<(std::ostream& out, const RuleCase& c) {
  return out << c.name;
}

class EnvironmentRuleTest : public ::testing::TestWithParam<RuleCase> {};

// Checks every rule on every row, so a variable that sways a rule it should not touch is caught
// too. The checks are EXPECT, so one wrong answer does not hide the others.
TEST_P(EnvironmentRuleTest, Gives) {
  const RuleCase& c = GetParam();
  const Environment environment = With(c.variables);
  EXPECT_EQ(environment.TermUnderstandsEscapes(), c.escapes);
  EXPECT_EQ(environment.ColoursWanted(), c.colours);
  EXPECT_EQ(environment.DisplayServerNamed(), c.serverNamed);
  EXPECT_EQ(environment.XDisplayToTry(), c.xDisplay);
  EXPECT_EQ(environment.AuthorityFile(), c.authorityFile);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, EnvironmentRuleTest,
    ::testing::Values(
        RuleCase{"NothingSet", {}, false, true, false, "", ""},
        // A variable set to nothing counts as unset, whichever it is.
        RuleCase{"AllSetEmpty",
                 {{"TERM", ""},
                  {"NO_COLOR", ""},
                  {"DISPLAY", ""},
                  {"WAYLAND_DISPLAY", ""},
                  {"SDL_VIDEODRIVER", ""},
                  {"XAUTHORITY", ""},
                  {"HOME", ""}},
                 false,
                 true,
                 false,
                 "",
                 ""},
        RuleCase{"Xterm", {{"TERM", "xterm-256color"}}, true, true, false, "", ""},
        RuleCase{"DumbTerminal", {{"TERM", "dumb"}}, false, true, false, "", ""},
        RuleCase{"NoColor", {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, true, false, false, "", ""},
        RuleCase{"XServer", {{"DISPLAY", ":0"}}, false, true, true, ":0", ""},
        RuleCase{"WaylandOnly", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, true, true, "", ""},
        // SDL tries X11 only when the driver chosen by hand lets it.
        RuleCase{"DriverWithoutX11",
                 {{"DISPLAY", ":1"}, {"SDL_VIDEODRIVER", "wayland"}},
                 false,
                 true,
                 true,
                 "",
                 ""},
        RuleCase{"DriversWithX11",
                 {{"DISPLAY", ":1"}, {"SDL_VIDEODRIVER", "wayland,x11"}},
                 false,
                 true,
                 true,
                 ":1",
                 ""},
        RuleCase{"OffscreenDriver", {{"SDL_VIDEODRIVER", "offscreen"}}, false, true, true, "", ""},
        RuleCase{"AuthorityNamed",
                 {{"XAUTHORITY", "/run/a"}, {"HOME", "/home/u"}},
                 false,
                 true,
                 false,
                 "",
                 "/run/a"},
        RuleCase{"AuthorityInHome",
                 {{"HOME", "/home/u"}},
                 false,
                 true,
                 false,
                 "",
                 "/home/u/.Xauthority"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace torlin
