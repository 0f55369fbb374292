// Pictures as PNG bytes: colour indices with a 6-bit palette, or true colour.
// Each encoder throws std::bad_alloc when libpng runs out of memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace torlin {

// PNG bytes of width x height colour indices, row after row, with the 256
// entries of 6-bit components widened as the PNG palette; empty when the
// encoder fails or pixels or palette is too short. transparentZero gives
// index 0 an alpha of 0 (a tRNS chunk), for pictures drawn over others.
std::vector<std::uint8_t> EncodeIndexedPng(std::uint32_t width, std::uint32_t height,
                                           std::span<const std::uint8_t> pixels,
                                           std::span<const std::uint8_t> palette,
                                           bool transparentZero = false);

// PNG bytes of width x height indices into colours (0xRRGGBB each, 1 to 256
// of them): a palette of only those, the pixels in as few bits as it needs
// (1, 2, 4 or 8), compressed for speed rather than size, for pictures sent
// once and shown at once (a terminal's frame); empty when the encoder fails,
// pixels is too short or colours has no or too many entries.
std::vector<std::uint8_t> EncodeColourMapPng(std::uint32_t width, std::uint32_t height,
                                             std::span<const std::uint8_t> pixels,
                                             std::span<const std::uint32_t> colours);

// PNG bytes of width x height pixels of 3 bytes each (red, green, blue), row
// after row; empty when the encoder fails or rgb is too short.
std::vector<std::uint8_t> EncodeRgbPng(std::uint32_t width, std::uint32_t height,
                                       std::span<const std::uint8_t> rgb);

// PNG bytes of width x height pixels of 4 bytes each (red, green, blue,
// alpha), row after row; empty when the encoder fails or rgba is too short.
std::vector<std::uint8_t> EncodeRgbaPng(std::uint32_t width, std::uint32_t height,
                                        std::span<const std::uint8_t> rgba);

}  // namespace torlin
