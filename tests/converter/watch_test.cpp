// The watch loop in-process: a display that plays the user's part, saving
// the watched files between its waits, and the font on disk after each save.
#include "converter/watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>

#include "capture/capture_feedback.h"
#include "common/stop.h"
#include "e2e/font_picture.h"
#include "font/palette_font.h"
#include "platform/break_flag.h"
#include "support/scratch.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;

// At one wait: a key, or a save of the files (or none), after which the wait
// lasts until the watch wakes it.
struct Step {
  std::optional<Key> key;
  std::function<void()> save;
};

class ScriptedDisplay : public Display {
 public:
  explicit ScriptedDisplay(std::deque<Step> steps, bool shows = true)
      : steps_(std::move(steps)), shows_(shows) {}

  void Enter() override { ++enters; }
  void Leave() override { ++leaves; }
  void Present(std::span<const std::uint8_t> visible, std::span<const std::uint8_t>) override {
    visible_ = visible;
  }
  std::optional<Key> ReadKey() override { return std::nullopt; }
  bool Shows() const override { return shows_; }
  KeyOrWake ReadKeyOrWake(int wake, std::string_view status) override {
    statuses.emplace_back(status);
    frames.emplace_back(visible_.begin(), visible_.end());
    if (steps_.empty()) {
      return {Key{'q', 0}, false};
    }
    const Step step = steps_.front();
    steps_.pop_front();
    if (step.key) {
      return {step.key, false};
    }
    if (step.save) {
      step.save();
    }
    return {std::nullopt,
            ReadByteWaiting(-1, std::chrono::seconds(10), {wake}).status == ReadStatus::kWoken};
  }

  int enters = 0;
  int leaves = 0;
  std::vector<std::string> statuses;              // at each wait
  std::vector<std::vector<std::uint8_t>> frames;  // at each wait

 private:
  std::deque<Step> steps_;
  bool shows_;
  std::span<const std::uint8_t> visible_;
};

class WatchTest : public ::testing::Test {
 protected:
  WatchTest() {
    fs::copy_file(Sample("SAMPLE.GIF"), Font("GIF"));
    fs::copy_file(Sample("SAMPLE.TTT"), Font("TTT"));
  }
  ~WatchTest() override { SetBreakRequested(false); }

  static fs::path Sample(const char* name) {
    return fs::path(TORLIN_SOURCE_DIR) / "samples" / name;
  }
  fs::path Font(const char* extension) const {
    return dir_.Path() / (std::string("FONT.") + extension);
  }

  // A new picture renamed over the old one, as most editors save.
  std::function<void()> RenameOver(const std::string& bytes) const {
    return [this, bytes] {
      testing::WriteText(dir_.Path() / ".FONT.GIF~", bytes);
      fs::rename(dir_.Path() / ".FONT.GIF~", Font("GIF"));
    };
  }
  // The old picture truncated and written again, in two writes apart.
  std::function<void()> WriteInPlace(const std::string& bytes) const {
    return [this, bytes] {
      const int fd = ::open(Font("GIF").c_str(), O_WRONLY | O_TRUNC);
      ASSERT_GE(fd, 0);
      const std::size_t half = bytes.size() / 2;
      ASSERT_EQ(::write(fd, bytes.data(), half), static_cast<ssize_t>(half));
      ::usleep(20000);
      ASSERT_EQ(::write(fd, bytes.data() + half, bytes.size() - half),
                static_cast<ssize_t>(bytes.size() - half));
      ::close(fd);
    };
  }

  WatchReport Watch(ScriptedDisplay& display, std::optional<std::string> preview = {},
                    std::string codePage = {}) {
    CommandLine line;
    line.watch = true;
    line.preview = std::move(preview);
    line.codePage = std::move(codePage);
    line.arguments = {Font("GIF").string()};
    WatchEnvironment environment{console_,
                                 display,
                                 {fs::path(TORLIN_BINARY_PATH).parent_path().string()},
                                 [this] {
                                   ++conversions_;
                                   if (duringConversion_ && conversions_ == 2) {
                                     duringConversion_();
                                   }
                                   return "t" + std::to_string(conversions_);
                                 },
                                 kSettleTime};
    return RunWatch(line, environment);
  }

  testing::ScratchDirectory dir_;
  std::ostringstream out_;
  std::ostringstream err_;
  Console console_{out_, err_, false, false};
  int conversions_ = 0;
  std::function<void()> duringConversion_;  // at the end of the second conversion
  const std::string sample_ = testing::ReadText(Sample("SAMPLE.GIF"));
  const std::string small_ = testing::FontPicture({});  // 6 glyphs
  const std::string sampleFont_ = testing::ReadText(Sample("SAMPLE.XQV"));
};

