// The median is taken per row, as rows of one font picture often differ in
// size (capitals, digits, small letters).
#include "capture/capture_checks.h"

#include <algorithm>
#include <cstdint>

namespace torlin {
namespace {
constexpr int kNarrowDivisor = 3;
}  // namespace

bool ShortOfCodes(const CapturedGlyph& glyph, const CodeList& codes) {
  return glyph.number > std::min<std::size_t>(codes.count, kCodeListEntries);
}

std::vector<std::size_t> LikelySplits(const CaptureLog& log, const CodeList& codes) {
  std::vector<std::size_t> splits;
  if (log.glyphs.size() <= codes.count) {
    return splits;
  }
  std::vector<bool> bothNarrow;
  ForEachRowOfGlyphs(log, [&](std::size_t start, std::size_t end, int median) {
    const auto narrow = [median](const GlyphBox& box) {
      return box.width * kNarrowDivisor <= median;
    };
    for (std::size_t i = start; i + 1 < end; ++i) {
      const GlyphBox& left = log.glyphs[i].box;
      const GlyphBox& right = log.glyphs[i + 1].box;
      if (right.left == left.left + left.width + 1 && (narrow(left) || narrow(right))) {
        splits.push_back(i);
        bothNarrow.push_back(narrow(left) && narrow(right));
      }
    }
  });
  // Two narrow pieces (the strokes of a '"') are the likeliest split: first.
  std::vector<std::size_t> ordered;
  for (const bool first : {true, false}) {
    for (std::size_t i = 0; i < splits.size(); ++i) {
      if (bothNarrow[i] == first) {
        ordered.push_back(splits[i]);
      }
    }
  }
  return ordered;
}

}  // namespace torlin
