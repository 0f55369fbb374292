// The capture feedback on a real screen over a patterned picture: the painted
// box, the counter area and its restore, the progress dots under the address
// rule, and the same frame read back from a screenshot.
#include "capture/capture_feedback.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/records.h"
#include "font/font.h"
#include "platform/heap.h"
#include "screen/screen.h"
#include "screen/screenshot.h"
#include "support/fake_display.h"
#include "support/png_reader.h"
#include "support/temp_directory.h"
#include "support/xqs_builder.h"

namespace torlin {
namespace {

using testing::DecodedPng;
using testing::DecodePng;
using testing::FakeDisplay;
using testing::TempDirectory;
using testing::XqsBuilder;

// PicturePixel yields 1 to 40, so a 250 in the window can only have been painted by the feedback.
constexpr std::uint8_t kMarker = 250;

// Every picture pixel is ink and differs from its neighbours and the marker.
std::uint8_t PicturePixel(std::size_t x, std::size_t y) {
  // One step right adds 3 and one step down adds 5 before the remainder, so a pixel restored from
  // the wrong place shows up. At 290, 190 the sum is 1820, the remainder 20 and the pixel 21.
  return static_cast<std::uint8_t>(1 + (x * 3 + y * 5) % 40);
}

// The digit 1 stands two lines down, with holes so the picture shows through.
const std::vector<std::string> kOne = {".#", "##", ".#", ".#", "##"};
constexpr std::uint16_t kOneOffset = 2;

// Each test starts from a screen showing the picture, with the counter area already saved, and
// drives the feedback through Capture or AfterGlyph. The Expect helpers only edit expected_, a
// model of the window; nothing is compared until ExpectWindow. They must be called in painting
// order, since a later one overwrites an earlier one.
class CaptureFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XqsBuilder builder;
    builder.Glyph('1', kOneOffset, kOne);
    // The other digits are solid blocks, so a wrong digit in the counter would fill the holes that
    // the 1 leaves open.
    for (char digit = '0'; digit <= '9'; ++digit) {
      if (digit != '1') {
        builder.Solid(digit, 3, 7);
      }
    }
    {
      // The directory lives only to the end of this block, so the font must be loaded inside it.
      TempDirectory directory;
      directory.Put("digits.xqs", builder.Bytes());
      LoadFont("digits.xqs", font_, heap_);
    }