TEST_F(WatchTest, EachSaveConvertsAgainAndAFailedOneKeepsTheFont) {
  const std::string truncated = small_.substr(0, small_.size() - 8);
  ScriptedDisplay display(
      {{{}, RenameOver(small_)}, {{}, WriteInPlace(truncated)}, {{}, WriteInPlace(sample_)}});
  const WatchReport report = Watch(display);

  ASSERT_EQ(display.statuses.size(), 4U);
  EXPECT_TRUE(display.statuses[0].starts_with("t1  157 glyphs, 157 codes, 0 warnings"))
      << display.statuses[0];
  EXPECT_TRUE(display.statuses[1].starts_with("t2  6 glyphs, 157 codes, 1 warning"))
      << display.statuses[1];
  EXPECT_TRUE(display.statuses[2].starts_with("t3  Error while reading file #4  "))
      << display.statuses[2];
  EXPECT_NE(display.statuses[2].find("(the font on disk is unchanged)"), std::string::npos);
  EXPECT_TRUE(display.statuses[3].starts_with("t4  157 glyphs")) << display.statuses[3];
  EXPECT_EQ(conversions_, 4) << "one conversion per save, however many writes it took";

  // The failed conversion left the screen and the font as they were.
  EXPECT_EQ(display.frames[2], display.frames[1]);
  EXPECT_NE(display.frames[1], display.frames[0]);
  EXPECT_EQ(testing::ReadText(Font("XQV")), testing::ReadText(Sample("SAMPLE.XQV")));
  EXPECT_EQ(display.enters, 1);
  EXPECT_EQ(display.leaves, 1);
  ASSERT_TRUE(report.last);
  EXPECT_EQ(report.summary, "podane bylo kodow:157 ...zapisano znakow:157 rzedow:4");
  // The first conversion wrote its lines as a normal run does; the others nothing.
  EXPECT_EQ(out_.str().find("podane"), out_.str().rfind("podane"));
}

TEST_F(WatchTest, ASaveDuringAConversionIsConvertedRightAfterIt) {
  duringConversion_ = RenameOver(sample_);
  ScriptedDisplay display({{{}, RenameOver(small_)}, {{}, {}}});
  Watch(display);
  EXPECT_EQ(conversions_, 3);
  ASSERT_EQ(display.statuses.size(), 3U);
  EXPECT_TRUE(display.statuses[2].starts_with("t3  157 glyphs")) << display.statuses[2];
  EXPECT_EQ(testing::ReadText(Font("XQV")), testing::ReadText(Sample("SAMPLE.XQV")));
}

TEST_F(WatchTest, TheFontOfTheLastGoodSaveStaysAfterAFailedOne) {
  ScriptedDisplay display({{{}, RenameOver(small_)}, {{}, RenameOver("GIF89a")}});
  Watch(display);
  const std::string font = testing::ReadText(Font("XQV"));
  ASSERT_GT(font.size(), 10U);
  EXPECT_EQ(font[10], 6) << "the six glyphs of the second save";
  EXPECT_NE(display.statuses.back().find("Error while reading file #"), std::string::npos);
}

TEST_F(WatchTest, AStopOfTheFirstConversionEndsTheWatch) {
  fs::remove(Font("TTT"));
  ScriptedDisplay display({});
  try {
    Watch(display);
    ADD_FAILURE() << "watched without a code list";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(), "MERVASK by QOR > TTT file not found");
  }
  EXPECT_TRUE(display.statuses.empty());
}

TEST_F(WatchTest, ABreakDuringAConversionEndsTheWatchWithTheLastFontKept) {
  ScriptedDisplay display({{{}, [this] {
                              RenameOver(small_)();
                              SetBreakRequested(true);
                            }}});
  try {
    Watch(display);
    ADD_FAILURE() << "a break was shown as a failed conversion";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Kind(), StopKind::kBreak);
  }
  EXPECT_EQ(testing::ReadText(Font("XQV")), testing::ReadText(Sample("SAMPLE.XQV")));
}

TEST_F(WatchTest, OtherKeysAndOtherFilesChangeNothing) {
  ScriptedDisplay display({{Key{'x', 0}, {}},
                           {{}, [this] { testing::WriteText(dir_.Path() / "OTHER.GIF", "x"); }},
                           {Key{27, 0}, {}},
                           {Key{'x', 0}, {}}});
  Watch(display);
  EXPECT_EQ(conversions_, 1);
  EXPECT_EQ(display.statuses.size(), 3U) << "Escape quits";
}

