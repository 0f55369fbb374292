// Questions about a finished capture that more than one report asks: which
// glyphs are short of codes, and which neighbours look like one character cut
// in two at an empty column.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/capture.h"
#include "capture/code_list.h"

namespace torlin {

// Calls visit(first, end, median) for each row's glyphs, log.glyphs[first]
// to log.glyphs[end - 1], with the row's median glyph width (the upper one of
// an even count).
template <typename Visit>
void ForEachRowOfGlyphs(const CaptureLog& log, Visit visit) {
  std::vector<std::uint8_t> widths;
  for (std::size_t start = 0; start < log.glyphs.size();) {
    std::size_t end = start;
    widths.clear();
    while (end < log.glyphs.size() && log.glyphs[end].row == log.glyphs[start].row) {
      widths.push_back(log.glyphs[end++].box.width);
    }
    const auto middle = widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2);
    std::nth_element(widths.begin(), middle, widths.end());
    visit(start, end, static_cast<int>(*middle));
    start = end;
  }
}

// Numbered past the codes the list kept, so its code 0 came from no line.
bool ShortOfCodes(const CapturedGlyph& glyph, const CodeList& codes);

// The glyphs (indices into log.glyphs) that each start a likely split: the
// glyph and the next one stand in the same row with exactly one empty column
// between them, and at least one of the two is narrow, at most a third of the
// row's median width; pairs of two narrow pieces come first. None unless the
// glyphs outnumber the codes: a split adds a glyph, so with as many glyphs as
// codes, or fewer, narrow neighbours (". ,") are just narrow.
std::vector<std::size_t> LikelySplits(const CaptureLog& log, const CodeList& codes);

}  // namespace torlin
