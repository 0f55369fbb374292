// The run sequence in-process on the bundled sample: the order of the key
// waits and the screen, the file written, and memory running out at each of
// the run's reservations.
#include "converter/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

  // The code list with lines put in front of it.
  void PrefixCodeList(const std::string& lines) {
    const std::string list = testing::ReadText(dir_.Path() / "FONT.TTT");
    std::ofstream(dir_.Path() / "FONT.TTT", std::ios::binary) << lines << list;
  }

  RunReport RunWith(CommandLine line) {
    Heap heap;
    Screen screen(display_);
    RunEnvironment environment{
        console_, heap, screen, {fs::path(TORLIN_BINARY_PATH).parent_path().string()}};
    line.arguments = {(dir_.Path() / "FONT").string()};
    return RunConverter(line, environment);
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

// Directives are comments to the code reading: every one of them (but
// ";@join", of a code the sample's glyphs do not pair) leaves the font byte
// for byte as it is, and the ignored ones warn with their lines.
TEST_F(RunTest, DirectivesLeaveTheFontAsItIsAndTheIgnoredOnesWarn) {
  PrefixCodeList(
      ";@baseline 12\r\n;@spacing 2\r\n;@advance 8\r\n;@advance #A 9\r\n;@bearing #i 1\r\n"
      ";@space 4\r\n;@kern #A #V -1\r\n;@codepage CP437\r\n;@name Sample\r\n;@join 1\r\n"
      ";@basline 12\r\n;@space wide\r\n;@kern #A 1 -1\r\n;@bearing 1 2\r\n");
  CommandLine line;
  line.report = (dir_.Path() / "FONT.json").string();
  const RunReport report = RunWith(line);
  EXPECT_TRUE(testing::ReadText(dir_.Path() / "FONT.XQV") ==
              testing::ReadText(fs::path(TORLIN_SOURCE_DIR) / "samples" / "SAMPLE.XQV"));
  std::vector<std::pair<std::string, std::string>> warned;
  for (const Warning& warning : report.warnings) {
    warned.emplace_back(warning.id, warning.text);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"unknown_directive",
       "line 11: \";@basline 12\" is no directive; the code list's directives are baseline, "
       "spacing, advance, bearing, space, kern, codepage, name and join, so this line is ignored"},
      {"directive_bad_value",
       "line 12: \";@space wide\" has a value that its directive does not take, so this line is "
       "ignored"},
      {"kern_no_glyph",
       "line 13: \";@kern #A 1 -1\" names a code that no glyph of the font has, so this pair is "
       "ignored"},
      {"directive_no_glyph",
       "line 14: \";@bearing 1 2\" names a code that no glyph of the font has, so this line is "
       "ignored"},
  };
  EXPECT_EQ(warned, expected);
  // The metrics go back with the report, for the watch's views.
  EXPECT_EQ(report.metrics.baseline, 12);
  EXPECT_EQ(report.metrics.rows.size(), 4U);
  EXPECT_EQ(report.metrics.glyphs.size(), 157U);
  EXPECT_EQ(report.metrics.name, "Sample");
  const std::string json = testing::ReadText(dir_.Path() / "FONT.json");
  EXPECT_NE(json.find("\"metrics\": {"), std::string::npos) << json;
  EXPECT_NE(json.find("\"kerning\": [\n      {\"left\": 65, \"right\": 86, \"amount\": -1}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"baseline\": 12, \"baseline_from\": \"directive\""), std::string::npos);
  EXPECT_NE(json.find("\"advance\": 9, \"bearing\": 0"), std::string::npos) << "the A";
  EXPECT_NE(json.find("\"advance\": 8, \"bearing\": 0"), std::string::npos) << "the cell";
}

}  // namespace
}  // namespace torlin
