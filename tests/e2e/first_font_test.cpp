// A first-time user's files, as a Linux editor and a paint program save them:
// the real binary must give the right font, keep a good old font when it
// captures nothing, and point its warnings and stops at the cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/font_picture.h"
#include "e2e/torlin_process.h"
#include "support/png_reader.h"

namespace torlin {
namespace {

using testing::ReadText;
using testing::RunTorlin;
using testing::ScratchDirectory;
using testing::SourceRoot;
using testing::WriteText;

// Gives the binary small GIF pictures and code lists, then checks the font, the messages and the
// optional overlay, screenshot and report. FontPicture supplies the stock picture and Convert runs
// it in a directory of its own; tests that need an old font, other file names or extra outputs
// prepare the directory themselves. Two tests draw their pixels by hand, with the marker in column
// 0, the bar in column 1 and the glyphs to the right. A warning leaves the exit code at 0, while a
// stop gives 1 and must leave an old font as it was.
constexpr int kWidth = 320;

// The small picture with 256 colours, so that a marker may be 255.
std::string FontPicture(std::uint8_t marker, std::uint8_t ink = 9, std::uint8_t background = 0) {
  return testing::FontPicture(
      {.marker = marker, .ink = ink, .background = background, .colourBits = 8});
}

// Carries the font as bytes, because the directory it was written to is local to Convert. An empty
// string would also stand for a font file of no length.
struct Conversion {
  testing::ProcessResult result;
  std::string font;  // empty: none written
};

// Writes the picture and the code list under the names that the bare argument FONT leads to, and
// puts the options ahead of it. The exit code is handed back unchecked, so callers must test it
// before they trust the font.
Conversion Convert(const std::string& picture, const std::string& codeList,
                   const std::vector<std::string>& options = {}) {
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.GIF", picture);
  WriteText(dir.Path() / "FONT.TTT", codeList);
  std::vector<std::string> arguments = options;
  arguments.emplace_back("FONT");
  Conversion run{RunTorlin(arguments, dir.Path()), {}};
  // A run that stops may leave no font; the field then stays empty instead of the read failing.
  if (std::filesystem::exists(dir.Path() / "FONT.XQV")) {
    run.font = ReadText(dir.Path() / "FONT.XQV");
  }
  return run;
}

TEST(FirstFont, ACodeListWithLinuxLineEndsGivesTheSameFontAsADosOne) {
  const std::string picture = FontPicture(15);
  const Conversion dos = Convert(picture, "; my font\r\n0 0 15\r\n#A/6\r\n");
  const Conversion unixRun = Convert(picture, "; my font\n0 0 15\n#A/6\n");
  // Has to hold before the fonts are compared: two failed runs would both give an empty font and
  // count as equal.
  ASSERT_EQ(dos.result.exitCode, 0) << dos.result.err;
  EXPECT_EQ(unixRun.result.exitCode, 0) << unixRun.result.err;
  EXPECT_EQ(unixRun.result.err, "");
  EXPECT_NE(unixRun.result.out.find("65\\6\\6\n"), std::string::npos) << unixRun.result.out;
  EXPECT_EQ(unixRun.font, dos.font);
  // The first code of the list, #A, is stored at this offset. at() throws on a shorter font, so a
  // truncated file fails the test instead of being read past its end.
  EXPECT_EQ(static_cast<unsigned char>(unixRun.font.at(779)), 'A');
}

TEST(FirstFont, WarningsPointAtTheCause) {
  // The codes in the messages are what is left in one byte: 8364 - 32 * 256 = 172, and 123456789
  // modulo 256 is 21. For the UTF-8 letter the first byte, C3, gives 195, while the same letter is
  // 196 in ISO-8859-1.
  const struct {
    const char* name;
    std::string picture;
    std::string codeList;
    // Only the first line of standard error, with its line feed, is compared, so further warnings
    // may follow. When nothing was written, find gives npos, adding 1 wraps to 0 and the empty
    // string fails against the expected line.
    std::string err;
  } cases[] = {
      {"a line feed alone among DOS line ends", FontPicture(15), "0 0 15\r\n#A/3\n#D/3\r\n",
       "torlin: line 2 ends in a line feed alone; with DOS line ends it is part of the line, so "
       "the line after it is read as part of line 2\n"},
      {"# before a UTF-8 character", FontPicture(15), "0 0 15\r\n#A/5\r\n#\xC3\x84\r\n",
       "torlin: line 3: #\xC3\x84 is 2 bytes of UTF-8 and gives code 195; write 196 for \xC3\x84 "
       "in ISO-8859-1\n"},
      {"black ink on white", FontPicture(15, 0, 9), "0 0 15\r\n#A/6\r\n",
       "torlin: colour 0 is the background and must fill the empty columns; this picture's "
       "background is colour 9\n"},
      {"letters as they look", FontPicture(15), "0 0 15\r\nABCDEF\r\n",
       "torlin: line 2: letters are passed over; write #A/6, or #A #B \u2026\n"},
      {"digits run together", FontPicture(15), "0 0 15\r\n0123456789\r\n#B/5\r\n",
       "torlin: line 2: 0123456789 is one value, 123456789, and gives code 21; digits as "
       "characters are written #0/10, or #0 #1 \u2026\n"},
      {"a code over 255", FontPicture(15), "0 0 15\r\n#A/5\r\n8364\r\n",
       "torlin: line 3: 8364 is over 255 and gives code 172: a code is one byte\n"},
      {"a range with a dash", FontPicture(15), "0 0 15\r\n#A-#F\r\n",
       "torlin: line 2: #A-#F is two codes; a range is written #A/6\n"},
      {"a range with spaces", FontPicture(15), "; six\n0 0 15\n#A / 6\n",
       "torlin: line 3: #A / 6 is two codes; a range is written #A/6\n"},
  };
  for (const auto& c : cases) {
    const Conversion run = Convert(c.picture, c.codeList);
    // These are warnings, not stops: the run must succeed and still write a font.
    EXPECT_EQ(run.result.exitCode, 0) << c.name;
    // The most useful line comes first.
    EXPECT_EQ(run.result.err.substr(0, run.result.err.find('\n') + 1), c.err) << c.name;
    EXPECT_FALSE(run.font.empty()) << c.name;
  }
}

TEST(FirstFont, NothingCapturedLeavesTheOldFontAndSaysWhy) {
  const struct {
    const char* name;
    std::string picture;
    std::string codeList;
    std::string why;  // the first warning after the line
  } cases[] = {
      {"a wrong marker colour", FontPicture(15), "0 0 14\r\n#A/6\r\n",
       "torlin: no row found: column 0 holds no pixel of the marker colour 14, but colour 15 on "
       "lines 2, 20 (a renumbered palette or a wrong marker colour?)\n"},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteText(dir.Path() / "FONT.GIF", c.picture);
    WriteText(dir.Path() / "FONT.TTT", c.codeList);
    // Stands in for the result of an earlier good run; its text is compared afterwards, so a
    // rewrite or truncation shows as well as a deletion.
    WriteText(dir.Path() / "FONT.XQV", "a good old font");
    // The screenshot is asked for because it has to be written even though the run ends with exit
    // code 1.
    const auto result = RunTorlin({"--screenshot=shot.png", "FONT"}, dir.Path());
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_NE(result.out.find("\npodane bylo kodow:"), std::string::npos) << c.name;
    EXPECT_TRUE(
        result.err.starts_with("torlin: no glyph was captured, FONT.XQV not written\n" + c.why))
        << result.err;
    EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), "a good old font") << c.name;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "shot.png")) << c.name;
  }
}

