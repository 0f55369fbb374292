// The sextant painter read back through the tests' terminal emulator: at
// 160 x 68 cells every pixel of a frame of at most two colours a cell is
// exact, and of any frame each cell reproduces as many pixels as the best
// two colours and pattern could.
#include "terminal/sextant_painter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/frame.h"
#include "common/records.h"
#include "support/mini_terminal.h"

namespace torlin {
namespace {

using testing::MiniTerminal;

struct CharacterCase {
  std::uint8_t mask;
  char32_t character;
};

TEST(SextantCharacterTest, EachPatternHasItsCharacter) {
  // From the Unicode chart: the sextants skip the two half-block patterns.
  const std::array<CharacterCase, 9> cases = {{{0x01, 0x1FB00},
                                               {0x02, 0x1FB01},
                                               {0x14, 0x1FB13},
                                               {0x15, 0x258C},
                                               {0x16, 0x1FB14},
                                               {0x29, 0x1FB27},
                                               {0x2A, 0x2590},
                                               {0x2B, 0x1FB28},
                                               {0x3E, 0x1FB3B}}};
  for (const CharacterCase& c : cases) {
    MiniTerminal terminal(1, 1);
    terminal.Feed(std::string(SextantCharacter(c.mask)));
    EXPECT_EQ(terminal.At(0, 0).character, c.character) << int{c.mask};
  }
  MiniTerminal full(1, 1);
  full.Feed(std::string(SextantCharacter(0x3F)));
  EXPECT_EQ(full.At(0, 0).character, U'\u2588');
}

struct ChoiceCase {
  const char* name;
  std::array<std::uint32_t, kSextantPixels> pixels;
  SextantChoice expected;
};

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kDarkRed = 0xC00000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST(ChooseSextantTest, TwoColoursExactlyAndTheRestToTheNearer) {
  const std::array<ChoiceCase, 6> cases = {{
      {"one colour is a blank", {kRed, kRed, kRed, kRed, kRed, kRed}, {0, 0, kRed}},
      {"two colours, exact", {kRed, kBlue, kBlue, kRed, kBlue, kBlue}, {0x09, kRed, kBlue}},
      {"the left half", {kWhite, kBlue, kWhite, kBlue, kWhite, kBlue}, {0x15, kWhite, kBlue}},
      // Red and blue cover four pixels; dark red goes with red, white with blue.
      {"the pair that covers most",
       {kRed, kBlue, kDarkRed, kBlue, kRed, kWhite},
       {0x15, kRed, kBlue}},
      {"three colours, two each: the first two seen",
       {kRed, kBlue, kWhite, kRed, kBlue, kWhite},
       {0x09, kRed, kBlue}},
      // Blue, left out, is nearer dark red than red.
      {"the most frequent colour with one other",
       {kRed, kBlue, kDarkRed, kDarkRed, kDarkRed, kDarkRed},
       {0x01, kRed, kDarkRed}},
  }};
  for (const ChoiceCase& c : cases) {
    const SextantChoice got = ChooseSextant(c.pixels);
    EXPECT_EQ(got.mask, c.expected.mask) << c.name;
    EXPECT_EQ(got.foreground, c.expected.foreground) << c.name;
    EXPECT_EQ(got.background, c.expected.background) << c.name;
  }
}

std::uint32_t Rgb(const Dac& dac, std::uint8_t index) {
  return (std::uint32_t{WidenComponent(dac[index * 3U])} << 16) |
         (std::uint32_t{WidenComponent(dac[index * 3U + 1])} << 8) |
         WidenComponent(dac[index * 3U + 2]);
}

// Every cell pixel shown against the frame's pixel, the last cell row's
// third line lying below the picture.
int CountExact(const MiniTerminal& terminal, const std::vector<std::uint8_t>& frame,
               const Dac& dac) {
  int exact = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t shown = terminal.SixthColour(x / 2, y / 3, (y % 3) * 2 + x % 2);
      const std::size_t at =
          static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
      exact += shown == Rgb(dac, frame[at]) ? 1 : 0;
    }
  }
  return exact;
}

