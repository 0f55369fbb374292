// The command line: options declared once in a table (parsing and help text
// both come from it) and the derivation of the three file names of a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/display.h"

namespace torlin {

struct CommandLine {
  std::vector<std::string> arguments;  // the positional words, options taken out
  bool help = false;
  bool version = false;
  std::optional<DisplayKind> display;  // unset: the default display
  std::string screenshot;              // empty: no screenshot
  bool strict = false;                 // a warning makes the exit code kExitWarnings
  bool quiet = false;                  // no warnings written
  std::string overlay;                 // empty: no overlay picture
  std::uint16_t overlayScale = 3;      // the overlay's whole enlargement factor
  std::string report;                  // empty: no report; "-": standard output
};

// Splits options from positional arguments. Throws the Fatal stop naming an
// unknown option or a bad option value.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// The options part of the help text, one line per option.
std::vector<std::string> OptionHelpLines();
// Everything --help shows after the usage text: the option lines, then the
// exit codes and where the manual is.
std::vector<std::string> HelpLines();

std::string PictureName(const std::vector<std::string>& arguments);
std::string CodeListName(const std::vector<std::string>& arguments);
std::string OutputName(const std::vector<std::string>& arguments);

}  // namespace torlin
