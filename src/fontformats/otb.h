// Bitmap-only OpenType (.otb): one EBLC/EBDT strike at the line height in
// the sfnt container, what FreeType, fontconfig and Pango read where they
// no longer read BDF or PCF. One ink colour, glyphs keyed by character.
#pragma once

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"

namespace torlin {

// The format table's writer: every glyph with a character, any index other
// than 0 ink, the family the request's face.
WrittenFont WriteOtbFiles(const BitmapFont& font, const WriteRequest& request);

}  // namespace torlin
