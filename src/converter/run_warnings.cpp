// Each warning is looked for over the picture record and the capture log;
// nothing here changes what the run captured or writes.
#include "converter/run_warnings.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "common/messages.h"

namespace torlin {
namespace {

constexpr std::uint16_t kMarkerColumn = 0;
constexpr std::uint16_t kBarColumn = 1;
constexpr std::size_t kListedLines = 4;    // lines named before "and N more"
constexpr std::size_t kListedColours = 3;  // colours of column 0 named
// Wide glyphs past this many are not described one by one but summed up in a single closing
// warning.
constexpr std::size_t kWideGlyphLines = 3;
// A glyph this many times as wide as its row's median, and a few columns
// more, is most likely two glyphs that touch.
constexpr std::uint16_t kWideFactor = 2;
// Matters only for narrow rows: with a median of 2 the factor alone would flag a glyph 4 wide,
// while the margin asks for 5. From a median of 3 on, the factor decides.
constexpr std::uint16_t kWideMargin = 3;
// In a row of two the middle element is the wider glyph itself, so nothing could stand out against
// it; shorter rows are passed over.
constexpr std::size_t kWideMinimumGlyphs = 3;

std::string Own(std::string_view text) {
  return std::string(messages::kOwnPrefix) + std::string(text);
}

// Only exactly 1 takes the singular, so a count of 0 reads as a plural.
std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "line 7", or "lines 7, 9, 12, 30 and 5 more".
std::string LineList(const std::vector<std::uint16_t>& lines) {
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

// Groups the lines of column 0 by their colour, so the warning can show which colour the rows may
// have been marked with in place of the marker. Background pixels are skipped; when nothing else
// is there, the text says so and ends early.
std::string NoRowFound(const GlyphExtractor& capture, std::uint8_t marker) {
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
      // push_back may move the vector's storage, which leaves the old iterator invalid, so it is
      // taken again and points at the entry just added.
      found = colours.end() - 1;
    }
    found->second.push_back(y);
  }
  std::string text = std::string(messages::kNoRowFound) + std::to_string(marker);
  if (colours.empty()) {
    return Own(text + std::string(messages::kColumnZeroEmpty));
  }
  text += messages::kColumnZeroHolds;
  for (std::size_t i = 0; i < colours.size() && i < kListedColours; ++i) {
    text += (i > 0 ? ", " : "") + std::string("colour ") + std::to_string(colours[i].first) +
            " on " + LineList(colours[i].second);
  }
  if (colours.size() > kListedColours) {
    text += ", and " + Count(colours.size() - kListedColours, "more colour", "more colours");
  }
  return Own(text + std::string(messages::kRenumberedPalette));
}

void BarWarnings(const CaptureLog& log, std::vector<std::string>& warnings) {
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
    warnings.push_back(Own(RowsOnLines(noBar) + std::string(messages::kNoBar)));
  }
  if (!oneLine.empty()) {
    warnings.push_back(Own(RowsOnLines(oneLine) + std::string(messages::kOneLineBar)));
  }
}

// Compares the glyphs captured with the codes listed, and warns in at most one direction. The
// list's count may be larger than the number of entries kept, so glyphs are measured against the
// kept ones: 10 glyphs with 8 codes give 2 glyphs without a code, the first being number 9.
void CountWarning(const CaptureLog& log, const CodeList& codes,
                  std::vector<std::string>& warnings) {
  const std::size_t glyphs = log.glyphs.size();
  const std::size_t listed = codes.count;
  const std::size_t kept = std::min<std::size_t>(listed, kCodeListEntries);
  if (glyphs > kept) {
    // The index is zero-based, so the element at kept is the first glyph past the last kept code;
    // the test above guarantees that it exists.
    const CapturedGlyph& first = log.glyphs[kept];
    // Equal numbers reach this branch only when both exceed the entries kept; "but" would then
    // suggest a difference that is not there.
    std::string text = Count(glyphs, "glyph", "glyphs") + (glyphs == listed ? " and " : " but ") +
                       Count(listed, "code", "codes") + ": " +
                       Count(glyphs - kept, "glyph", "glyphs") +
                       std::string(messages::kGotCodeZero) + std::to_string(first.number) +
                       " on (glyph " + std::to_string(first.position) + " of the row on line " +
                       std::to_string(log.rows[first.row].top) + ")";
    if (listed > kCodeListEntries) {
      text += messages::kCodesNotKept;
    }
    warnings.push_back(Own(text));
  } else if (listed > glyphs) {
    warnings.push_back(
        Own(Count(glyphs, "glyph", "glyphs") + " but " + Count(listed, "code", "codes") + ": " +
            Count(listed - glyphs, "code", "codes") + std::string(messages::kCodesLeftOver)));
  }
}

