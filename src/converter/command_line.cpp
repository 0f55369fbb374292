// Option table and option parsing.
#include "converter/command_line.h"

#include <array>
#include <optional>
#include <string>

#include "codepage/code_page.h"
#include "common/fill_in.h"
#include "common/messages.h"
#include "common/stop.h"
#include "fontformats/font_formats.h"

namespace torlin {
namespace {

// The words --display takes, in the order the help lists them; each number
// is the DisplayKind the word names.
constexpr std::array<OptionChoice, 3> kDisplayChoices = {{
    {"window", static_cast<int>(DisplayKind::kWindow)},
    {"terminal", static_cast<int>(DisplayKind::kTerminal)},
    {"none", static_cast<int>(DisplayKind::kNone)},
}};

// The words --terminal-graphics takes, from the painters' rows; each number
// is the TerminalGraphics it names.
constexpr std::array<OptionChoice, kPainters.size()> kTerminalGraphicsChoices = [] {
  // Filled at compile time from kPainters, so a painter added there becomes a word of the option,
  // in the same order, with no edit here.
  std::array<OptionChoice, kPainters.size()> choices{};
  for (std::size_t i = 0; i < kPainters.size(); ++i) {
    choices[i] = {kPainters[i].word, static_cast<int>(kPainters[i].graphics)};
  }
  return choices;
}();

// The setters, one per field of CommandLine; each gets a value already checked.
void SetHelp(CommandLine& line, std::string_view /*value*/, int /*number*/) {
  line.help = true;
}
void SetVersion(CommandLine& line, std::string_view /*value*/, int /*number*/) {
  line.version = true;
}
void SetDisplay(CommandLine& line, std::string_view /*value*/, int number) {
  line.display = static_cast<DisplayKind>(number);
}
void SetTerminalGraphics(CommandLine& line, std::string_view /*value*/, int number) {
  line.terminalGraphics = static_cast<TerminalGraphics>(number);
}
void SetScreenshot(CommandLine& line, std::string_view value, int /*number*/) {
  // The value is a view into the word being parsed; the field keeps its own copy, so it doesn't
  // depend on the word's lifetime.
  line.screenshot = std::string(value);
}
void SetStrict(CommandLine& line, std::string_view /*value*/, int /*number*/) {
  line.strict = true;
}
void SetQuiet(CommandLine& line, std::string_view /*value*/, int /*number*/) {
  line.quiet = true;
}
void SetOverlay(CommandLine& line, std::string_view value, int /*number*/) {
  line.overlay = std::string(value);
}
void SetOverlayScale(CommandLine& line, std::string_view /*value*/, int number) {
  // CheckValue has already held the number between kMinOverlayScale and kMaxOverlayScale, so the
  // narrowing sees no other value.
  line.overlayScale = static_cast<std::uint16_t>(number);
}
void SetReport(CommandLine& line, std::string_view value, int /*number*/) {
  line.report = std::string(value);
}
void SetWatch(CommandLine& line, std::string_view /*value*/, int /*number*/) {
  line.watch = true;
}
void SetPreview(CommandLine& line, std::string_view value, int /*number*/) {
  line.preview = std::string(value);
}
void SetCodePage(CommandLine& line, std::string_view value, int /*number*/) {
  line.codePage = std::string(value);
}
// Each --export adds one; a value that names no format is a usage stop, as
// any bad value is.
void SetExport(CommandLine& line, std::string_view value, int /*number*/) {
  // The one setter that can still refuse its value: the row is a file name option, for which
  // CheckValue turns away just the empty value.
  std::optional<ExportTarget> target = ExportTargetOf(value);
  if (!target) {
    const std::vector<std::string_view> words = FormatWords(&FontFormat::name, FormatUse::kWritten);
    const std::vector<std::string_view> extensions =
        FormatWords(&FontFormat::extension, FormatUse::kWritten);
    // A setter gets the value without the option's name, so the word is put together again for the
    // message.
    throw Stop::Fatal(FillIn(messages::kBadOptionValue, "--export=" + std::string(value)))
        .WithDetail(
            FillIn(messages::kExportTakes, WordList(extensions, "or"), WordList(words, "or")))
        .WithDetail(messages::kSeeHelp);
  }
  // Repeated options add up here, while the other setters overwrite and the last one given wins.
  line.exports.push_back(*std::move(target));
}

void SetSheet(CommandLine& line, std::string_view value, int /*number*/) {
  // The value was checked against the layouts' table.
  line.sheet = ParseSheetChoice(value).value_or(MarkerSheet());
}

// The words --sheet takes, from the layouts' rows, as the help lists them.
std::string SheetWords(std::string_view between) {
  std::string words;
  for (const SheetLayout& layout : SheetLayouts()) {
    // The separator goes in front of each word but the first. Callers pass ", " for a sentence and
    // "|" for the help line.
    words.append(words.empty() ? "" : between).append(layout.usage);
  }
  return words;
}

// A row without placeholder, choices or limits. Its kNone kind makes ParseCommandLine refuse the
// option when "=" follows the name.
constexpr OptionRow Flag(std::string_view name, std::string_view alias, OptionSetter set,
                         std::string_view help) {
  return {name, alias, OptionValue::kNone, {}, {}, 0, 0, 0, set, help};
}

// The short form stays empty, which IsAlias and FindRow test for before they compare, so an empty
// word can't match such a row.
constexpr OptionRow FileOption(std::string_view name, std::string_view placeholder,
                               OptionSetter set, std::string_view help) {
  return {name, {}, OptionValue::kFileName, placeholder, {}, 0, 0, 0, set, help};
}

// The single source for parsing, bad-value messages and help, which lists the rows in this order.
// Fields go by position: name, short form, value kind, placeholder, choices, low, high, default,
// setter, help. The array's size has to follow the number of rows, since a size too large would
// leave blank rows that still show in the help.
constexpr std::array<OptionRow, 16> kOptions = {{
    Flag("--help", "-h", SetHelp, "show this help and exit"),
    Flag("--version", {}, SetVersion, "show the version and exit"),
    {"--display",
     {},
     OptionValue::kChoice,
     {},
     kDisplayChoices,
     0,
     0,
     0,
     SetDisplay,
     "how the capture screen is shown (default: a window, else the terminal, when started from "
     "a terminal; none otherwise)"},
    {"--terminal-graphics",
     {},
     OptionValue::kChoice,
     {},
     kTerminalGraphicsChoices,
     0,
     0,
     0,
     SetTerminalGraphics,
     "how the terminal display draws (default: auto, the best the terminal is known to draw)"},
    FileOption("--screenshot", "FILE.png", SetScreenshot,
               "save the capture screen at its key wait as a PNG"),
    Flag("--strict", {}, SetStrict,
         "exit with code 3 when the run gave a warning (the font is written)"),
    Flag("--quiet", {}, SetQuiet, "write no warnings"),
    FileOption("--overlay", "FILE.png", SetOverlay,
               "save the picture with every box, band and code drawn on it"),
    {"--overlay-scale",
     {},
     OptionValue::kRange,
     "N",
     {},
     kMinOverlayScale,
     kMaxOverlayScale,
     kDefaultOverlayScale,
     SetOverlayScale,
     "the overlay's enlargement"},
    FileOption("--report", "FILE.json", SetReport,
               "write what the run found as JSON (- for standard output)"),
    Flag("--watch", {}, SetWatch,
         "convert again on every save of the picture or the code list, until q or Escape"),
    {"--preview",
     {},
     OptionValue::kText,
     "TEXT",
     {},
     0,
     0,
     0,
     SetPreview,
     "under --watch, the text drawn in the new font, each byte a code (default: its printable "
     "codes; empty: none)"},
    {"--codepage",
     {},
     OptionValue::kCodePage,
     "NAME",
     {},
     0,
     0,
     0,
     SetCodePage,
     "what the codes mean, for the report's characters and the --preview text (any code "
     "page iconv knows)"},
    FileOption("--export", "FILE", SetExport,
               "also write the font in the format FILE's extension names, or as FORMAT:FILE, "
               "with the metrics of the picture and the code list (again for each --export)"),
    {"--sheet",
     {},
     OptionValue::kSheetLayout,
     {},
     {},
     0,
     0,
     0,
     SetSheet,
     "how the picture lays its glyphs out: marker rows (the default), or the sheet of another "
     "engine (a LÖVE strip, SFont, raylib's XNA sheet, a grid of W x H cells, Allegro 4)"},
    {"--",
     {},
     OptionValue::kEndOfOptions,
     {},
     {},
     0,
     0,
     0,
     nullptr,
     "treat every word after it as a file name"},
}};

// ParseCommandLine compares this answer with the presence of "=". A new kind of value missing from
// this list would have its options refused as unknown whenever a value is given.
bool TakesValue(const OptionRow& row) {
  return row.value == OptionValue::kFileName || row.value == OptionValue::kChoice ||
         row.value == OptionValue::kRange || row.value == OptionValue::kText ||
         row.value == OptionValue::kCodePage || row.value == OptionValue::kSheetLayout;
}

// Tells a short option from a file argument. A word with a single dash that is no row's short
// form, such as "-x" or "-", goes to the arguments.
bool IsAlias(std::string_view word) {
  for (const OptionRow& row : kOptions) {
    if (!row.alias.empty() && row.alias == word) {
      return true;
    }
  }
  return false;
}

// The row a word names by its part before "=", or by its short form.
const OptionRow* FindRow(std::string_view word) {
  // Without "=" find gives npos and the name is the whole word. The short form is compared with
  // the whole word, so it can't carry a value.
  const std::string_view name = word.substr(0, word.find('='));
  for (const OptionRow& row : kOptions) {
    if (row.name == name || (!row.alias.empty() && row.alias == word)) {
      return &row;
    }
  }
  return nullptr;
}

// A usage stop: its line, then what the option takes, then where help is.
Stop BadValue(const OptionRow& row, std::string_view word) {
  return Stop::Fatal(FillIn(messages::kBadOptionValue, word))
      .WithDetail(FillIn(messages::kOptionTakes, row.name, OptionTakes(row)))
      .WithDetail(messages::kSeeHelp);
}

// Digits only, without a leading zero, so each number has one spelling.
std::optional<int> ParseWholeNumber(std::string_view text, int high) {
  // "0" passes, while "07" and the empty text are refused.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) {
    return std::nullopt;
  }
  int number = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') {
      return std::nullopt;
    }
    number = number * 10 + (digit - '0');
    // Tested after each digit, so the number never grows far past high and a long run of digits
    // can't overflow. With high at 20, "999" is refused at its second digit, when the number is
    // 99. This needs high x 10 + 9 to fit an int.
    if (number > high) {
      return std::nullopt;
    }
  }
  return number;
}

