// One way of drawing the 320 x 200 screen with terminal text: a painter turns
// a frame and its palette into the bytes for the cells that changed. The
// terminal display takes one, chosen once, so another way of drawing (sixel,
// sextants) is one more painter.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/terminal.h"

namespace torlin {

class TerminalPainter {
 public:
  virtual ~TerminalPainter() = default;

  // Lays the picture out for a terminal of this size, its last line kept
  // for the status; the next frame is painted whole.
  virtual void Resize(TerminalSize size) = 0;
  // The bytes that bring the terminal from the last frame painted to this one.
  virtual std::string Paint(std::span<const std::uint8_t> visible,
                            std::span<const std::uint8_t> dac) = 0;
  // Something else reset the terminal's colours (the status line): none of
  // them may be taken as still in force.
  virtual void ColoursReset() = 0;
};

}  // namespace torlin
