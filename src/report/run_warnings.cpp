// Each warning is looked for over the picture record and the capture log;
// nothing here changes what the run captured or writes.
#include "report/run_warnings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "capture/capture_checks.h"
#include "common/fill_in.h"
#include "common/utf8.h"
#include "report/warning_texts.h"

namespace torlin {
namespace {

namespace text = messages::warnings;

// Turns a finished run's capture, code list and picture record into an ordered list of warnings.
// CollectWarnings, at the end, calls the helpers above it, which give each finding a text to read
// and the numbers behind it as fields. The order of calls is the order of the output, and it also
// carries state: MergedBarWarnings fills the row flags that WideGlyphWarnings reads later. Checks
// that measure rows run only when a row was found, and findings that could grow long are cut at
// the limits below, with the rest given as a count.
constexpr std::size_t kListedLines = 4;    // lines named before "and N more"
constexpr std::size_t kListedColours = 3;  // colours of column 0 named
constexpr std::size_t kWideGlyphLines = 3;
// A glyph this many times as wide as its row's median, and a few columns
// more, is most likely two glyphs that touch.
constexpr std::uint16_t kWideFactor = 2;
// The margin rules in rows of narrow glyphs: at a median of 1 a glyph must be 4 columns wide, not
// 2. From a median of 3 up the factor decides, as at 5, where 10 columns are needed and the margin
// alone would ask for 8.
constexpr std::uint16_t kWideMargin = 3;
// With fewer glyphs in a row, the median is too weak a measure of what is normal there, so the row
// is skipped.
constexpr std::size_t kWideMinimumGlyphs = 3;
constexpr std::size_t kListedSplits = 3;

// The warning of a row, its text filled in with the values in order.
template <typename... Values>
Warning Make(const text::WarningText& row, const Values&... values) {
  return Warning{std::string(row.id), FillIn(row.text, values...), {}};
}

std::vector<std::int64_t> Numbers(const std::vector<std::uint16_t>& values) {
  return {values.begin(), values.end()};
}

// "line 7", or "lines 7, 9, 12, 30 and 5 more".
std::string LineList(const std::vector<std::uint16_t>& lines) {
  // Callers pass at least one line; an empty list would leave a bare "lines ".
  std::string text = lines.size() == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
    text += (i > 0 ? ", " : "") + std::to_string(lines[i]);
  }
  if (lines.size() > kListedLines) {
    text += " and " + std::to_string(lines.size() - kListedLines) + " more";
  }
  return text;
}

std::string RowsOnLines(const std::vector<std::uint16_t>& lines) {
  return (lines.size() == 1 ? "row on " : "rows on ") + LineList(lines);
}

Warning NoRowFound(const Capture& capture, std::uint8_t marker) {
  // Which colours column 0 holds instead, in the order they first appear.
  std::vector<std::pair<std::uint8_t, std::vector<std::uint16_t>>> colours;
  for (std::uint16_t y = 0; y < capture.Lines(); ++y) {
    const std::uint8_t colour = capture.GetPixel(kMarkerColumn, y);
    if (colour == 0) {
      continue;
    }
    auto found = std::find_if(colours.begin(), colours.end(),
                              [colour](const auto& entry) { return entry.first == colour; });
    if (found == colours.end()) {
      colours.push_back({colour, {}});
      found = colours.end() - 1;
    }
    found->second.push_back(y);
  }
  std::vector<std::int64_t> found;
  found.reserve(colours.size());
  for (const auto& entry : colours) {
    found.push_back(entry.first);
  }
  if (colours.empty()) {
    return Make(text::kNoRowColumnEmpty, marker)
        .With("marker", marker)
        .With("column_0_colours", found);
  }
  std::string held;
  for (std::size_t i = 0; i < colours.size() && i < kListedColours; ++i) {
    held += (i > 0 ? ", " : "") + std::string("colour ") + std::to_string(colours[i].first) +
            " on " + LineList(colours[i].second);
  }
  if (colours.size() > kListedColours) {
    held += ", and " + Counted(colours.size() - kListedColours, "more colour", "more colours");
  }
  return Make(text::kNoRow, marker, held).With("marker", marker).With("column_0_colours", found);
}

void BarWarnings(const CaptureLog& log, std::vector<Warning>& warnings) {
  std::vector<std::uint16_t> noBar;
  std::vector<std::uint16_t> oneLine;
  for (const CapturedRow& row : log.rows) {
    if (row.bandHeight == 0) {
      noBar.push_back(row.top);
    } else if (row.bandHeight == 1) {
      oneLine.push_back(row.top);
    }
  }
  if (!noBar.empty()) {
    warnings.push_back(Make(text::kNoBar, RowsOnLines(noBar)).With("lines", Numbers(noBar)));
  }
  if (!oneLine.empty()) {
    warnings.push_back(
        Make(text::kOneLineBar, RowsOnLines(oneLine)).With("lines", Numbers(oneLine)));
  }
}

void CountWarning(const CaptureLog& log, const CodeList& codes, std::vector<Warning>& warnings) {
  const std::size_t glyphs = log.glyphs.size();
  const std::size_t listed = codes.count;
  const std::size_t kept = std::min<std::size_t>(listed, kCodeListEntries);
  if (glyphs > kept) {
    const CapturedGlyph& first = log.glyphs[kept];
    const text::WarningText& row = glyphs == listed            ? text::kCodesPast256
                                   : listed > kCodeListEntries ? text::kCodesShortPast256
                                                               : text::kCodesShort;
    warnings.push_back(Make(row, Counted(glyphs, "glyph", "glyphs"),
                            Counted(listed, "code", "codes"),
                            Counted(glyphs - kept, "glyph", "glyphs"), first.number, first.position,
                            log.rows[first.row].top)
                           .With("glyphs", static_cast<std::int64_t>(glyphs))
                           .With("codes", static_cast<std::int64_t>(listed))
                           .With("first_glyph", first.number)
                           .With("row_line", log.rows[first.row].top));
  } else if (listed > glyphs) {
    warnings.push_back(Make(text::kCodesLeftOver, Counted(glyphs, "glyph", "glyphs"),
                            Counted(listed, "code", "codes"),
                            Counted(listed - glyphs, "code", "codes"))
                           .With("glyphs", static_cast<std::int64_t>(glyphs))
                           .With("codes", static_cast<std::int64_t>(listed)));
  }
}

// A sheet of another engine: codes left over are told from the first of
// them, after the last glyph, where the code list and the picture part.
void SheetCountWarning(const CaptureLog& log, const CodeList& codes,
                       std::vector<Warning>& warnings) {
  const std::size_t glyphs = log.glyphs.size();
  const std::size_t listed = codes.count;
  if (glyphs == 0 || listed <= glyphs || glyphs >= kCodeListEntries) {
    CountWarning(log, codes, warnings);
    return;
  }
  const CapturedGlyph& last = log.glyphs.back();
  warnings.push_back(Make(text::kCodesLeftOverFrom, Counted(glyphs, "glyph", "glyphs"),
                          Counted(listed, "code", "codes"),
                          Counted(listed - glyphs, "code", "codes"), codes.codes[glyphs],
                          last.number, last.position, log.rows[last.row].top)
                         .With("glyphs", static_cast<std::int64_t>(glyphs))
                         .With("codes", static_cast<std::int64_t>(listed))
                         .With("first_code", codes.codes[glyphs])
                         .With("last_glyph", last.number));
}

// What would break the engine's own cut of the sheet, at its cause.
Warning SheetNoteWarning(const Capture& capture, const SheetNote& note) {
  const auto [a, b, c, d] = note.numbers;
  switch (note.kind) {
    case SheetNoteKind::kNoKeyRight:
      return Make(text::kKeyMissingRight, a, b).With("x", a).With("y", b);
    case SheetNoteKind::kNoKeyBelow:
      return Make(text::kKeyMissingBelow, a).With("y", a);
    case SheetNoteKind::kSeparatorInGlyph: {
      const std::uint8_t separator = capture.GetPixel(0, 0);
      return Make(text::kSeparatorInGlyph, Counted(d, "pixel", "pixels"), separator, a, b, c)
          .With("pixels", d)
          .With("colour", separator)
          .With("x", a)
          .With("y", b)
          .With("glyph", c);
    }
    case SheetNoteKind::kInkAcrossCell:
      return Make(text::kInkAcrossCell, Counted(c, "pixel", "pixels"), a, b)
          .With("pixels", c)
          .With("x", a)
          .With("y", b);
    case SheetNoteKind::kOtherHeight:
      break;
  }
  return Make(text::kBoxHeight, a, b, Counted(c, "line", "lines"), Counted(d, "line", "lines"))
      .With("x", a)
      .With("y", b)
      .With("height", c)
      .With("row_height", d);
}

// Rows in a band that merged with others are left out: their wide glyphs
// come from the merge, which its own warning names.
void WideGlyphWarnings(const CaptureLog& log, const std::vector<bool>& mergedRows,
                       std::vector<Warning>& warnings) {
  std::size_t found = 0;
  ForEachRowOfGlyphs(log, [&](std::size_t start, std::size_t end, int median) {
    if (end - start < kWideMinimumGlyphs || mergedRows[log.glyphs[start].row]) {
      return;
    }
    for (std::size_t i = start; i < end; ++i) {
      const GlyphBox& box = log.glyphs[i].box;
      if (box.width < kWideFactor * median || box.width < median + kWideMargin) {
        continue;
      }
      if (++found <= kWideGlyphLines) {
        const std::uint16_t top = log.rows[log.glyphs[i].row].top;
        const int right = box.left + box.width - 1;
        warnings.push_back(Make(text::kWideGlyph, top, box.left, right, box.width, median)
                               .With("line", top)
                               .With("columns", std::vector<std::int64_t>{box.left, right})
                               .With("width", box.width)
                               .With("median", median));
      }
    }
  });
  if (found > kWideGlyphLines) {
    warnings.push_back(Make(text::kMoreWideGlyphs, found - kWideGlyphLines)
                           .With("count", static_cast<std::int64_t>(found - kWideGlyphLines)));
  }
}

// A line run "lines 89 to 98" or "line 89".
std::string LineRun(std::uint16_t first, std::uint16_t last) {
  return first == last ? "line " + std::to_string(first)
                       : "lines " + std::to_string(first) + " to " + std::to_string(last);
}

// Ink that runs on past a band's top or bottom line is cut off its glyph: a
// bar too short, or a marker below the glyphs' tops. Ink apart from every
// band (a caption, a note) is left alone, and so is a bar without a marker,
// which BarWithoutRow reports. Each line outside a band edge is read once,
// against the one or two band lines it borders, so no pixel counts twice.
void InkOutsideWarning(const Capture& capture, const std::vector<bool>& inBand,
                       std::vector<Warning>& warnings) {
  struct Edge {
    std::uint16_t outside;
    std::vector<std::uint16_t> inside;  // the band lines it borders
  };
  std::vector<Edge> edges;
  const auto border = [&edges](std::uint16_t outside, std::uint16_t inside) {
    const auto found = std::find_if(edges.begin(), edges.end(), [outside](const Edge& edge) {
      return edge.outside == outside;
    });
    if (found == edges.end()) {
      edges.push_back({outside, {inside}});
    } else if (std::find(found->inside.begin(), found->inside.end(), inside) ==
               found->inside.end()) {
      found->inside.push_back(inside);
    }
  };
  for (const CapturedRow& row : capture.Log().rows) {
    if (row.bandHeight == 0) {
      continue;
    }
    const auto last = static_cast<std::uint16_t>(row.top + row.bandHeight - 1);
    if (row.top > 0 && !inBand[row.top - 1U]) {
      border(static_cast<std::uint16_t>(row.top - 1), row.top);
    }
    if (last + 1U < capture.Lines() && !inBand[last + 1U]) {
      border(static_cast<std::uint16_t>(last + 1), last);
    }
  }
  const std::uint16_t columns = capture.Columns();
  std::size_t pixels = 0;
  std::uint16_t firstLine = 0;
  std::uint16_t firstColumn = 0;
  for (const Edge& edge : edges) {
    const std::span<const std::uint8_t> outside = capture.Line(edge.outside);
    for (std::uint16_t x = kFirstGlyphColumn; x < columns; ++x) {
      if (outside[x] == 0) {
        continue;
      }
      const bool touches =
          std::any_of(edge.inside.begin(), edge.inside.end(), [&](std::uint16_t y) {
            const std::span<const std::uint8_t> inside = capture.Line(y);
            return inside[x - 1U] != 0 || inside[x] != 0 ||
                   (x + 1U < columns && inside[x + 1U] != 0);
          });
      if (touches && pixels++ == 0) {
        firstLine = edge.outside;
        firstColumn = x;
      }
    }
  }
  if (pixels > 0) {
    warnings.push_back(
        Make(text::kInkOutside, Counted(pixels, "pixel", "pixels"), firstColumn, firstLine)
            .With("pixels", static_cast<std::int64_t>(pixels))
            .With("column", firstColumn)
            .With("line", firstLine));
  }
}

// Column 1 ink on lines of no band: the bar of a row whose marker is missing.
void BarWithoutRow(const Capture& capture, const std::vector<bool>& inBand,
                   std::vector<Warning>& warnings) {
  std::vector<std::string> runs;
  std::vector<std::int64_t> firstLines;
  std::size_t count = 0;
  for (std::uint16_t y = 0; y < capture.Lines(); ++y) {
    if (inBand[y] || capture.GetPixel(kBarColumn, y) == 0) {
      continue;
    }
    std::uint16_t last = y;
    while (last + 1U < capture.Lines() && !inBand[last + 1U] &&
           capture.GetPixel(kBarColumn, static_cast<std::uint16_t>(last + 1)) != 0) {
      ++last;
    }
    if (++count <= kListedLines) {
      runs.push_back(LineRun(y, last));
      firstLines.push_back(y);
    }
    y = last;
  }
  if (count == 0) {
    return;
  }
  std::string lines;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    lines += (i > 0 ? ", " : "") + runs[i];
  }
  if (count > kListedLines) {
    lines += " and " + std::to_string(count - kListedLines) + " more";
  }
  warnings.push_back(Make(text::kBarWithoutRow, lines)
                         .With("first_lines", firstLines)
                         .With("count", static_cast<std::int64_t>(count)));
}

