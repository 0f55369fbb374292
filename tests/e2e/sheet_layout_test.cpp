// torlin --sheet, the real binary on pictures drawn here: an RGBA strip as
// LÖVE's sheets come, numbered into a palette; a picture of too many colours
// refused; SFont's own codes without a code list; the capture screen's boxes
// in a free index; and a strip cut by LÖVE itself against torlin's cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/tool_process.h"
#include "e2e/torlin_process.h"
#include "e2e/x_server.h"
#include "support/png_reader.h"
#include "support/png_writer.h"
#include "support/scratch.h"

namespace torlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadText;
using testing::ScratchDirectory;
using testing::WriteText;

// The members stand in the order RgbaPicture writes them out as samples, red first and alpha last.
struct Rgba {
  std::uint8_t r, g, b, a;
};

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kYellow = {255, 255, 0, 255};
constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr Rgba kRed = {200, 16, 16, 255};

// An RGBA picture from text lines: '|' yellow (the separator), '#' white,
// 'r' red, anything else clear.
Bytes RgbaPicture(const std::vector<std::string>& lines) {
  testing::PngFixture png;
  // The width comes from the first line alone, so the list needs at least one line and the others
  // must be as long as it; a shorter one would shift the pixels after it.
  png.width = static_cast<std::uint32_t>(lines.front().size());
  png.height = static_cast<std::uint32_t>(lines.size());
  png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (const std::string& line : lines) {
    for (const char c : line) {
      const Rgba colour = c == '|' ? kYellow : c == '#' ? kWhite : c == 'r' ? kRed : kClear;
      png.samples.insert(png.samples.end(), {colour.r, colour.g, colour.b, colour.a});
    }
  }
  return testing::WritePng(png);
}

