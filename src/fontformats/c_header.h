// The font as C data for a program to draw with: the 6-bit palette, a
// table of glyphs and their index pixels, valid C99 and C++ alike.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"

namespace torlin {

// A kerning pair by its codes, as the header names glyphs.
struct CodeKerning {
  std::uint8_t left = 0;
  std::uint8_t right = 0;
  int amount = 0;
};

// The font's kerning pairs between glyphs with codes.
std::vector<CodeKerning> KerningByCode(const BitmapFont& font);

// identifier: a C name, the prefix of every name the header defines.
// Every glyph with a code goes in, in the order given, with its bearing and
// advance, and the kerning pairs after them.
std::string WriteCHeader(const BitmapFont& font, std::span<const CodeKerning> kerning,
                         std::string_view identifier, std::string_view comment, std::size_t spacing,
                         std::size_t spaceWidth);

// The format table's writer: WriteCHeader named after the request's face,
// the glyphs of no width left out (the space is a macro of its own).
WrittenFont WriteCHeaderFiles(const BitmapFont& font, const WriteRequest& request);

// A C name made of a file name: letters, digits and single "_" between
// them, lower case, beginning with a letter, never one C or C++ reserves.
std::string CIdentifier(std::string_view name);

}  // namespace torlin
