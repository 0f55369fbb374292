// The font as C data for a program to draw with: the 6-bit palette, a
// table of glyphs and their index pixels, valid C99 and C++ alike.
#pragma once

#include <string>
#include <string_view>

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"

namespace torlin {

// identifier: a C name, the prefix of every name the header defines.
// Every glyph with a code goes in, in the order given.
std::string WriteCHeader(const BitmapFont& font, std::string_view identifier,
                         std::string_view comment, std::size_t spacing, std::size_t spaceWidth);

// The format table's writer: WriteCHeader named after the request's face,
// the glyphs of no width left out (the space is a macro of its own).
WrittenFont WriteCHeaderFiles(const BitmapFont& font, const WriteRequest& request);

// A C name made of a file name: letters, digits and single "_" between
// them, lower case, beginning with a letter, never one C or C++ reserves.
std::string CIdentifier(std::string_view name);

}  // namespace torlin
