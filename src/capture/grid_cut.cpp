// Godot's image font and monobit's grid: cells of W x H from the top left,
// a margin around and between them when given, in reading order. Each cell
// is a glyph, blank or not, up to the last cell that holds ink: the cells
// after it are the grid's room to spare.
#include "capture/sheet_cuts.h"

namespace torlin {

void CutGrid(SheetCutter& cutter) {
  const SheetGeometry& cell = cutter.Geometry();
  const std::uint16_t columns = cutter.Columns();
  const std::uint16_t lines = cutter.Lines();
  const unsigned pitchX = cell.cellWidth + cell.margin;
  const unsigned pitchY = cell.cellHeight + cell.margin;
  const unsigned across =
      columns >= cell.margin + cell.cellWidth ? (columns - cell.margin) / pitchX : 0;
  const unsigned down = lines >= cell.margin + cell.cellHeight ? (lines - cell.margin) / pitchY : 0;
  const auto inCell = [&](unsigned x, unsigned y) {
    return x >= cell.margin && y >= cell.margin && (x - cell.margin) % pitchX < cell.cellWidth &&
           (y - cell.margin) % pitchY < cell.cellHeight && (x - cell.margin) / pitchX < across &&
           (y - cell.margin) / pitchY < down;
  };
  // Ink on a margin or past the last whole cell belongs to no glyph: a cell
  // size or margin one off, or a glyph drawn over its cell's edge.
  std::uint32_t outside = 0;
  std::array<std::uint32_t, kMaxSheetNoteNumbers> first{};
  std::size_t lastInked = 0;  // one past the last cell with ink, in reading order
  for (std::uint16_t y = 0; y < lines; ++y) {
    for (std::uint16_t x = 0; x < columns; ++x) {
      if (cutter.GetPixel(x, y) == 0) {
        continue;
      }
      if (!inCell(x, y)) {
        if (outside++ == 0) {
          first = {x, y, 0, 0};
        }
        continue;
      }
      const std::size_t index =
          std::size_t{(y - cell.margin) / pitchY} * across + (x - cell.margin) / pitchX;
      lastInked = std::max(lastInked, index + 1);
    }
  }
  for (std::size_t index = 0; index < lastInked; ++index) {
    const auto left = static_cast<std::uint16_t>(cell.margin + index % across * pitchX);
    const auto top = static_cast<std::uint16_t>(cell.margin + index / across * pitchY);
    if (index % across == 0) {
      cutter.Row(top, cell.cellHeight);
    }
    cutter.Box(left, top, cell.cellWidth, cell.cellHeight);
  }
  if (outside > 0) {
    first[2] = outside;
    cutter.Note(SheetNoteKind::kInkAcrossCell, first);
  }
}

}  // namespace torlin
