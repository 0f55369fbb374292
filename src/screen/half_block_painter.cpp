// Frame differences as cursor moves, colour changes and half blocks.
#include "screen/half_block_painter.h"

#include <algorithm>
#include <array>

#include "common/records.h"
#include "platform/terminal_sequences.h"
#include "screen/screen.h"

namespace torlin {
namespace {

// Turns each 320 x 200 frame into the terminal text that brings the screen from the last frame to
// this one. Resize picks the grid and forgets what is shown; Paint then samples two colours per
// cell, compares them with the remembered cells and writes runs of changed ones, with SetColours
// adding a sequence only when the remembered colours differ. Resize must come before the first
// Paint. Paint records its cells as shown, so the caller has to send all the text it returns.
constexpr std::string_view kUpperHalfBlock = "\xE2\x96\x80";
// Rewriting a few unchanged cells is cheaper than a cursor move past them.
constexpr std::uint16_t kLongestBridge = 2;

std::uint32_t ColourOf(std::span<const std::uint8_t> dac, std::uint8_t index) {
  const std::size_t entry = std::size_t{index} * 3;
  return (std::uint32_t{WidenComponent(dac[entry])} << 16) |
         (std::uint32_t{WidenComponent(dac[entry + 1])} << 8) | WidenComponent(dac[entry + 2]);
}

void AppendRgb(std::string& out, std::uint32_t colour) {
  out += std::to_string((colour >> 16) & 0xFF);
  out += sequences::kParameterSeparator;
  out += std::to_string((colour >> 8) & 0xFF);
  out += sequences::kParameterSeparator;
  out += std::to_string(colour & 0xFF);
}

}  // namespace

void HalfBlockPainter::Resize(TerminalSize size) {
  const std::uint32_t columns = size.columns;
  // The last line stays free for the status, except on a terminal of one line. At 80 x 24, 23 rows
  // limit the picture, which becomes 23 * 320 / 100 = 73 columns wide.
  const std::uint32_t rows = size.rows > 1 ? size.rows - 1U : 1U;
  const std::uint32_t fullRows = kScreenHeight / 2;
  // One scale for both directions keeps the picture's proportions.
  if (columns * fullRows <= rows * kScreenWidth) {
    columns_ = static_cast<std::uint16_t>(std::min<std::uint32_t>(columns, kScreenWidth));
    cellRows_ = static_cast<std::uint16_t>(columns_ * fullRows / kScreenWidth);
  } else {
    cellRows_ = static_cast<std::uint16_t>(std::min(rows, fullRows));
    columns_ = static_cast<std::uint16_t>(cellRows_ * kScreenWidth / fullRows);
  }
  // The division can round down to 0, as 2 columns give 2 * 100 / 320 rows; Paint divides by both
  // sizes.
  columns_ = std::max<std::uint16_t>(columns_, 1);
  cellRows_ = std::max<std::uint16_t>(cellRows_, 1);
  shown_.assign(std::size_t{columns_} * cellRows_, Cell{});
  // Unknown cells count as changed, so the next Paint sends the whole grid, even cells that equal
  // a default black Cell.
  known_.assign(shown_.size(), false);
  foreground_.reset();
  background_.reset();
}

void HalfBlockPainter::SetColours(std::string& out, std::optional<std::uint32_t> foreground,
                                  std::uint32_t background) {
  // No foreground means that the cell does not show one, so the one in force stays remembered.
  // After a reset the remembered value is empty and differs from every colour.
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

std::string HalfBlockPainter::Paint(std::span<const std::uint8_t> visible,
                                    std::span<const std::uint8_t> dac) {
  std::string out;
  if (visible.size() < kVisibleSize || dac.size() < kDacSize || shown_.empty()) {
    return out;
  }
  // Cells hold colours, not palette indexes, so a DAC change alone repaints the cells it affects.
  std::array<std::uint32_t, kDacRegisters> colours{};
  for (std::size_t i = 0; i < kDacRegisters; ++i) {
    colours[i] = ColourOf(dac, static_cast<std::uint8_t>(i));
  }
  const std::uint32_t lines = std::uint32_t{cellRows_} * 2;
  std::vector<Cell> row(columns_);
  for (std::uint16_t cy = 0; cy < cellRows_; ++cy) {
    const std::size_t topLine = std::size_t{cy} * 2U * kScreenHeight / lines;
    const std::size_t bottomLine = (std::size_t{cy} * 2U + 1U) * kScreenHeight / lines;
    for (std::uint16_t cx = 0; cx < columns_; ++cx) {
      const std::size_t x = std::size_t{cx} * kScreenWidth / columns_;
      row[cx] = Cell{colours[visible[topLine * kScreenWidth + x]],
                     colours[visible[bottomLine * kScreenWidth + x]]};
    }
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
      std::uint16_t last = cx;
      while (end < columns_) {
        if (changed(end)) {
          // Only changed cells move last. With 5 and 8 changed, 6 and 7 are rewritten between
          // them; unchanged cells after the last changed one are not sent.
          last = end;
        } else if (end - last > kLongestBridge) {
          break;
        }
        ++end;
      }
      sequences::AppendCursorPosition(out, cy, cx);
      for (std::uint16_t c = cx; c <= last; ++c) {
        const Cell& cell = row[c];
        if (cell.top == cell.bottom) {
          SetColours(out, std::nullopt, cell.top);  // a blank shows only its background
          out += ' ';
        } else {
          SetColours(out, cell.top, cell.bottom);
          out += kUpperHalfBlock;
        }
        shown_[base + c] = cell;
        known_[base + c] = true;
      }
      cx = static_cast<std::uint16_t>(last + 1);
    }
  }
  return out;
}

// The cells stay known, so nothing is repainted; only the next cell written sets its colours anew.
void HalfBlockPainter::ColoursReset() {
  foreground_.reset();
  background_.reset();
}

}  // namespace torlin
