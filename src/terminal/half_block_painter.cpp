// Two picture lines a cell, sampled where the terminal is smaller.
#include "terminal/half_block_painter.h"

#include <algorithm>
#include <memory>

#include "terminal/painters.h"

namespace torlin {
namespace {

// Shrinks the 320 x 200 picture by point sampling, two picture lines to a cell. LayOut fixes the
// grid from the terminal's size; CellsOfRow then picks the pixels for one row of it. Symbol has a
// single glyph to give.
constexpr std::string_view kUpperHalfBlock = "\xE2\x96\x80";
constexpr std::uint8_t kUpperHalf = 1;

}  // namespace

CellPainter::CellLayout HalfBlockPainter::LayOut(TerminalSize size) {
  const std::uint32_t columns = size.columns;
  // One row is kept out of the picture; a height of 0 or 1 still counts as one.
  const std::uint32_t rows = size.rows > 1 ? size.rows - 1U : 1U;
  const std::uint32_t fullRows = kScreenHeight / 2;
  CellLayout layout;
  // One scale for both directions keeps the picture's proportions.
  if (columns * fullRows <= rows * kScreenWidth) {
    layout.columns = static_cast<std::uint16_t>(std::min<std::uint32_t>(columns, kScreenWidth));
    layout.rows = static_cast<std::uint16_t>(layout.columns * fullRows / kScreenWidth);
  } else {
    layout.rows = static_cast<std::uint16_t>(std::min(rows, fullRows));
    // Height limits here: 80 x 25 leaves 24 rows, 80 * 100 exceeds 24 * 320, and 24 * 320 / 100
    // gives 76 columns.
    layout.columns = static_cast<std::uint16_t>(layout.rows * kScreenWidth / fullRows);
  }
  return layout;
}

void HalfBlockPainter::CellsOfRow(std::uint16_t cy, std::span<const std::uint8_t> visible,
                                  const PaletteColours& colours, std::span<Cell> row) const {
  const std::size_t lines = std::size_t{CellRows()} * 2;
  const std::size_t topLine = std::size_t{cy} * 2U * kScreenHeight / lines;
  const std::size_t bottomLine = (std::size_t{cy} * 2U + 1U) * kScreenHeight / lines;
  for (std::size_t cx = 0; cx < row.size(); ++cx) {
    const std::size_t x = cx * kScreenWidth / row.size();
    const std::uint32_t top = colours[visible[topLine * kScreenWidth + x]];
    const std::uint32_t bottom = colours[visible[bottomLine * kScreenWidth + x]];
    // Equal halves need only a background, so symbol and foreground stay 0.
    row[cx] = top == bottom ? Cell{0, 0, bottom} : Cell{kUpperHalf, top, bottom};
  }
}

std::string_view HalfBlockPainter::Symbol(std::uint8_t /*symbol*/) const {
  return kUpperHalfBlock;
}

std::unique_ptr<TerminalPainter> MakeHalfBlockPainter(CellPixels /*cell*/) {
  return std::make_unique<HalfBlockPainter>();
}

}  // namespace torlin
