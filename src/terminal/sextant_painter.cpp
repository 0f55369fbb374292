// Two colours and a pattern a cell, chosen for the most exact pixels.
#include "terminal/sextant_painter.h"

#include <algorithm>
#include <memory>

#include "terminal/painters.h"

namespace torlin {
namespace {

// Draws the screen as text, each character cell standing for two by three picture pixels. LayOut
// fixes the picture's size in pixels, and CellsOfRow uses that size to map each cell pixel back to
// a screen pixel, so the two must agree on the same layout. The six colours of a cell go through
// ChooseSextant, which reduces them to two colours and a six-bit mask. The mask itself is stored
// as the cell's symbol, and Symbol turns it into UTF-8 from a table built at compile time.
constexpr std::uint8_t kFullMask = 0x3F;
// The two patterns that Unicode leaves to the half blocks, not to sextants.
constexpr std::uint8_t kLeftHalfMask = 0x15;
constexpr std::uint8_t kRightHalfMask = 0x2A;
constexpr char32_t kFirstSextant = 0x1FB00;
constexpr char32_t kLeftHalfBlock = 0x258C;
constexpr char32_t kRightHalfBlock = 0x2590;
constexpr char32_t kFullBlock = 0x2588;

struct Utf8 {
  std::array<char, 4> bytes{};
  std::uint8_t length = 0;
};

// Has only the three-byte and four-byte forms, so c must be at least 0x800. U+2588 becomes E2 96
// 88, and U+1FB00 becomes F0 9F AC 80.
constexpr Utf8 EncodeUtf8(char32_t c) {
  Utf8 out;
  if (c < 0x10000) {
    out.bytes = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F)), 0};
    out.length = 3;
  } else {
    out.bytes = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                 static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    out.length = 4;
  }
  return out;
}

// Takes masks 1 to 63; 0 has no character here. Mask 22 lies past the left half block, so it gives
// 0x1FB00 + 22 - 1 - 1 = U+1FB14, and mask 62, past both, gives U+1FB3B.
constexpr char32_t CodePointOf(std::uint8_t mask) {
  if (mask == kLeftHalfMask) {
    return kLeftHalfBlock;
  }
  if (mask == kRightHalfMask) {
    return kRightHalfBlock;
  }
  if (mask == kFullMask) {
    return kFullBlock;
  }
  // The sextants run through the masks in order, the two half blocks left out.
  const unsigned skipped = (mask > kLeftHalfMask ? 1U : 0U) + (mask > kRightHalfMask ? 1U : 0U);
  return kFirstSextant + mask - 1 - skipped;
}

// Indexed by mask. Entry 0 keeps length 0, so an empty mask yields an empty string.
constexpr std::array<Utf8, kFullMask + 1> kCharacters = [] {
  std::array<Utf8, kFullMask + 1> characters{};
  for (std::uint8_t mask = 1; mask <= kFullMask; ++mask) {
    characters[mask] = EncodeUtf8(CodePointOf(mask));
  }
  return characters;
}();

// The squared distance in red, green and blue; without a root it still orders colours the same
// way. The largest total, 3 * 255 * 255 = 195075, fits easily.
unsigned Distance(std::uint32_t a, std::uint32_t b) {
  unsigned total = 0;
  for (const unsigned shift : {16U, 8U, 0U}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    total += static_cast<unsigned>(d * d);
  }
  return total;
}

}  // namespace

// The view points into the static table, so it stays valid after the call. Masking the index keeps
// it inside the 64 entries.
std::string_view SextantCharacter(std::uint8_t mask) {
  const Utf8& c = kCharacters[mask & kFullMask];
  return {c.bytes.data(), c.length};
}

