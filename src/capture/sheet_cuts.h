// The cut of each sheet layout, one file each, for the layouts' table.
#pragma once

#include "capture/sheet_layout.h"

namespace torlin {

// The marker rows: FindRows, then ScanRow for each.
void CutMarkerRows(SheetCutter& cutter);
// LÖVE's image font: one strip, glyphs between separator columns.
void CutStrip(SheetCutter& cutter);
// SFont: magenta marks on the top line between glyphs.
void CutSfont(SheetCutter& cutter);
// raylib's LoadFontFromImage: boxes in lines inside a key colour.
void CutXna(SheetCutter& cutter);
// Godot's image font and monobit's grid: cells of a fixed size.
void CutGrid(SheetCutter& cutter);
// Allegro 4's 8-bit font: boxes in rows, index 255 between them.
void CutAllegro(SheetCutter& cutter);

}  // namespace torlin