// A missing marker loses a whole row, a short bar the ink past it: the first
// is named first.
void OutsideBandWarnings(const Capture& capture, std::vector<Warning>& warnings) {
  const std::vector<bool> inBand = capture.LinesInBands();
  BarWithoutRow(capture, inBand, warnings);
  InkOutsideWarning(capture, inBand, warnings);
}

// A bar that runs on through the markers of the rows below it: the rows were
// drawn with no free line between them. Each merged run is named once, by the
// row it starts at; mergedRows marks every row it holds.
void MergedBarWarnings(const CaptureLog& log, std::vector<bool>& mergedRows,
                       std::vector<Warning>& warnings) {
  for (std::size_t i = 0; i < log.rows.size(); ++i) {
    const CapturedRow& row = log.rows[i];
    const std::uint32_t end = std::uint32_t{row.top} + row.bandHeight;
    std::size_t held = 0;
    for (std::size_t j = i + 1; j < log.rows.size() && log.rows[j].top < end; ++j) {
      if (log.rows[j].top > row.top) {
        ++held;
      }
    }
    if (held == 0 || mergedRows[i]) {
      continue;
    }
    for (std::size_t j = i; j <= i + held; ++j) {
      mergedRows[j] = true;
    }
    const auto last = static_cast<std::int64_t>(end - 1);
    warnings.push_back((held == 1 ? Make(text::kMergedBarOne, row.top, last)
                                  : Make(text::kMergedBarMany, row.top, last, held))
                           .With("first_line", row.top)
                           .With("last_line", last)
                           .With("rows", static_cast<std::int64_t>(held)));
  }
}

