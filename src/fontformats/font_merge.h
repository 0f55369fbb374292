// Several fonts as one, keyed by character: a font that takes more than one
// picture's 256 codes (Latin and Cyrillic, box drawing) is drawn as several
// and written as one.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "fontformats/bitmap_font.h"

namespace torlin {

struct NamedFont {
  std::string_view name;  // as the messages name it: the file it came from
  const BitmapFont* font = nullptr;
};

struct MergedFont {
  BitmapFont font;
  std::size_t overlaps = 0;  // inked glyphs of a later font whose character an earlier one gave
};

// The glyphs of every font that have a character, the first font winning
// where two give the same one; glyphs without a character are left out, as
// a format keyed by character leaves them. The fonts must share their line
// height and baseline, else the refusal names the first two that differ.
// Colours keep the first font's indices; a later font's colour takes the
// index of the same colour already there, else a free one, and more colours
// than one palette holds is a refusal.
MergedFont MergeFonts(std::span<const NamedFont> fonts);

}  // namespace torlin
