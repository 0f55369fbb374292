// Frame differences as cursor moves, colour changes and half blocks.
#include "screen/terminal_renderer.h"

#include <algorithm>

#include "common/records.h"
#include "screen/screen.h"

namespace torlin {
namespace {

// One column wide though three bytes long: the foreground colours its upper half and the
// background its lower, so one cell carries two pixels.
constexpr std::string_view kUpperHalfBlock = "\xE2\x96\x80";
// Rewriting a few unchanged cells is cheaper than a cursor move past them.
constexpr std::uint16_t kLongestBridge = 2;

// Packs the entry as 0xRRGGBB, so two colours compare as one integer; index 5 reads bytes 15 to 17
// of dac.
std::uint32_t ColourOf(std::span<const std::uint8_t> dac, std::uint8_t index) {
  const std::size_t entry = std::size_t{index} * 3;
  return (std::uint32_t{WidenComponent(dac[entry])} << 16) |
         (std::uint32_t{WidenComponent(dac[entry + 1])} << 8) | WidenComponent(dac[entry + 2]);
}

void AppendRgb(std::string& out, std::uint32_t colour) {
  out += std::to_string((colour >> 16) & 0xFF);
  out += ';';
  out += std::to_string((colour >> 8) & 0xFF);
  out += ';';
  out += std::to_string(colour & 0xFF);
}

// Takes positions counted from 0, while the terminal counts from 1: row 0, column 0 becomes "1;1".
void MoveTo(std::string& out, std::uint16_t row, std::uint16_t column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

}  // namespace

// Forgets every cell and both colours, so the next Render paints the whole picture.
void TerminalRenderer::Resize(TerminalSize size) {
  size_ = size;
  const std::uint32_t columns = size.columns;
  const std::uint32_t rows = size.rows > 1 ? size.rows - 1U : 1U;
  const std::uint32_t fullRows = kScreenHeight / 2;
  // One scale for both directions keeps the picture's proportions.
  if (columns * fullRows <= rows * kScreenWidth) {
    // Width is the tighter limit here: 80 columns by 50 rows gives 80 by 25 cells. At 80 by 24 the
    // height limits instead, and 23 rows give 73 columns.
    columns_ = static_cast<std::uint16_t>(std::min<std::uint32_t>(columns, kScreenWidth));
    cellRows_ = static_cast<std::uint16_t>(columns_ * fullRows / kScreenWidth);
  } else {
    cellRows_ = static_cast<std::uint16_t>(std::min(rows, fullRows));
    columns_ = static_cast<std::uint16_t>(cellRows_ * kScreenWidth / fullRows);
  }
  // Three columns would round down to no rows; Render divides by both counts, so neither may be 0.
  columns_ = std::max<std::uint16_t>(columns_, 1);
  cellRows_ = std::max<std::uint16_t>(cellRows_, 1);
  shown_.assign(std::size_t{columns_} * cellRows_, Cell{});
  // A fresh Cell may happen to equal a real one, so only this flag forces the first paint.
  known_.assign(shown_.size(), false);
  foreground_.reset();
  background_.reset();
}

// An empty foreground means that the current one may stay. After a reset the remembered colours
// are empty and differ from any colour, so the next request is written out.
void TerminalRenderer::SetColours(std::string& out, std::optional<std::uint32_t> foreground,
                                  std::uint32_t background) {
  const bool setForeground = foreground && foreground_ != foreground;
  const bool setBackground = background_ != background;
  if (!setForeground && !setBackground) {
    return;
  }
  out += "\x1b[";
  if (setForeground) {
    out += "38;2;";
    AppendRgb(out, *foreground);
    foreground_ = foreground;
  }
  if (setBackground) {
    if (setForeground) {
      out += ';';
    }
    out += "48;2;";
    AppendRgb(out, background);
    background_ = background;
  }
  out += 'm';
}

std::string TerminalRenderer::Render(std::span<const std::uint8_t> visible,
                                     std::span<const std::uint8_t> dac) {
  std::string out;
  // Returns before any cell is recorded, so a short frame, or one before the first Resize, leaves
  // the state as it was.
  if (visible.size() < kVisibleSize || dac.size() < kDacSize || shown_.empty()) {
    return out;
  }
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
    // Compares colours, not palette indexes, so a palette change alone repaints the cells it
    // touches.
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
          // With cells 5 and 8 changed, 6 and 7 are redrawn in the same run; were 8 unchanged too,
          // the run would end at 5.
          last = end;
        } else if (end - last > kLongestBridge) {
          break;
        }
        ++end;
      }
      MoveTo(out, cy, cx);
      for (std::uint16_t c = cx; c <= last; ++c) {
        const Cell& cell = row[c];
        if (cell.top == cell.bottom) {
          SetColours(out, std::nullopt, cell.top);  // a blank shows only its background
          out += ' ';
        } else {
          SetColours(out, cell.top, cell.bottom);
          out += kUpperHalfBlock;
        }
        // Recorded as shown once its bytes are built, so the caller must send the whole string, or
        // later frames will skip this cell.
        shown_[base + c] = cell;
        known_[base + c] = true;
      }
      cx = static_cast<std::uint16_t>(last + 1);
    }
  }
  return out;
}

std::string TerminalRenderer::Status(std::string_view text) {
  std::string out;
  MoveTo(out, static_cast<std::uint16_t>(size_.rows > 0 ? size_.rows - 1 : 0), 0);
  out += "\x1b[0m\x1b[2K";
  // The reset just written drops the terminal's colours; without forgetting them here, the next
  // Render could omit one it needs.
  foreground_.reset();
  background_.reset();
  if (!text.empty()) {
    out += "\x1b[2m";
    out += text.substr(0, size_.columns);
    out += "\x1b[0m";
  }
  return out;
}

}  // namespace torlin
