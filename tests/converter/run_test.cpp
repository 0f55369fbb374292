// The run sequence in-process on the bundled sample: the order of the key
// waits and the screen, the file written, and memory running out at each of
// the run's reservations.
#include "converter/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/records.h"
#include "common/stop.h"
#include "picture/gif_loader.h"
#include "support/fake_display.h"
#include "support/scratch.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;

class RunTest : public ::testing::Test {
 protected:
  RunTest() {
    const fs::path samples = fs::path(TORLIN_SOURCE_DIR) / "samples";
    fs::copy_file(samples / "SAMPLE.GIF", dir_.Path() / "FONT.GIF");
    fs::copy_file(samples / "SAMPLE.TTT", dir_.Path() / "FONT.TTT");
  }

  // Runs on FONT in the scratch directory; the system font comes from the build tree.
  void Run(Heap& heap) {
    Screen screen(display_);
    RunEnvironment environment{
        console_, heap, screen, {fs::path(TORLIN_BINARY_PATH).parent_path().string()}};
    CommandLine line;
    line.arguments = {(dir_.Path() / "FONT").string()};
    RunConverter(line, environment);
  }

  testing::ScratchDirectory dir_;
  testing::FakeDisplay display_{{Key{'a', 0}, Key{'b', 0}}};
  std::ostringstream out_;
  std::ostringstream err_;
  Console console_{out_, err_, false, false};
};

TEST_F(RunTest, WaitsForAKeyBeforeAndAfterTheCaptureScreen) {
  Heap heap;
  Run(heap);
  ASSERT_EQ(display_.reads, 2);
  EXPECT_TRUE(display_.framesAtKeys[0].empty()) << "the first wait comes before the screen";
  EXPECT_EQ(display_.enters, 1);
  EXPECT_EQ(display_.leaves, 1);
  EXPECT_FALSE(display_.shown);
  // The second wait shows the painted picture: the first ink pixel right of
  // the bar on the first marked line is inside a glyph box, so painted in the
  // marker colour, 15.
  const auto& frame = display_.framesAtKeys[1];
  ASSERT_EQ(frame.size(), 64000U);
  const std::string gif = testing::ReadText(dir_.Path() / "FONT.GIF");
  Heap pictureHeap;
  HeapBlock picture = pictureHeap.Reserve(kPictureBufferSize, RuntimePlace::kPictureBuffer);
  Palette palette{};
  LoadGifFromMemory(std::span(reinterpret_cast<const std::uint8_t*>(gif.data()), gif.size()),
                    picture, palette, false, false, pictureHeap);
  const auto pixels = picture.Bytes().subspan(kPictureHeaderSize);
  std::size_t firstInk = 0;
  for (std::size_t i = 0; i < 64000 && firstInk == 0; ++i) {
    const std::size_t x = i % 320;
    if (pixels[i - x] == 15 && x >= 2 && pixels[i] != 0) {
      firstInk = i;
    }
  }
  ASSERT_NE(firstInk, 0U);
  EXPECT_NE(pixels[firstInk], 15) << "the sample's ink is not in the marker colour";
  EXPECT_EQ(frame[firstInk], 15);
  EXPECT_EQ(testing::ReadText(dir_.Path() / "FONT.XQV"),
            testing::ReadText(fs::path(TORLIN_SOURCE_DIR) / "samples" / "SAMPLE.XQV"));
  EXPECT_TRUE(out_.str().ends_with("\npodane bylo kodow:157 ...zapisano znakow:157 rzedow:4\n"))
      << out_.str();
  EXPECT_EQ(heap.InUse(), 0U) << "every block given back";
}

TEST_F(RunTest, MemoryRunningOutAtEachReservationIsRuntimeError203) {
  // The run reserves CounterBackground, the system font's glyph block, the
  // picture buffer, the OutputBuffer and the GIF loader's input buffer, in
  // that order.
  const char* const lines[] = {
      "Runtime error 203 at CounterBackground.", "Runtime error 203 at system font.",
      "Runtime error 203 at picture buffer.",    "Runtime error 203 at OutputBuffer.",
      "Runtime error 203 at InputBuffer.",
  };
  for (std::size_t k = 1; k <= std::size(lines); ++k) {
    Heap heap = Heap::FailingAt(k);
    try {
      Run(heap);
      ADD_FAILURE() << "ran with reservation " << k << " failing";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Line(), lines[k - 1]) << k;
      EXPECT_EQ(stop.ExitCode(), 203);
    }
    EXPECT_FALSE(fs::exists(dir_.Path() / "FONT.XQV"));
  }
}

}  // namespace
}  // namespace torlin
