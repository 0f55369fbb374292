// Frame differences as cursor moves, colour changes and symbols.
#include "terminal/cell_painter.h"

#include "common/records.h"
#include "platform/terminal_sequences.h"

namespace torlin {
namespace {

// Rewriting a few unchanged cells is cheaper than a cursor move past them.
constexpr std::uint16_t kLongestBridge = 2;

// Decimal components, red first: 0xFF8000 is written as 255;128;0.
void AppendRgb(std::string& out, std::uint32_t colour) {
  out += std::to_string((colour >> 16) & 0xFF);
  out += sequences::kParameterSeparator;
  out += std::to_string((colour >> 8) & 0xFF);
  out += sequences::kParameterSeparator;
  out += std::to_string(colour & 0xFF);
}

}  // namespace

PaletteColours ColoursOf(std::span<const std::uint8_t> dac) {
  PaletteColours colours{};
  // Only whole entries count: 10 bytes fill registers 0 to 2, and the rest stay 0, which is black.
  for (std::size_t i = 0; i < kDacRegisters && i * 3 + 2 < dac.size(); ++i) {
    colours[i] = (std::uint32_t{WidenComponent(dac[i * 3])} << 16) |
                 (std::uint32_t{WidenComponent(dac[i * 3 + 1])} << 8) |
                 WidenComponent(dac[i * 3 + 2]);
  }
  return colours;
}

void CellPainter::Resize(TerminalSize size) {
  const CellLayout layout = LayOut(size);
  columns_ = std::max<std::uint16_t>(layout.columns, 1);
  cellRows_ = std::max<std::uint16_t>(layout.rows, 1);
  shown_.assign(std::size_t{columns_} * cellRows_, Cell{});
  // A fresh Cell equals a real blank on black, so without known_ such cells would pass as already
  // shown and never be sent. Clearing it makes the next Paint send every cell.
  known_.assign(shown_.size(), false);
  foreground_.reset();
  background_.reset();
}

void CellPainter::SetColours(std::string& out, std::optional<std::uint32_t> foreground,
                             std::uint32_t background) {
  // An empty foreground means the caller does not care, so the one in force stays. After a reset
  // foreground_ is empty and differs from any colour given, which forces it to be sent again.
  const bool setForeground = foreground && foreground_ != foreground;
  const bool setBackground = background_ != background;
  if (!setForeground && !setBackground) {
    return;
  }
  out += sequences::kCsi;
  if (setForeground) {
    out += sequences::kForegroundRgb;
    AppendRgb(out, *foreground);
    foreground_ = foreground;
  }
  if (setBackground) {
    if (setForeground) {
      out += sequences::kParameterSeparator;
    }
    out += sequences::kBackgroundRgb;
    AppendRgb(out, background);
    background_ = background;
  }
  out += sequences::kSgrFinal;
}

std::string CellPainter::Paint(std::span<const std::uint8_t> visible,
                               std::span<const std::uint8_t> dac) {
  std::string out;
  if (visible.size() < kVisibleSize || dac.size() < kDacSize || shown_.empty()) {
    return out;
  }
  const PaletteColours colours = ColoursOf(dac);
  std::vector<Cell> row(columns_);
  for (std::uint16_t cy = 0; cy < cellRows_; ++cy) {
    CellsOfRow(cy, visible, colours, row);
    const std::size_t base = std::size_t{cy} * columns_;
    auto changed = [&](std::uint16_t cx) {
      return !known_[base + cx] || shown_[base + cx] != row[cx];
    };
    std::uint16_t cx = 0;
    while (cx < columns_) {
      if (!changed(cx)) {
        ++cx;
        continue;
      }
      // A run of changed cells, bridging short stretches of unchanged ones.
      std::uint16_t end = cx;
      // last is the newest changed cell and end looks ahead. With cells 3 and 6 changed, 4 and 5
      // are bridged and the run is 3 to 6; with 3 and 7 changed, the gap reaches 3 at cell 6 and
      // the run ends at 3. Unchanged cells after last are not sent.
      std::uint16_t last = cx;
      while (end < columns_) {
        if (changed(end)) {
          last = end;
        } else if (end - last > kLongestBridge) {
          break;
        }
        ++end;
      }
      sequences::AppendCursorPosition(out, cy, cx);
      for (std::uint16_t c = cx; c <= last; ++c) {
        const Cell& cell = row[c];
        if (cell.symbol == 0) {
          // A space shows no foreground, so none is set and the one in force remains for later
          // symbols.
          SetColours(out, std::nullopt, cell.background);
          out += ' ';
        } else {
          SetColours(out, cell.foreground, cell.background);
          out += Symbol(cell.symbol);
        }
        // Recorded as shown while the text is still only in out, so the caller must send the
        // returned string, or later frames will skip these cells.
        shown_[base + c] = cell;
        known_[base + c] = true;
      }
      cx = static_cast<std::uint16_t>(last + 1);
    }
  }
  return out;
}

// To be called once something else sent to the terminal has reset its colours; otherwise
// SetColours would leave out a colour no longer in force. The cells stay known and are not sent
// again.
void CellPainter::ColoursReset() {
  foreground_.reset();
  background_.reset();
}

}  // namespace torlin