TEST_F(WatchTest, WShowsTheWarningsOneByOneAndOTheOverlay) {
  ScriptedDisplay display({{{}, RenameOver(small_)},
                           {Key{'w', 0}, {}},
                           {Key{'w', 0}, {}},
                           {Key{'o', 0}, {}},
                           {Key{'o', 0}, {}}});
  Watch(display);
  ASSERT_EQ(display.statuses.size(), 6U);
  EXPECT_TRUE(display.statuses[2].starts_with("warning 1/1: 6 glyphs but 157 codes"))
      << display.statuses[2];
  EXPECT_EQ(display.statuses[3], display.statuses[1]) << "after the last warning, the counts";
  // The overlay shows the picture itself inside the boxes, where the
  // capture screen has them painted in the marker colour.
  EXPECT_NE(display.frames[4], display.frames[3]);
  EXPECT_EQ(display.frames[5], display.frames[3]);
  std::size_t painted = 0;
  std::size_t differ = 0;
  for (std::size_t i = 0; i < display.frames[3].size(); ++i) {
    painted += display.frames[3][i] == 15 ? 1U : 0U;
    differ += display.frames[3][i] == 15 && display.frames[4][i] != 15 ? 1U : 0U;
  }
  EXPECT_GT(differ, painted / 2) << "most painted pixels show the picture again";
}

// Where the glyph stands in the frame with its left edge at column x: the
// lines at which its ink, in its own colours, and the empty pixels around
// it match.
std::vector<std::size_t> LinesShowing(const std::vector<std::uint8_t>& frame, const XqvGlyph& glyph,
                                      std::size_t x) {
  std::vector<std::size_t> lines;
  for (std::size_t top = 0; top + glyph.height <= kScreenHeight; ++top) {
    bool match = true;
    for (std::size_t j = 0; j < glyph.height && match; ++j) {
      for (std::size_t i = 0; i < glyph.width && match; ++i) {
        match = frame[(top + j) * kScreenWidth + x + i] == glyph.Pixel(i, j);
      }
    }
    if (match) {
      lines.push_back(top);
    }
  }
  return lines;
}

TEST_F(WatchTest, ThePreviewIsDrawnInTheNewFontAboveTheCounter) {
  const XqvFont font = FontFromAssembled(
      std::span(reinterpret_cast<const std::uint8_t*>(sampleFont_.data()), sampleFont_.size()));
  const XqvGlyph* zero = GlyphForCode(font, '0');
  const XqvGlyph* first = GlyphForCode(font, '!');
  ASSERT_NE(zero, nullptr);
  ASSERT_NE(first, nullptr) << "the sample's lowest printable code";
  const auto below = [&](const std::vector<std::size_t>& lines) {
    // The sample's four rows and its caption end above line 100; the
    // counter stands at 190.
    return lines.size() == 1 && lines[0] > 100 && lines[0] + zero->height < kCounterTop;
  };
  {
    ScriptedDisplay display({});
    Watch(display, "00");
    const std::vector<std::size_t> left = LinesShowing(display.frames[0], *zero, 2);
    EXPECT_TRUE(below(left)) << left.size();
    EXPECT_EQ(LinesShowing(display.frames[0], *zero, 2 + zero->width + 1), left);
  }
  {
    ScriptedDisplay display({});
    Watch(display);
    const std::vector<std::size_t> lines = LinesShowing(display.frames[0], *first, 2);
    EXPECT_EQ(lines.size(), 1U) << "by default the printable codes in order";
  }
  {
    ScriptedDisplay display({});
    Watch(display, "");
    EXPECT_TRUE(LinesShowing(display.frames[0], *zero, 2).empty()) << "an empty text draws none";
  }
  {
    // With a code page the text is UTF-8: "Ä" is code 196, not the bytes 195 and 132.
    const XqvGlyph* umlaut = GlyphForCode(font, 196);
    ASSERT_NE(umlaut, nullptr);
    ScriptedDisplay display({});
    Watch(display,
          "\xC3\x84\xE2\x82\xAC"
          "0",
          "ISO-8859-1");
    EXPECT_EQ(LinesShowing(display.frames[0], *umlaut, 2).size(), 1U);
    EXPECT_TRUE(below(LinesShowing(display.frames[0], *zero, 2 + umlaut->width + 1)))
        << "the euro sign, which ISO-8859-1 lacks, is left out";
  }
}

TEST_F(WatchTest, NeedsADisplayThatShows) {
  ScriptedDisplay display({}, false);
  try {
    Watch(display);
    ADD_FAILURE() << "watched on a display that shows nothing";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(),
              "torlin: --watch needs a window or the terminal display: it shows each new "
              "conversion there (--display=none, or standard input is not a terminal)");
  }
  EXPECT_FALSE(fs::exists(Font("XQV"))) << "stopped before converting";
}

}  // namespace
}  // namespace torlin