// A picture drawn in a paint program on a white canvas, the bars in a colour
// of their own: column 1 is white between the bars, so the first band runs
// down the whole picture and its glyph is too large to store. The stop says
// why, and the overlay and the report show it.
TEST(FirstFont, AWhiteCanvasStopsWithItsBackgroundNamedAndTheExtrasWritten) {
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.GIF",
            testing::FontPicture(
                {.marker = 4, .height = 200, .ink = 0, .background = 15, .colourBits = 8}));
  WriteText(dir.Path() / "FONT.TTT", "0 0 4\r\n#A/6\r\n");
  WriteText(dir.Path() / "FONT.XQV", "a good old font");
  const auto result =
      RunTorlin({"--overlay=o.png", "--report=r.json", "--screenshot=s.png", "FONT"}, dir.Path());
  EXPECT_EQ(result.exitCode, 1);
  // The stop comes first and its likely cause after it; the whole stream is compared, so no other
  // warning may appear.
  EXPECT_EQ(result.err,
            "MERVASK by QOR > font larger than 64 KB\ntorlin: colour 0 is the background and must "
            "fill the empty columns; this picture's background is colour 15\n");
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), "a good old font");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "o.png"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "s.png"));
  const auto report = nlohmann::json::parse(ReadText(dir.Path() / "r.json"));
  // Tells of this run alone: FONT.XQV is there all the same, as the old font.
  EXPECT_EQ(report["font_written"], false);
  // The same words as the first line on standard error, without the line feed.
  EXPECT_EQ(report["stop"], "MERVASK by QOR > font larger than 64 KB");
  // An assertion, not an expectation, because indexing a const JSON array past its end is
  // undefined.
  ASSERT_EQ(report["warnings"].size(), 1U);
  EXPECT_EQ(report["warnings"][0]["id"], "background");
  EXPECT_EQ(report["warnings"][0]["colour"], 15);
  ASSERT_GE(report["rows"].size(), 1U);
  EXPECT_EQ(report["rows"][0]["band_height"], 198) << "the first band runs to the foot";
}

