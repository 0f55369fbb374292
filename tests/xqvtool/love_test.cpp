// LÖVE 11 draws a line from the BMFont export as render draws it from the
// XQV font, pixel for pixel and colour for colour, kerning included: the two
// share one layout and one set of metrics; and so from a picture whose code
// list says the kerning, through torlin --export and xqvtool render. Run
// under an X server of its own.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "e2e/x_server.h"
#include "fontexport/export.h"
#include "fontformats/font_formats.h"
#include "support/png_reader.h"
#include "support/scratch.h"
#include "support/xqv_builder.h"
#include "xqvtool/kerned_sample.h"
#include "xqvtool/program_process.h"
#include "xqvtool/render.h"

namespace torlin::testing {
namespace {

// 'A' and 'V' of three colours, 'T', 'i' in a row whose baseline lies a line
// lower, 'o' one column in.
XqvFont Glyphs() {
  return FontFromAssembled(XqvBuilder()
                               .Add({'A', 1, {".1.", "2.2", "333", "4.4"}})
                               .Add({'V', 1, {"5.5", "5.5", "6.6", ".7."}})
                               .Add({'T', 1, {"888", ".9.", ".9.", ".9."}})
                               .Add({'i', 2, {"a", "b", "a"}})
                               .Add({'o', 3, {"cc", "dd"}})
                               .Bytes());
}

FontMetrics Metrics() {
  FontMetrics metrics;
  metrics.lineHeight = 7;
  metrics.baseline = 5;
  metrics.glyphs = {{.shift = 0, .bearing = 0, .advance = 4},
                    {.shift = 0, .bearing = 0, .advance = 4},
                    {.shift = 0, .bearing = 0, .advance = 4},
                    {.shift = 1, .bearing = 1, .advance = 3},
                    {.shift = 0, .bearing = 1, .advance = 4}};
  metrics.spaceAdvance = 3;
  metrics.kerning = {{.left = 'A', .right = 'V', .amount = -2},
                     {.left = 'T', .right = 'o', .amount = -1},
                     {.left = 'V', .right = 'A', .amount = -1}};
  metrics.name = "Kerned";
  return metrics;
}

// The line kMain draws: the kerned sample's.
constexpr std::string_view kText = kKernedText;

// A PNG of any colour type as 8-bit RGBA rows.
std::vector<std::uint8_t> RgbaPixels(const std::vector<std::uint8_t>& bytes, std::uint32_t& width,
                                     std::uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return {};
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    return {};
  }
  width = image.width;
  height = image.height;
  return pixels;
}

constexpr const char* kConf = R"(function love.conf(t)
  t.identity = "xqvtool-love-test"
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.window.width = 64
  t.window.height = 64
end
)";

// The line on a transparent canvas wider than it, saved as a PNG; the
// kerning of each pair as LÖVE reads it.
constexpr const char* kMain = R"(function love.load()
  local text = "AVAToi VA iT"
  local font = love.graphics.newFont("font.fnt")
  font:setFilter("nearest", "nearest")
  local canvas = love.graphics.newCanvas(font:getWidth(text) + 8, font:getHeight() + 4)
  love.graphics.setCanvas(canvas)
  love.graphics.clear(0, 0, 0, 0)
  love.graphics.setColor(1, 1, 1, 1)
  love.graphics.setFont(font)
  love.graphics.print(text, 0, 0)
  love.graphics.setCanvas()
  canvas:newImageData():encode("png", "line.png")
  love.filesystem.write("kerning.txt", font:getKerning("A", "V") .. " " ..
                        font:getKerning("T", "o") .. " " .. font:getKerning("V", "A") .. " " ..
                        font:getKerning("o", "T"))
  love.event.quit()
end
)";

// What LÖVE drew of kText from game/font.fnt: its canvas as RGBA rows and
// the kerning of four pairs.
struct LoveLine {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string kerning;
};

LoveLine DrawWithLove(const std::filesystem::path& dir, const std::filesystem::path& game) {
  WriteText(game / "conf.lua", kConf);
  WriteText(game / "main.lua", kMain);
  const XvfbServer server;
  EXPECT_FALSE(server.Name().empty()) << "Xvfb did not start";
  const std::filesystem::path data = dir / "data";
  int status = 0;
  Capture("HOME=" + Quoted(dir.string()) + " XDG_DATA_HOME=" + Quoted(data.string()) +
              " DISPLAY=" + server.Name() + " timeout 60 love " + Quoted(game.string()) + " 2>&1",
          &status);
  const std::filesystem::path saved = data / "love" / "xqvtool-love-test";
  LoveLine line;
  if (!std::filesystem::exists(saved / "line.png")) {
    ADD_FAILURE() << "LÖVE wrote no line";
    return line;
  }
  line.kerning = ReadText(saved / "kerning.txt");
  line.pixels = RgbaPixels(ReadBytes(saved / "line.png"), line.width, line.height);
  return line;
}