// The number the setter gets; throws the bad-value stop when the row refuses value.
int CheckValue(const OptionRow& row, std::string_view value, std::string_view word) {
  // Just the choice and range kinds yield a number that means something; the 0 from the others
  // goes to setters that ignore it.
  switch (row.value) {
    case OptionValue::kFileName:
      if (value.empty()) {
        throw BadValue(row, word);
      }
      return 0;
    case OptionValue::kChoice:
      for (const OptionChoice& choice : row.choices) {
        if (choice.word == value) {
          return choice.number;
        }
      }
      throw BadValue(row, word);
    case OptionValue::kCodePage: {
      CodePageFault fault = CodePageFault::kUnknown;
      // Opened as a trial alone: the setter stores the name, not the page.
      if (CodePage::Open(value, &fault)) {
        return 0;
      }
      // This name gets its own detail, because the usual one asks for a name iconv knows, which
      // would not explain why a multi-byte page is refused.
      if (fault == CodePageFault::kMultiByte) {
        throw Stop::Fatal(FillIn(messages::kBadOptionValue, word))
            .WithDetail(FillIn(messages::kMultiByteCodePage, value))
            .WithDetail(messages::kSeeHelp);
      }
      throw BadValue(row, word);
    }
    case OptionValue::kRange: {
      const std::optional<int> number = ParseWholeNumber(value, row.high);
      // The upper limit was applied while parsing, so just the lower one is left to test.
      if (!number || *number < row.low) {
        throw BadValue(row, word);
      }
      return *number;
    }
    case OptionValue::kSheetLayout:
      if (!ParseSheetChoice(value)) {
        throw BadValue(row, word);
      }
      return 0;
    // Text is taken as it is, the empty one included: "--preview=" passes here, whereas
    // "--report=" is refused.
    case OptionValue::kText:
    case OptionValue::kNone:
    case OptionValue::kEndOfOptions:
      break;
  }
  return 0;
}

}  // namespace