// The copy goes by iterators, not as a C string, so the zero bytes inside a PNG survive on the way
// to WriteText.
std::string Text(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The strip both cuts are held to: glyphs 3, 1, 5 and 2 columns wide, one
// of them a blank top (LÖVE reads only the top line), separators one and two columns wide.
const std::vector<std::string> kStrip = {
    "|.#.|#|#...#||..|",
    "|###|#|.#.#.||.r|",
    "|#.#|.|..#..||r.|",
};

// What is left of one torlin run once its scratch directory is out of scope. An empty font means
// that no FONT.XQV was found.
struct Conversion {
  testing::ProcessResult result;
  Bytes font;
};

// Runs torlin in a fresh directory. The picture is always stored as FONT.PNG, so the arguments
// must name that file, and the code list and the font are looked for under the same stem.
Conversion Convert(const std::vector<std::string>& arguments, const Bytes& picture,
                   const std::string& codeList) {
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.PNG", Text(picture));
  // An empty codeList writes no FONT.TTT at all, which is how the SFont test gets a run without a
  // list.
  if (!codeList.empty()) {
    WriteText(dir.Path() / "FONT.TTT", codeList);
  }
  Conversion run{testing::RunTorlin(arguments, dir.Path()), {}};
  // A refused run may leave no font, so a missing file is no error here; the caller sees it as an
  // empty font.
  if (std::filesystem::exists(dir.Path() / "FONT.XQV")) {
    const std::string font = ReadText(dir.Path() / "FONT.XQV");
    run.font.assign(font.begin(), font.end());
  }
  return run;
}

// One glyph as the font file stores it: four header bytes in this order, then width times height
// pixels, one byte each, row by row.
struct Record {
  std::uint8_t code, offset, width, height;
  std::vector<std::uint8_t> pixels;
};

std::vector<Record> Records(const Bytes& font) {
  std::vector<Record> records;
  // Records start after 11 header bytes and a palette of 256 * 3 bytes. The sum is tested against
  // the size, so an empty font gives no records instead of a read past its end.
  for (std::size_t at = 11 + 768; at + 4 <= font.size();) {
    Record r{font[at], font[at + 1], font[at + 2], font[at + 3], {}};
    const std::size_t size = std::size_t{r.width} * r.height;
    r.pixels.assign(font.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    font.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
    records.push_back(r);
    // There is no table of offsets: each record's place follows from the sizes before it. A 3 x 3
    // glyph takes 4 + 9 = 13 bytes. The header alone moves the position on, so a glyph without
    // pixels cannot stall the loop.
    at += 4 + size;
  }
  return records;
}

TEST(SheetLayout, AnRgbaStripIsNumberedIntoAPaletteAndCut) {
  const Conversion run =
      Convert({"--sheet=strip", "FONT.PNG"}, RgbaPicture(kStrip), "0 0 0\r\n#A #B #C #D\r\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.result.err,
            "torlin: FONT.PNG is an RGBA PNG of 4 colours, taken with a palette of them: the "
            "transparent colour is index 0, the others follow in order of first appearance\n");
  // Index 0 black, then yellow, white and red as they first appear, at 6 bits.
  ASSERT_GT(run.font.size(), 11U + 768U);
  // Four colours of three components make 12 bytes. The 6-bit values are the 8-bit ones divided by
  // 4 and rounded down: 255 gives 63, 200 gives 50 and 16 gives 4. Scaling by 63/255 to the
  // nearest would give 49 for the red.
  const std::vector<std::uint8_t> palette(run.font.begin() + 11, run.font.begin() + 11 + 12);
  EXPECT_EQ(palette, (std::vector<std::uint8_t>{0, 0, 0, 63, 63, 0, 63, 63, 63, 50, 4, 4}));
  const std::vector<Record> records = Records(run.font);
  // An assertion, not an expectation, because the lines below index records 0 to 3. The double
  // separator in columns 12 and 13 must not count as an empty fifth glyph.
  ASSERT_EQ(records.size(), 4U);
  const std::vector<std::uint8_t> widths = {records[0].width, records[1].width, records[2].width,
                                            records[3].width};
  EXPECT_EQ(widths, (std::vector<std::uint8_t>{3, 1, 5, 2}));
  // B has a clear bottom row and D a clear top one, so a cut trimmed to the ink would fail here
  // with a height of 2 or a shifted offset.
  for (const Record& r : records) {
    EXPECT_EQ(r.height, 3) << "the strip's whole height";
    EXPECT_EQ(r.offset, 0);
  }
  EXPECT_EQ(records[0].code, 'A');
  // Clear is 0, yellow 1, white 2 and red 3, so A's rows ".#.", "###" and "#.#" read 0 2 0, 2 2 2
  // and 2 0 2.
  EXPECT_EQ(records[0].pixels, (std::vector<std::uint8_t>{0, 2, 0, 2, 2, 2, 2, 0, 2}));
  EXPECT_EQ(records[3].pixels, (std::vector<std::uint8_t>{0, 0, 0, 3, 3, 0}));
}

TEST(SheetLayout, AMarkerPictureInTrueColourIsStillRefused) {
  // The same picture converts with --sheet=strip; without that option its colour type alone must
  // stop the run.
  const Conversion run = Convert({"FONT.PNG"}, RgbaPicture(kStrip), "0 0 15\r\n#A/4\r\n");
  EXPECT_EQ(run.result.exitCode, 1);
  EXPECT_NE(run.result.err.find("torlin: FONT.PNG is an RGBA PNG, not indexed"), std::string::npos)
      << run.result.err;
}

TEST(SheetLayout, APictureOfMoreColoursThanAPaletteIsRefusedByItsCount) {
  testing::PngFixture png;
  png.width = 20;
  png.height = 15;
  png.colourType = PNG_COLOR_TYPE_RGB;
  // Each pixel gets its own colour: red counts from 0 to 255 and green goes up by one when red
  // wraps. 20 * 15 pixels thus make exactly 300 colours, 44 more than a palette holds.
  for (std::uint32_t i = 0; i < png.width * png.height; ++i) {
    png.samples.insert(png.samples.end(), {static_cast<std::uint16_t>(i % 256),
                                           static_cast<std::uint16_t>(i / 256), 7});
  }
  const Conversion run =
      Convert({"--sheet=grid:4x5", "FONT.PNG"}, testing::WritePng(png), "0 0 0\r\n1\r\n");
  EXPECT_EQ(run.result.exitCode, 1);
  EXPECT_EQ(run.result.err,
            "Error while reading file #1\n"
            "torlin: FONT.PNG is an RGB PNG of 300 colours, more than the 256 of a palette: "
            "reduce its colours (GIMP: Image > Mode > Indexed; ImageMagick: -colors 256)\n");
  EXPECT_TRUE(run.font.empty());
}

// An indexed SFont sheet and no code list: the codes from "!" on, said in a line.
TEST(SheetLayout, SfontsOwnCodesWithoutACodeList) {
  testing::PngFixture png;
  png.width = 9;
  png.height = 3;
  png.palette.assign(16 * 3, 0);
  // Index 13 becomes magenta (255, 0, 255), the colour that marks the gaps between SFont's glyphs
  // in the top row; index 1, the ink, becomes green.
  png.palette[13 * 3] = 255;
  png.palette[13 * 3 + 2] = 255;
  png.palette[1 * 3 + 1] = 255;
  const std::string lines =
      "d...dd..d"
      ".1.1..11."
      "..1...1..";
  for (const char c : lines) {
    png.samples.push_back(c == 'd' ? 13 : c == '1' ? 1 : 0);
  }
  const Conversion run = Convert({"--sheet=sfont", "FONT.PNG"}, testing::WritePng(png), "");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_NE(run.result.err.find("torlin: FONT.TTT is not there, so the sfont sheet's glyphs get "
                                "codes 33 (!) to 126 (~), as SFont numbers them\n"),
            std::string::npos)
      << run.result.err;
  // Codes 33 to 126 are 94; the two glyphs take 33 and 34, so 92 are left from 35 on. Leftover
  // codes are reported but do not fail the run.
  EXPECT_NE(run.result.err.find("torlin: 2 glyphs but 94 codes: 92 codes left over, from code 35 "
                                "on, after glyph 2 (glyph 2 of the row on line 1)\n"),
            std::string::npos)
      << run.result.err;
  const std::vector<Record> records = Records(run.font);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].code, '!');
  EXPECT_EQ(records[1].code, '"');
  // The second glyph lies under the unmarked columns 6 and 7. The marker row is not part of it, so
  // its rows are "11" and "1.", four pixels in all.
  EXPECT_EQ(records[1].pixels, (std::vector<std::uint8_t>{1, 1, 1, 0}));
}

