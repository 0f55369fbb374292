// The watch loop in-process: a display that plays the user's part, saving
// the watched files between its waits, and the font on disk after each save.
#include "converter/watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "capture/capture_feedback.h"
#include "common/stop.h"
#include "e2e/font_picture.h"
#include "font/palette_font.h"
#include "platform/break_flag.h"
#include "support/png_writer.h"
#include "support/scratch.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;

// A status line wide enough to show this test's warnings in parts:
// "warning 1/2, part 10/19: " and a dozen columns of text.
constexpr std::size_t kLeastUsefulColumns = 40;

// At one wait: a key, or a save of the files (or none), after which the wait
// lasts until the watch wakes it.
struct Step {
  // A key takes precedence: if both members are set, the save is not run. With neither, the step
  // simply waits to be woken.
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
  std::size_t StatusColumns() const override { return columns; }
  void ShowNow(std::string_view status) override {
    shownNow.push_back({std::string(status), {visible_.begin(), visible_.end()}});
    if (atShowNow) {
      atShowNow();
    }
  }
  KeyOrWake ReadKeyOrWake(int wake, std::string_view status) override {
    statuses.emplace_back(status);
    frames.emplace_back(visible_.begin(), visible_.end());
    wokenAtOnce.push_back(WaitForEvents(wake, POLLIN, std::chrono::milliseconds(0)));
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
  std::vector<bool> wokenAtOnce;                  // at each wait: the files had woken it already
  struct Shown {
    std::string status;
    std::vector<std::uint8_t> frame;
  };
  std::vector<Shown> shownNow;  // each conversion shown before its wait
  std::function<void()> atShowNow;
  std::size_t columns = 0;  // of the status line; 0: any length

 private:
  std::deque<Step> steps_;
  bool shows_;
  std::span<const std::uint8_t> visible_;
};

class WatchTest : public ::testing::Test {
 protected:
  WatchTest() {
    fs::create_directory(Here());
    fs::copy_file(Sample("SAMPLE.GIF"), Font("GIF"));
    fs::copy_file(Sample("SAMPLE.TTT"), Font("TTT"));
  }
  ~WatchTest() override { SetBreakRequested(false); }

  static fs::path Sample(const char* name) {
    return fs::path(TORLIN_SOURCE_DIR) / "samples" / name;
  }
  // The watched files' directory, in one of the test's own: the watch looks
  // at its parent too, and tests beside this one make and remove their
  // directories in the shared temporary directory.
  fs::path Here() const { return dir_.Path() / "here"; }
  fs::path Font(const char* extension) const { return Here() / (std::string("FONT.") + extension); }