// For the pixels A A B C A B the counts are 3, 2 and 1, so A and B win with five exact pixels. If
// C is nearer to B, only pixels 0, 1 and 4 take the foreground, and the mask is 1 + 2 + 16 = 19.
SextantChoice ChooseSextant(const std::array<std::uint32_t, kSextantPixels>& pixels) {
  // The distinct colours in the order they first appear, and how often each does.
  std::array<std::uint32_t, kSextantPixels> distinct{};
  std::array<unsigned, kSextantPixels> counts{};
  std::size_t kinds = 0;
  for (const std::uint32_t pixel : pixels) {
    std::size_t k = 0;
    while (k < kinds && distinct[k] != pixel) {
      ++k;
    }
    if (k == kinds) {
      distinct[kinds++] = pixel;
    }
    ++counts[k];
  }
  // A cell of one colour is all background with mask 0. Returning here also matters for the search
  // below, which starts from the pair 0 and 1 and so needs two colours.
  if (kinds == 1) {
    return SextantChoice{0, 0, distinct[0]};
  }
  // The pair that covers the most pixels; on a tie the colours seen first.
  std::size_t first = 0;
  std::size_t second = 1;
  for (std::size_t a = 0; a < kinds; ++a) {
    for (std::size_t b = a + 1; b < kinds; ++b) {
      if (counts[a] + counts[b] > counts[first] + counts[second]) {
        first = a;
        second = b;
      }
    }
  }
  SextantChoice choice{0, distinct[first], distinct[second]};
  for (std::size_t i = 0; i < kSextantPixels; ++i) {
    const std::uint32_t pixel = pixels[i];
    // A pixel equally far from both colours goes to the background, as the comparison is strict.
    const bool isForeground =
        pixel == choice.foreground ||
        (pixel != choice.background &&
         Distance(pixel, choice.foreground) < Distance(pixel, choice.background));
    if (isForeground) {
      choice.mask = static_cast<std::uint8_t>(choice.mask | (1U << i));
    }
  }
  if (choice.mask == kFullMask) {
    return SextantChoice{0, 0, choice.foreground};
  }
  if (choice.mask == 0) {
    return SextantChoice{0, 0, choice.background};
  }
  return choice;
}

// At 80 x 24 the width allows 160 x 100 pixels, but 23 rows hold only 69 lines, so the picture
// becomes 110 x 69 and takes 55 x 23 cells.
CellPainter::CellLayout SextantPainter::LayOut(TerminalSize size) {
  const std::uint32_t columns = std::max<std::uint32_t>(size.columns, 1);
  const std::uint32_t rows = size.rows > 1 ? size.rows - 1U : 1U;
  // The largest picture of the screen's proportions that the cells hold.
  std::uint32_t width = std::min<std::uint32_t>(kScreenWidth, columns * kSextantWidth);
  std::uint32_t height = width * kScreenHeight / kScreenWidth;
  if (height > rows * kSextantHeight) {
    height = rows * kSextantHeight;
    width = height * kScreenWidth / kScreenHeight;
  }
  pixelColumns_ = static_cast<std::uint16_t>(std::max<std::uint32_t>(width, 1));
  pixelLines_ = static_cast<std::uint16_t>(std::max<std::uint32_t>(height, 1));
  // Rounded up, so that a partly filled cell still counts: 200 lines need 67 rows.
  return CellLayout{
      static_cast<std::uint16_t>((pixelColumns_ + kSextantWidth - 1) / kSextantWidth),
      static_cast<std::uint16_t>((pixelLines_ + kSextantHeight - 1) / kSextantHeight)};
}

void SextantPainter::CellsOfRow(std::uint16_t cy, std::span<const std::uint8_t> visible,
                                const PaletteColours& colours, std::span<Cell> row) const {
  // A cell pixel past the picture's edge (the last cell row holds two of
  // the 200 lines) repeats its neighbour inside, which costs no exactness.
  std::array<std::size_t, kSextantHeight> lines{};
  for (std::size_t dy = 0; dy < kSextantHeight; ++dy) {
    const std::size_t y =
        std::min<std::size_t>(std::size_t{cy} * kSextantHeight + dy, pixelLines_ - 1U);
    lines[dy] = y * kScreenHeight / pixelLines_;
  }
  std::array<std::uint32_t, kSextantPixels> pixels{};
  for (std::size_t cx = 0; cx < row.size(); ++cx) {
    for (std::size_t dx = 0; dx < kSextantWidth; ++dx) {
      const std::size_t column = std::min<std::size_t>(cx * kSextantWidth + dx, pixelColumns_ - 1U);
      const std::size_t x = column * kScreenWidth / pixelColumns_;
      for (std::size_t dy = 0; dy < kSextantHeight; ++dy) {
        // This order, left to right and then down, is the bit order of the mask.
        pixels[dy * kSextantWidth + dx] = colours[visible[lines[dy] * kScreenWidth + x]];
      }
    }
    const SextantChoice choice = ChooseSextant(pixels);
    row[cx] = Cell{choice.mask, choice.foreground, choice.background};
  }
}

std::string_view SextantPainter::Symbol(std::uint8_t symbol) const {
  return SextantCharacter(symbol);
}

std::unique_ptr<TerminalPainter> MakeSextantPainter(CellPixels /*cell*/) {
  return std::make_unique<SextantPainter>();
}

}  // namespace torlin
