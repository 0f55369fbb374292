// The xqvtool commands over named files: each reads and writes through
// the platform and hands back the lines to show, so main only prints them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace torlin {

struct ToolOutput {
  std::vector<std::string> out;  // lines for standard output
  std::vector<std::string> err;  // notes for standard error; the run still succeeded
  // What the command wrote to standard output is its result (info's), not
  // a note on the files it wrote: a standard output it cannot write fails it.
  bool outIsResult = false;
};

inline constexpr std::size_t kDefaultChartScale = 3;
inline constexpr std::size_t kMaxScale = 64;

struct RenderOptions {
  std::string font;
  std::string text;
  std::string output;
  std::size_t scale = 1;
  std::optional<std::size_t> spacing;  // over the font's metrics
  std::string codePage;                // what the UTF-8 text's characters become; empty: ISO-8859-1
  bool bytes = false;                  // each byte of the text is a code, as it is (no code page)
  std::string codes;    // the code list to take metrics from; empty: the one beside the font
  std::string picture;  // and the picture; empty: the one beside the font
  std::string sheet;    // the layout it is cut by, as torlin's --sheet; empty: the marker rows
};

struct ChartOptions {
  std::string font;
  std::string output;
  std::size_t scale = kDefaultChartScale;
  std::vector<std::string> labelFontDirectories;  // where system.xqs is looked for after "."
};

struct ExportOptions {
  std::string font;
  std::string output;
  std::string format;  // empty: told by the output's extension
  // Over the metrics the code list and picture beside the font give.
  std::optional<int> baseline;
  std::optional<std::size_t> spacing;
  std::optional<std::size_t> spaceWidth;
  std::string codePage;  // empty: ISO-8859-1
  std::string codes;     // the code list to take metrics from; empty: the one beside the font
  std::string picture;   // and the picture; empty: the one beside the font
  std::string sheet;     // the layout it is cut by, as torlin's --sheet; empty: the marker rows
  // Fonts written as one with the first, each after it in turn, and their
  // code pages in the same turn (a font past them takes its code list's).
  std::vector<std::string> moreFonts;
  std::vector<std::string> moreCodePages;
};

// The picture sheet writes: by the output's name (PNG for one ending in
// ".png" or ".PNG", else GIF), or as asked with --format.
enum class SheetFormat : std::uint8_t { kByName, kGif, kPng };

struct SheetOptions {
  std::string font;      // an XQV font, or one of a format the format table reads (gzip'ed too)
  std::string codePage;  // what a foreign font's characters become; empty: ISO-8859-1
  std::string output;    // the picture; ".GIF" (".PNG" for a PNG) added when it has no dot
  SheetFormat format = SheetFormat::kByName;
  std::string layout;  // a --sheet word of torlin's; empty: the marker rows
};

// Every command throws a Stop for a file it cannot read, a malformed font, a
// refused layout or a file it cannot write; an output is then left untouched.
// info writes its lines to out as it makes them: a font's description can
// be far larger than the font.
ToolOutput RunInfo(const std::string& font, bool json, std::ostream& out);
ToolOutput RunRender(const RenderOptions& options);
ToolOutput RunChart(const ChartOptions& options);
ToolOutput RunSheet(const SheetOptions& options);
ToolOutput RunExport(const ExportOptions& options);

// The line for an export whose output's name tells no format: the formats it may name.
std::string NoFormatLine(const std::string& output);

// Why name is no code page, for the command line's check; empty when it is one.
std::string CodePageProblem(const std::string& name);

}  // namespace torlin
