// The command line: options declared once in a table (parsing, the help text
// and the bad-value details all come from it); the three file names of a run
// come from its arguments by picture/run_names.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/sheet_layout.h"
#include "fontexport/export.h"
#include "picture/run_names.h"
#include "platform/files.h"
#include "screen/display.h"
#include "terminal/painters.h"

namespace torlin {

// The overlay's whole enlargement factor: large enough to read a code beside
// an 8-pixel glyph, small enough that the enlarged picture stays a few megabytes.
inline constexpr std::uint16_t kDefaultOverlayScale = 3;
inline constexpr std::uint16_t kMinOverlayScale = 1;
inline constexpr std::uint16_t kMaxOverlayScale = 8;

struct CommandLine {
  std::vector<std::string> arguments;  // the positional words, options taken out
  bool help = false;
  bool version = false;
  std::optional<DisplayKind> display;                           // unset: the default display
  TerminalGraphics terminalGraphics = TerminalGraphics::kAuto;  // how the terminal display draws
  std::string screenshot;                                       // empty: no screenshot
  bool strict = false;  // a warning makes the exit code kExitWarnings
  bool quiet = false;   // no warnings written
  std::string overlay;  // empty: no overlay picture
  std::uint16_t overlayScale = kDefaultOverlayScale;
  std::string report;  // empty: no report; "-": standard output
  bool watch = false;  // convert again on every save, until the user quits
  // The watch's line of text in the new font, each byte a code; unset: the
  // font's printable codes; empty: none.
  std::optional<std::string> preview;
  std::string codePage;               // empty: the report names ASCII characters alone
  SheetChoice sheet = MarkerSheet();  // how the picture's glyphs are laid out
  // The fonts of other formats written from the capture after the XQV font.
  std::vector<ExportTarget> exports;
};

// What an option takes after its "=".
enum class OptionValue : std::uint8_t {
  kNone,          // a flag: "--strict"
  kFileName,      // any non-empty name: "--overlay=o.png"
  kChoice,        // one word of the row's choices: "--display=none"
  kRange,         // a whole number from low to high: "--overlay-scale=4"
  kText,          // any text, empty too: "--preview=Hello"
  kCodePage,      // a code page glibc's iconv knows: "--codepage=CP437"
  kSheetLayout,   // a row of the sheet layouts, with its cells: "--sheet=grid:8x8"
  kEndOfOptions,  // "--": every word after it is a positional one
};

// One word an option of kind kChoice takes, and the number its setter gets.
struct OptionChoice {
  std::string_view word;
  int number;
};

// The setter gets the value as written and, for a choice or a range, its
// number; the value has been checked against the row by then.
using OptionSetter = void (*)(CommandLine& line, std::string_view value, int number);

struct OptionRow {
  std::string_view name;   // "--display"
  std::string_view alias;  // a short form ("-h"), or empty
  OptionValue value;
  std::string_view placeholder;  // what the help shows after "=" for a file name or a number
  std::span<const OptionChoice> choices;  // kChoice: in the order the help lists them
  int low;                                // kRange: the smallest value taken
  int high;                               // kRange: the largest
  int fallback;                           // kRange: the value without the option
  OptionSetter set;                       // null for "--"
  std::string_view help;
};

// Every option, in the order the help lists them.
std::span<const OptionRow> OptionTable();

// What the option takes, as its bad-value detail says: "1 to 8",
// "window, terminal or none", "a file name"; empty for a flag.
std::string OptionTakes(const OptionRow& row);

// Splits options from positional arguments. Throws the Fatal stop naming an
// unknown option or a bad option value.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// The options part of the help text, one line per option.
std::vector<std::string> OptionHelpLines();
// Everything --help shows after the usage text: the option lines, then the
// exit codes and where the manual is.
std::vector<std::string> HelpLines();

}  // namespace torlin