// The screen paints the boxes in the highest index the picture leaves
// unused, shown green, and the font keeps the picture's own palette.
TEST(SheetLayout, TheScreenPaintsEachBoxInAFreeIndex) {
  ScratchDirectory dir;
  WriteText(dir.Path() / "FONT.PNG", Text(RgbaPicture(kStrip)));
  WriteText(dir.Path() / "FONT.TTT", "0 0 0\r\n#A/4\r\n");
  const testing::ProcessResult run =
      testing::RunTorlin({"--sheet=strip", "--screenshot=shot.png", "FONT.PNG"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string shot = ReadText(dir.Path() / "shot.png");
  testing::DecodedPng decoded;
  ASSERT_TRUE(testing::DecodePng(Bytes(shot.begin(), shot.end()), decoded));
  // Looks a pixel up through the palette, so the checks below compare shown colours and need not
  // know which index was free. A picture that is not indexed falls back to entry 0, and the
  // assertion after the lambda then ends the test.
  const auto colourAt = [&decoded](std::uint32_t x, std::uint32_t y) {
    const std::size_t index =
        decoded.colourType == PNG_COLOR_TYPE_PALETTE ? decoded.pixels[y * decoded.width + x] : 0;
    return std::vector<std::uint8_t>(decoded.palette.begin() + static_cast<long>(index * 3),
                                     decoded.palette.begin() + static_cast<long>(index * 3 + 3));
  };
  ASSERT_EQ(decoded.colourType, PNG_COLOR_TYPE_PALETTE);
  const std::vector<std::uint8_t> green = {0, 255, 0};
  // These are the left and right edge columns of the four boxes in the middle row: 1 and 3, 5
  // alone, 7 and 11, 14 and 15. Columns 7, 11 and 14 are clear there in the picture, so green can
  // come only from the box.
  for (const std::uint32_t x : {1U, 3U, 5U, 7U, 11U, 14U, 15U}) {
    EXPECT_EQ(colourAt(x, 1), green) << "box pixel " << x;
  }
  EXPECT_EQ(colourAt(0, 1), (std::vector<std::uint8_t>{255, 255, 0})) << "a separator";
  // Column 12 lies right beside the third box, which ends at 11; a box one column too wide would
  // turn it green.
  EXPECT_NE(colourAt(12, 1), green) << "the second separator column";
}

// LÖVE cuts the same strip: each glyph's width from its own newImageFont.
TEST(SheetLayout, LovesOwnCutOfAStripIsTorlins) {
  if (!testing::ToolOnPath("love") || !testing::ToolOnPath("Xvfb")) {
    GTEST_SKIP() << "love or Xvfb is not installed";
  }
  ScratchDirectory dir;
  WriteText(dir.Path() / "strip.png", Text(RgbaPicture(kStrip)));
  std::filesystem::create_directory(dir.Path() / "game");
  // LÖVE opens files by name from the game's own folder, so the strip must lie beside main.lua;
  // the copy outside is torlin's input.
  std::filesystem::copy_file(dir.Path() / "strip.png", dir.Path() / "game" / "strip.png");
  WriteText(dir.Path() / "game" / "conf.lua",
            "function love.conf(t)\n"
            "  t.window.width, t.window.height = 64, 64\n"
            "  t.modules.audio, t.modules.sound, t.modules.joystick = false, false, false\n"
            "end\n");
  WriteText(dir.Path() / "game" / "main.lua",
            "function love.load()\n"
            "  local font = love.graphics.newImageFont('strip.png', 'ABCD')\n"
            "  local widths = {}\n"
            "  for _, c in ipairs({'A', 'B', 'C', 'D'}) do\n"
            "    widths[#widths + 1] = tostring(font:getWidth(c))\n"
            "  end\n"
            "  io.write(table.concat(widths, ' '), '\\n')\n"
            "  io.flush()\n"
            "  love.event.quit()\n"
            "end\n");
  // LÖVE needs a display for its window, so this server has to be up for as long as the command
  // below runs.
  const testing::XvfbServer server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  int status = 0;
  // Standard error is dropped because the output is compared to the letter. The time limit turns a
  // hanging LÖVE into a nonzero status instead of a stuck test.
  const std::string widths = testing::Capture(
      "cd " + testing::Quoted(dir.Path().string()) + " && DISPLAY=" + server.Name() +
          " SDL_AUDIODRIVER=dummy timeout 60 love game 2>/dev/null",
      &status);
  ASSERT_EQ(status, 0) << widths;

  WriteText(dir.Path() / "strip.TTT", "0 0 0\r\n#A/4\r\n");
  const testing::ProcessResult run = testing::RunTorlin({"--sheet=strip", "strip.png"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string font = ReadText(dir.Path() / "strip.XQV");
  std::string ours;
  for (const Record& r : Records(Bytes(font.begin(), font.end()))) {
    // The space goes in only before the second and later widths, giving "3 1 5 2", just as
    // table.concat joins them in main.lua.
    ours += (ours.empty() ? "" : " ") + std::to_string(r.width);
  }
  // The added line end matches the one main.lua writes after the widths.
  EXPECT_EQ(widths, ours + "\n");
}

}  // namespace
}  // namespace torlin
