// The overlay at scale 1 mapped back onto the picture's palette.
#include "report/overlay_frame.h"

#include <array>
#include <limits>
#include <map>

namespace torlin {
namespace {

constexpr std::size_t kChannels = 3;
constexpr unsigned kFullComponent = 255;

// Red ends up in the top byte, so {1, 2, 3} packs to 0x010203 and equal keys mean equal colours.
std::uint32_t PackedRgb(const std::uint8_t* rgb) {
  return (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
}

// An 8-bit component as the nearest 6-bit DAC value.
std::uint8_t Narrow(std::uint8_t value) {
  // Adding half the divisor rounds to nearest instead of down: 128 gives (8064 + 127) / 255 = 32.
  return static_cast<std::uint8_t>((value * kMaxPaletteComponent + kFullComponent / 2) /
                                   kFullComponent);
}

}  // namespace

ScreenFrame DrawOverlayFrame(const OverlayInput& input) {
  // The copy's references still point at the caller's picture. At scale 1 with no strips added,
  // image line y is picture line y, which the pixel loop below relies on.
  OverlayInput once = input;
  once.scale = 1;
  once.keepSize = true;
  const OverlayImage image = DrawOverlay(once);

  ScreenFrame frame;
  frame.visible.assign(kVisibleSize, 0);
  std::copy(input.palette.begin(), input.palette.end(), frame.dac.begin());

  // Starts as the indices the picture shows; takeFree then marks those it hands out, so neither
  // kind is overwritten.
  std::array<bool, kPaletteEntries> used{};
  for (std::uint16_t y = 0; y < kScreenHeight; ++y) {
    for (std::uint16_t x = 0; x < kScreenWidth; ++x) {
      used[input.capture.GetPixel(x, y)] = true;
    }
  }
  std::map<std::uint32_t, std::uint8_t> registers;
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    if (used[i]) {
      const std::array<std::uint8_t, kChannels> rgb = {
          WidenComponent(input.palette[i * kChannels]),
          WidenComponent(input.palette[i * kChannels + 1]),
          WidenComponent(input.palette[i * kChannels + 2])};
      // When two used indices hold the same colour, emplace keeps the lower one, and pixels of
      // both come out with it.
      registers.emplace(PackedRgb(rgb.data()), static_cast<std::uint8_t>(i));
    }
  }
  // Free registers from the top down, away from the colours editors use first.
  std::size_t nextFree = kPaletteEntries;
  // nextFree persists between calls, so the search resumes below the last register taken; -1 means
  // none is left.
  const auto takeFree = [&]() -> int {
    while (nextFree > 0) {
      --nextFree;
      if (!used[nextFree]) {
        used[nextFree] = true;
        return static_cast<int>(nextFree);
      }
    }
    return -1;
  };
  const auto nearest = [&](const std::uint8_t* rgb) {
    std::uint8_t best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (const auto& [key, index] : registers) {
      long distance = 0;
      for (std::size_t c = 0; c < kChannels; ++c) {
        // The shift takes red, green and blue from the key in turn: 16, 8, 0.
        const long d = static_cast<long>((key >> (16 - 8 * c)) & 0xFF) - rgb[c];
        distance += d * d;
      }
      if (distance < bestDistance) {
        bestDistance = distance;
        best = index;
      }
    }
    return best;
  };

  const std::size_t width = image.width;
  // Stopping at the screen's height leaves out the legend, which lies below the picture.
  for (std::size_t y = 0; y < kScreenHeight && y < image.height; ++y) {
    for (std::size_t x = 0; x < kScreenWidth && x < width; ++x) {
      const std::uint8_t* rgb = &image.rgb[(y * width + x) * kChannels];
      const std::uint32_t key = PackedRgb(rgb);
      auto found = registers.find(key);
      if (found == registers.end()) {
        const int free = takeFree();
        std::uint8_t index = 0;
        if (free >= 0) {
          index = static_cast<std::uint8_t>(free);
          for (std::size_t c = 0; c < kChannels; ++c) {
            frame.dac[index * kChannels + c] = Narrow(rgb[c]);
          }
        } else {
          index = nearest(rgb);
        }
        // Remembering an approximated colour too spares later pixels of that colour another
        // search.
        found = registers.emplace(key, index).first;
      }
      frame.visible[y * kScreenWidth + x] = found->second;
    }
  }
  return frame;
}

}  // namespace torlin