// LÖVE's line against render's picture of width x height, its colour
// index at (x, y) and an index's 8-bit colour component c: first where
// there is ink, as two pictures of the line, then its colours.
template <typename IndexAt, typename ComponentOf>
void ExpectSameLine(const LoveLine& love, std::size_t renderedWidth, std::size_t renderedHeight,
                    IndexAt indexAt, ComponentOf componentOf) {
  ASSERT_GE(love.width, renderedWidth);
  ASSERT_GE(love.height, renderedHeight);
  std::string drawnInk;
  std::string renderedInk;
  for (std::uint32_t y = 0; y < love.height; ++y) {
    for (std::uint32_t x = 0; x < love.width; ++x) {
      const bool inside = x < renderedWidth && y < renderedHeight;
      drawnInk += love.pixels[(std::size_t{y} * love.width + x) * 4 + 3] != 0 ? '#' : '.';
      renderedInk += inside && indexAt(x, y) != 0 ? '#' : '.';
    }
    drawnInk += '\n';
    renderedInk += '\n';
  }
  ASSERT_EQ(drawnInk, renderedInk);
  std::size_t inked = 0;
  for (std::uint32_t y = 0; y < renderedHeight; ++y) {
    for (std::uint32_t x = 0; x < renderedWidth; ++x) {
      const std::uint8_t* drawn = &love.pixels[(std::size_t{y} * love.width + x) * 4];
      const std::uint8_t index = indexAt(x, y);
      if (index == 0) {
        continue;
      }
      ++inked;
      EXPECT_EQ(drawn[3], 255) << x << "," << y;
      for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(drawn[c], componentOf(index, c))
            << x << "," << y << " component " << c << " of index " << int{index};
      }
    }
  }
  EXPECT_GT(inked, 40U);
}

TEST(LoveTest, DrawsTheBmFontLineAsRenderDoes) {
  if (!ToolOnPath("love")) {
    GTEST_SKIP() << "love (package love, LÖVE 11) is missing";
  }
  const XqvFont font = Glyphs();
  const FontMetrics metrics = Metrics();
  const ScratchDirectory dir;
  const std::filesystem::path game = dir.Path() / "game";
  std::filesystem::create_directory(game);
  const WrittenFont written =
      ExportFont(font, metrics, *FontFormatNamed("bmfont"), (game / "font.fnt").string(),
                 *CodePage::Open("ISO-8859-1"), {.fontName = "FONT.XQV", .comment = "a test"});
  for (const FontFile& file : written.files) {
    std::ofstream(file.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.bytes.data()),
               static_cast<std::streamsize>(file.bytes.size()));
  }
  const LoveLine drawn = DrawWithLove(dir.Path(), game);
  EXPECT_EQ(drawn.kerning, "-2 -1 -1 0");
  ASSERT_FALSE(drawn.pixels.empty());
  const RenderedText rendered = RenderText(font, metrics, kText);
  ExpectSameLine(
      drawn, rendered.image.width, rendered.image.height,
      [&](std::uint32_t x, std::uint32_t y) { return rendered.image.At(x, y); },
      [&](std::uint8_t index, std::size_t c) {
        return WidenComponent(font.palette[index * 3 + c]);
      });
}

// From the sample's picture, its code list kerned by ";@" lines: torlin
// writes the BMFont with the pairs in its kernings, and LÖVE draws the line
// from it as xqvtool render draws it from the font torlin wrote.
TEST(LoveTest, DrawsTheLineOfAKernedPictureAsXqvtoolRenderDoes) {
  if (!ToolOnPath("love")) {
    GTEST_SKIP() << "love (package love, LÖVE 11) is missing";
  }
  const ScratchDirectory dir;
  const std::filesystem::path game = dir.Path() / "game";
  std::filesystem::create_directory(game);
  const ProcessResult run = ConvertKernedSample(game);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string description = ReadText(game / "F.fnt");
  for (const char* line :
       {"kernings count=3\n", "kerning first=65 second=86 amount=-2\n",
        "kerning first=84 second=111 amount=-1\n", "kerning first=86 second=65 amount=-1\n"}) {
    EXPECT_NE(description.find(line), std::string::npos) << line << description;
  }
  std::filesystem::rename(game / "F.fnt", game / "font.fnt");
  // kMain loads font.fnt; the description names its page F_0.png, which stays.
  ASSERT_EQ(RunXqvtool({"render", "F.XQV", std::string(kText), "-o", "render.png"}, game).exitCode,
            0);
  DecodedPng rendered;
  ASSERT_TRUE(DecodePng(ReadBytes(game / "render.png"), rendered));
  const LoveLine drawn = DrawWithLove(dir.Path(), game);
  EXPECT_EQ(drawn.kerning, "-2 -1 -1 0");
  ASSERT_FALSE(drawn.pixels.empty());
  ExpectSameLine(
      drawn, rendered.width, rendered.height,
      [&](std::uint32_t x, std::uint32_t y) {
        return rendered.pixels[std::size_t{y} * rendered.width + x];
      },
      [&](std::uint8_t index, std::size_t c) { return rendered.palette[index * 3U + c]; });
}

}  // namespace
}  // namespace torlin::testing
