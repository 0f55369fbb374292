// The real binary's screenshot of the sample's capture, read back: the
// picture with every captured box painted in the marker colour, the count in
// the counter area, the progress dots, and the palette widened from the DAC.
#include <gtest/gtest.h>

#include <vector>

#include "capture/glyph_extraction.h"
#include "common/records.h"
#include "e2e/torlin_process.h"
#include "picture/gif_loader.h"
#include "support/png_reader.h"

namespace torlin {
namespace {

constexpr std::uint8_t kMarker = 15;  // the sample's marker colour
constexpr std::size_t kWidth = 320;
constexpr std::size_t kHeight = 200;

// Collects the boxes the extraction captures, to know where paint must be.
class BoxRecorder : public CapturePoints {
 public:
  void BeforePixel(std::uint16_t x, std::uint16_t y) override { painted.emplace_back(x, y); }
  void AfterGlyph(const GlyphBox& /*box*/, std::uint16_t /*glyphCount*/) override {}
  std::vector<std::pair<std::uint16_t, std::uint16_t>> painted;
};

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Copies the sample's picture and code list into dir; returns the samples folder.
std::filesystem::path CopySample(const testing::ScratchDirectory& dir) {
  const auto samples = testing::SourceRoot() / "samples";
  std::filesystem::copy_file(samples / "SAMPLE.GIF", dir.Path() / "SAMPLE.GIF");
  std::filesystem::copy_file(samples / "SAMPLE.TTT", dir.Path() / "SAMPLE.TTT");
  return samples;
}

TEST(ScreenshotRun, ShowsThePaintedPictureTheCountAndTheDots) {
  testing::ScratchDirectory dir;
  const auto samples = CopySample(dir);
  const auto run = testing::RunTorlin({"--screenshot=shot.png", "SAMPLE"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;

  testing::DecodedPng shot;
  ASSERT_TRUE(testing::DecodePng(Bytes(testing::ReadText(dir.Path() / "shot.png")), shot));
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);
  ASSERT_EQ(shot.pixels.size(), kWidth * kHeight);

  // What the screen must show, built from the picture and the captured boxes.
  Heap heap;
  HeapBlock picture = heap.Reserve(kPictureBufferSize, RuntimePlace::kPictureBuffer);
  Palette palette{};
  LoadGifFromMemory(Bytes(testing::ReadText(samples / "SAMPLE.GIF")), picture, palette, false,
                    false, heap);
  HeapBlock outputBlock = heap.Reserve(kOutputBufferSize, RuntimePlace::kPictureBuffer);
  XqvOutput output(std::move(outputBlock));
  output.StartOutput(palette);
  CodeList codes;
  BoxRecorder boxes;
  GlyphExtractor extractor(picture.Bytes(), kMarker, codes, output, &boxes);
  extractor.FindRows();
  for (const std::uint16_t top : extractor.RowList()) {
    extractor.ScanRow(top);
  }
  ASSERT_EQ(extractor.GlyphCount(), 157);
  std::vector<std::uint8_t> expected(
      picture.Bytes().begin() + kPictureHeaderSize,
      picture.Bytes().begin() + kPictureHeaderSize + kWidth * kHeight);
  for (const auto& [x, y] : boxes.painted) {
    expected[y * kWidth + x] = kMarker;
  }

  for (std::size_t y = 0; y < kHeight; ++y) {
    for (std::size_t x = 0; x < kWidth; ++x) {
      const std::uint8_t got = shot.pixels[y * kWidth + x];
      const bool counterArea = x >= 290 && y >= 190 && y <= 198;
      if (counterArea) {
        // The picture's own pixels with the count's ink over them.
        const std::uint8_t own = picture.Bytes()[kPictureHeaderSize + y * kWidth + x];
        EXPECT_TRUE(got == own || got == kMarker) << x << "," << y;
      } else if (y == 199 && x >= 291) {
        EXPECT_EQ(got, kMarker) << "the progress dot at column " << x;
      } else {
        ASSERT_EQ(got, expected[y * kWidth + x]) << x << "," << y;
      }
    }
  }
  // The count's ink is there: "157" paints some pixels of the area.
  std::size_t ink = 0;
  for (std::size_t y = 190; y <= 198; ++y) {
    for (std::size_t x = 290; x < kWidth; ++x) {
      ink += shot.pixels[y * kWidth + x] == kMarker ? 1U : 0U;
    }
  }
  EXPECT_GT(ink, 10U);

  // Every DAC register holds the picture's colour, widened to 8 bits.
  ASSERT_EQ(shot.palette.size(), 256U * 3);
  for (std::size_t i = 0; i < 256 * 3; ++i) {
    EXPECT_EQ(shot.palette[i], (palette[i] * 255U + 31U) / 63U) << "component " << i;
  }
}

TEST(ScreenshotRun, AnUnwritableScreenshotIsReportedAndTheRunGoesOn) {
  testing::ScratchDirectory dir;
  CopySample(dir);
  const auto result =
      testing::RunTorlin({"--screenshot=no/such/dir/shot.png", "SAMPLE"}, dir.Path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "torlin: screenshot not written: no/such/dir/shot.png: No such file or directory\n");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "SAMPLE.XQV"));
}

}  // namespace
}  // namespace torlin