    picture_.resize(kPictureHeaderSize + kVisibleSize);
    SetPictureSize(picture_, kScreenWidth, kScreenHeight);
    for (std::size_t y = 0; y < kScreenHeight; ++y) {
      for (std::size_t x = 0; x < kScreenWidth; ++x) {
        picture_[kPictureHeaderSize + y * kScreenWidth + x] = PicturePixel(x, y);
      }
    }
    palette_.resize(kDacSize);
    // The remainder keeps each component within the 6 bits of a DAC register, 0 to 63.
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      palette_[i] = static_cast<std::uint8_t>((i * 7) % 64);
    }
    // What the run does before the first glyph.
    screen_.SetMode13();
    screen_.SetPalette(palette_, 0, 255);
    screen_.PutImage(0, 0, picture_);
    // The area must be saved while it still holds the bare picture, after PutImage and before any
    // glyph; a later save would put marker pixels back at each restore.
    feedback_.SaveCounterArea();
    // The whole window is copied, not just the visible part, because progress dots can land beyond
    // the last line.
    expected_.assign(screen_.Window().begin(), screen_.Window().end());
  }

  // What EmitGlyph does: every box pixel announced before it is read, then
  // the record complete.
  void Capture(const GlyphBox& box, std::uint16_t glyphCount) {
    for (std::uint16_t y = box.top; y < box.top + box.height; ++y) {
      for (std::uint16_t x = box.left; x < box.left + box.width; ++x) {
        points_.BeforePixel(x, y);
      }
    }
    points_.AfterGlyph(box, glyphCount);
  }

  void ExpectBox(std::uint16_t left, std::uint16_t top, std::uint16_t w, std::uint16_t h) {
    for (std::uint16_t y = top; y < top + h; ++y) {
      for (std::uint16_t x = left; x < left + w; ++x) {
        Expect(x, y, kMarker);
      }
    }
  }
  void ExpectCounterShowsPicture() {
    for (std::uint16_t y = kCounterTop; y < kCounterTop + kCounterHeight; ++y) {
      for (std::uint16_t x = kCounterLeft; x < kCounterLeft + kCounterWidth; ++x) {
        Expect(x, y, PicturePixel(x, y));
      }
    }
  }
  void ExpectDigitOne() {
    for (std::size_t row = 0; row < kOne.size(); ++row) {
      for (std::size_t column = 0; column < kOne[row].size(); ++column) {
        if (kOne[row][column] == '#') {
          Expect(static_cast<std::uint16_t>(kCounterLeft + column),
                 static_cast<std::uint16_t>(kCounterTop + kOneOffset + row), kMarker);
        }
      }
    }
  }
  void Expect(std::uint16_t x, std::uint16_t y, std::uint8_t value) {
    // The index wraps at 65,536 as a 16-bit video offset does. Screen positions end at 199 * 320 +
    // 319 = 63,999 and never reach the wrap.
    expected_[static_cast<std::uint16_t>(y * kScreenWidth + x)] = value;
  }
  void ExpectWindow() {
    const auto window = screen_.Window();
    for (std::size_t offset = 0; offset < kVideoWindowSize; ++offset) {
      // The first difference ends this helper but not the test that called it, which goes on to
      // its next statement.
      ASSERT_EQ(window[offset], expected_[offset])
          << "pixel " << offset % kScreenWidth << ", " << offset / kScreenWidth;
    }
  }

  // Members are built in this order and later ones take earlier ones: the background block needs
  // the heap, and the feedback needs the screen, font and block. The font is loaded only in SetUp,
  // after the feedback exists.
  Heap heap_;
  FontRecord font_;
  HeapBlock counterBackground_ = heap_.Reserve(1000, RuntimePlace::kCounterBackground);
  FakeDisplay display_;
  Screen screen_{display_};
  CaptureFeedback feedback_{screen_, font_, counterBackground_.Bytes(), kMarker};
  CapturePoints& points_ = feedback_;
  std::vector<std::uint8_t> picture_;
  std::vector<std::uint8_t> palette_;
  std::vector<std::uint8_t> expected_;  // the window as it must be
};

TEST_F(CaptureFeedbackTest, CounterAreaBeforeAndAfterTheFirstGlyph) {
  const auto saved = counterBackground_.Bytes();
  EXPECT_EQ(PictureWidth(saved), kCounterWidth);
  EXPECT_EQ(PictureHeight(saved), kCounterHeight);
  EXPECT_EQ(saved[kPictureHeaderSize], PicturePixel(290, 190));
  // The area is 30 wide and 9 high, so its last pixel is at 8 * 30 + 29 = 269, which is 319, 198
  // on the screen.
  EXPECT_EQ(saved[kPictureHeaderSize + 269], PicturePixel(319, 198));
  ExpectWindow();

  Capture(GlyphBox{10, 20, 4, 3, 0}, 1);
  ExpectBox(10, 20, 4, 3);
  ExpectDigitOne();
  Expect(291, 199, kMarker);
  ExpectWindow();
}

TEST_F(CaptureFeedbackTest, NextCountRestoresThePictureUnderTheLastOne) {
  Capture(GlyphBox{10, 20, 1, 1, 0}, 1);
  Capture(GlyphBox{12, 20, 1, 1, 0}, 11);
  // "11": two ones, 2 wide and one gap apart; nothing of other digits.
  ExpectBox(10, 20, 1, 1);
  ExpectBox(12, 20, 1, 1);
  ExpectDigitOne();
  for (std::size_t row = 0; row < kOne.size(); ++row) {
    for (std::size_t column = 0; column < kOne[row].size(); ++column) {
      if (kOne[row][column] == '#') {
        // The second digit starts 3 columns on: 2 for the first one's width and 1 for the gap.
        Expect(static_cast<std::uint16_t>(kCounterLeft + 3 + column),
               static_cast<std::uint16_t>(kCounterTop + kOneOffset + row), kMarker);
      }
    }
  }
  Expect(291, 199, kMarker);
  Expect(301, 199, kMarker);
  ExpectWindow();
  EXPECT_EQ(display_.caption, "11 glyphs captured") << "the count in words too";
}

