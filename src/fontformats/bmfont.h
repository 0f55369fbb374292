// AngelCode's BMFont: a text description (.fnt) of glyphs cut from page
// pictures; here one page, an indexed PNG in the font's own palette with
// index 0 transparent, so the colour goes with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"
#include "image/indexed_image.h"

namespace torlin {

struct BmFont {
  std::string description;  // the .fnt text
  IndexedImage page;
};

// Every glyph with a character; pageName is how the description names the page.
BmFont WriteBmFont(const BitmapFont& font, std::string_view face, std::string_view pageName);

// The page that goes with a description: its name without its extension,
// "_0.png" after it, a quote or a control byte in its own name made "_" so
// that the description's file="..." names it.
std::string BmFontPageName(std::string_view output);

// The format table's writer: the description, then its page as an indexed
// PNG with index 0 transparent (no bytes when it cannot be encoded).
WrittenFont WriteBmFontFiles(const BitmapFont& font, const WriteRequest& request);

}  // namespace torlin