std::span<const OptionRow> OptionTable() {
  return kOptions;
}

// Serves the bad-value stop for each kind that takes a value, and the help line for ranges, so
// both state the same limits.
std::string OptionTakes(const OptionRow& row) {
  switch (row.value) {
    case OptionValue::kFileName:
      return "a file name";
    case OptionValue::kChoice: {
      std::string takes;
      for (std::size_t i = 0; i < row.choices.size(); ++i) {
        if (i > 0) {
          // The last choice is joined by " or " and the earlier ones by commas: "window, terminal
          // or none".
          takes += i + 1 == row.choices.size() ? " or " : ", ";
        }
        takes += row.choices[i].word;
      }
      return takes;
    }
    case OptionValue::kRange:
      return std::to_string(row.low) + " to " + std::to_string(row.high);
    case OptionValue::kText:
      return "any text";
    case OptionValue::kCodePage:
      return "a code page name that iconv knows (iconv --list)";
    case OptionValue::kSheetLayout:
      return SheetWords(", ") + " (W, H and MARGIN whole numbers)";
    case OptionValue::kNone:
    case OptionValue::kEndOfOptions:
      break;
  }
  return {};
}

// Options and file arguments may be mixed in any order until "--". The first bad word throws, so
// no partly filled CommandLine reaches the caller.
CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  bool positionalOnly = false;
  for (const std::string& word : words) {
    if (positionalOnly || (!word.starts_with("--") && !IsAlias(word))) {
      line.arguments.push_back(word);
      continue;
    }
    const std::size_t equals = word.find('=');
    const OptionRow* row = FindRow(word);
    // One comparison catches both a missing and an unwanted value: "--report" and "--strict=1"
    // each stop as unknown options. "--report=" gets past it with an empty value, which CheckValue
    // then judges.
    if (row == nullptr || TakesValue(*row) != (equals != std::string::npos)) {
      throw Stop::Fatal(FillIn(messages::kUnknownOption, word)).WithDetail(messages::kSeeHelp);
    }
    // Handled before the setter call below, because this row's setter is null.
    if (row->value == OptionValue::kEndOfOptions) {
      positionalOnly = true;
      continue;
    }
    // Cut at the first "=", so a value may hold more of them: "--report=a=b" gives "a=b".
    const std::string_view value =
        TakesValue(*row) ? std::string_view(word).substr(equals + 1) : std::string_view();
    // CheckValue is evaluated as an argument, so a refused value throws before the setter touches
    // the field.
    row->set(line, value, CheckValue(*row, value, word));
  }
  return line;
}

