// raylib's LoadFontFromImage, the XNA sprite font's sheet: the top-left
// pixel's colour is the key around every box; the first pixel of another
// colour gives the gap to the left of the boxes and above each line; a
// line's boxes are as high as its first, each as wide as the run of other
// colours on the line's top.
#include "capture/sheet_cuts.h"

namespace torlin {

void CutXna(SheetCutter& cutter) {
  const std::uint16_t columns = cutter.Columns();
  const std::uint16_t lines = cutter.Lines();
  if (columns == 0 || lines == 0) {
    return;
  }
  const std::uint8_t key = cutter.GetPixel(0, 0);
  std::uint16_t gapX = 0;
  std::uint16_t gapY = 0;
  bool found = false;
  for (std::uint16_t y = 0; y < lines && !found; ++y) {
    for (std::uint16_t x = 0; x < columns && !found; ++x) {
      if (cutter.GetPixel(x, y) != key) {
        gapX = x;
        gapY = y;
        found = true;
      }
    }
  }
  for (std::uint16_t top = gapY; found && top < lines;) {
    std::uint16_t first = gapX;
    while (first < columns && cutter.GetPixel(first, top) == key) {
      ++first;
    }
    if (first >= columns) {
      return;
    }
    std::uint16_t height = 0;
    while (top + height < lines && cutter.GetPixel(first, top + height) != key) {
      ++height;
    }
    cutter.Row(top, height);
    for (std::uint16_t x = first; x < columns;) {
      if (cutter.GetPixel(x, top) == key) {
        ++x;
        continue;
      }
      const std::uint16_t left = x;
      while (x < columns && cutter.GetPixel(x, top) != key) {
        ++x;
      }
      cutter.Box(left, top, x - left, height);
      // raylib reads on past the last column looking for the key.
      if (x == columns) {
        cutter.Note(SheetNoteKind::kNoKeyRight, {left, top, 0, 0});
      }
    }
    if (top + height >= lines) {
      cutter.Note(SheetNoteKind::kNoKeyBelow, {top, 0, 0, 0});
    }
    top = static_cast<std::uint16_t>(top + height + std::max<std::uint16_t>(gapY, 1));
  }
}

}  // namespace torlin