// The colour that fills more than half of the pixels counted, if any does.
class ColourCount {
 public:
  void Add(std::uint8_t colour) {
    ++counts_[colour];
    ++total_;
  }
  std::optional<std::uint8_t> Most() const {
    const auto most = std::max_element(counts_.begin(), counts_.end());
    if (total_ == 0 || *most * 2 <= total_) {
      return std::nullopt;
    }
    return static_cast<std::uint8_t>(most - counts_.begin());
  }

 private:
  std::array<std::size_t, kPaletteEntries> counts_{};
  std::size_t total_ = 0;
};

// A light canvas shows on the picture's edges: its border is a thousand
// pixels where the whole picture is 64,000, so the whole is counted only
// when no colour fills most of the border.
std::optional<std::uint8_t> BackgroundColour(const Capture& capture) {
  const std::uint16_t lines = capture.Lines();
  const std::uint16_t columns = capture.Columns();
  if (lines == 0 || columns == 0) {
    return std::nullopt;
  }
  ColourCount border;
  for (const std::uint16_t y : {std::uint16_t{0}, static_cast<std::uint16_t>(lines - 1)}) {
    for (const std::uint8_t colour : capture.Line(y)) {
      border.Add(colour);
    }
    if (lines == 1) {
      break;
    }
  }
  for (std::uint16_t y = 1; y + 1U < lines; ++y) {
    const std::span<const std::uint8_t> line = capture.Line(y);
    border.Add(line.front());
    if (columns > 1) {
      border.Add(line.back());
    }
  }
  if (const std::optional<std::uint8_t> colour = border.Most()) {
    return colour;
  }
  ColourCount whole;
  for (std::uint16_t y = 0; y < lines; ++y) {
    for (const std::uint8_t colour : capture.Line(y)) {
      whole.Add(colour);
    }
  }
  return whole.Most();
}