  // A new picture renamed over the old one, as most editors save.
  std::function<void()> RenameOver(const std::string& bytes) const {
    return [this, bytes] {
      testing::WriteText(Here() / ".FONT.GIF~", bytes);
      fs::rename(Here() / ".FONT.GIF~", Font("GIF"));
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
    line.exports = exports_;
    line.preview = std::move(preview);
    line.codePage = std::move(codePage);
    line.sheet = sheet_;
    line.arguments =
        arguments_.empty() ? std::vector<std::string>{Font("GIF").string()} : arguments_;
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
  std::vector<std::string> arguments_;  // the names, if not the picture's full name alone
  std::vector<ExportTarget> exports_;   // --export
  SheetChoice sheet_ = MarkerSheet();   // --sheet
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
  // Without its last 8 bytes the picture fails while it is being read, after the file itself was
  // found and opened.
  const std::string truncated = small_.substr(0, small_.size() - 8);
  ScriptedDisplay display(
      {{{}, RenameOver(small_)}, {{}, WriteInPlace(truncated)}, {{}, WriteInPlace(sample_)}});
  const WatchReport report = Watch(display);

  // One wait follows each conversion: the sample at the start, the small picture, the truncated
  // one, and the sample again. The indexes below follow that order.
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
  // This gives the comparison above its weight: frames do change after a good save, so an equal
  // one means that the failed save left the screen alone.
  EXPECT_NE(display.frames[1], display.frames[0]);
  EXPECT_EQ(testing::ReadText(Font("XQV")), testing::ReadText(Sample("SAMPLE.XQV")));
  EXPECT_EQ(display.enters, 1);
  EXPECT_EQ(display.leaves, 1);
  ASSERT_TRUE(report.last);
  EXPECT_EQ(report.summary, "podane bylo kodow:157 ...zapisano znakow:157 rzedow:4");
  // The first conversion wrote its lines as a normal run does; the others nothing.
  EXPECT_EQ(out_.str().find("podane"), out_.str().rfind("podane"));
}

// Every save writes the exports again, from that conversion's capture.
TEST_F(WatchTest, EachSaveWritesTheExportsAgain) {
  const fs::path bdf = Here() / "FONT.bdf";
  exports_ = {*ExportTargetOf(bdf.string())};
  std::string first;
  ScriptedDisplay display({{{}, [&] {
                              first = testing::ReadText(bdf);
                              RenameOver(small_)();
                            }}});
  Watch(display);
  EXPECT_NE(first.find("CHARS 158\n"), std::string::npos) << "the sample's 157 and the space";
  EXPECT_NE(testing::ReadText(bdf).find("CHARS 7\n"), std::string::npos)
      << "the small picture's 6 and the space";
  // What each conversion's export lost is on its own status line: the
  // sample's colours become one ink, the small picture has but one.
  ASSERT_EQ(display.statuses.size(), 2U);
  EXPECT_TRUE(
      display.statuses[0].starts_with("t1  157 glyphs, 157 codes, 0 warnings, 1 export loss  "))
      << display.statuses[0];
  EXPECT_EQ(display.statuses[1].find("export loss"), std::string::npos) << display.statuses[1];
  EXPECT_NE(err_.str().find("torlin: " + bdf.string() +
                            ": the font's 53 ink colours become one: the format has no colour\n"),
            std::string::npos)
      << err_.str();
}

TEST_F(WatchTest, ASaveDuringAConversionIsConvertedRightAfterIt) {
  // The small picture is being converted when the sample replaces it. The file on disk is then
  // newer than what the second conversion has read.
  duringConversion_ = RenameOver(sample_);
  // The second step saves nothing, so only the change made during the conversion can wake it. If
  // that change were lost, the wait would run out and the count would stay at 2.
  ScriptedDisplay display({{{}, RenameOver(small_)}, {{}, {}}});
  Watch(display);
  EXPECT_EQ(conversions_, 3);
  ASSERT_EQ(display.statuses.size(), 3U);
  EXPECT_TRUE(display.statuses[2].starts_with("t3  157 glyphs")) << display.statuses[2];
  EXPECT_EQ(testing::ReadText(Font("XQV")), testing::ReadText(Sample("SAMPLE.XQV")));
}

TEST_F(WatchTest, TheFontOfTheLastGoodSaveStaysAfterAFailedOne) {
  // A bare signature with nothing behind it is enough to make the conversion fail.
  ScriptedDisplay display({{{}, RenameOver(small_)}, {{}, RenameOver("GIF89a")}});
  Watch(display);
  const std::string font = testing::ReadText(Font("XQV"));
  ASSERT_GT(font.size(), 10U);
  EXPECT_EQ(font[10], 6) << "the six glyphs of the second save";
  EXPECT_NE(display.statuses.back().find("Error while reading file #"), std::string::npos);
}

// A Stop in the first conversion leaves RunWatch, while in later ones a failed read becomes a
// status line. The empty statuses show that the watch did not get as far as its first wait.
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
  // The save and the break happen in one step, so the flag is already set when the watch wakes and
  // begins the second conversion.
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
  // The small picture was already in place of the sample, so a font still equal to the sample's
  // shows that the second conversion wrote nothing.
  EXPECT_EQ(testing::ReadText(Font("XQV")), testing::ReadText(Sample("SAMPLE.XQV")));
}

TEST_F(WatchTest, OtherKeysAndOtherFilesChangeNothing) {
  ScriptedDisplay display({{Key{'x', 0}, {}},
                           {{}, [this] { testing::WriteText(Here() / "OTHER.GIF", "x"); }},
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
  // Entry 1 follows the save, 2 and 3 the two presses of "w", and 4 and 5 the two presses of "o".
  // Frame 3 is thus the capture screen before the overlay and frame 5 the one after it.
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
  // The picture may have pixels of colour 15 of its own, which look the same in both frames, so
  // more than half is asked for and not all. With nothing painted, 0 > 0 fails as well.
  EXPECT_GT(differ, painted / 2) << "most painted pixels show the picture again";
}

// The frame and the status of a save are shown once its glyphs are
// captured, and its font is written after them; the write beside the
// picture does not wake the wait that follows.
TEST_F(WatchTest, EachSaveIsShownBeforeItsFontIsWritten) {
  std::vector<std::string> fontsAtShow;
  ScriptedDisplay display({{{}, RenameOver(small_)}, {{}, RenameOver(sample_)}});
  display.atShowNow = [&] { fontsAtShow.push_back(testing::ReadText(Font("XQV"))); };
  Watch(display);
  ASSERT_EQ(display.shownNow.size(), 2U);
  ASSERT_EQ(display.statuses.size(), 3U);
  EXPECT_EQ(fontsAtShow[0], sampleFont_) << "the small font was written before its frame";
  ASSERT_GT(fontsAtShow[1].size(), 10U);
  EXPECT_EQ(fontsAtShow[1][10], 6) << "the small font, written once its frame had shown";
  EXPECT_EQ(testing::ReadText(Font("XQV")), sampleFont_);
  for (std::size_t save = 0; save < 2; ++save) {
    EXPECT_EQ(display.shownNow[save].status, display.statuses[save + 1]);
    EXPECT_EQ(display.shownNow[save].frame, display.frames[save + 1]);
  }
  EXPECT_NE(display.frames[1], display.frames[0]);
  EXPECT_EQ(display.wokenAtOnce, std::vector<bool>(3, false));
  EXPECT_EQ(conversions_, 3);
}

// The columns of a line: a UTF-8 character's continuation bytes take none.
std::size_t Columns(const std::string& line) {
  return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
  }));
}

// Whether each part of a status line continues the text where the one
// before it ended, a space between them or none, and together they make it.
bool JoinsTo(const std::vector<std::string>& parts, const std::string& text) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    if (text.compare(at, part.size(), part) != 0) {
      return false;
    }
    at += part.size();
    if (at < text.size() && text[at] == ' ') {
      ++at;
    }
  }
  return at == text.size();
}

