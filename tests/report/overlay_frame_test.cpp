// The overlay brought onto the 256-colour screen: read back through the
// frame's own DAC it is the overlay, and the picture keeps its registers.
#include "report/overlay_frame.h"

#include <gtest/gtest.h>

#include "capture/glyph_extraction.h"
#include "capture/xqv_file.h"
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

  // Three glyphs in one row, and a strip of every colour from 16 on when full.
  explicit Captured(bool everyColourUsed) {
    sheet.Row(2, 4, kMarker);
    sheet.Draw(3, 2, {"111..222..333", "1.1..2.4..3.3", "115..222..353"});
    if (everyColourUsed) {
      // Forty pixels to a row from row 24 on, so colour 255 lands at column 15 of row 30.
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

TEST(OverlayFrame, ShowsTheOverlayInTheScreensOwnColours) {
  const Captured captured(false);
  const Palette palette = GreyPalette();
  const OverlayInput input{captured.extractor->Result(), palette, kMarker, captured.codes, 1};
  const ScreenFrame frame = DrawOverlayFrame(input);
  const OverlayImage image = DrawOverlay(input);
  ASSERT_EQ(frame.visible.size(), kVisibleSize);
  std::size_t outlined = 0;
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    for (std::size_t x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t index = frame.visible[y * kScreenWidth + x];
      // The image has a width of its own, so its rows are not stepped with the screen's.
      const std::size_t at = (y * image.width + x) * 3;
      for (std::size_t c = 0; c < 3; ++c) {
        // A DAC component has 64 steps, about four apart once widened to 8 bits, so rounding can
        // be off by up to 2.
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
  // Column 5, row 4 is the third character of "115", drawn from column 3, row 2.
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

}  // namespace
}  // namespace torlin