void LoneLineFeedWarnings(const LoneLineFeeds& found, std::vector<Warning>& warnings) {
  for (const std::uint32_t line : found.lines) {
    if (warnings.size() >= kListedLines) {
      break;
    }
    warnings.push_back(Make(text::kLoneLineFeed, line, line).With("line", line));
  }
  const std::size_t shown = std::min(found.lines.size(), kListedLines);
  if (found.count > shown) {
    warnings.push_back(Make(text::kMoreLoneLineFeeds, found.count - shown)
                           .With("count", static_cast<std::int64_t>(found.count - shown)));
  }
}

void HashUtf8Warnings(const CodeListFile& codeList, std::vector<Warning>& warnings) {
  std::size_t shown = 0;
  for (const HashUtf8& hash : codeList.hashUtf8) {
    if (shown++ == kListedLines) {
      break;
    }
    // The character as the line holds it, a C1 control (U+009B) escaped.
    const std::string character = EscapeControls(hash.character);
    Warning warning = hash.latin1 >= 0
                          ? Make(text::kHashUtf8, hash.line, character, hash.character.size(),
                                 hash.code, hash.latin1, character)
                          : Make(text::kHashUtf8NoLatin1, hash.line, character,
                                 hash.character.size(), hash.code, character);
    warning.With("line", hash.line).With("code", hash.code);
    if (hash.latin1 >= 0) {
      warning.With("latin1", hash.latin1);
    }
    warnings.push_back(std::move(warning));
  }
  const std::size_t listed = std::min(codeList.hashUtf8.size(), kListedLines);
  if (codeList.hashUtf8Count > listed) {
    warnings.push_back(
        Make(text::kMoreHashUtf8, codeList.hashUtf8Count - listed)
            .With("count", static_cast<std::int64_t>(codeList.hashUtf8Count - listed)));
  }
}

