// BDF 2.1, the X Window System's text format for bitmap fonts: one ink
// colour, glyphs keyed by their Unicode value (ISO10646-1).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"

namespace torlin {

// Every glyph with a character, in the order given; any index other than 0 is ink.
std::string WriteBdf(const BitmapFont& font, std::string_view family);
// The format table's writer: WriteBdf, the family the request's face.
WrittenFont WriteBdfFiles(const BitmapFont& font, const WriteRequest& request);

// Glyphs by their ENCODING: Unicode values in a font of CHARSET_REGISTRY
// "ISO10646" or of none, else the codes of its own character set (below
// 256 only); unencoded glyphs (ENCODING -1) are passed over. The baseline
// is FONT_ASCENT, or else the top of FONTBOUNDINGBOX. Throws "line N: ..."
// for what cannot be read.
BitmapFont ReadBdf(std::span<const std::uint8_t> bytes);

// Whether the bytes begin as a BDF file does, with STARTFONT.
bool LooksLikeBdf(std::span<const std::uint8_t> bytes);

}  // namespace torlin
