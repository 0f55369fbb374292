// yaff, monobit's plain text format. Colour is kept with "levels: 256" (two
// hex digits a pixel, the colour index) and an "rgb-table:" of the palette,
// one RRGGBB entry a line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"

namespace torlin {

// Every glyph under its code (0xNN) and its character (u+XXXX) where it has them.
std::string WriteYaff(const BitmapFont& font, std::string_view name, std::string_view comment);
// The format table's writer: WriteYaff under the request's face and comment.
WrittenFont WriteYaffFiles(const BitmapFont& font, const WriteRequest& request);

// Codepoint labels below 256 give a glyph its code, a single character label
// its character; tags and sequences give nothing. Throws "line N: ...".
BitmapFont ReadYaff(std::span<const std::uint8_t> bytes);

}  // namespace torlin
