// The overlay for the 320 x 200 screen rather than a file: drawn at scale 1
// and its true colours brought into the screen's 256 registers, so the
// boxes outlined with their codes can stand in place of the painted ones.
#pragma once

#include <cstdint>
#include <vector>

#include "report/overlay.h"
#include "screen/screen.h"

namespace torlin {

struct ScreenFrame {
  std::vector<std::uint8_t> visible;  // kVisibleSize colour indices
  Dac dac{};
};

// The picture's own colours keep their registers; every other colour of the
// overlay (outlines, shading, codes) takes a register the picture does not
// use, and, once none is left, the nearest colour the picture has.
ScreenFrame DrawOverlayFrame(const OverlayInput& input);

}  // namespace torlin