// Two glyphs that touch make one wide glyph and a code too many; narrow
// glyphs one column apart beside them ('.' and ',') are no split.
TEST(FirstFont, TwoGlyphsTouchingAreNamedBeforeTheCodeLeftOver) {
  testing::Picture picture{kWidth, 20, testing::Bytes(std::size_t{kWidth} * 20, 0)};
  const auto set = [&](int x, int y) {
    picture.pixels[static_cast<std::size_t>(y * kWidth + x)] = 9;
  };
  picture.pixels[static_cast<std::size_t>(2 * kWidth)] = 15;
  for (int y = 2; y < 10; ++y) {
    picture.pixels[static_cast<std::size_t>(y * kWidth + 1)] = 7;
    // 5-wide glyphs, the fourth joined to the fifth by a column of ink.
    for (const int left : {4, 12, 20, 28, 34, 42, 50}) {
      for (int x = left; x < left + 5; ++x) {
        set(x, y);
      }
    }
    set(33, y);
  }
  set(56, 9);
  set(58, 9);
  const testing::Bytes file = testing::EncodeGif(picture, {.colourBits = 4});
  const Conversion run = Convert({file.begin(), file.end()}, "0 0 15\r\n#A/9\r\n");
  EXPECT_EQ(run.result.exitCode, 0);
  // Columns 28 to 32 and 34 to 38 with the ink in column 33 make one glyph of 38 - 28 + 1 = 11
  // columns. The row's widths are then 5, 5, 5, 11, 5, 5, 1 and 1, whose median is 5. That makes 8
  // glyphs for the 9 codes of #A/9, so one is left over.
  EXPECT_EQ(run.result.err,
            "torlin: row on line 2: the glyph at columns 28 to 38 is 11 columns wide, where the "
            "row's median is 5 (two glyphs touching?)\ntorlin: 8 glyphs but 9 codes: 1 code left "
            "over\n");
}

