// Reading an assembled XQV font.
#include "font/palette_font.h"

#include <algorithm>

namespace torlin {
// Records lie back to back, so each starts where the last one's pixels end, and the walk stops at
// the first place without a whole record; a cut tail is left out without a word. Bytes that do not
// reach the first record give a font with only its size set.
XqvFont FontFromAssembled(std::span<const std::uint8_t> bytes) {
  XqvFont font;
  font.size = bytes.size();
  if (bytes.size() < kXqvGlyphsOffset) {
    return font;
  }
  ReadXqvHeader(bytes, font);
  std::size_t position = kXqvGlyphsOffset;
  while (std::optional<XqvGlyph> glyph = ReadGlyphRecord(bytes, position)) {
    // Move on before the glyph is moved from, since the step needs its pixel count.
    position += kGlyphHeaderSize + glyph->pixels.size();
    font.glyphs.push_back(*std::move(glyph));
  }
  return font;
}

void ReadXqvHeader(std::span<const std::uint8_t> bytes, XqvFont& font) {
  font.first = bytes[kXqvFirstValueOffset];
  font.second = bytes[kXqvSecondValueOffset];
  font.colourIndex = bytes[kXqvColourIndexOffset];
  font.countByte = bytes[kXqvCountOffset];
  std::copy_n(bytes.begin() + kXqvHeaderSize, kPaletteSize, font.palette.begin());
}

std::optional<XqvGlyph> ReadGlyphRecord(std::span<const std::uint8_t> bytes, std::size_t position) {
  // Testing position first keeps the subtraction from wrapping below zero.
  if (position > bytes.size() || bytes.size() - position < kGlyphHeaderSize) {
    return std::nullopt;
  }
  XqvGlyph glyph;
  glyph.offset = position;
  glyph.code = bytes[position];
  glyph.verticalOffset = bytes[position + 1];
  glyph.width = bytes[position + 2];
  glyph.height = bytes[position + 3];
  const std::size_t pixels = std::size_t{glyph.width} * glyph.height;
  // A 10 x 12 glyph needs 120 bytes after its header; with 119 left it is no record.
  if (pixels > bytes.size() - position - kGlyphHeaderSize) {
    return std::nullopt;
  }
  const auto held = bytes.subspan(position + kGlyphHeaderSize, pixels);
  glyph.pixels.assign(held.begin(), held.end());
  return glyph;
}

std::size_t LineHeight(const XqvFont& font) {
  std::size_t height = 0;
  for (const XqvGlyph& glyph : font.glyphs) {
    height = std::max<std::size_t>(height, std::size_t{glyph.verticalOffset} + glyph.height);
  }
  return height;
}

const XqvGlyph* GlyphForCode(const XqvFont& font, std::uint8_t code) {
  const XqvGlyph* found = nullptr;
  // No early exit: a later record of the code must replace an earlier one.
  for (const XqvGlyph& glyph : font.glyphs) {
    if (glyph.code == code) {
      found = &glyph;
    }
  }
  return found;
}

}  // namespace torlin
