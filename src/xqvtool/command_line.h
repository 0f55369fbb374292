// xqvtool's command line: the subcommand table (commands.h) handed to
// CLI11, which parses it and writes the help from the same rows.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "xqvtool/commands.h"

namespace torlin {

// The command line read: a command to run with its arguments, or the exit
// code of a line that ends there (help, version, a bad command line), its
// text written to out or err already, or, for a check between options, in
// usageError for the caller's line.
struct ToolLine {
  std::optional<int> exitCode;
  std::string usageError;
  ToolOutput (*run)(const ToolArguments& arguments, std::ostream& out) = nullptr;
  ToolArguments arguments;
};

ToolLine ParseToolLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace torlin
