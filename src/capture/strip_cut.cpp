// LÖVE's image font: the top-left pixel's colour is the separator, every
// column whose top pixel has it separates glyphs, and a glyph is the columns
// between, the strip's whole height.
#include "capture/sheet_cuts.h"

namespace torlin {

void CutStrip(SheetCutter& cutter) {
  const std::uint16_t columns = cutter.Columns();
  const std::uint16_t lines = cutter.Lines();
  if (columns == 0 || lines == 0) {
    return;
  }
  const std::uint8_t separator = cutter.GetPixel(0, 0);
  cutter.Row(0, lines);
  // LÖVE makes the separator colour transparent wherever it stands in a
  // glyph, so such a pixel is drawn by us and not by the engine.
  std::uint32_t inside = 0;
  std::array<std::uint32_t, kMaxSheetNoteNumbers> first{};
  for (std::uint16_t x = 0; x < columns;) {
    if (cutter.GetPixel(x, 0) == separator) {
      ++x;
      continue;
    }
    const std::uint16_t left = x;
    while (x < columns && cutter.GetPixel(x, 0) != separator) {
      ++x;
    }
    const std::uint16_t glyph = cutter.Box(left, 0, x - left, lines);
    for (std::uint16_t y = 1; y < lines; ++y) {
      for (std::uint16_t i = left; i < x; ++i) {
        if (cutter.GetPixel(i, y) == separator && inside++ == 0) {
          first = {i, y, glyph, 0};
        }
      }
    }
  }
  if (inside > 0) {
    first[3] = inside;
    cutter.Note(SheetNoteKind::kSeparatorInGlyph, first);
  }
}

}  // namespace torlin
