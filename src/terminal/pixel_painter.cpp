// The image's layout, and the rectangle of cells a new frame changes.
#include "terminal/pixel_painter.h"

#include <algorithm>
#include <array>

#include "common/frame.h"
#include "platform/break_flag.h"
#include "platform/terminal_sequences.h"

namespace torlin {
namespace {

// The 320 x 200 screen filled a 4:3 monitor.
constexpr std::uint32_t kShownHeight = 240;
// The largest scale drawn: a 4K screen's text area, 2,160 lines with the
// status line among them, holds no more than 8 times 240 lines, so a
// terminal that says it is larger (65535 x 65535 pixels) is not believed
// beyond that, and an image is at most 2560 x 1920 pixels.
constexpr std::uint32_t kMostScale = 8;

std::uint32_t DivideUp(std::uint32_t a, std::uint32_t b) {
  return (a + b - 1) / b;
}

}  // namespace

PixelPainter::NumberedColours PixelPainter::NumberColours(const Patch& patch,
                                                          const PaletteColours& colours) {
  NumberedColours numbered;
  numbered.pixels.resize(patch.indices.size());
  std::array<std::int16_t, kDacRegisters> number{};
  number.fill(-1);
  for (std::size_t k = 0; k < patch.indices.size(); ++k) {
    const std::uint8_t index = patch.indices[k];
    if (number[index] < 0) {
      // Two registers of one colour share its number.
      const std::uint32_t colour = colours[index];
      const auto same = std::find(numbered.colours.begin(), numbered.colours.end(), colour);
      number[index] = static_cast<std::int16_t>(same - numbered.colours.begin());
      if (same == numbered.colours.end()) {
        numbered.colours.push_back(colour);
      }
    }
    numbered.pixels[k] = static_cast<std::uint8_t>(number[index]);
  }
  return numbered;
}

void PixelPainter::Resize(TerminalSize size) {
  const std::uint32_t columns = std::max<std::uint16_t>(size.columns, 1);
  const std::uint32_t rows = size.rows > 1 ? size.rows - 1U : 1U;
  cell_ = fallbackCell_;
  if (size.pixelWidth >= columns && size.pixelHeight >= size.rows && size.rows > 0) {
    cell_ = CellPixels{static_cast<std::uint16_t>(size.pixelWidth / columns),
                       static_cast<std::uint16_t>(size.pixelHeight / size.rows)};
  }
  cell_.width = std::max<std::uint16_t>(cell_.width, 1);
  cell_.height = std::max<std::uint16_t>(cell_.height, 1);
  const std::uint32_t width = columns * cell_.width;
  const std::uint32_t height = rows * cell_.height;
  const std::uint32_t scale = std::min({width / kScreenWidth, height / kShownHeight, kMostScale});
  if (scale >= 1) {
    imageWidth_ = kScreenWidth * scale;
    imageHeight_ = kShownHeight * scale;
  } else if (width * kShownHeight <= height * kScreenWidth) {
    imageWidth_ = width;
    imageHeight_ = width * kShownHeight / kScreenWidth;
  } else {
    imageHeight_ = height;
    imageWidth_ = height * kScreenWidth / kShownHeight;
  }
  imageWidth_ = std::max<std::uint32_t>(imageWidth_, 1);
  imageHeight_ = std::max<std::uint32_t>(imageHeight_, 1);
  shown_.clear();
}

std::string PixelPainter::Paint(std::span<const std::uint8_t> visible,
                                std::span<const std::uint8_t> dac) {
  std::string out;
  if (visible.size() < kVisibleSize || dac.size() < kDacSize || imageWidth_ == 0) {
    return out;
  }
  const PaletteColours colours = ColoursOf(dac);
  const bool whole = shown_.empty() || WantsWhole();
  // The frame's pixels that changed since the last frame sent: their bounds.
  std::uint32_t left = kScreenWidth;
  std::uint32_t top = kScreenHeight;
  std::uint32_t right = 0;  // past the last
  std::uint32_t bottom = 0;
  shown_.resize(kVisibleSize, 0);
  for (std::uint32_t y = 0; y < kScreenHeight; ++y) {
    for (std::uint32_t x = 0; x < kScreenWidth; ++x) {
      const std::size_t at = std::size_t{y} * kScreenWidth + x;
      const std::uint32_t colour = colours[visible[at]];
      if (whole || shown_[at] != colour) {
        shown_[at] = colour;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  if (right == 0) {
    return out;
  }
  // The image pixels that show them, out to whole cells: image pixel i
  // shows frame pixel i * 320 / width.
  const std::uint32_t x0 = DivideUp(left * imageWidth_, kScreenWidth);
  const std::uint32_t x1 = DivideUp(right * imageWidth_, kScreenWidth);
  const std::uint32_t y0 = DivideUp(top * imageHeight_, kScreenHeight);
  const std::uint32_t y1 = DivideUp(bottom * imageHeight_, kScreenHeight);
  if (x1 <= x0 || y1 <= y0) {
    return out;  // a change the shrunk image does not show
  }
  Patch patch;
  patch.whole = whole;
  patch.column = static_cast<std::uint16_t>(x0 / cell_.width);
  patch.row = static_cast<std::uint16_t>(y0 / cell_.height);
  const std::uint32_t px = std::uint32_t{patch.column} * cell_.width;
  const std::uint32_t py = std::uint32_t{patch.row} * cell_.height;
  patch.width = std::min(imageWidth_, DivideUp(x1, cell_.width) * cell_.width) - px;
  patch.height = std::min(imageHeight_, DivideUp(y1, cell_.height) * cell_.height) - py;
  patch.indices.resize(std::size_t{patch.width} * patch.height);
  std::vector<std::uint32_t> frameColumns(patch.width);
  for (std::uint32_t i = 0; i < patch.width; ++i) {
    frameColumns[i] = (px + i) * kScreenWidth / imageWidth_;
  }
  for (std::uint32_t j = 0; j < patch.height; ++j) {
    if (BreakRequested()) {
      return Abandon();
    }
    const std::size_t line = std::size_t{(py + j) * kScreenHeight / imageHeight_} * kScreenWidth;
    std::uint8_t* row = patch.indices.data() + std::size_t{j} * patch.width;
    for (std::uint32_t i = 0; i < patch.width; ++i) {
      row[i] = visible[line + frameColumns[i]];
    }
  }
  if (whole) {
    BeforeWhole(out);
  }
  sequences::AppendCursorPosition(out, patch.row, patch.column);
  if (!Encode(out, patch, colours)) {
    return Abandon();
  }
  return out;
}

std::string PixelPainter::Abandon() {
  shown_.clear();
  CheckBreak();
  return {};
}

}  // namespace torlin
