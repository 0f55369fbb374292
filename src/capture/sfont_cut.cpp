// SFont: magenta on the top line marks the gaps, a glyph is the columns
// between two marks, from the second line down. An indexed picture's
// magenta is its palette entry nearest (255, 0, 255).
#include "capture/sheet_cuts.h"

namespace torlin {
namespace {

constexpr std::uint8_t kFull = 255;

}  // namespace

void CutSfont(SheetCutter& cutter) {
  const std::uint16_t columns = cutter.Columns();
  const std::uint16_t lines = cutter.Lines();
  if (columns == 0 || lines < 2) {
    return;
  }
  const std::uint8_t mark = NearestEntry(cutter.Colours(), kFull, 0, kFull);
  cutter.Row(1, lines - 1);
  // Only columns with a mark on each side are a glyph: SFont reads a glyph's
  // right edge from the mark after it.
  bool afterMark = false;
  for (std::uint16_t x = 0; x < columns;) {
    if (cutter.GetPixel(x, 0) == mark) {
      afterMark = true;
      ++x;
      continue;
    }
    const std::uint16_t left = x;
    while (x < columns && cutter.GetPixel(x, 0) != mark) {
      ++x;
    }
    if (afterMark && x < columns) {
      cutter.Box(left, 1, x - left, lines - 1);
    }
  }
}

}  // namespace torlin
