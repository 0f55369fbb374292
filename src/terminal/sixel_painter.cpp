// Six pixel rows a band, one pass a colour, runs of a sixel counted.
#include "terminal/sixel_painter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/break_flag.h"
#include "platform/terminal_sequences.h"
#include "terminal/painters.h"

namespace torlin {
namespace {

// Writes a patch as one sixel string: its size, the colours it uses, then its pixels in bands six
// rows high. NumberColours first renumbers the patch's colours from 0, and those numbers serve
// both as the registers defined and as the values compared in each band. Every colour present in a
// band gets its own pass over the same rows, so the passes together fill the band.
constexpr std::uint32_t kBandHeight = 6;
constexpr std::uint32_t kPercent = 100;
constexpr std::uint32_t kFullComponent = 255;
// A run shorter than this is cheaper written out than counted.
constexpr std::uint32_t kShortestRepeat = 4;

// Sixel colours run from 0 to 100. Adding half the divisor rounds to the nearest: 128 gives 12927
// / 255 = 50, and 255 gives exactly 100.
std::uint32_t Percent(std::uint32_t component) {
  return (component * kPercent + kFullComponent / 2) / kFullComponent;
}

// A counted run takes the repeat sign, the digits and the sixel, so three bytes replace four at a
// count of 4, while a run of 3 would gain nothing.
void AppendRun(std::string& out, char sixel, std::uint32_t count) {
  if (count >= kShortestRepeat) {
    out += sequences::kSixelRepeat;
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(count, sixel);
  }
}

}  // namespace

bool SixelPainter::Encode(std::string& out, const Patch& patch, const PaletteColours& colours) {
  out += sequences::kSixelStart;
  out += sequences::kSixelRaster;
  // A pixel aspect of 1 to 1, ahead of the width and height.
  out += "1;1;";
  out += std::to_string(patch.width);
  out += sequences::kParameterSeparator;
  out += std::to_string(patch.height);
  // Registers numbered as the patch uses its colours: a VT340 has 16, and
  // a patch seldom needs more.
  const NumberedColours numbered = NumberColours(patch, colours);
  const std::vector<std::uint32_t>& defined = numbered.colours;
  const std::vector<std::uint8_t>& registers = numbered.pixels;
  for (std::size_t i = 0; i < defined.size(); ++i) {
    out += sequences::kSixelColour;
    out += std::to_string(i);
    out += sequences::kSixelRgb;
    out += std::to_string(Percent((defined[i] >> 16) & 0xFF));
    out += sequences::kParameterSeparator;
    out += std::to_string(Percent((defined[i] >> 8) & 0xFF));
    out += sequences::kParameterSeparator;
    out += std::to_string(Percent(defined[i] & 0xFF));
  }
  // Per band, each colour's bits column by column; a colour's pass ends at
  // its last set bit, the background left as it was past that.
  std::vector<std::uint8_t> bits(patch.width);
  for (std::uint32_t band = 0; band * kBandHeight < patch.height; ++band) {
    // Checked once a band, so a break waits for one band's work at most.
    if (BreakRequested()) {
      return false;
    }
    if (band > 0) {
      out += sequences::kSixelNextBand;
    }
    const std::uint32_t first = band * kBandHeight;
    // The last band may be shorter: at height 200, band 33 starts at row 198 and has 2 lines, its
    // upper bits left clear.
    const std::uint32_t lines = std::min(kBandHeight, patch.height - first);
    std::array<bool, kDacRegisters> inBand{};
    for (std::uint32_t j = 0; j < lines; ++j) {
      const std::uint8_t* row = registers.data() + std::size_t{first + j} * patch.width;
      for (std::uint32_t i = 0; i < patch.width; ++i) {
        inBand[row[i]] = true;
      }
    }
    bool firstPass = true;
    for (std::size_t colour = 0; colour < defined.size(); ++colour) {
      if (!inBand[colour]) {
        continue;
      }
      std::fill(bits.begin(), bits.end(), 0);
      for (std::uint32_t j = 0; j < lines; ++j) {
        const std::uint8_t* row = registers.data() + std::size_t{first + j} * patch.width;
        for (std::uint32_t i = 0; i < patch.width; ++i) {
          if (row[i] == colour) {
            // The lowest bit is the top row: a colour in the first and third rows of a column
            // gives 1 + 4 = 5.
            bits[i] = static_cast<std::uint8_t>(bits[i] | (1U << j));
          }
        }
      }
      // Goes back to the left edge of the same band; without it this pass would start where the
      // last one ended.
      if (!firstPass) {
        out += sequences::kSixelReturn;
      }
      firstPass = false;
      out += sequences::kSixelColour;
      out += std::to_string(colour);
      std::uint32_t end = patch.width;
      // Stops above 0, because inBand promises at least one set bit.
      while (end > 0 && bits[end - 1] == 0) {
        --end;
      }
      // Empty columns before the end are written too, as they move the position on to the next set
      // one.
      for (std::uint32_t i = 0; i < end;) {
        std::uint32_t run = 1;
        while (i + run < end && bits[i + run] == bits[i]) {
          ++run;
        }
        AppendRun(out, static_cast<char>(sequences::kSixelFirst + bits[i]), run);
        i += run;
      }
    }
  }
  out += sequences::kStringTerminator;
  return true;
}

std::unique_ptr<TerminalPainter> MakeSixelPainter(CellPixels cell) {
  return std::make_unique<SixelPainter>(cell);
}

}  // namespace torlin