// A warning wider than the status line is shown whole, in parts that each fit
// it, w stepping through them; a line too narrow for parts to help has it
// whole, for the display to cut.
class WatchWarningParts : public WatchTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WatchWarningParts, ShowEachWarningWhole) {
  const std::size_t columns = GetParam();
  // The code list's name, which the warning names, made long and without
  // a space, so that it is cut inside too.
  const fs::path list = Here() / "FONT-with-a-name-long-enough-to-be-cut-somewhere-in-it.TTT";
  testing::WriteText(list, "0 0 15\r\n48/10\r\n\r\n65\r\n");
  arguments_ = {Font("GIF").string(), Font("XQV").string(), list.string()};
  std::deque<Step> steps = {{{}, RenameOver(small_)}};
  // Enough presses for every part of both warnings and the counts after
  // them, however long the scratch directory's name makes the first.
  for (int press = 0; press < 40; ++press) {
    steps.push_back({Key{'w', 0}, {}});
  }
  ScriptedDisplay display(steps);
  display.columns = columns;
  const WatchReport report = Watch(display);
  ASSERT_TRUE(report.last);
  ASSERT_FALSE(report.last->warnings.empty());

  const std::regex numbered(R"(warning (\d+)/(\d+)(, part (\d+)/(\d+))?: (.*))");
  std::size_t warning = 0;
  std::vector<std::string> parts;
  for (std::size_t wait = 2; wait < display.statuses.size(); ++wait) {
    const std::string& status = display.statuses[wait];
    if (status == display.statuses[1]) {
      break;  // the counts again, after the last
    }
    std::smatch match;
    ASSERT_TRUE(std::regex_match(status, match, numbered)) << status;
    if (columns >= kLeastUsefulColumns) {
      EXPECT_LE(Columns(status), columns) << status;
    }
    if (!match[3].matched || match[4] == "1") {
      if (!parts.empty()) {
        EXPECT_TRUE(JoinsTo(parts, report.last->warnings[warning].text)) << warning;
        ++warning;
      }
      parts.clear();
    }
    parts.push_back(match[6]);
    if (columns < kLeastUsefulColumns || columns == 0) {
      EXPECT_FALSE(match[3].matched) << "in one piece: " << status;
    }
  }
  ASSERT_LT(warning, report.last->warnings.size());
  EXPECT_TRUE(JoinsTo(parts, report.last->warnings[warning].text));
  EXPECT_EQ(warning + 1, report.last->warnings.size()) << "every warning shown";
}