// Judges a glyph against its own row only, as rows may hold letters of different sizes. Glyphs of
// one row must lie next to each other in the log, since a row is taken as a run of equal row
// indexes.
void WideGlyphWarnings(const CaptureLog& log, std::vector<std::string>& warnings) {
  std::size_t found = 0;
  std::vector<std::uint8_t> widths;
  for (std::size_t start = 0; start < log.glyphs.size();) {
    std::size_t end = start;
    widths.clear();
    while (end < log.glyphs.size() && log.glyphs[end].row == log.glyphs[start].row) {
      widths.push_back(log.glyphs[end++].box.width);
    }
    if (widths.size() >= kWideMinimumGlyphs) {
      // Only the middle element has to be in its sorted place, so a full sort is not needed. The
      // widths are a copy, and the log keeps its order. With an even number the upper middle
      // counts: 5, 6, 7 and 20 give 7.
      std::nth_element(widths.begin(),
                       widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2),
                       widths.end());
      const std::uint16_t median = widths[widths.size() / 2];
      for (std::size_t i = start; i < end; ++i) {
        const GlyphBox& box = log.glyphs[i].box;
        // Both limits must be reached. With a median of 7 they are 14 and 10, so a glyph 13 wide
        // passes unmentioned and one 14 wide is reported.
        if (box.width < kWideFactor * median || box.width < median + kWideMargin) {
          continue;
        }
        // The count goes on past the limit, because the closing line needs the total.
        if (++found <= kWideGlyphLines) {
          warnings.push_back(Own("row on line " + std::to_string(log.rows[log.glyphs[i].row].top) +
                                 std::string(messages::kWideGlyph) + std::to_string(box.left) +
                                 " to " + std::to_string(box.left + box.width - 1) + " is " +
                                 std::to_string(box.width) + std::string(messages::kWideGlyphRest) +
                                 std::to_string(median) + std::string(messages::kTouching)));
        }
      }
    }
    // The inner loop takes at least the glyph at start, so this moves forward every time and the
    // outer loop ends.
    start = end;
  }
  if (found > kWideGlyphLines) {
    warnings.push_back(
        Own(std::to_string(found - kWideGlyphLines) + std::string(messages::kMoreWideGlyphs)));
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
// which BarWithoutRow reports.
void InkOutsideWarning(const GlyphExtractor& capture, const std::vector<bool>& inBand,
                       std::vector<std::string>& warnings) {
  const std::uint16_t columns = capture.Columns();
  // One flag per pixel, because a single line between two bands is looked at twice, as the line
  // below one and the line above the other; its ink must count once.
  std::vector<bool> counted(std::size_t{capture.Lines()} * columns, false);
  std::size_t pixels = 0;
  std::uint16_t firstLine = 0;
  std::uint16_t firstColumn = 0;
  // Counts the ink on the line just outside a band that touches ink on the band's edge line,
  // straight or diagonally. Only that one outside line is read, so the total is the ink at the
  // edge and not all of the ink cut off.
  const auto edge = [&](std::uint16_t outside, std::uint16_t inside) {
    for (std::uint16_t x = kFirstGlyphColumn; x < columns; ++x) {
      const bool touches = capture.GetPixel(static_cast<std::uint16_t>(x - 1), inside) != 0 ||
                           capture.GetPixel(x, inside) != 0 ||
                           capture.GetPixel(static_cast<std::uint16_t>(x + 1), inside) != 0;
      const std::size_t at = std::size_t{outside} * columns + x;
      if (capture.GetPixel(x, outside) == 0 || !touches || counted[at]) {
        continue;
      }
      counted[at] = true;
      if (pixels++ == 0) {
        firstLine = outside;
        firstColumn = x;
      }
    }
  };
  for (const CapturedRow& row : capture.Log().rows) {
    if (row.bandHeight == 0) {
      continue;
    }
    const auto last = static_cast<std::uint16_t>(row.top + row.bandHeight - 1);
    if (row.top > 0 && !inBand[row.top - 1U]) {
      edge(static_cast<std::uint16_t>(row.top - 1), row.top);
    }
    if (last + 1U < capture.Lines() && !inBand[last + 1U]) {
      edge(static_cast<std::uint16_t>(last + 1), last);
    }
  }
  if (pixels > 0) {
    warnings.push_back(Own(std::string(messages::kInkOutside) + Count(pixels, "pixel", "pixels") +
                           ", the first at column " + std::to_string(firstColumn) + " of line " +
                           std::to_string(firstLine) + std::string(messages::kInkOutsideHint)));
  }
}

// Column 1 ink on lines of no band: the bar of a row whose marker is missing.
void BarWithoutRow(const GlyphExtractor& capture, const std::vector<bool>& inBand,
                   std::vector<std::string>& warnings) {
  // Holds only the runs that will be named, while count covers all of them; the difference gives
  // the "more" at the end.
  std::vector<std::string> runs;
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
    }
    y = last;
  }
  if (count == 0) {
    return;
  }
  std::string text(messages::kBarWithoutRow);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    text += (i > 0 ? ", " : "") + runs[i];
  }
  if (count > kListedLines) {
    text += " and " + std::to_string(count - kListedLines) + " more";
  }
  warnings.push_back(Own(text + std::string(messages::kBarWithoutRowHint)));
}

