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

// How saving a picture ended: written, or why not (the system's text, say).
struct ImageFileResult {
  bool written = false;
  std::string reason;
};

// Writes an encoded picture to name, replacing a file of that name only once
// the whole image is on disk; empty bytes are an encoder that failed.
ImageFileResult WriteImageFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// Encodes what the screen shows now and writes it to name.
ImageFileResult SaveScreenshot(const Screen& screen, const std::string& name);

}  // namespace torlin
