// The sixel and kitty painters read back through the tests' terminal
// emulator, pixel for pixel: the frame at the 1.2 pixel aspect of the VGA
// screen, at the largest whole scale the text area holds, and after each
// change only the cells it touched.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/frame.h"
#include "common/records.h"
#include "common/stop.h"
#include "platform/break_flag.h"
#include "support/mini_terminal.h"
#include "terminal/kitty_painter.h"
#include "terminal/sixel_painter.h"

namespace torlin {
namespace {

using testing::MiniTerminal;

constexpr CellPixels kCell{10, 20};

struct PainterKind {
  const char* name;
  std::function<std::unique_ptr<PixelPainter>(CellPixels)> make;
  bool percent;  // sixel colours are percentages
};

const std::array<PainterKind, 2> kKinds = {{
    {"sixel", [](CellPixels cell) { return std::make_unique<SixelPainter>(cell); }, true},
    {"kitty", [](CellPixels cell) { return std::make_unique<KittyPainter>(cell); }, false},
}};

// What the emulator holds for a DAC register: its 24-bit colour, or for
// sixel that colour in percent, rounded.
std::uint32_t Expected(const Dac& dac, std::uint8_t index, bool percent) {
  std::uint32_t colour = 0;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t full = WidenComponent(dac[index * 3U + static_cast<unsigned>(c)]);
    colour = (colour << 8) | (percent ? (full * 100 + 127) / 255 : full);
  }
  return colour;
}

std::vector<std::uint8_t> Noise(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> frame(kVisibleSize);
  for (std::uint8_t& pixel : frame) {
    pixel = static_cast<std::uint8_t>(random() % 40);
  }
  return frame;
}

// Every image pixel against the frame pixel it stands for (image pixel
// (i, j) shows frame pixel (i * 320 / width, j * 200 / height)); nothing
// painted right of or below the image.
int WrongPixels(const MiniTerminal& terminal, const PixelPainter& painter,
                const std::vector<std::uint8_t>& frame, const Dac& dac, bool percent, int columns,
                int rows) {
  int wrong = 0;
  const auto width = static_cast<int>(painter.ImageWidth());
  const auto height = static_cast<int>(painter.ImageHeight());
  for (int y = 0; y < (rows - 1) * kCell.height; ++y) {
    for (int x = 0; x < columns * kCell.width; ++x) {
      const std::uint32_t shown = terminal.Pixel(x, y);
      if (x >= width || y >= height) {
        wrong += shown == MiniTerminal::kNeverPainted ? 0 : 1;
        continue;
      }
      const std::size_t at = static_cast<std::size_t>(y * kScreenHeight / height) * kScreenWidth +
                             static_cast<std::size_t>(x * kScreenWidth / width);
      wrong += shown == Expected(dac, frame[at], percent) ? 0 : 1;
    }
  }
  return wrong;
}

struct LayoutCase {
  const char* name;
  TerminalSize size;
  std::uint32_t width;
  std::uint32_t height;
};

TEST(PixelPainterTest, LargestWholeScaleOrShrunkToFitAndReadBackExactly) {
  const std::array<LayoutCase, 5> cases = {{
      {"80 x 24, cells of 10 x 20 by the fallback", {80, 24, 0, 0}, 320, 240},
      {"80 x 24, the terminal's own pixels", {80, 24, 800, 480}, 320, 240},
      {"200 x 60: four times", {200, 60, 2000, 1200}, 1280, 960},
      {"small cells: three times", {150, 50, 1050, 850}, 960, 720},
      {"smaller than 320 x 240: shrunk", {40, 12, 400, 240}, 293, 220},
  }};
  const Dac dac = DefaultVgaPalette();
  const std::vector<std::uint8_t> frame = Noise(5);
  for (const PainterKind& kind : kKinds) {
    for (const LayoutCase& c : cases) {
      const std::unique_ptr<PixelPainter> painter = kind.make(kCell);
      painter->Resize(c.size);
      EXPECT_EQ(painter->ImageWidth(), c.width) << kind.name << ": " << c.name;
      EXPECT_EQ(painter->ImageHeight(), c.height) << kind.name << ": " << c.name;
      const CellPixels cell = painter->Cell();
      MiniTerminal terminal(c.size.columns, c.size.rows, cell.width, cell.height);
      terminal.Feed(painter->Paint(frame, dac));
      if (cell.width == kCell.width && cell.height == kCell.height) {
        EXPECT_EQ(
            WrongPixels(terminal, *painter, frame, dac, kind.percent, c.size.columns, c.size.rows),
            0)
            << kind.name << ": " << c.name;
      }
    }
  }
}

TEST(PixelPainterTest, OnlyTheChangedCellsAreSentAndTheResultIsExact) {
  const Dac dac = DefaultVgaPalette();
  for (const PainterKind& kind : kKinds) {
    const std::unique_ptr<PixelPainter> painter = kind.make(kCell);
    painter->Resize({80, 24});
    std::vector<std::uint8_t> frame = Noise(9);
    MiniTerminal terminal(80, 24);
    const std::string whole = painter->Paint(frame, dac);
    terminal.Feed(whole);
    EXPECT_EQ(painter->Paint(frame, dac), "") << kind.name << ": an unchanged frame sends nothing";

    // A glyph box, as the capture paints it, inside one cell of the image.
    for (std::size_t y = 40; y < 45; ++y) {
      for (std::size_t x = 101; x < 106; ++x) {
        frame[y * kScreenWidth + x] = 4;
      }
    }
    const std::string patch = painter->Paint(frame, dac);
    const int before = terminal.Images();
    terminal.Feed(patch);
    EXPECT_EQ(terminal.Images(), before + 1) << kind.name;
    EXPECT_EQ(WrongPixels(terminal, *painter, frame, dac, kind.percent, 80, 24), 0) << kind.name;
    EXPECT_LT(patch.size() * 20, whole.size()) << kind.name << ": a patch, not the frame";

    // A palette change repaints whatever uses the register.
    Dac changed = dac;
    changed[4 * 3] = 10;
    terminal.Feed(painter->Paint(frame, changed));
    EXPECT_EQ(WrongPixels(terminal, *painter, frame, changed, kind.percent, 80, 24), 0)
        << kind.name;
  }
}

// A terminal may say anything of its size: 65535 x 65535 pixels asked for a
// 65,280 x 48,960 image (2.4 to 6.2 GB) that took a minute to encode. The
// image is at most eight times the screen, whatever the terminal says.
TEST(PixelPainterTest, AHugeTerminalGetsNoMoreThanEightTimesTheScreen) {
  const std::array<LayoutCase, 3> cases = {{
      {"65535 x 65535 pixels in 80 x 24 cells", {80, 24, 65535, 65535}, 2560, 1920},
      {"65535 x 65535 pixels in one cell", {1, 2, 65535, 65535}, 2560, 1920},
      {"cells of 65535 x 65535 pixels by the fallback", {80, 24, 0, 0}, 2560, 1920},
  }};
  const Dac dac = DefaultVgaPalette();
  // Glyph-like: a few colours in runs, as a capture frame is.
  std::vector<std::uint8_t> frame(kVisibleSize, 0);
  for (std::size_t at = 0; at < frame.size(); ++at) {
    frame[at] = static_cast<std::uint8_t>(at / 7 % 3 == 0 ? 1 + at / 640 % 4 : 0);
  }
  for (const PainterKind& kind : kKinds) {
    for (const LayoutCase& c : cases) {
      const std::unique_ptr<PixelPainter> painter =
          kind.make(c.size.pixelWidth == 0 ? CellPixels{65535, 65535} : kCell);
      painter->Resize(c.size);
      EXPECT_EQ(painter->ImageWidth(), c.width) << kind.name << ": " << c.name;
      EXPECT_EQ(painter->ImageHeight(), c.height) << kind.name << ": " << c.name;
    }
    // The whole image in its own emulator, one cell as large as the image.
    const std::unique_ptr<PixelPainter> painter = kind.make(kCell);
    painter->Resize({1, 2, 2560, 3840});
    ASSERT_EQ(painter->ImageWidth(), 2560U) << kind.name;
    MiniTerminal terminal(1, 2, 2560, 1920);
    terminal.Feed(painter->Paint(frame, dac));
    EXPECT_EQ(terminal.Images(), 1) << kind.name;
    EXPECT_EQ(terminal.Pixel(2559, 1919), Expected(dac, frame.back(), kind.percent)) << kind.name;
  }
}

// A break while a frame is encoded ends the encoding with the break stop;
// the frame after it is sent whole.
TEST(PixelPainterTest, ABreakEndsTheEncoding) {
  const Dac dac = DefaultVgaPalette();
  const std::vector<std::uint8_t> frame = Noise(4);
  for (const PainterKind& kind : kKinds) {
    const std::unique_ptr<PixelPainter> painter = kind.make(kCell);
    painter->Resize({80, 24, 65535, 65535});
    SetBreakRequested(true);
    bool broken = false;
    try {
      painter->Paint(frame, dac);
    } catch (const Stop& stop) {
      broken = stop.Kind() == StopKind::kBreak;
    }
    SetBreakRequested(false);
    EXPECT_TRUE(broken) << kind.name;
    // Nothing of the frame reached the terminal: the next is the whole frame.
    painter->Resize({80, 24});
    MiniTerminal terminal(80, 24);
    terminal.Feed(painter->Paint(frame, dac));
    EXPECT_EQ(WrongPixels(terminal, *painter, frame, dac, kind.percent, 80, 24), 0) << kind.name;
  }
  // Raised while the sixel bands of the largest image are encoded, it ends
  // them there rather than at the end.
  SixelPainter painter(kCell);
  painter.Resize({80, 24, 65535, 65535});
  const auto started = std::chrono::steady_clock::now();
  painter.Paint(frame, dac);
  const auto whole = std::chrono::steady_clock::now() - started;
  painter.Resize({80, 24, 65535, 65535});
  std::thread raise([whole] {
    std::this_thread::sleep_for(whole / 10);
    SetBreakRequested(true);
  });
  bool broken = false;
  try {
    painter.Paint(frame, dac);
  } catch (const Stop& stop) {
    broken = stop.Kind() == StopKind::kBreak;
  }
  raise.join();
  SetBreakRequested(false);
  EXPECT_TRUE(broken) << "the encoding of " << whole.count() << " ns ran to its end";
}

TEST(KittyPainterTest, PatchesPiledUpAreLetGoAndTheFrameSentWhole) {
  const Dac dac = DefaultVgaPalette();
  KittyPainter painter(kCell);
  painter.Resize({80, 24});
  std::vector<std::uint8_t> frame(kVisibleSize, 1);
  MiniTerminal terminal(80, 24);
  terminal.Feed(painter.Paint(frame, dac));
  std::string last;
  for (int k = 0; k < 64; ++k) {
    frame[static_cast<std::size_t>(k) * 1000] = 2;
    last = painter.Paint(frame, dac);
    terminal.Feed(last);
  }
  EXPECT_EQ(last.find("a=d"), std::string::npos) << "the 64th patch is still a patch";
  frame[5] = 3;
  last = painter.Paint(frame, dac);
  EXPECT_TRUE(last.starts_with("\x1b_Ga=d,d=A,q=2\x1b\\")) << last.substr(0, 30);
  terminal.Feed(last);
  EXPECT_EQ(WrongPixels(terminal, painter, frame, dac, false, 80, 24), 0);
}

}  // namespace
}  // namespace torlin
