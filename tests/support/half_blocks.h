// What the half-block painter must show, for its tests and the terminal
// display's: a frame of stripes, and every cell of the terminal against the
// picture lines and column it stands for.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/frame.h"
#include "common/records.h"
#include "support/mini_terminal.h"
#include "terminal/half_block_painter.h"

namespace torlin::testing {

inline std::uint32_t Rgb(const Dac& dac, std::uint8_t index) {
  return (std::uint32_t{WidenComponent(dac[index * 3U])} << 16) |
         (std::uint32_t{WidenComponent(dac[index * 3U + 1])} << 8) |
         WidenComponent(dac[index * 3U + 2]);
}

// Every cell of the terminal against the picture lines and column it stands for.
inline void ExpectShows(const MiniTerminal& terminal, const HalfBlockPainter& renderer,
                        const std::vector<std::uint8_t>& frame, const Dac& dac) {
  const int columns = renderer.Columns();
  const int rows = renderer.CellRows();
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < columns; ++cx) {
      const std::size_t x =
          static_cast<std::size_t>(cx) * kScreenWidth / static_cast<std::size_t>(columns);
      const std::size_t top =
          static_cast<std::size_t>(2 * cy) * kScreenHeight / static_cast<std::size_t>(2 * rows);
      const std::size_t bottom =
          static_cast<std::size_t>(2 * cy + 1) * kScreenHeight / static_cast<std::size_t>(2 * rows);
      ASSERT_EQ(terminal.HalfColour(cx, cy, false), Rgb(dac, frame[top * kScreenWidth + x]))
          << cx << "," << cy;
      ASSERT_EQ(terminal.HalfColour(cx, cy, true), Rgb(dac, frame[bottom * kScreenWidth + x]))
          << cx << "," << cy;
    }
  }
}

inline std::vector<std::uint8_t> Stripes() {
  std::vector<std::uint8_t> frame(kVisibleSize);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::size_t x = i % kScreenWidth;
    const std::size_t y = i / kScreenWidth;
    frame[i] = static_cast<std::uint8_t>((x / 7 + y / 3) % 5 == 0 ? 15 : (x * y) % 3);
  }
  return frame;
}

}  // namespace torlin::testing
