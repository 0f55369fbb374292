// The frame the mode-13h screen shows and every display draws: 320 x 200
// colour indices, row after row, and the 256-register DAC of 6-bit red, green
// and blue, with the DAC a mode switch loads. The screen makes frames and the
// terminal's painters draw them: this is all that either knows of the other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace torlin {

inline constexpr std::uint16_t kScreenWidth = 320;
inline constexpr std::uint16_t kScreenHeight = 200;
inline constexpr std::size_t kVisibleSize = std::size_t{kScreenWidth} * kScreenHeight;
inline constexpr std::size_t kDacRegisters = 256;
inline constexpr std::size_t kDacSize = kDacRegisters * 3;

using Dac = std::array<std::uint8_t, kDacSize>;

// The parts of the default DAC, as the VGA BIOS lays them out.
namespace vga {

inline constexpr std::size_t kEgaColours = 16;
inline constexpr std::size_t kGreys = 16;
inline constexpr std::size_t kHues = 24;
inline constexpr std::size_t kRampLevels = 5;

// EGA colours use four component levels: 0, 21, 42 and 63.
inline constexpr std::array<std::array<std::uint8_t, 3>, kEgaColours> kEgaColourTable = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

inline constexpr std::array<std::uint8_t, kGreys> kGreyLevels = {0,  5,  8,  11, 14, 17, 20, 24,
                                                                 28, 32, 36, 40, 45, 50, 56, 63};

// The five component levels of each hue ramp, from "off" to "full": high,
// medium and low intensity, each at high, medium and low saturation.
inline constexpr std::array<std::array<std::uint8_t, kRampLevels>, 9> kRampLevelTable = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

// The level one component takes at hue step q of the walk blue, magenta, red,
// yellow, green, cyan and back: it rises over 4 steps, stays full for 8,
// falls over 4 and stays off for 8. Red, green and blue run 8 steps apart.
constexpr std::size_t HueLevel(std::size_t hue, std::size_t phase) {
  const std::size_t q = (hue + kHues - phase) % kHues;
  if (q < 4) {
    return q;
  }
  if (q < 12) {
    return 4;
  }
  if (q < 16) {
    return 16 - q;
  }
  return 0;
}

}  // namespace vga

// The DAC as a mode-13h switch loads it: 16 EGA colours, 16 greys, nine
// 24-hue ramps (3 intensities x 3 saturations), then 8 black registers.
constexpr Dac DefaultVgaPalette() {
  Dac dac{};
  std::size_t entry = 0;
  auto put = [&dac, &entry](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    dac[entry * 3] = red;
    dac[entry * 3 + 1] = green;
    dac[entry * 3 + 2] = blue;
    ++entry;
  };
  for (const auto& colour : vga::kEgaColourTable) {
    put(colour[0], colour[1], colour[2]);
  }
  for (const std::uint8_t grey : vga::kGreyLevels) {
    put(grey, grey, grey);
  }
  for (const auto& levels : vga::kRampLevelTable) {
    for (std::size_t hue = 0; hue < vga::kHues; ++hue) {
      put(levels[vga::HueLevel(hue, 0)], levels[vga::HueLevel(hue, 8)],
          levels[vga::HueLevel(hue, 16)]);
    }
  }
  // The remaining eight registers stay black.
  return dac;
}

}  // namespace torlin
