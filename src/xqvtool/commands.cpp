// The rows of xqvtool's subcommands and their options, and each command's
// run: the arguments handed to the command's own function. The lists of font
// formats in the help come from the format table.
#include "xqvtool/commands.h"

#include <initializer_list>
#include <vector>

#include "capture/sheet_layout.h"
#include "common/fill_in.h"
#include "font/font.h"
#include "fontformats/font_formats.h"
#include "platform/files.h"
#include "xqvtool/messages.h"

namespace torlin {
namespace {

// The upper bound of --spacing, --baseline and --space-width; an int because ToolOption::high is
// one.
constexpr int kMaxByteValue = 255;

constexpr std::string_view kPurpose =
    "Looks into XQV palette fonts, draws them, lays them out as font pictures, and takes "
    "them to and from {}.";
// The codes are plain text here, while ParseToolLine returns kExitSuccess and kExitUsage, so a
// change to those constants has to be repeated in this text. ToolFooter puts one of the two manual
// lines in place of the "{}".
constexpr std::string_view kFooter =
    "Exit codes: 0 done; 1 a font that cannot be read or is malformed (the line names the\n"
    "byte offset or the line), a sheet that cannot be laid out, an output that cannot be\n"
    "written or that names an input, not enough memory; 2 a bad command line; 128 + N\n"
    "ended by signal N (130 Ctrl-C, 143 SIGTERM), nothing left half written.\n"
    "{}";
constexpr std::string_view kManual = "The manual: man xqvtool";
// Run from the build tree, before it is installed: the page the build wrote.
constexpr std::string_view kManualBuilt = "The manual: man -l {} (man xqvtool once installed)";
// Each "{}" a list of the format table's.
constexpr std::string_view kSheetFontHelp = "the XQV font, or a {} font to start a picture from";
constexpr std::string_view kSheetCodePageHelp =
    "the code each character of a {} font gets: any code page iconv knows (default "
    "ISO-8859-1)";
constexpr std::string_view kSheetLayoutHelp =
    "lay the picture out as torlin --sheet reads it: {} (default marker)";
// The word given, then the words taken.
constexpr std::string_view kSheetLayoutUsage = "--layout={}: a layout is one of {}";
constexpr std::string_view kMetricsSheetHelp =
    "the layout the picture is cut by, as torlin --sheet cuts it: {} (default marker)";
constexpr std::string_view kMetricsSheetUsage = "--sheet={}: a layout is one of {}";
constexpr std::string_view kExportHelp = "write the font as {}";
constexpr std::string_view kExportOutputHelp = "the font to write; {}";
constexpr std::string_view kExportFontsHelp =
    "the XQV font; several are written as one font of {}, the first font's glyph where two give "
    "one character";
// Two lists, filled in this order: the format names joined by "or", then the extensions with only
// a space between them.
constexpr std::string_view kExportFormatHelp =
    "{}; without it, told by the output's extension ({})";

// The pointer to member picks the column of FontFormat, such as &FontFormat::title or
// &FontFormat::name, so one function serves every help text that lists formats. The conjunction is
// "or" where the reader chooses and "and" in ToolPurpose.
std::string Listed(std::string_view FontFormat::*field, FormatUse use,
                   std::string_view conjunction) {
  const std::vector<std::string_view> words = FormatWords(field, use);
  return WordList(words, conjunction);
}

// The layouts of torlin's --sheet, as its help writes them.
std::string SheetLayoutWords() {
  std::vector<std::string_view> words;
  for (const SheetLayout& layout : SheetLayouts()) {
    words.push_back(layout.usage);
  }
  return WordList(words, "or");
}

// The separator goes in front of a word, and only once joined holds something: "a", "b" and "c"
// with "; " give "a; b; c". An empty first word therefore leaves no separator behind, and no words
// at all give an empty string.
std::string Joined(const std::vector<std::string_view>& words, std::string_view between) {
  std::string joined;
  for (const std::string_view word : words) {
    joined.append(joined.empty() ? "" : between).append(word);
  }
  return joined;
}

// Copied into strings because ToolOption::choices owns its words. The --format help lists the same
// column and use, so the words accepted and the words shown stay the same.
std::vector<std::string> ExportFormatNames() {
  std::vector<std::string> names;
  for (const std::string_view name : FormatWords(&FontFormat::name, FormatUse::kWritten)) {
    names.emplace_back(name);
  }
  return names;
}

// What the formats write beside their output, as their rows word it.
std::string ExtraFilesHelp() {
  // One note for each extra file, not for each format: a format with two adds two, one with none
  // adds nothing.
  std::vector<std::string_view> notes;
  for (const FontFormat& format : FontFormats()) {
    for (const ExtraFile& extra : format.extraFiles) {
      notes.push_back(extra.help);
    }
  }
  return Joined(notes, "; ");
}

// For the commands that take a single font. Export has its own FONT row, bound to the list in
// fonts instead of this one field.
ToolOption Font(std::string help = "the XQV font") {
  return {.names = "FONT",
          .value = ToolValue::kFileName,
          .field = &ToolArguments::font,
          .help = std::move(help),
          .required = true};
}

// Required wherever it is used, so the runs that read output need not provide for a missing
// option.
ToolOption Output(std::string help) {
  return {.names = "-o,--output",
          .value = ToolValue::kFileName,
          .field = &ToolArguments::output,
          .help = std::move(help),
          .required = true};
}

// The fallback differs by command, 1 for render and kDefaultChartScale for chart, though both
// write the same field; this works because ParseToolLine keeps one ToolArguments for each command.
// The lower bound of 1 refuses a scale of 0 on the command line.
ToolOption Scale(std::size_t fallback) {
  return {.names = "--scale",
          .value = ToolValue::kNumber,
          .field = &ToolArguments::scale,
          .help = "enlarge every pixel N times",
          .low = 1,
          .high = static_cast<int>(kMaxScale),
          .fallback = fallback};
}

// Binds the single codePage of render and sheet, which stays empty when the option is not given.
// Export collects its code pages in codePages with a row of its own.
ToolOption CodePageOption(std::string help) {
  return {.names = "--codepage",
          .value = ToolValue::kCodePage,
          .field = &ToolArguments::codePage,
          .help = std::move(help)};
}

// Where a font's metrics come from, for render and export alike: the
// picture and code list it was converted from, and the layout that cut it.
std::vector<ToolOption> MetricsSourceOptions() {
  // The --sheet row is plain text to the parser, so any word passes there. A command that takes
  // these options must have MetricsSheetUsage called from its usage function, as RenderUsage and
  // ExportUsage do.
  return {{.names = "--codes",
           .value = ToolValue::kFileName,
           .field = &ToolArguments::codes,
           .help = "the code list the metrics come from (default: the one torlin would read for "
                   "the font, FONT.TTT)"},
          {.names = "--picture",
           .value = ToolValue::kFileName,
           .field = &ToolArguments::picture,
           .help = "the font picture the metrics come from (default: the one torlin would read "
                   "for the font, FONT.GIF or FONT.PNG)"},
          {.names = "--sheet",
           .value = ToolValue::kText,
           .field = &ToolArguments::sheet,
           .help = FillIn(kMetricsSheetHelp, SheetLayoutWords())}};
}

// The options in turn, each list's where it stands.
std::vector<ToolOption> Concatenated(std::initializer_list<std::vector<ToolOption>> lists) {
  // The elements of an initializer_list are const, so the options are copied, not moved. Their
  // order is kept, and with it the order of the help and of the positionals.
  std::vector<ToolOption> options;
  for (const std::vector<ToolOption>& list : lists) {
    options.insert(options.end(), list.begin(), list.end());
  }
  return options;
}

// A layout torlin's --sheet does not take is a bad command line.
std::string MetricsSheetUsage(const ToolArguments& arguments) {
  // An empty word means the option was not given and passes. Otherwise a word ParseSheetChoice
  // does not take is quoted back in the line, followed by the list of those that exist.
  return arguments.sheet.empty() || ParseSheetChoice(arguments.sheet)
             ? std::string()
             : FillIn(kMetricsSheetUsage, arguments.sheet, SheetLayoutWords());
}

// The one run here that hands out on; the others leave that parameter unnamed and have it only to
// fit ToolCommand::run.
ToolOutput InfoRun(const ToolArguments& arguments, std::ostream& out) {
  return RunInfo(arguments.font, arguments.json, out);
}

// With a null usage, ParseToolLine skips the check between options; the two options here may be
// combined freely.
ToolCommand InfoRow() {
  return {.name = "info",
          .help = "show the header, the palette use and every glyph",
          .options = {Font(),
                      {.names = "--json",
                       .value = ToolValue::kFlag,
                       .field = &ToolArguments::json,
                       .help = "the same as one JSON object"}},
          .usage = nullptr,
          .run = InfoRun};
}

// The spacing goes on as an optional, so that a --spacing=0 stays different from none given, which
// means the font's metrics.
ToolOutput RenderRun(const ToolArguments& arguments, std::ostream& /*out*/) {
  return RunRender({.font = arguments.font,
                    .text = arguments.text,
                    .output = arguments.output,
                    .scale = arguments.scale,
                    .spacing = arguments.spacing,
                    .codePage = arguments.codePage,
                    .bytes = arguments.bytes,
                    .codes = arguments.codes,
                    .picture = arguments.picture,
                    .sheet = arguments.sheet});
}

// A text taken byte by byte has no characters for a code page to code, and
// a layout torlin's --sheet does not take is a bad command line.
std::string RenderUsage(const ToolArguments& arguments) {
  // Only one line is reported: --bytes with --codepage comes first, and the --sheet word is looked
  // at only when that pair is absent.
  return arguments.bytes && !arguments.codePage.empty()
             ? std::string(messages::xqvtool::kBytesWithCodePage)
             : MetricsSheetUsage(arguments);
}

// The order of the rows also settles the positionals: FONT takes the first bare word and TEXT the
// second, so swapping them would change what a command line means.
ToolCommand RenderRow() {
  return {.name = "render",
          .help = "draw a text with the font as a PNG",
          .options = Concatenated(
              {{Font(),
                {.names = "TEXT",
                 .value = ToolValue::kText,
                 .field = &ToolArguments::text,
                 .help = "the text, UTF-8 as the terminal gives it; each character is "
                         "drawn as its code in the code page",
                 .required = true},
                Output("the PNG to write"),
                Scale(1),
                {.names = "--spacing",
                 .value = ToolValue::kNumber,
                 .field = &ToolArguments::spacing,
                 .help = "empty columns after each glyph, every advance its width and N "
                         "(default: the font's metrics, one column)",
                 .low = 0,
                 .high = kMaxByteValue,
                 .checkedAsInt = true},
                CodePageOption("the code each character of the text gets: any code page "
                               "iconv knows (default ISO-8859-1)"),
                {.names = "--bytes",
                 .value = ToolValue::kFlag,
                 .field = &ToolArguments::bytes,
                 .help = "take each byte of the text as one character code, no code page"}},
               MetricsSourceOptions()}),
          .usage = RenderUsage,
          .run = RenderRun};
}

// The values are given by position, so their order must follow the members of RunChart's
// parameter. The last one is no option of the row: BesideExecutable works it out from
// kInstalledFontDirectory.
ToolOutput ChartRun(const ToolArguments& arguments, std::ostream& /*out*/) {
  return RunChart({arguments.font, arguments.output, arguments.scale,
                   BesideExecutable(kInstalledFontDirectory)});
}

ToolCommand ChartRow() {
  return {.name = "chart",
          .help = "draw every glyph in a grid with its code under it as a PNG",
          .options = {Font(), Output("the PNG to write"), Scale(kDefaultChartScale)},
          .usage = nullptr,
          .run = ChartRun};
}

// A layout torlin's --sheet does not take is a bad command line.
std::string SheetUsage(const ToolArguments& arguments) {
  // The same test as MetricsSheetUsage, but on the layout field and with --layout in the line,
  // since here the word says how the picture is laid out, not how it is cut.
  return arguments.layout.empty() || ParseSheetChoice(arguments.layout)
             ? std::string()
             : FillIn(kSheetLayoutUsage, arguments.layout, SheetLayoutWords());
}

ToolOutput SheetRun(const ToolArguments& arguments, std::ostream& /*out*/) {
  // Starts from kByName, which stands when no --format is given and leaves the choice to the
  // output's extension.
  SheetOptions sheet{arguments.font, arguments.codePage, arguments.output, SheetFormat::kByName,
                     arguments.layout};
  if (!arguments.format.empty()) {
    // Any word but "png" means GIF. That holds because the row's choices let only "gif" and "png"
    // through; a third choice added there needs a case here.
    sheet.format = arguments.format == "png" ? SheetFormat::kPng : SheetFormat::kGif;
  }
  return RunSheet(sheet);
}

// The format words come from the read side of the table (FormatUse::kRead), as sheet takes a font
// of those formats as input; ExportRow lists the written side.
ToolCommand SheetRow() {
  return {
      .name = "sheet",
      .help = "lay the font out as a font picture and code list that torlin converts back",
      .options = {Font(FillIn(kSheetFontHelp, Listed(&FontFormat::readAs, FormatUse::kRead, "or"))),
                  CodePageOption(FillIn(kSheetCodePageHelp,
                                        Listed(&FontFormat::title, FormatUse::kRead, "or"))),
                  Output("the picture to write, a PNG for a name ending in .png or .PNG, else a "
                         "GIF (.GIF or .PNG added without a dot); the code list goes beside it "
                         "with the extension .TTT"),
                  {.names = "--format",
                   .value = ToolValue::kChoice,
                   .field = &ToolArguments::format,
                   .help = "write the picture as gif or png, whatever its name",
                   .choices = {"gif", "png"}},
                  {.names = "--layout",
                   .value = ToolValue::kText,
                   .field = &ToolArguments::layout,
                   .help = FillIn(kSheetLayoutHelp, SheetLayoutWords())}},
      .usage = SheetUsage,
      .run = SheetRun};
}

// An export must name its format, by --format or by the output's
// extension, and a layout torlin's --sheet takes; each --codepage goes with
// a font, and --codes and --picture name one font's files.
std::string ExportUsage(const ToolArguments& arguments) {
  // The extension counts only without --format; with it, the output may have any name.
  if (arguments.format.empty() && FontFormatOfOutput(arguments.output) == nullptr) {
    return NoFormatLine(arguments.output);
  }
  // Fewer code pages than fonts are fine: three fonts with one --codepage pass, while two fonts
  // with three are refused, as the third would have no font to go with.
  if (arguments.codePages.size() > arguments.fonts.size()) {
    return FillIn(messages::xqvtool::kMoreCodePagesThanFonts, arguments.codePages.size(),
                  arguments.fonts.size());
  }
  // A --sheet word is still taken with several fonts, since it names a layout and not one font's
  // file.
  if (arguments.fonts.size() > 1 && (!arguments.codes.empty() || !arguments.picture.empty())) {
    return std::string(messages::xqvtool::kSourcesOfSeveral);
  }
  return MetricsSheetUsage(arguments);
}

ToolOutput ExportRun(const ToolArguments& arguments, std::ostream& /*out*/) {
  // FONT is a required option, so fonts holds at least one name; front() and begin() + 1 below
  // rely on that.
  const std::vector<std::string>& fonts = arguments.fonts;
  const std::vector<std::string>& pages = arguments.codePages;
  // The first font and code page go in fields of their own, the rest in lists. Fonts a, b, c with
  // one page p give font a, codePage p, moreFonts b and c, and no moreCodePages. Since pages may
  // be empty, where begin() + 1 would point past the end, its list is built only from two pages
  // on.
  return RunExport({.font = fonts.front(),
                    .output = arguments.output,
                    .format = arguments.format,
                    .baseline = arguments.baseline,
                    .spacing = arguments.spacing,
                    .spaceWidth = arguments.spaceWidth,
                    .codePage = pages.empty() ? std::string() : pages.front(),
                    .codes = arguments.codes,
                    .picture = arguments.picture,
                    .sheet = arguments.sheet,
                    .moreFonts = {fonts.begin() + 1, fonts.end()},
                    .moreCodePages = pages.size() > 1
                                         ? std::vector<std::string>(pages.begin() + 1, pages.end())
                                         : std::vector<std::string>()});
}

// FONT is written out here instead of using Font(), because it fills a list: Bind lets a
// positional list take any number of words, but gives each --codepage just one. The --baseline row
// is checked as an int to match its optional<int> field, while --spacing and --space-width are
// counts and are checked as std::size_t.
ToolCommand ExportRow() {
  return {
      .name = "export",
      .help = FillIn(kExportHelp, Listed(&FontFormat::writtenAs, FormatUse::kWritten, "or")),
      .options = Concatenated(
          {{{.names = "FONT",
             .value = ToolValue::kFileName,
             .field = &ToolArguments::fonts,
             .help =
                 FillIn(kExportFontsHelp, Listed(&FontFormat::name, FormatUse::kByCharacter, "or")),
             .required = true},
            Output(FillIn(kExportOutputHelp, ExtraFilesHelp())),
            {.names = "--format",
             .value = ToolValue::kChoice,
             .field = &ToolArguments::format,
             .help = FillIn(kExportFormatHelp, Listed(&FontFormat::name, FormatUse::kWritten, "or"),
                            Joined(FormatWords(&FontFormat::extension, FormatUse::kWritten), " ")),
             .choices = ExportFormatNames()},
            {.names = "--baseline",
             .value = ToolValue::kNumber,
             .field = &ToolArguments::baseline,
             .help = "lines from a row's top to the baseline (default: the metrics, "
                     "else the most common bottom line of the glyphs)",
             .low = 0,
             .high = kMaxByteValue,
             .checkedAsInt = true},
            {.names = "--spacing",
             .value = ToolValue::kNumber,
             .field = &ToolArguments::spacing,
             .help = "empty columns after each glyph, every advance its width and N "
                     "(default: the metrics, one column)",
             .low = 0,
             .high = kMaxByteValue},
            {.names = "--space-width",
             .value = ToolValue::kNumber,
             .field = &ToolArguments::spaceWidth,
             .help = "the advance of the space (default: the metrics, half the line "
                     "height rounded up)",
             .low = 0,
             .high = kMaxByteValue}},
           MetricsSourceOptions(),
           {{.names = "--codepage",
             .value = ToolValue::kCodePage,
             .field = &ToolArguments::codePages,
             .help = "what a code means: any code page iconv knows (default: the code "
                     "list's, else ISO-8859-1); given again, for each font in turn"}}}),
      .usage = ExportUsage,
      .run = ExportRun};
}

}  // namespace

// For "-o,--output" the comma is at 2, so the name starts at 3: "--output". Without a comma the
// whole of names comes back, which covers "--scale" and a positional's "FONT". The result is a
// view into the same text as names.
std::string_view LongName(const ToolOption& option) {
  const std::size_t comma = option.names.rfind(',');
  return comma == std::string_view::npos ? option.names : option.names.substr(comma + 1);
}

// Everything before the comma, so "-o" for "-o,--output". A row with a single name has no short
// form by this rule, even if that name had one dash.
std::string_view ShortName(const ToolOption& option) {
  const std::size_t comma = option.names.rfind(',');
  return comma == std::string_view::npos ? std::string_view() : option.names.substr(0, comma);
}

// Told by the first character alone, so a positional's name must not begin with a dash. Bind
// relies on this to tell export's FONT list from its --codepage list.
bool IsPositional(const ToolOption& option) {
  return !option.names.starts_with('-');
}

// Builds the whole table anew on each call, help texts included. The names are views of string
// literals and the runs plain function pointers, so both may be kept after the table is gone, as
// ParseToolLine does with run.
std::vector<ToolCommand> ToolCommands() {
  return {InfoRow(), RenderRow(), ChartRow(), SheetRow(), ExportRow()};
}

// Lists the formats of any use, joined by "and", because the sentence speaks of reading and
// writing together.
std::string ToolPurpose() {
  return FillIn(kPurpose, Listed(&FontFormat::title, FormatUse::kAny, "and"));
}

std::string ToolFooter() {
  const std::string built = BuiltManualPage("xqvtool.1");
  // The inner text is completed first and then put into the footer. An empty path from
  // BuiltManualPage selects the line for an installed manual; otherwise the path goes into the man
  // -l command.
  return FillIn(kFooter, built.empty() ? std::string(kManual) : FillIn(kManualBuilt, built));
}

}  // namespace torlin