// Marks the lines covered by a band once, for both checks. A row without a bar has height 0 and
// marks nothing, so column 1 ink further down beside it can still be reported as a bar without a
// row.
void OutsideBandWarnings(const GlyphExtractor& capture, std::vector<std::string>& warnings) {
  std::vector<bool> inBand(capture.Lines(), false);
  for (const CapturedRow& row : capture.Log().rows) {
    // Clamped to the picture's lines, as inBand has no element beyond them.
    const auto end = std::min<std::uint32_t>(row.top + row.bandHeight, capture.Lines());
    for (std::uint32_t y = row.top; y < end; ++y) {
      inBand[y] = true;
    }
  }
  InkOutsideWarning(capture, inBand, warnings);
  BarWithoutRow(capture, inBand, warnings);
}

}  // namespace

// Gathers the warnings in a fixed order: rows and bars, the code list, the glyphs, then the
// picture's size. It needs a finished capture, since it reads the log after all rows have been
// scanned.
std::vector<std::string> CollectWarnings(const WarningInput& input) {
  std::vector<std::string> warnings;
  const CaptureLog& log = input.capture.Log();
  const bool rowsFound = input.capture.RowCount() > 0;
  if (!rowsFound) {
    warnings.push_back(NoRowFound(input.capture, input.marker));
  } else {
    BarWarnings(log, warnings);
    if (log.glyphs.empty()) {
      warnings.push_back(Own(std::string(messages::kNoGlyphInRows) +
                             Count(log.rows.size(), "marked row", "marked rows")));
    }
  }
  if (input.codeList.emptyLineEnd != 0) {
    warnings.push_back(Own(input.codeListName + std::string(messages::kEmptyLineEnded) +
                           std::to_string(input.codeList.emptyLineEnd) +
                           std::string(messages::kEmptyLineEndedRest)));
  }
  // Without rows there are no glyphs or bands to judge, and each listed code would be called left
  // over; the missing rows already explain that.
  if (rowsFound) {
    CountWarning(log, input.codeList.list, warnings);
    WideGlyphWarnings(log, warnings);
    OutsideBandWarnings(input.capture, warnings);
  }
  // Stands outside the row checks, so cut-off ink is reported even when no row was found.
  if (input.picture.inkCutOff) {
    warnings.push_back(
        Own(std::string(messages::kPictureIs) + std::to_string(input.picture.imageWidth) + " x " +
            std::to_string(input.picture.imageHeight) + std::string(messages::kCutOffInk)));
  }
  return warnings;
}

}  // namespace torlin
