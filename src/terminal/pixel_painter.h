// What the painters that draw images share: the 320 x 200 frame with the
// 1.2 pixel aspect of the VGA screen, as the window shows it, at the largest
// whole scale that fits the terminal's text area above the status line
// (shrunk to fit where even scale 1 does not), placed at the top-left cell.
// After the first frame only the rectangle of cells that changed is sent again.
// A break ends a paint at once: the frame is not sent, the break stop thrown
// while the break is armed, and the next frame is sent whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "terminal/cell_painter.h"
#include "terminal/terminal_painter.h"

namespace torlin {

// A character cell's size in pixels.
struct CellPixels {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

class PixelPainter : public TerminalPainter {
 public:
  // cell: the cell's size for a terminal whose size comes without pixels.
  explicit PixelPainter(CellPixels cell) : fallbackCell_(cell) {}

  void Resize(TerminalSize size) final;
  std::string Paint(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac) final;
  void ColoursReset() final {}  // images set no text colours

  std::uint32_t ImageWidth() const { return imageWidth_; }
  std::uint32_t ImageHeight() const { return imageHeight_; }
  CellPixels Cell() const { return cell_; }

 protected:
  // A rectangle of the image that starts at a cell's corner, its pixels as
  // DAC registers, row after row.
  struct Patch {
    std::uint16_t column = 0;  // the cell at its top-left corner
    std::uint16_t row = 0;
    std::uint32_t width = 0;  // in image pixels
    std::uint32_t height = 0;
    std::vector<std::uint8_t> indices;
    bool whole = false;  // the whole image, after a new layout
  };

  // The colours a patch uses, numbered from 0 in the order they first
  // appear, and its pixels by those numbers, row after row.
  struct NumberedColours {
    std::vector<std::uint32_t> colours;  // 0xRRGGBB by number
    std::vector<std::uint8_t> pixels;
  };
  static NumberedColours NumberColours(const Patch& patch, const PaletteColours& colours);

  // The bytes that draw patch, the cursor already at its cell. False when a
  // break (BreakRequested) cut the encoding short: out is then dropped.
  virtual bool Encode(std::string& out, const Patch& patch, const PaletteColours& colours) = 0;
  // The bytes sent before a whole image (a painter whose patches the
  // terminal keeps as images lets go of them here).
  virtual void BeforeWhole(std::string& /*out*/) {}
  // True when the next frame should be sent whole rather than as a patch.
  virtual bool WantsWhole() const { return false; }

 private:
  // A frame cut short by a break: nothing sent, the next one whole.
  std::string Abandon();

  CellPixels fallbackCell_;
  CellPixels cell_{};
  std::uint32_t imageWidth_ = 0;
  std::uint32_t imageHeight_ = 0;
  std::vector<std::uint32_t> shown_;  // the frame's colours as last sent; empty: nothing shown
};

}  // namespace torlin