TEST_F(CaptureFeedbackTest, BoxReachingIntoTheCounterAreaIsRestoredThere) {
  Capture(GlyphBox{280, 185, 20, 10, 0}, 1);
  ExpectBox(280, 185, 20, 10);
  ExpectCounterShowsPicture();
  ExpectDigitOne();
  Expect(291, 199, kMarker);
  ExpectWindow();
}

struct DotCase {
  std::uint16_t glyphCount;
  std::size_t offset;  // where the dot lands in the video window
  bool visible;
};

// GoogleTest finds this overload by argument lookup and uses it to describe the parameter when a
// case fails.
void PrintTo(const DotCase& c, std::ostream* os) {
  *os << "glyph " << c.glyphCount << " at offset " << c.offset;
}

class ProgressDotTest : public CaptureFeedbackTest,
                        public ::testing::WithParamInterface<DotCase> {};

TEST_P(ProgressDotTest, LandsByTheAddressRule) {
  // An empty box with no pixel announced leaves only the counter and the dot to change the screen.
  points_.AfterGlyph(GlyphBox{0, 0, 0, 0, 0}, GetParam().glyphCount);
  EXPECT_EQ(screen_.Window()[GetParam().offset], kMarker);
  EXPECT_EQ(GetParam().offset < kVisibleSize, GetParam().visible);
  // Line 199 shows a dot only for the first 29 glyphs.
  for (std::uint16_t x = 0; x < kScreenWidth; ++x) {
    const bool dot = GetParam().visible && GetParam().offset == 199UL * kScreenWidth + x;
    EXPECT_EQ(screen_.Visible()[199UL * kScreenWidth + x], dot ? kMarker : PicturePixel(x, 199))
        << "column " << x;
  }
}

// The offset is 199 * 320 + 290 + count, modulo 65,536. Glyph 29 takes the last visible byte,
// 63,999, and glyph 30 the first hidden one. Glyph 1565 reaches 65,535, and 1566 wraps to 0, the
// top left corner.
INSTANTIATE_TEST_SUITE_P(Dots, ProgressDotTest,
                         ::testing::Values(DotCase{1, 199 * 320 + 291, true},
                                           DotCase{29, 199 * 320 + 319, true},
                                           DotCase{30, 64000, false}, DotCase{1565, 65535, false},
                                           DotCase{1566, 0, true}, DotCase{1600, 34, true}),
                         [](const auto& test) {
                           return "Glyph" + std::to_string(test.param.glyphCount);
                         });

TEST_F(CaptureFeedbackTest, ScreenshotShowsTheFrameBuffer) {
  Capture(GlyphBox{10, 20, 4, 3, 0}, 1);
  Capture(GlyphBox{280, 185, 20, 10, 0}, 2);
  DecodedPng png;
  ASSERT_TRUE(DecodePng(EncodeScreenshot(screen_.Visible(), screen_.DacRegisters()), png));
  EXPECT_EQ(png.pixels,
            std::vector<std::uint8_t>(screen_.Visible().begin(), screen_.Visible().end()));
  ASSERT_EQ(png.palette.size(), kDacSize);
  // The marker's first component is entry 750 of the palette, 750 * 7 % 64 = 2, which the
  // screenshot holds widened to 8 bits.
  EXPECT_EQ(png.palette[std::size_t{kMarker} * 3],
            WidenComponent(screen_.DacRegisters()[std::size_t{kMarker} * 3]));
  // SetUp loads 255 registers from 0, so the last is 254. Had 255 been loaded too, its first
  // component would be 765 * 7 % 64 = 43 before widening, not 0.
  EXPECT_EQ(png.palette[255UL * 3], 0);  // register 255 kept the mode switch's black
  EXPECT_EQ(png.pixels[20 * 320 + 10], kMarker);
  // Column 292 is the dot of the second glyph, 290 + 2.
  EXPECT_EQ(png.pixels[199 * 320 + 292], kMarker);
}

}  // namespace
}  // namespace torlin
