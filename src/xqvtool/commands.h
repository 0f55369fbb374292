// xqvtool's subcommands as one table (ninja's kTools[]): each its name, its
// help, its options and the function that runs it. The command line, the
// help and the tests of the manual, the completion and the README read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "xqvtool/tool.h"

namespace torlin {

// What an option takes.
enum class ToolValue : std::uint8_t {
  kFlag,      // nothing: --json
  kFileName,  // a file: FONT, -o OUT
  kText,      // any text: TEXT
  kNumber,    // a whole number from low to high: --scale=4
  kChoice,    // one word of the row's: --format=png
  kCodePage,  // a code page glibc's iconv knows: --codepage=CP437
};

// Every value a command line gives, whichever command takes it; each
// command's run reads the fields of its own options.
struct ToolArguments {
  std::string font;
  std::string text;
  std::string output;
  std::string format;    // empty: told by the output's name
  std::string codePage;  // empty: the command's default
  std::string layout;    // sheet: a --sheet word of torlin's; empty: the marker rows
  bool json = false;
  bool bytes = false;  // render: each byte of the text a code, no code page
  std::size_t scale = 1;
  std::optional<std::size_t> spacing;
  std::optional<int> baseline;
  std::optional<std::size_t> spaceWidth;
  std::string codes;    // render, export: the code list the metrics come from
  std::string picture;  // render, export: the picture they come from
  std::string sheet;    // render, export: the --sheet word that cuts it; empty: the marker rows
  // export: every font given, written as one, and the code page of each in turn
  std::vector<std::string> fonts;
  std::vector<std::string> codePages;
};

// Where a row's value goes. A plain number has a fallback; an optional one
// stays unset when not given.
using ToolField =
    std::variant<std::string ToolArguments::*, bool ToolArguments::*, std::size_t ToolArguments::*,
                 std::optional<int> ToolArguments::*, std::optional<std::size_t> ToolArguments::*,
                 std::vector<std::string> ToolArguments::*>;

struct ToolOption {
  std::string_view
      names;  // as the parser takes them: "-o,--output", "--scale"; a positional's: "FONT"
  ToolValue value;
  ToolField field;
  std::string help;
  bool required = false;
  std::vector<std::string> choices = {};  // kChoice: in the order the help lists them
  int low = 0;                            // kNumber: the smallest value taken
  int high = 0;                           // kNumber: the largest
  // kNumber: the value is checked as an int, not as an unsigned count (the
  // help names the check's type).
  bool checkedAsInt = false;
  std::optional<std::size_t> fallback = {};  // kNumber: the value when not given, shown in the help
};

// The long name ("--output"), or a positional's own ("FONT").
std::string_view LongName(const ToolOption& option);
// The short form ("-o"), or empty.
std::string_view ShortName(const ToolOption& option);
bool IsPositional(const ToolOption& option);

struct ToolCommand {
  std::string_view name;
  std::string help;
  std::vector<ToolOption> options;  // in the order the help lists them
  // A check between options that no row makes: the line of a bad command
  // line, or empty. Null for none.
  std::string (*usage)(const ToolArguments& arguments);
  // Runs the command; out takes lines as they are made (info's).
  ToolOutput (*run)(const ToolArguments& arguments, std::ostream& out);
};

// Every subcommand, in the order the help lists them.
std::vector<ToolCommand> ToolCommands();

// The help's first line, what xqvtool does, and its end: the exit codes and
// where the manual is.
std::string ToolPurpose();
std::string ToolFooter();

}  // namespace torlin