// Rows one line apart, as xqvtool's sheets stand: the overlay opens a strip
// of room below the upper band, where its codes read, and the lower row's
// boxes, one strip lower, still show the picture.
TEST(FirstFont, TheOverlayMakesRoomForTheCodesOfRowsOneLineApart) {
  // Draws two rows of three glyphs, the second starting at secondTop, and returns the decoded
  // overlay. The checks inside are expectations because a fatal assertion returns void, which a
  // lambda with a result can't do.
  const auto overlayOf = [](int secondTop) {
    testing::Picture picture{kWidth, 40, testing::Bytes(std::size_t{kWidth} * 40, 0)};
    for (const int top : {2, secondTop}) {
      picture.pixels[static_cast<std::size_t>(top * kWidth)] = 15;
      for (int y = top; y < top + 8; ++y) {
        picture.pixels[static_cast<std::size_t>(y * kWidth + 1)] = 7;
        for (const int left : {4, 12, 20}) {
          for (int x = left; x < left + 5; ++x) {
            picture.pixels[static_cast<std::size_t>(y * kWidth + x)] = 9;
          }
        }
      }
    }
    const testing::Bytes file = testing::EncodeGif(picture, {.colourBits = 4});
    ScratchDirectory dir;
    WriteText(dir.Path() / "FONT.GIF", std::string(file.begin(), file.end()));
    WriteText(dir.Path() / "FONT.TTT", "0 0 15\r\n#A/6\r\n");
    const auto result = RunTorlin({"--overlay=o.png", "FONT"}, dir.Path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string bytes = ReadText(dir.Path() / "o.png");
    testing::DecodedPng png;
    EXPECT_TRUE(testing::DecodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), png));
    return png;
  };
  const testing::DecodedPng apart = overlayOf(20);
  const testing::DecodedPng close = overlayOf(11);
  // Both source pictures are 40 lines high, so the difference in height is the added room. The
  // assertion also keeps the subtraction below from going under zero.
  ASSERT_GT(close.height, apart.height) << "room opened below the upper band";
  const int strip = static_cast<int>(close.height - apart.height);
  // Reads one pixel as three bytes of the closer overlay, without a bounds check.
  const auto at = [&close](int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * close.width + static_cast<std::size_t>(x)) * 3;
    return std::vector<std::uint8_t>(close.pixels.begin() + static_cast<long>(i),
                                     close.pixels.begin() + static_cast<long>(i) + 3);
  };
  const std::vector<std::uint8_t> outline = at(4 * 3 - 1, 2 * 3 - 1);
  for (const int left : {4, 12, 20}) {
    int ink = 0;
    // Below the boxes' outline, one image line at scale 3.
    for (int y = 10 * 3 + 1; y < 10 * 3 + strip; ++y) {
      // Six image pixels are the first two picture columns of the box, for example 36 to 41 for
      // the glyph at column 12.
      for (int x = left * 3; x < left * 3 + 6; ++x) {
        ink += at(x, y) == outline ? 1 : 0;
      }
    }
    EXPECT_GT(ink, 0) << "the code of the glyph at column " << left << " reads in the strip";
    // The offset of 1 hits the middle of a 3 by 3 block, clear of the outlines. For column 4 this
    // compares (13, 34 + strip) with (13, 7), the first ink pixel of the lower and the upper
    // glyph.
    EXPECT_EQ(at(left * 3 + 1, 11 * 3 + strip + 1), at(left * 3 + 1, 2 * 3 + 1))
        << "the lower row's box is the picture, one strip lower";
  }
}

TEST(FirstFont, MarkerColour255ShowsAsThePictureHasIt) {
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.GIF", FontPicture(255));
  WriteText(dir.Path() / "FONT.TTT", "0 0 255\r\n#A/6\r\n");
  const auto result = RunTorlin({"--screenshot=shot.png", "FONT"}, dir.Path());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string bytes = ReadText(dir.Path() / "shot.png");
  testing::DecodedPng shot;
  ASSERT_TRUE(testing::DecodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), shot));
  // The fixture's colour 255 is (250, 0, 246): 6-bit (62, 0, 61) widened back.
  ASSERT_EQ(shot.palette.size(), 256U * 3);
  // Adding 31, half of 63, rounds to the nearest value: 62 widens to 251 and 61 to 247, so the
  // screenshot differs by one from the picture's 250 and 246.
  EXPECT_EQ(shot.palette[255 * 3], (62U * 255 + 31) / 63);
  EXPECT_EQ(shot.palette[255 * 3 + 2], (61U * 255 + 31) / 63);
  EXPECT_EQ(shot.pixels[static_cast<std::size_t>(4 * kWidth + 6)], 255) << "a painted box";
}

