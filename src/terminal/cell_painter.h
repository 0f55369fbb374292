// What the painters that draw with characters share: the picture laid out
// as cells, each one symbol in a foreground colour on a background colour,
// in 24-bit colour, with the last line kept for the status. Only the cells
// that changed since the last frame are sent, and a colour sequence only
// where the colour changes. Each painter says how big its cells are and
// which symbol and colours stand for the pixels of one cell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame.h"
#include "platform/terminal.h"
#include "terminal/terminal_painter.h"

namespace torlin {

// The 24-bit colour (0xRRGGBB) of each DAC register.
using PaletteColours = std::array<std::uint32_t, kDacRegisters>;
PaletteColours ColoursOf(std::span<const std::uint8_t> dac);

class CellPainter : public TerminalPainter {
 public:
  void Resize(TerminalSize size) final;
  std::string Paint(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac) final;
  void ColoursReset() final;

  std::uint16_t Columns() const { return columns_; }
  std::uint16_t CellRows() const { return cellRows_; }

 protected:
  // One cell as sent: symbol 0 is a blank, which shows only its background.
  struct Cell {
    std::uint8_t symbol = 0;
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
    bool operator==(const Cell&) const = default;
  };
  struct CellLayout {
    std::uint16_t columns = 1;
    std::uint16_t rows = 1;
  };

  // How many cells the picture takes on a terminal of size, whose last line is the status's.
  virtual CellLayout LayOut(TerminalSize size) = 0;
  // The cells of row cy of the layout from the frame.
  virtual void CellsOfRow(std::uint16_t cy, std::span<const std::uint8_t> visible,
                          const PaletteColours& colours, std::span<Cell> row) const = 0;
  // The UTF-8 bytes of a symbol other than the blank.
  virtual std::string_view Symbol(std::uint8_t symbol) const = 0;

 private:
  void SetColours(std::string& out, std::optional<std::uint32_t> foreground,
                  std::uint32_t background);

  std::uint16_t columns_ = 0;
  std::uint16_t cellRows_ = 0;
  std::vector<Cell> shown_;  // what the terminal shows, valid where known_
  std::vector<bool> known_;
  std::optional<std::uint32_t> foreground_;  // the colours in force, when known
  std::optional<std::uint32_t> background_;
};

}  // namespace torlin
