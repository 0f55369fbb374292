// The overlay's own tiny font: printable ASCII in cells of 3 x 5 pixels, so
// a glyph's code fits beside it even on a dense font picture.
#pragma once

#include <cstdint>

namespace torlin {

inline constexpr int kOverlayGlyphWidth = 3;
inline constexpr int kOverlayGlyphHeight = 5;

// Whether pixel (x, y) of the cell of character c is ink. Characters outside
// '!' to '~' (a blank included) have no ink.
bool OverlayGlyphInk(char c, int x, int y);

}  // namespace torlin