TEST(FirstFont, AMissingInputNamesTheFileThatDiffersOnlyInCase) {
  // picture and codeList are the names the files get on disk, and one of them differs in each case
  // from what FONT leads to. This needs a file system that tells upper from lower case.
  const struct {
    const char* name;
    const char* picture;
    const char* codeList;
    std::string err;
  } cases[] = {
      {"the code list", "FONT.GIF", "font.ttt",
       "MERVASK by QOR > TTT file not found\ntorlin: FONT.TTT: No such file or directory; "
       "font.ttt is there, whose name differs only in case (names are never changed in case)\n"},
      {"the picture", "Font.gif", "FONT.TTT",
       "Error while reading file #4\ntorlin: FONT.GIF: No such file or directory; Font.gif is "
       "there, whose name differs only in case (names are never changed in case)\n"},
      // FONT is looked for as FONT.PNG too, so a font.png is named as well.
      {"a PNG picture", "font.png", "FONT.TTT",
       "Error while reading file #4\ntorlin: FONT.GIF: No such file or directory; font.png is "
       "there, whose name differs only in case (names are never changed in case)\n"},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteText(dir.Path() / c.picture, FontPicture(15));
    WriteText(dir.Path() / c.codeList, "0 0 15\r\n#A/6\r\n");
    const auto result = RunTorlin({"FONT"}, dir.Path());
    // The file of the other case is only named, not taken in place of the missing one, so the run
    // still stops.
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
  }
}

TEST(FirstFont, AMissingSystemFontListsThePlacesSearched) {
  // A copy of the binary with no system.xqs beside it or installed.
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.Path() / "bin");
  const auto binary = dir.Path() / "bin" / "torlin";
  // Two of the searched places are relative to the binary's directory, so a copy in an otherwise
  // empty tree finds nothing there.
  std::filesystem::copy_file(testing::TorlinBinary(), binary);
  WriteText(dir.Path() / "FONT.GIF", FontPicture(15));
  WriteText(dir.Path() / "FONT.TTT", "0 0 15\r\n#A/6\r\n");
  const auto result = testing::RunProcess(binary.string(), {"FONT"}, dir.Path());
  EXPECT_EQ(result.exitCode, 1);
  // The message gives the binary's directory with symbolic links resolved, so the scratch path has
  // to be made canonical before it is compared.
  const std::string bin = std::filesystem::canonical(dir.Path() / "bin").string();
  const std::string places = bin + "/system.xqs, " + bin + "/../share/torlin/system.xqs";
  // The order matters: the bare name in the working directory, then beside the binary, then the
  // share directory, whose ".." stays in the text unreduced.
  EXPECT_EQ(result.err, "Error > system.xqs\ntorlin: system.xqs was looked for in: system.xqs, " +
                            places + "\n");
}

TEST(FirstFont, TheReportOnStandardOutputIsJsonAloneOrAFailure) {
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.GIF", FontPicture(15));
  WriteText(dir.Path() / "FONT.TTT", "0 0 15\r\n#A/5\r\n");
  const auto result = RunTorlin({"--report=-", "FONT"}, dir.Path());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Parses the whole of standard output, so a banner or progress line mixed into it would make the
  // parse throw.
  const auto report = nlohmann::json::parse(result.out);
  EXPECT_EQ(report["glyph_count"], 6);
  ASSERT_EQ(report["warnings"].size(), 1U);
  EXPECT_EQ(report["warnings"][0]["id"], "codes_short");
  EXPECT_EQ(report["warnings"][0]["glyphs"], 6);
  // #A/5 gives the codes 65 to 69 for six glyphs, one too few.
  EXPECT_EQ(report["warnings"][0]["codes"], 5);

  // A full standard output loses the report, never silently; the font is written.
  const auto full = testing::RunProcess(
      "/bin/sh", {"-c", testing::TorlinBinary() + " --report=- FONT > /dev/full"}, dir.Path());
  EXPECT_EQ(full.exitCode, 1);
  // Searched for instead of compared whole, as the list is still one code short and other lines
  // may stand beside this one.
  EXPECT_NE(full.err.find("torlin: report not written: -: No space left on device\n"),
            std::string::npos)
      << full.err;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "FONT.XQV"));
}

}  // namespace
}  // namespace torlin
