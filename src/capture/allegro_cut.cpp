// Allegro 4's 8-bit bitmap font: index 255 fills everything between the
// boxes, index 0 is a box's transparent part. A row begins on the first line
// where a box's top stands; each box is a run of other indices on that line,
// as high as its left column runs down; the row ends below its highest box.
#include "capture/sheet_cuts.h"

namespace torlin {
namespace {

constexpr std::uint8_t kBorder = 255;

}  // namespace

void CutAllegro(SheetCutter& cutter) {
  const std::uint16_t columns = cutter.Columns();
  const std::uint16_t lines = cutter.Lines();
  const auto boxTop = [&cutter](std::uint16_t x, std::uint16_t y) {
    return cutter.GetPixel(x, y) != kBorder && (y == 0 || cutter.GetPixel(x, y - 1) == kBorder);
  };
  for (std::uint16_t top = 0; top < lines;) {
    std::uint16_t x = 0;
    while (x < columns && !boxTop(x, top)) {
      ++x;
    }
    if (x >= columns) {
      ++top;
      continue;
    }
    std::uint16_t rowHeight = 0;
    std::uint16_t bottom = top;
    while (x < columns) {
      if (!boxTop(x, top)) {
        ++x;
        continue;
      }
      const std::uint16_t left = x;
      while (x < columns && boxTop(x, top)) {
        ++x;
      }
      std::uint16_t height = 0;
      while (top + height < lines && cutter.GetPixel(left, top + height) != kBorder) {
        ++height;
      }
      if (rowHeight == 0) {
        rowHeight = height;
        cutter.Row(top, height);
      } else if (height != rowHeight) {
        cutter.Note(SheetNoteKind::kOtherHeight, {left, top, height, rowHeight});
      }
      cutter.Box(left, top, x - left, height);
      bottom = std::max<std::uint16_t>(bottom, top + height);
    }
    top = bottom;
  }
}

}  // namespace torlin
