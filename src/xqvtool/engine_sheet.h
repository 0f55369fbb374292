// A font laid out again as the sheet of another engine (a LÖVE strip, SFont,
// raylib's XNA sheet, a grid, Allegro 4), each glyph a whole box as the
// layout's cut in torlin takes it, so that "torlin --sheet" gives back the
// very same sheet once more.
#pragma once

#include <string_view>

#include "capture/sheet_layout.h"
#include "common/records.h"
#include "xqvtool/sheet.h"

namespace torlin {

// The sheet and the palette it is written with: the font's, with the
// layout's own colour (a separator, SFont's magenta, a key, Allegro's
// border) in an index no glyph uses.
struct EngineSheet {
  Sheet sheet;  // marker: the layout's own colour
  Palette palette{};
};

// Every box is as high as the font's tallest glyph (from the row's top) and
// as wide as its glyph (a grid's cell for a grid), one pixel of the layout's
// colour apart; lines of boxes wrap at 320 columns, the most torlin reads.
// Throws the refusal stop "no sheet: ..." naming what the layout cannot hold.
EngineSheet LayOutEngineSheet(const XqvFont& font, const SheetChoice& choice,
                              std::string_view fontName);

}  // namespace torlin