INSTANTIATE_TEST_SUITE_P(Columns, WatchWarningParts,
                         ::testing::Values(0, 500, 80, 48, kLeastUsefulColumns, 20),
                         [](const ::testing::TestParamInfo<std::size_t>& columns) {
                           return "Columns" + std::to_string(columns.param);
                         });

// Removed by its absolute name while the watch stands in it, the current
// directory ends the watch with its line, before any conversion of a save.
TEST_F(WatchTest, ARemovedCurrentDirectoryEndsTheWatch) {
  const fs::path before = fs::current_path();
  const std::string shown = fs::canonical(Here()).string();
  fs::current_path(Here());
  arguments_ = {"FONT"};
  ScriptedDisplay display({{{}, [this] { fs::remove_all(Here()); }}});
  try {
    Watch(display);
    ADD_FAILURE() << "watched on in a directory that is gone";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(), "torlin: stopped watching: " + shown + " was removed or moved away");
  }
  fs::current_path(before);
  EXPECT_EQ(conversions_, 1);
}

// A picture that is a symbolic link into another directory: a save there is
// converted.
TEST_F(WatchTest, ASaveToTheTargetOfALinkIsConverted) {
  const fs::path art = Here() / "art";
  fs::create_directory(art);
  fs::rename(Font("GIF"), art / "FONT.GIF");
  fs::create_symlink("art/FONT.GIF", Font("GIF"));
  ScriptedDisplay display({{{}, [&] {
                              testing::WriteText(art / ".FONT.GIF~", small_);
                              fs::rename(art / ".FONT.GIF~", art / "FONT.GIF");
                            }}});
  Watch(display);
  ASSERT_EQ(display.statuses.size(), 2U);
  EXPECT_TRUE(display.statuses[1].starts_with("t2  6 glyphs")) << display.statuses[1];
}

// Where the glyph stands in the frame with its left edge at column x: the
// lines at which its ink, in its own colours, and the empty pixels around
// it match.
std::vector<std::size_t> LinesShowing(const std::vector<std::uint8_t>& frame, const XqvGlyph& glyph,
                                      std::size_t x) {
  std::vector<std::size_t> lines;
  // The bound keeps the glyph's last line inside the frame. Nothing checks the columns: x plus the
  // glyph's width must not pass kScreenWidth, or the comparison runs on into the next line.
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
  // The expected glyphs come from the sample's finished font, while the screen shows the font just
  // converted from the same picture and code list.
  const XqvFont font = FontFromAssembled(
      std::span(reinterpret_cast<const std::uint8_t*>(sampleFont_.data()), sampleFont_.size()));
  const XqvGlyph* zero = GlyphForCode(font, '0');
  const XqvGlyph* first = GlyphForCode(font, '!');
  ASSERT_NE(zero, nullptr);
  ASSERT_NE(first, nullptr) << "the sample's lowest printable code";
  // Exactly one match is asked for, so a zero that also shows elsewhere in that column fails. The
  // glyph has to end above the counter, not merely begin there.
  const auto below = [&](const std::vector<std::size_t>& lines) {
    // The sample's four rows and its caption end above line 100; the
    // counter stands at 190.
    return lines.size() == 1 && lines[0] > 100 && lines[0] + zero->height < kCounterTop;
  };
  {
    // With no steps the first wait already returns "q", so frame 0 is the screen after the first
    // conversion.
    ScriptedDisplay display({});
    Watch(display, "00");
    const std::vector<std::size_t> left = LinesShowing(display.frames[0], *zero, 2);
    EXPECT_TRUE(below(left)) << left.size();
    // The second zero begins one empty column after the first: with a width of 8 that is column 2
    // + 8 + 1 = 11. Comparing with left also puts both on the same line.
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
    // The "0" is a literal of its own because a hex escape takes in as many hex digits as follow
    // it: "\xAC0" would be read as one number.
    Watch(display,
          "\xC3\x84\xE2\x82\xAC"
          "0",
          "ISO-8859-1");
    // The zero is looked for one column after the umlaut, so the character left out must not leave
    // a gap either.
    EXPECT_EQ(LinesShowing(display.frames[0], *umlaut, 2).size(), 1U);
    EXPECT_TRUE(below(LinesShowing(display.frames[0], *zero, 2 + umlaut->width + 1)))
        << "the euro sign, which ISO-8859-1 lacks, is left out";
  }
}

