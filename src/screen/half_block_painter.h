// The 320 x 200 screen as terminal text: two picture lines per character
// cell (an upper half block in the upper line's colour on the lower line's),
// in 24-bit colour, reduced to fit a smaller terminal, with the last line
// kept for the status. Only the cells that changed since the last frame are
// sent, and a colour sequence only where the colour changes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "screen/terminal_painter.h"

namespace torlin {

class HalfBlockPainter : public TerminalPainter {
 public:
  void Resize(TerminalSize size) override;
  std::string Paint(std::span<const std::uint8_t> visible,
                    std::span<const std::uint8_t> dac) override;
  void ColoursReset() override;

  std::uint16_t Columns() const { return columns_; }
  std::uint16_t CellRows() const { return cellRows_; }

 private:
  struct Cell {
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    bool operator==(const Cell&) const = default;
  };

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