std::vector<std::string> OptionHelpLines() {
  std::vector<std::string> lines;
  for (const OptionRow& row : kOptions) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) of
    // "literal" + std::string here.
    std::string line("  ");
    line.append(row.name);
    // Sheet and choice rows have no placeholder, so their words are spelled out before the general
    // case below could print a bare "=". The display row starts "--display=window|terminal|none".
    if (row.value == OptionValue::kSheetLayout) {
      line.append("=").append(SheetWords("|"));
    } else if (row.value == OptionValue::kChoice) {
      line += '=';
      for (std::size_t i = 0; i < row.choices.size(); ++i) {
        line.append(i > 0 ? "|" : "").append(row.choices[i].word);
      }
    } else if (TakesValue(row)) {
      line.append("=").append(row.placeholder);
    }
    line.append("  ").append(row.help);
    // The limits and the default come from the row's numbers, so the help text in the table should
    // not repeat them.
    if (row.value == OptionValue::kRange) {
      line.append(", ").append(OptionTakes(row)).append(" (default ");
      line.append(std::to_string(row.fallback)).append(")");
    }
    if (!row.alias.empty()) {
      line.append(" (also ").append(row.alias).append(")");
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines = OptionHelpLines();
  lines.emplace_back();
  lines.insert(lines.end(), messages::kHelpExitCodes.begin(), messages::kHelpExitCodes.end());
  // An empty result selects the general manual line; otherwise the line is filled in with what was
  // returned.
  const std::string built = BuiltManualPage("torlin.1");
  lines.push_back(built.empty() ? std::string(messages::kHelpManual)
                                : FillIn(messages::kHelpManualBuilt, built));
  return lines;
}

}  // namespace torlin
