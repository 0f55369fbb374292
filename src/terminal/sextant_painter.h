// The 320 x 200 screen in sextants: 2 x 3 picture pixels a character cell
// (U+1FB00 to U+1FB3B with the half and full blocks), so the whole picture
// takes 160 x 67 cells, pixel for pixel. A cell has two colours; of its six
// pixels it reproduces the most that two colours can, so a cell of one or
// two colours is always exact. Reduced to fit a smaller terminal.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "terminal/cell_painter.h"

namespace torlin {

inline constexpr std::uint16_t kSextantWidth = 2;
inline constexpr std::uint16_t kSextantHeight = 3;
inline constexpr std::size_t kSextantPixels = std::size_t{kSextantWidth} * kSextantHeight;

// The two colours of a cell and which of its pixels show the first: bit n
// of mask for pixel n, counted left to right, top to bottom.
struct SextantChoice {
  std::uint8_t mask = 0;
  std::uint32_t foreground = 0;  // where mask has a bit
  std::uint32_t background = 0;
};

// The colours and pattern that show the most of pixels exactly; a pixel that
// neither colour matches takes the nearer one.
SextantChoice ChooseSextant(const std::array<std::uint32_t, kSextantPixels>& pixels);

// The character whose ink covers the pixels of mask (1 to 62: the
// sextants, the left and the right half block; 63 the full block).
std::string_view SextantCharacter(std::uint8_t mask);

class SextantPainter : public CellPainter {
 private:
  CellLayout LayOut(TerminalSize size) override;
  void CellsOfRow(std::uint16_t cy, std::span<const std::uint8_t> visible,
                  const PaletteColours& colours, std::span<Cell> row) const override;
  std::string_view Symbol(std::uint8_t symbol) const override;

  // The picture's size in cell pixels, 320 x 200 when it is not reduced.
  std::uint16_t pixelColumns_ = kScreenWidth;
  std::uint16_t pixelLines_ = kScreenHeight;
};

}  // namespace torlin
