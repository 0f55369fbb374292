// The screen as kitty graphics images (kitty, WezTerm, Ghostty, Konsole):
// exact pixels in 24-bit colour, each image a PNG of the colours it uses;
// after the first frame each change is a patch placed over the cells it
// covers, until enough patches have piled up that the next frame replaces
// them all.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/pixel_painter.h"

namespace torlin {

class KittyPainter : public PixelPainter {
 public:
  using PixelPainter::PixelPainter;

 private:
  bool Encode(std::string& out, const Patch& patch, const PaletteColours& colours) override;
  void BeforeWhole(std::string& out) override;
  bool WantsWhole() const override;

  std::uint32_t nextImage_ = 1;  // each patch its own image, the later one on top
};

}  // namespace torlin
