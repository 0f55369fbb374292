// Reading an assembled XQV font, and laying text out and drawing it in one.
#include "font/palette_font.h"

#include <algorithm>

namespace torlin {
namespace {
// Turns the bytes of an XQV font into glyph records and uses those records to lay out and draw a
// line of text. Loading reads the fixed header first, then walks the records until one does not
// fit. Placement looks up each character's glyph and keeps pointers into the font's glyph list, so
// the font must stay alive and unchanged until the placed text has been drawn.
constexpr std::uint8_t kSpace = 0x20;
}  // namespace

XqvFont FontFromAssembled(std::span<const std::uint8_t> bytes) {
  XqvFont font;
  font.size = bytes.size();
  // Shorter input gives a font with only its size set; ReadXqvHeader reads fixed offsets and
  // checks no bounds itself.
  if (bytes.size() < kXqvGlyphsOffset) {
    return font;
  }
  ReadXqvHeader(bytes, font);
  std::size_t position = kXqvGlyphsOffset;
  while (std::optional<XqvGlyph> glyph = ReadGlyphRecord(bytes, position)) {
    // The step uses the pixel count, so it has to come before the glyph is moved into the list.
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
  // Testing position first keeps the subtraction from wrapping round. The pixel test below
  // subtracts for the same reason: a 3 x 2 glyph needs 6 bytes left after its header.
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
  // The loop runs to the end even after a match, so that a later record of the same code wins.
  for (const XqvGlyph& glyph : font.glyphs) {
    if (glyph.code == code) {
      found = &glyph;
    }
  }
  return found;
}

PlacedText PlaceText(const XqvFont& font, std::string_view text, std::size_t spacing,
                     std::size_t limit) {
  PlacedText placed;
  std::size_t x = 0;
  for (const char character : text) {
    const auto code = static_cast<std::uint8_t>(character);
    const XqvGlyph* glyph = GlyphForCode(font, code);
    std::size_t width = 0;
    if (glyph != nullptr) {
      width = glyph->width;
    } else if (code == kSpace) {
      width = kDefaultSpaceWidth;
    } else {
      if (std::find(placed.missing.begin(), placed.missing.end(), code) == placed.missing.end()) {
        placed.missing.push_back(code);
      }
      // A missing character leaves x alone, so its neighbours stand only one spacing apart.
      continue;
    }
    // With spacing 1, glyphs 5 and 3 wide go to columns 0 and 6, for a width of 9; under a limit
    // of 8 the second is not placed and the width stays 5.
    const std::size_t left = placed.glyphs.empty() ? 0 : x + spacing;
    if (left + width > limit) {
      break;
    }
    placed.glyphs.push_back({glyph, left});
    x = left + width;
  }
  placed.width = x;
  return placed;
}

void DrawPlacedText(Screen& screen, std::size_t x, std::size_t y, const PlacedText& text) {
  for (const PlacedGlyph& place : text.glyphs) {
    if (place.glyph == nullptr) {
      continue;
    }
    const XqvGlyph& glyph = *place.glyph;
    for (std::size_t j = 0; j < glyph.height; ++j) {
      for (std::size_t i = 0; i < glyph.width; ++i) {
        const std::size_t px = x + place.x + i;
        const std::size_t py = y + glyph.verticalOffset + j;
        const std::uint8_t pixel = glyph.Pixel(i, j);
        // The bounds are tested on the wide values, because the cast to 16 bits would bring column
        // 65536 back to 0.
        if (pixel != 0 && px < kScreenWidth && py < kScreenHeight) {
          screen.PutPixel(static_cast<std::uint16_t>(px), static_cast<std::uint16_t>(py), pixel);
        }
      }
    }
  }
}

}  // namespace torlin