// An SFont sheet of `glyphs` glyphs, each two columns wide with a mark
// between: magenta (index 1) on the top line, ink (2) below.
std::string SfontPicture(std::size_t glyphs) {
  testing::PngFixture png;
  png.width = static_cast<std::uint32_t>(1 + glyphs * 3);
  png.height = 3;
  png.palette = {0, 0, 0, 255, 0, 255, 255, 255, 255};
  for (std::uint32_t y = 0; y < png.height; ++y) {
    for (std::uint32_t x = 0; x < png.width; ++x) {
      const bool mark = x % 3 == 0;
      png.samples.push_back(y == 0 ? (mark ? 1 : 0) : (mark ? 0 : 2));
    }
  }
  const std::vector<std::uint8_t> bytes = testing::WritePng(png);
  return {bytes.begin(), bytes.end()};
}

// A sheet of another engine without a code list is watched as the marker
// rows are: its own codes each time, and a save converts again.
TEST_F(WatchTest, AnSfontSheetWithoutACodeListConvertsAgainOnASave) {
  fs::remove(Font("TTT"));
  fs::remove(Font("GIF"));
  testing::WriteText(Font("PNG"), SfontPicture(2));
  arguments_ = {Font("PNG").string()};
  sheet_ = *ParseSheetChoice("sfont");
  const auto renameOver = [this](const std::string& bytes) {
    return [this, bytes] {
      testing::WriteText(Here() / ".FONT.PNG~", bytes);
      fs::rename(Here() / ".FONT.PNG~", Font("PNG"));
    };
  };
  std::string first;
  ScriptedDisplay display({{{}, [&] {
                              first = testing::ReadText(Font("XQV"));
                              renameOver(SfontPicture(3))();
                            }}});
  const WatchReport report = Watch(display);

  ASSERT_EQ(display.statuses.size(), 2U);
  EXPECT_TRUE(display.statuses[0].starts_with("t1  2 glyphs, 94 codes, 1 warning"))
      << display.statuses[0];
  EXPECT_TRUE(display.statuses[1].starts_with("t2  3 glyphs, 94 codes, 1 warning"))
      << display.statuses[1];
  const auto codesOf = [](const std::string& bytes) {
    std::vector<std::uint8_t> codes;
    for (const XqvGlyph& glyph :
         FontFromAssembled(
             std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
             .glyphs) {
      codes.push_back(glyph.code);
    }
    return codes;
  };
  EXPECT_EQ(codesOf(first), (std::vector<std::uint8_t>{33, 34}));
  EXPECT_EQ(codesOf(testing::ReadText(Font("XQV"))), (std::vector<std::uint8_t>{33, 34, 35}));
  ASSERT_TRUE(report.last);
  EXPECT_EQ(report.summary, "podane bylo kodow:94 ...zapisano znakow:3 rzedow:1");
  EXPECT_NE(err_.str().find("torlin: " + Font("TTT").string() +
                            " is not there, so the sfont sheet's glyphs get codes 33 (!) to 126 "
                            "(~), as SFont numbers them\n"),
            std::string::npos)
      << err_.str();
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