Warning CodeSlipWarning(const CodeSlip& slip) {
  Warning warning;
  switch (slip.kind) {
    case CodeSlipKind::kLetters: {
      const std::string first = slip.written.substr(0, 1);
      warning = slip.inOrder ? Make(text::kLettersInOrder, slip.line, first, slip.count, first,
                                    slip.written.substr(1, 1))
                             : Make(text::kLetters, slip.line, first, first);
      warning.With("count", slip.count);
      break;
    }
    case CodeSlipKind::kDigitsRunTogether:
      warning = Make(text::kDigitsRunTogether, slip.line, slip.written, slip.value, slip.code,
                     slip.written.substr(0, 1), slip.count, slip.written.substr(0, 1),
                     slip.written.substr(1, 1))
                    .With("code", slip.code);
      break;
    case CodeSlipKind::kOverOneByte:
      warning =
          Make(text::kCodeOver255, slip.line, slip.written, slip.code).With("code", slip.code);
      break;
    case CodeSlipKind::kRangeApart:
      warning = Make(text::kRangeApart, slip.line, slip.written, slip.value, slip.count)
                    .With("count", slip.count);
      break;
  }
  // The line first among the numbers, as in every warning that names one.
  warning.fields.insert(warning.fields.begin(), {"line", std::int64_t{slip.line}});
  return warning;
}

