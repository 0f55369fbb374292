// The visible screen as an 8-bit indexed PNG, so a run on a machine without
// a display can still be looked at.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/records.h"
#include "screen/screen.h"

namespace torlin {

// Each encoder throws std::bad_alloc when libpng runs out of memory.

// PNG bytes of width x height colour indices, row after row, with the 256
// entries of 6-bit components widened as the PNG palette; empty when the
// encoder fails or pixels or palette is too short.
std::vector<std::uint8_t> EncodeIndexedPng(std::uint32_t width, std::uint32_t height,
                                           std::span<const std::uint8_t> pixels,
                                           std::span<const std::uint8_t> palette);

// PNG bytes of 320 x 200 colour indices with the DAC as the PNG palette;
// empty when the encoder fails.
std::vector<std::uint8_t> EncodeScreenshot(std::span<const std::uint8_t> visible,
                                           std::span<const std::uint8_t> dac);

// PNG bytes of width x height pixels of 3 bytes each (red, green, blue), row
// after row; empty when the encoder fails or rgb is too short.
std::vector<std::uint8_t> EncodeRgbPng(std::uint32_t width, std::uint32_t height,
                                       std::span<const std::uint8_t> rgb);

struct ScreenshotResult {
  bool written = false;
  std::string reason;  // why, when written is false: the system's text, say
};

// Encodes what the screen shows now and writes it to name, replacing a file
// of that name only once the whole image is on disk.
ScreenshotResult SaveScreenshot(const Screen& screen, const std::string& name);

}  // namespace torlin
