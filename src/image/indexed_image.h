// Pictures of palette colour indices as the tool draws them, and their
// encodings: an indexed PNG through libpng, a 256-colour GIF through giflib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/records.h"

namespace torlin {

// Bounds of what the tool draws, well inside what PNG readers accept.
inline constexpr std::size_t kMaxImageSide = 30000;
inline constexpr std::size_t kMaxImagePixels = std::size_t{64} << 20;
inline constexpr std::string_view kImageTooLarge = "the image would be too large";

struct IndexedImage {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<std::uint8_t> pixels;  // row after row, top row first

  IndexedImage() = default;
  // Throws the refusal stop "the image would be too large" beyond the bounds above.
  IndexedImage(std::size_t imageWidth, std::size_t imageHeight);

  std::uint8_t& At(std::size_t x, std::size_t y) { return pixels[y * width + x]; }
  std::uint8_t At(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
};

// Every pixel repeated scale times across and down.
IndexedImage Enlarge(const IndexedImage& image, std::size_t scale);

// An 8-bit indexed PNG whose palette is the 6-bit palette widened to 8 bits;
// empty when the encoder fails. transparentZero makes index 0 transparent.
std::vector<std::uint8_t> EncodePng(const IndexedImage& image, const Palette& palette,
                                    bool transparentZero = false);

// A GIF87a with the widened palette as its 256-entry global colour table, so
// that the loader's narrowing gives the palette back unchanged; empty on failure.
std::vector<std::uint8_t> EncodeGif(const IndexedImage& image, const Palette& palette);

// The colour index other than 0 that stands out most from colour 0, for the
// marks the tool draws in a font's own palette.
std::uint8_t ContrastColour(const Palette& palette);

}  // namespace torlin
