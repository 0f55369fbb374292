// The visible screen as an 8-bit indexed PNG, so a run on a machine without
// a display can still be looked at.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace torlin {

// PNG bytes of 320 x 200 colour indices with the DAC as the PNG palette;
// empty when the encoder fails.
std::vector<std::uint8_t> EncodeScreenshot(std::span<const std::uint8_t> visible,
                                           std::span<const std::uint8_t> dac);

struct ScreenshotResult {
  bool written = false;
  std::string reason;  // why, when written is false: the system's text, say
};

// Encodes what the screen shows now and writes it to name, replacing a file
// of that name only once the whole image is on disk.
ScreenshotResult SaveScreenshot(const Screen& screen, const std::string& name);

}  // namespace torlin