// Any pattern and any two of a cell's own colours, tried one by one.
int BestPossible(const std::vector<std::uint8_t>& frame, const Dac& dac) {
  int total = 0;
  for (int cy = 0; cy * 3 < kScreenHeight; ++cy) {
    for (int cx = 0; cx < kScreenWidth / 2; ++cx) {
      std::vector<std::uint32_t> pixels;
      for (int dy = 0; dy < 3 && cy * 3 + dy < kScreenHeight; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          pixels.push_back(Rgb(dac, frame[static_cast<std::size_t>(cy * 3 + dy) * kScreenWidth +
                                          static_cast<std::size_t>(cx * 2 + dx)]));
        }
      }
      int best = 0;
      for (const std::uint32_t a : pixels) {
        for (const std::uint32_t b : pixels) {
          int exact = 0;
          for (const std::uint32_t p : pixels) {
            exact += p == a || p == b ? 1 : 0;
          }
          best = std::max(best, exact);
        }
      }
      total += best;
    }
  }
  return total;
}

// Two colours a cell, each cell's own pair, pixels at random between them.
std::vector<std::uint8_t> TwoColoursACell(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> frame(kVisibleSize);
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    for (std::size_t x = 0; x < kScreenWidth; ++x) {
      const std::size_t cell = (y / 3) * 160 + x / 2;
      const auto first = static_cast<std::uint8_t>(cell % 31);
      const auto second = static_cast<std::uint8_t>(32 + cell % 57);
      frame[y * kScreenWidth + x] = (random() & 1U) != 0 ? first : second;
    }
  }
  return frame;
}

TEST(SextantPainterTest, TheWholePictureExactAt160By68) {
  SextantPainter painter;
  painter.Resize({160, 68});
  EXPECT_EQ(painter.Columns(), 160);
  EXPECT_EQ(painter.CellRows(), 67);
  const Dac dac = DefaultVgaPalette();
  std::vector<std::uint8_t> frame = TwoColoursACell(1);
  MiniTerminal terminal(160, 68);
  terminal.Feed(painter.Paint(frame, dac));
  EXPECT_EQ(CountExact(terminal, frame, dac), kScreenWidth * kScreenHeight);
  EXPECT_EQ(painter.Paint(frame, dac), "") << "an unchanged frame sends nothing";

  // A box painted over whole cells, as the capture paints a glyph's: only
  // its cells are sent.
  for (std::size_t y = 39; y < 51; ++y) {
    for (std::size_t x = 100; x < 108; ++x) {
      frame[y * kScreenWidth + x] = 4;
    }
  }
  const std::string difference = painter.Paint(frame, dac);
  terminal.Feed(difference);
  EXPECT_EQ(CountExact(terminal, frame, dac), kScreenWidth * kScreenHeight);
  EXPECT_LT(difference.size(), 600U);
}

TEST(SextantPainterTest, AnyFrameAsExactAsTwoColoursACellAllow) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> frame(kVisibleSize);
  for (std::uint8_t& pixel : frame) {
    pixel = static_cast<std::uint8_t>(random() % 5);  // up to five colours a cell
  }
  const Dac dac = DefaultVgaPalette();
  SextantPainter painter;
  painter.Resize({200, 70});
  MiniTerminal terminal(200, 70);
  terminal.Feed(painter.Paint(frame, dac));
  EXPECT_EQ(CountExact(terminal, frame, dac), BestPossible(frame, dac));
}

struct LayoutCase {
  const char* name;
  TerminalSize size;
  std::uint16_t columns;
  std::uint16_t cellRows;
};

TEST(SextantPainterTest, FitsWithTheStatusLineAndKeepsProportions) {
  const std::array<LayoutCase, 5> cases = {{{"whole", {160, 68}, 160, 67},
                                            {"larger", {300, 90}, 160, 67},
                                            {"classic", {80, 24}, 55, 23},
                                            {"short", {200, 40}, 94, 39},
                                            {"tiny", {1, 1}, 1, 1}}};
  const Dac dac = DefaultVgaPalette();
  const std::vector<std::uint8_t> frame = TwoColoursACell(3);
  for (const LayoutCase& c : cases) {
    SextantPainter painter;
    painter.Resize(c.size);
    EXPECT_EQ(painter.Columns(), c.columns) << c.name;
    EXPECT_EQ(painter.CellRows(), c.cellRows) << c.name;
    MiniTerminal terminal(c.size.columns, c.size.rows);
    terminal.Feed(painter.Paint(frame, dac));  // nothing outside the terminal
  }
}

}  // namespace
}  // namespace torlin
