// The two points of a glyph's capture that the on-screen feedback attaches
// to; extraction reads the picture buffer and only calls out through these.
#pragma once

#include <cstdint>

namespace torlin {

// A glyph box in picture coordinates, which are also screen coordinates.
struct GlyphBox {
  std::uint16_t left = 0;
  std::uint16_t top = 0;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t verticalOffset = 0;  // the box's top line minus its row's top line
};

class CapturePoints {
 public:
  virtual ~CapturePoints() = default;
  // Right before pixel (x, y) of a glyph box is read from the picture.
  virtual void BeforePixel(std::uint16_t x, std::uint16_t y) = 0;
  // Once a glyph's record is complete; glyphCount already counts it.
  virtual void AfterGlyph(const GlyphBox& box, std::uint16_t glyphCount) = 0;
};

}  // namespace torlin