void CodeSlipWarnings(const CodeListFile& codeList, std::vector<Warning>& warnings) {
  const std::size_t listed = std::min(codeList.slips.size(), kListedLines);
  for (std::size_t i = 0; i < listed; ++i) {
    warnings.push_back(CodeSlipWarning(codeList.slips[i]));
  }
  if (codeList.slipCount > listed) {
    warnings.push_back(Make(text::kMoreCodeSlips, codeList.slipCount - listed)
                           .With("count", static_cast<std::int64_t>(codeList.slipCount - listed)));
  }
}

void SplitWarnings(const CaptureLog& log, const CodeList& codes, std::vector<Warning>& warnings) {
  const std::vector<std::size_t> splits = LikelySplits(log, codes);
  for (std::size_t i = 0; i < splits.size() && i < kListedSplits; ++i) {
    const CapturedGlyph& left = log.glyphs[splits[i]];
    const CapturedGlyph& right = log.glyphs[splits[i] + 1];
    const int last = right.box.left + right.box.width - 1;
    warnings.push_back(
        Make(text::kSplitGlyph, left.row + 1, left.box.left, last, left.number, right.number)
            .With("row", left.row + 1)
            .With("columns", std::vector<std::int64_t>{left.box.left, last})
            .With("glyphs", std::vector<std::int64_t>{left.number, right.number}));
  }
  if (splits.size() > kListedSplits) {
    warnings.push_back(
        Make(text::kMoreSplitGlyphs, splits.size() - kListedSplits)
            .With("count", static_cast<std::int64_t>(splits.size() - kListedSplits)));
  }
}

Warning IndexPastPalette(const PictureNote& note) {
  const auto [x, y, index, entries] = note.numbers;
  return Make(text::kIndexPastPalette, x, y, index, entries)
      .With("x", x)
      .With("y", y)
      .With("index", index)
      .With("palette_entries", entries);
}

// The warning of each note a picture reader leaves, from the numbers it gives.
struct NoteWarning {
  PictureNoteKind kind;
  Warning (*make)(const PictureNote& note);
};
constexpr std::array<NoteWarning, 1> kNoteWarnings = {{
    {PictureNoteKind::kIndexPastPalette, IndexPastPalette},
}};

// Each ignored directive names its line, the first few of them.
void DirectiveWarnings(std::span<const DirectiveSlip> slips, std::vector<Warning>& warnings) {
  for (std::size_t i = 0; i < slips.size() && i < kListedLines; ++i) {
    const DirectiveSlip& slip = slips[i];
    const text::WarningText& row =
        slip.kind == DirectiveSlipKind::kUnknown          ? text::kUnknownDirective
        : slip.kind == DirectiveSlipKind::kBadValue       ? text::kDirectiveBadValue
        : slip.kind == DirectiveSlipKind::kNoGlyph        ? text::kKernNoGlyph
        : slip.kind == DirectiveSlipKind::kNoGlyphForCode ? text::kDirectiveNoGlyph
                                                          : text::kJoinOnSheet;
    warnings.push_back(Make(row, slip.line, EscapeControls(slip.text)).With("line", slip.line));
  }
  if (slips.size() > kListedLines) {
    const auto more = static_cast<std::int64_t>(slips.size() - kListedLines);
    warnings.push_back(Make(text::kMoreDirectives, more).With("count", more));
  }
}

