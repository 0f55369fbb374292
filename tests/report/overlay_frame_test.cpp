// The overlay brought onto the 256-colour screen: read back through the
// frame's own DAC it is the overlay, and the picture keeps its registers.
#include "report/overlay_frame.h"

#include <gtest/gtest.h>

#include "capture/glyph_extraction.h"
#include "capture/xqv_file.h"
#include "image/overlay_font.h"
#include "platform/heap.h"
#include "support/sheet.h"

namespace torlin {
namespace {

using testing::Sheet;

// Captures a small drawn sheet with the real extractor, then compares the overlay in two forms
// made from one input: the 256-colour frame with its DAC, and the RGB image. The captured fixture
// draws the sheet and sets the codes before it creates the extractor, then finds rows, starts the
// output and scans each row. One test leaves colours unused by the picture, the other uses all
// 256.
constexpr std::uint8_t kMarker = 15;

struct Captured {
  Sheet sheet{40, 40};
  CodeList codes;
  Heap heap;
  XqvOutput output{heap.Reserve(kOutputBufferSize, {})};
  // Optional because it can only be built once the sheet is drawn. Being last, it is destroyed
  // before the heap and output it works with.
  std::optional<GlyphExtractor> extractor;

  // Three glyphs in one row, and a strip of every colour from 16 on when full;
  // or the row again one line below it, as xqvtool's sheets stand.
  explicit Captured(bool everyColourUsed, bool secondRow = false) {
    sheet.Row(2, 4, kMarker);
    sheet.Draw(3, 2, {"111..222..333", "1.1..2.4..3.3", "115..222..353"});
    if (secondRow) {
      sheet.Row(7, 4, kMarker);
      sheet.Draw(3, 7, {"111..222..333", "1.1..2.4..3.3", "115..222..353"});
    }
    if (everyColourUsed) {
      for (std::uint16_t i = 0; i < 256; ++i) {
        sheet.Set(static_cast<std::uint16_t>(i % 40), static_cast<std::uint16_t>(24 + i / 40),
                  static_cast<std::uint8_t>(i));
      }
    }
    codes.codes = {65, 66, 67};
    codes.count = 3;
    extractor.emplace(sheet.Record(), kMarker, codes, output, nullptr);
    extractor->FindRows();
    output.StartOutput(Palette{});
    for (const std::uint16_t top : extractor->RowList()) {
      extractor->ScanRow(top);
    }
  }
};

Palette GreyPalette() {
  Palette palette{};
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    const auto level = static_cast<std::uint8_t>(i % 64);
    palette[i * 3] = level;
    palette[i * 3 + 1] = level;
    // Components stay within the DAC's 0 to 63. Blue tells apart entries whose grey repeats: entry
    // 1 is (1, 1, 0) and entry 65 is (1, 1, 16).
    palette[i * 3 + 2] = static_cast<std::uint8_t>(i / 4);
  }
  return palette;
}

// The frame, and the overlay it comes from: at scale 1, of the picture's size.
struct Drawn {
  ScreenFrame frame;
  OverlayImage image;
};

Drawn DrawBoth(const Captured& captured, const Palette& palette) {
  OverlayInput input{captured.extractor->Result(), palette, kMarker, captured.codes, 1};
  const ScreenFrame frame = DrawOverlayFrame(input);
  input.keepSize = true;
  return {frame, DrawOverlay(input)};
}

TEST(OverlayFrame, ShowsTheOverlayInTheScreensOwnColours) {
  const Captured captured(false);
  const Drawn drawn = DrawBoth(captured, GreyPalette());
  const ScreenFrame& frame = drawn.frame;
  const OverlayImage& image = drawn.image;
  ASSERT_EQ(frame.visible.size(), kVisibleSize);
  std::size_t outlined = 0;
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    for (std::size_t x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t index = frame.visible[y * kScreenWidth + x];
      const std::size_t at = (y * image.width + x) * 3;
      for (std::size_t c = 0; c < 3; ++c) {
        ASSERT_NEAR(WidenComponent(frame.dac[index * 3 + c]), image.rgb[at + c], 2)
            << x << "," << y;
      }
      const std::uint8_t picture = captured.extractor->Result().GetPixel(
          static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
      outlined += index != picture ? 1 : 0;
    }
  }
  EXPECT_GT(outlined, 0U) << "outlines, shading or codes drawn";
  // Inside the first box the picture stands as it is, register for register.
  EXPECT_EQ(frame.visible[2 * kScreenWidth + 3], 1);
  EXPECT_EQ(frame.visible[4 * kScreenWidth + 5], 5);
}

TEST(OverlayFrame, APictureOfAll256ColoursKeepsThemAndTakesTheNearest) {
  const Captured captured(true);
  const Palette palette = GreyPalette();
  const OverlayInput input{captured.extractor->Result(), palette, kMarker, captured.codes, 1};
  const ScreenFrame frame = DrawOverlayFrame(input);
  EXPECT_TRUE(std::equal(palette.begin(), palette.end(), frame.dac.begin()))
      << "no register the picture uses is changed";
  for (std::uint16_t i = 0; i < 256; ++i) {
    const std::size_t x = i % 40;
    const std::size_t y = 24 + i / 40;
    EXPECT_EQ(frame.visible[y * kScreenWidth + x], i)
        << "below the codes and outside every band, as drawn";
  }
}

// The screen has no room to open between rows one line apart: the upper
// row's codes stand over its own glyphs, where they read, and not under the
// lower row's boxes, where they would be hidden.
TEST(OverlayFrame, CodesOfRowsOneLineApartStandOverTheirOwnGlyphs) {
  const Captured captured(false, true);
  const Drawn drawn = DrawBoth(captured, GreyPalette());
  const ScreenFrame& frame = drawn.frame;
  const OverlayImage& image = drawn.image;
  const auto shown = [&](std::size_t x, std::size_t y) {
    const std::uint8_t index = frame.visible[y * kScreenWidth + x];
    return Rgb{WidenComponent(frame.dac[index * 3U]), WidenComponent(frame.dac[index * 3U + 1]),
               WidenComponent(frame.dac[index * 3U + 2])};
  };
  // 'A' at the first box's top left, font pixel for font pixel.
  std::size_t ink = 0;
  for (int gy = 0; gy < kOverlayGlyphHeight; ++gy) {
    for (int gx = 0; gx < kOverlayGlyphWidth; ++gx) {
      if (OverlayGlyphInk('A', gx, gy)) {
        ++ink;
        EXPECT_EQ(shown(3U + static_cast<std::size_t>(gx), 2U + static_cast<std::size_t>(gy)),
                  image.boxColour)
            << gx << "," << gy;
      }
    }
  }
  EXPECT_GT(ink, 0U);
  // Below the codes the lower row's boxes show the picture, register for
  // register (a code six lines high reaches one line past these three-line glyphs).
  EXPECT_EQ(frame.visible[8 * kScreenWidth + 3], 1);
  EXPECT_EQ(frame.visible[9 * kScreenWidth + 5], 5);
}

}  // namespace
}  // namespace torlin
