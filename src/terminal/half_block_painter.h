// The 320 x 200 screen as terminal text: two picture lines per character
// cell (an upper half block in the upper line's colour on the lower line's),
// exact colours, reduced to fit a smaller terminal. For terminals that draw
// no sextants (the Linux console), or when they are not wanted.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "terminal/cell_painter.h"

namespace torlin {

class HalfBlockPainter : public CellPainter {
 private:
  CellLayout LayOut(TerminalSize size) override;
  void CellsOfRow(std::uint16_t cy, std::span<const std::uint8_t> visible,
                  const PaletteColours& colours, std::span<Cell> row) const override;
  std::string_view Symbol(std::uint8_t symbol) const override;
};

}  // namespace torlin
