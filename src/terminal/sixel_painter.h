// The screen as sixel images (xterm in VT340 mode, foot, mlterm, WezTerm,
// Konsole, tmux built with sixel): exact pixels, the colours each image
// uses defined in it; after the first frame, the cells that changed.
#pragma once

#include <string>

#include "terminal/pixel_painter.h"

namespace torlin {

class SixelPainter : public PixelPainter {
 public:
  using PixelPainter::PixelPainter;

 private:
  bool Encode(std::string& out, const Patch& patch, const PaletteColours& colours) override;
};

}  // namespace torlin
