// The screenshot read back: an 8-bit indexed PNG of the visible screen whose
// indices are the frame buffer and whose palette is the DAC widened to 8 bits.
#include "screen/screenshot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/records.h"
#include "platform/files.h"
#include "support/fake_display.h"
#include "support/png_reader.h"

namespace torlin {
namespace {

using testing::DecodedPng;
using testing::DecodePng;
using testing::FakeDisplay;

// Checks the screenshot path from its smallest step outwards: widening one DAC component, encoding
// a screen in memory, then saving to disk. The encoder tests draw through Screen on a fake display
// and decode the PNG again, so they compare pixels and palette entries, not compressed bytes. The
// saving tests share a fixture that gives each test its own temporary directory and removes it
// afterwards.
TEST(ScreenshotTest, WidensSixBitComponentsRounded) {
  const std::vector<std::pair<std::uint8_t, std::uint8_t>> cases = {
      {0, 0}, {1, 4}, {21, 85}, {31, 125}, {32, 130}, {42, 170}, {62, 251}, {63, 255}};
  for (const auto& [six, eight] : cases) {
    // The table pins value * 255 / 63 rounded to the nearest: 32 gives 129.52 and so 130, 62 gives
    // 250.95 and so 251. Cutting off the fraction would give 129 and 250.
    EXPECT_EQ(WidenComponent(six), eight) << "component " << int{six};
  }
}

TEST(ScreenshotTest, RoundTripGivesFrameBufferAndDac) {
  FakeDisplay display;
  Screen screen(display);
  screen.SetMode13();
  std::vector<std::uint8_t> picture(kPictureHeaderSize + kVisibleSize);
  SetPictureSize(picture, kScreenWidth, kScreenHeight);
  for (std::size_t i = 0; i < kVisibleSize; ++i) {
    // Column XOR row makes neighbours differ both across and down, so a shifted or swapped row
    // would show. The cast keeps the low eight bits: column 300, row 5 gives 297, stored as 41.
    picture[kPictureHeaderSize + i] = static_cast<std::uint8_t>((i % 320) ^ (i / 320));
  }
  screen.PutImage(0, 0, picture);
  std::vector<std::uint8_t> palette(kDacSize);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // Stays within the DAC's six bits, 0 to 63; entry 21, for example, gets 63, 0, 1.
    palette[i] = static_cast<std::uint8_t>(i % 64);
  }
  screen.SetPalette(palette, 0, 255);
  screen.PutPixel(0, 200, 77);  // the hidden part is not in the image

  DecodedPng png;
  ASSERT_TRUE(DecodePng(EncodeScreenshot(screen.Visible(), screen.DacRegisters()), png));
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.pixels,
            std::vector<std::uint8_t>(screen.Visible().begin(), screen.Visible().end()));
  // Asserted, not just expected, because the loop below indexes the palette up to kDacSize.
  ASSERT_EQ(png.palette.size(), kDacSize);
  for (std::size_t i = 0; i < kDacSize; ++i) {
    ASSERT_EQ(png.palette[i], WidenComponent(screen.DacRegisters()[i])) << "component " << i;
  }
}

class SaveScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "torlin_shot_XXXXXX";
    // mkdtemp replaces the X's in the string's own buffer, so the unique name is in pattern only
    // after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    const std::string command = "rm -rf '" + directory_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  std::string directory_;
};

TEST_F(SaveScreenshotTest, WritesTheFile) {
  FakeDisplay display;
  Screen screen(display);
  screen.SetMode13();
  screen.PutPixel(10, 10, 40);
  const std::string name = directory_ + "/shot.png";
  const ImageFileResult result = SaveScreenshot(screen, name);
  EXPECT_TRUE(result.written);
  const FileContents file = ReadWholeFile(name, std::size_t{1} << 20);
  ASSERT_EQ(file.status, FileStatus::kOk);
  DecodedPng png;
  ASSERT_TRUE(DecodePng(file.bytes, png));
  EXPECT_EQ(png.pixels[10 * 320 + 10], 40);
}

TEST_F(SaveScreenshotTest, FailureIsReportedNotThrown) {
  FakeDisplay display;
  Screen screen(display);
  // Nothing creates the directory "missing", so the file cannot be opened and the system's own
  // error text is the expected reason.
  const std::string name = directory_ + "/missing/shot.png";
  const ImageFileResult result = SaveScreenshot(screen, name);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.reason, "No such file or directory");
  EXPECT_FALSE(FileExists(name));
}

}  // namespace
}  // namespace torlin
