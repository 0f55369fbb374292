// The shipped system font as the build wrote it: it loads, holds every digit,
// and any count fits the 30 x 9 counter area.
#include <gtest/gtest.h>

#include <string>

#include "font/font.h"
#include "screen/screen.h"
#include "support/fake_display.h"

namespace torlin {
namespace {

using testing::FakeDisplay;

class SystemFontTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadFont(TORLIN_BUILT_SYSTEM_FONT, font, heap); }
  Heap heap;  // declared first: the font's block goes back to it
  FontRecord font;
};

TEST_F(SystemFontTest, HoldsTheDigitsWithinNineLines) {
  for (char digit = '0'; digit <= '9'; ++digit) {
    EXPECT_NE(font.offsets[static_cast<std::uint8_t>(digit)], 0) << digit;
  }
  for (std::size_t code = 0; code < font.offsets.size(); ++code) {
    if (font.offsets[code] != 0) {
      const GlyphHeader& glyph = font.headers[code];
      EXPECT_LE(glyph.verticalOffset + glyph.height, 9) << "code " << code;
      EXPECT_GT(std::size_t{glyph.width} * glyph.height, 0u) << "code " << code;
    }
  }
}

TEST_F(SystemFontTest, EveryCountFitsTheCounterArea) {
  for (const std::string count : {"1", "88888", "65535", "10000"}) {
    FakeDisplay display;
    Screen screen(display);
    DrawText(screen, 290, 190, 5, count, font);
    std::size_t ink = 0;
    for (std::size_t offset = 0; offset < kVideoWindowSize; ++offset) {
      if (screen.Window()[offset] != 0) {
        ++ink;
        const std::size_t x = offset % kScreenWidth;
        const std::size_t y = offset / kScreenWidth;
        EXPECT_TRUE(x >= 290 && y >= 190 && y <= 198) << count << " at " << x << ", " << y;
      }
    }
    EXPECT_GT(ink, 0u) << count;
  }
}

}  // namespace
}  // namespace torlin
