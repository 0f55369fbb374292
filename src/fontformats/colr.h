// Colour OpenType of layers (.ttf): COLR version 0 with the palette as CPAL
// palette 0, each glyph one outline layer per colour it uses, every pixel a
// square of glyf, so that the font draws in its colours at any whole
// multiple of its line height; the base glyph's outline is the union, for
// the programs that draw no colour.
#pragma once

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"

namespace torlin {

// The format table's writer: every glyph with a character.
WrittenFont WriteColrFiles(const BitmapFont& font, const WriteRequest& request);

}  // namespace torlin