// What the code list says besides its codes, whatever the layout: an empty
// line that ended it, values read otherwise than written, ignored directives.
void CodeListWarnings(const WarningInput& input, std::vector<Warning>& warnings) {
  if (input.codeList.emptyLineEnd != 0) {
    warnings.push_back(Make(text::kEmptyLineEnd, input.codeListName, input.codeList.emptyLineEnd)
                           .With("line", input.codeList.emptyLineEnd));
  }
  HashUtf8Warnings(input.codeList, warnings);
  CodeSlipWarnings(input.codeList, warnings);
  DirectiveWarnings(input.directiveSlips, warnings);
}

// The picture's own notes and a picture cut off, whatever its layout.
void PictureWarnings(const PictureReport& picture, std::vector<Warning>& warnings) {
  for (const PictureNote& note : picture.notes) {
    for (const NoteWarning& row : kNoteWarnings) {
      if (row.kind == note.kind) {
        warnings.push_back(row.make(note));
      }
    }
  }
  if (picture.inkCutOff) {
    warnings.push_back(Make(text::kPictureCutOff, picture.imageWidth, picture.imageHeight)
                           .With("width", picture.imageWidth)
                           .With("height", picture.imageHeight));
  }
}

// A sheet of another engine has no marker, bars or bands, and its boxes are
// the engine's, blank columns and all: what is told is the code list, what
// would break the engine's own cut, and the count.
std::vector<Warning> SheetWarnings(const WarningInput& input) {
  std::vector<Warning> warnings;
  {
    std::vector<Warning> lineEnds;
    LoneLineFeedWarnings(input.codeList.loneLineFeeds, lineEnds);
    warnings.insert(warnings.end(), lineEnds.begin(), lineEnds.end());
  }
  for (const SheetNote& note : input.capture.Log().notes) {
    warnings.push_back(SheetNoteWarning(input.capture, note));
  }
  CodeListWarnings(input, warnings);
  SheetCountWarning(input.capture.Log(), input.codeList.list, warnings);
  PictureWarnings(input.picture, warnings);
  return warnings;
}

}  // namespace

std::optional<Warning> BackgroundWarning(const Capture& capture) {
  // Another engine's sheet fills its gaps with a colour of its own.
  if (capture.layout != "marker") {
    return std::nullopt;
  }
  const std::optional<std::uint8_t> colour = BackgroundColour(capture);
  if (!colour || *colour == 0) {
    return std::nullopt;
  }
  return Make(text::kBackground, *colour).With("colour", *colour);
}

// Each cause before what it causes: the picture's rows and bands (a marker
// missing, a bar too short), then the code list, then the glyphs that look
// touched or split, and last the counts that all of these put out of step.
std::vector<Warning> CollectWarnings(const WarningInput& input) {
  if (input.capture.layout != "marker") {
    return SheetWarnings(input);
  }
  std::vector<Warning> warnings;
  const CaptureLog& log = input.capture.Log();
  const bool rowsFound = input.capture.RowCount() > 0;
  if (input.marker == 0) {
    warnings.push_back(Make(text::kMarkerZero));
  }
  if (std::optional<Warning> background = BackgroundWarning(input.capture)) {
    warnings.push_back(std::move(*background));
  }
  {
    std::vector<Warning> lineEnds;
    LoneLineFeedWarnings(input.codeList.loneLineFeeds, lineEnds);
    warnings.insert(warnings.end(), lineEnds.begin(), lineEnds.end());
  }
  std::vector<bool> mergedRows(log.rows.size(), false);
  if (!rowsFound) {
    warnings.push_back(NoRowFound(input.capture, input.marker));
  } else {
    MergedBarWarnings(log, mergedRows, warnings);
    BarWarnings(log, warnings);
    if (log.glyphs.empty()) {
      warnings.push_back(
          Make(text::kNoGlyphInRows, Counted(log.rows.size(), "marked row", "marked rows"))
              .With("rows", static_cast<std::int64_t>(log.rows.size())));
    }
    OutsideBandWarnings(input.capture, warnings);
  }
  CodeListWarnings(input, warnings);
  if (rowsFound) {
    WideGlyphWarnings(log, mergedRows, warnings);
    SplitWarnings(log, input.codeList.list, warnings);
    CountWarning(log, input.codeList.list, warnings);
  }
  PictureWarnings(input.picture, warnings);
  return warnings;
}

}  // namespace torlin
