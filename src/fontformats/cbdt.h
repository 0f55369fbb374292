// Colour OpenType of bitmaps (.ttf): one CBLC/CBDT strike at the line
// height, each glyph a small RGBA PNG in the palette's colours with index 0
// transparent, as colour emoji fonts are built; drawn at the strike's size.
#pragma once

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"

namespace torlin {

// The format table's writer: every glyph with a character.
WrittenFont WriteCbdtFiles(const BitmapFont& font, const WriteRequest& request);

}  // namespace torlin
