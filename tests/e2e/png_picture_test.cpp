// Font pictures saved as indexed PNG, by libpng and by Pillow: the real binary
// must give the very font the same picture gives as GIF, whatever depth,
// interlacing or ancillary chunks the PNG has, and refuse a PNG without
// indices with what to do.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/font_picture.h"
#include "e2e/torlin_process.h"
#include "picture/gif_fixtures.h"
#include "support/png_writer.h"

namespace torlin {
namespace {

using testing::ReadText;
using testing::RunTorlin;
using testing::ScratchDirectory;
using testing::WriteText;
using Bytes = std::vector<std::uint8_t>;

// Each comparison test converts one picture twice, as GIF and as PNG, and holds the PNG run's exit
// code, error stream and font against those of the GIF run. The PNG comes either from AsPng, which
// decodes the GIF and writes its indices and colours anew, or from Pillow. Convert does every such
// run in a directory of its own, so the runs share nothing but the picture and the code list. The
// remaining tests build a PNG by hand, to check refusal, a short palette and which file a bare
// name picks.
struct PngLook {
  const char* name;
  int bitDepth = 8;
  bool interlaced = false;
  bool ancillary = false;    // gAMA, sRGB, pHYs, tEXt
  bool transparent = false;  // tRNS making index 0 and 2 transparent
};

// The GIF's pixels and colour table, saved as a palette PNG.
Bytes AsPng(const std::string& gif, const PngLook& look) {
  const testing::GiflibImage image = testing::DecodeWithGiflib(Bytes(gif.begin(), gif.end()));
  testing::PngFixture fixture;
  fixture.width = static_cast<std::uint32_t>(image.picture.width);
  fixture.height = static_cast<std::uint32_t>(image.picture.height);
  fixture.bitDepth = look.bitDepth;
  fixture.interlaced = look.interlaced;
  fixture.ancillary = look.ancillary;
  for (const GifColorType& colour : image.globalColours) {
    fixture.palette.insert(fixture.palette.end(), {colour.Red, colour.Green, colour.Blue});
  }
  // A PNG palette may not hold more entries than the bit depth can index: at 4 bits 3 << 4 is 48
  // bytes, so 16 colours, at 8 bits 768. The minimum only cuts, so a small colour table is not
  // padded with black.
  fixture.palette.resize(std::min<std::size_t>(fixture.palette.size(), 3U << look.bitDepth));
  if (look.transparent) {
    // tRNS goes by position, so index 1 needs its 255 to reach index 2; by the PNG standard,
    // indices past the list are opaque.
    fixture.alpha = {0, 255, 0};
  }
  // One index per element at either depth, so a picture saved at 4 bits must use indices 0 to 15
  // only.
  fixture.samples.assign(image.picture.pixels.begin(), image.picture.pixels.end());
  return testing::WritePng(fixture);
}

// The font the run writes from the picture, or empty, and its streams.
struct Conversion {
  testing::ProcessResult result;
  // Empty also when the file is there without content.
  std::string font;
};

// The arguments have to name pictureName themselves, and its base name must be FONT, since the
// code list and the font are looked for under that name.
Conversion Convert(const std::string& pictureName, const std::string& picture,
                   const std::string& codeList, const std::vector<std::string>& arguments) {
  // A new directory for each call, so a FONT.XQV found below can only come from this run.
  ScratchDirectory dir;
  WriteText(dir.Path() / pictureName, picture);
  WriteText(dir.Path() / "FONT.TTT", codeList);
  Conversion run{RunTorlin(arguments, dir.Path()), {}};
  if (std::filesystem::exists(dir.Path() / "FONT.XQV")) {
    run.font = ReadText(dir.Path() / "FONT.XQV");
  }
  return run;
}

// Built from iterators, so zero bytes inside a picture are kept.
std::string Text(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(PngPicture, GivesTheSameFontAsTheGif) {
  const struct {
    const char* name;
    std::string gif;
    std::string codeList;
    std::vector<PngLook> looks;
  } pictures[] = {
      {"the sample",
       ReadText(testing::SourceRoot() / "samples" / "SAMPLE.GIF"),
       ReadText(testing::SourceRoot() / "samples" / "SAMPLE.TTT"),
       {{"8-bit"},
        {"8-bit interlaced", 8, true},
        {"8-bit with gAMA, text and tRNS", 8, false, true, true}}},
      {"16 colours",
       testing::FontPicture({.multicolour = true}),
       "0 0 15\r\n#A/6\r\n",
       {{"4-bit", 4}, {"4-bit interlaced", 4, true, false, true}, {"8-bit", 8}}},
  };
  for (const auto& picture : pictures) {
    const Conversion fromGif = Convert("FONT.GIF", picture.gif, picture.codeList, {"FONT.GIF"});
    ASSERT_EQ(fromGif.result.exitCode, 0) << picture.name << fromGif.result.err;
    // Two empty fonts would compare equal, so the reference must have content before any PNG is
    // held against it.
    ASSERT_FALSE(fromGif.font.empty());
    for (const PngLook& look : picture.looks) {
      const Conversion fromPng =
          Convert("FONT.PNG", Text(AsPng(picture.gif, look)), picture.codeList, {"FONT.PNG"});
      EXPECT_EQ(fromPng.result.exitCode, 0) << picture.name << ", " << look.name;
      // This holds only while no message names the picture, as the two runs read files with
      // different extensions.
      EXPECT_EQ(fromPng.result.err, fromGif.result.err) << picture.name << ", " << look.name;
      EXPECT_EQ(fromPng.result.out, fromGif.result.out) << picture.name << ", " << look.name;
      // Compared inside EXPECT_TRUE, so a mismatch prints the case and not two binary fonts.
      EXPECT_TRUE(fromPng.font == fromGif.font) << picture.name << ", " << look.name;
    }
  }
}

// Pillow, as a script saves a "P" image: Debian's own Python, so that the
// package scripts/setup.sh installs is the one asked.
constexpr const char* kPython = "/usr/bin/python3";
// With -c, sys.argv[0] is "-c" itself, so the source, target and variant are 1 to 3. The assert
// makes the script exit with an error if Pillow opens the GIF in a mode other than palette.
constexpr const char* kPillowSave =
    "import sys\n"
    "from PIL import Image\n"
    "image = Image.open(sys.argv[1])\n"
    "assert image.mode == 'P'\n"
    "options = {'bits': 4} if sys.argv[3] == 'bits4' else {}\n"
    "if sys.argv[3] == 'transparent':\n"
    "    options['transparency'] = 2\n"
    "image.save(sys.argv[2], format='PNG', **options)\n";

TEST(PngPicture, PillowsPngGivesTheSameFontAsTheGif) {
  {
    // Only a working directory for the import check.
    ScratchDirectory probe;
    if (testing::RunProcess(kPython, {"-c", "import PIL"}, probe.Path()).exitCode != 0) {
      GTEST_SKIP() << "Pillow (python3-pil) is not installed";
    }
  }
  const struct {
    const char* name;
    std::string gif;
    std::string codeList;
    // Passed as sys.argv[3]; a word the script does not compare with, such as "plain", saves with
    // Pillow's defaults.
    const char* variant;
  } cases[] = {
      {"the sample", ReadText(testing::SourceRoot() / "samples" / "SAMPLE.GIF"),
       ReadText(testing::SourceRoot() / "samples" / "SAMPLE.TTT"), "plain"},
      {"the sample, tRNS on index 2", ReadText(testing::SourceRoot() / "samples" / "SAMPLE.GIF"),
       ReadText(testing::SourceRoot() / "samples" / "SAMPLE.TTT"), "transparent"},
      {"16 colours at 4 bits", testing::FontPicture({.multicolour = true}), "0 0 15\r\n#A/6\r\n",
       "bits4"},
  };
  for (const auto& c : cases) {
    const Conversion fromGif = Convert("FONT.GIF", c.gif, c.codeList, {"FONT.GIF"});
    ASSERT_EQ(fromGif.result.exitCode, 0) << c.name << fromGif.result.err;
    // Python works here on relative names; only the bytes of its PNG go on to Convert.
    ScratchDirectory dir;
    WriteText(dir.Path() / "FONT.GIF", c.gif);
    const auto saved = testing::RunProcess(
        kPython, {"-c", kPillowSave, "FONT.GIF", "FONT.PNG", c.variant}, dir.Path());
    ASSERT_EQ(saved.exitCode, 0) << c.name << saved.err;
    const Conversion fromPng =
        Convert("FONT.PNG", ReadText(dir.Path() / "FONT.PNG"), c.codeList, {"FONT.PNG"});
    EXPECT_EQ(fromPng.result.exitCode, 0) << c.name << fromPng.result.err;
    EXPECT_EQ(fromPng.result.err, fromGif.result.err) << c.name;
    EXPECT_TRUE(fromPng.font == fromGif.font) << c.name;
  }
}

TEST(PngPicture, ARgbPngIsRefusedWithHowToSaveItIndexed) {
  testing::PngFixture fixture;
  fixture.width = 8;
  fixture.height = 2;
  // Colour type 2 is truecolour in PNG: three samples a pixel and no palette needed, so 8 x 2
  // pixels take 48 samples.
  fixture.colourType = 2;
  fixture.samples.assign(48, 200);
  const Conversion run =
      Convert("FONT.PNG", Text(testing::WritePng(fixture)), "0 0 15\r\n#A/6\r\n", {"FONT.PNG"});
  EXPECT_EQ(run.result.exitCode, 1);
  // The whole stream is compared, so an extra line fails too.
  EXPECT_EQ(run.result.err,
            "Error while reading file #1\n"
            "torlin: FONT.PNG is an RGB PNG, not indexed: save it with indexed colours, 8 bits or "
            "fewer (Aseprite: Sprite > Color Mode > Indexed; GIMP: Image > Mode > Indexed; "
            "ImageMagick: PNG8:FONT.PNG)\n");
  EXPECT_TRUE(run.font.empty());
}

// A good picture whose image data runs on into 3.9 GB of deflated zeros,
// 4 MB in the file: refused as corrupt data once the rows are read, not
// after inflating it all.
TEST(PngPicture, AZlibBombAfterTheRowsIsCorruptData) {
  const std::string gif = testing::FontPicture({});
  const Bytes png = AsPng(gif, {"8-bit"});
  const Bytes bomb = testing::WithImageData(
      png, testing::ZlibWithZerosAfter(testing::InflatedRows(png), std::size_t{3900} << 20),
      std::size_t{1} << 20);
  ASSERT_GT(bomb.size(), std::size_t{3} << 20);
  const Conversion run = Convert("FONT.PNG", Text(bomb), "0 0 15\r\n#A/6\r\n", {"FONT.PNG"});
  EXPECT_EQ(run.result.exitCode, 1);
  EXPECT_EQ(run.result.err,
            "Error while reading file #3\n"
            "torlin: FONT.PNG: the image data is corrupt\n");
  EXPECT_TRUE(run.font.empty());
}

// A PLTE cut short of the inks: the font is written with the indices as they
// stand, and the warning points at the first pixel past the palette.
TEST(PngPicture, AnIndexPastThePaletteIsKeptAndTold) {
  const std::string gif = testing::FontPicture({});
  testing::GiflibImage image = testing::DecodeWithGiflib(Bytes(gif.begin(), gif.end()));
  testing::PngFixture fixture;
  // Set by hand, so it must match the size of the decoded picture: 320 x 40 is 12,800 samples.
  fixture.width = 320;
  fixture.height = 40;
  fixture.palette = Bytes(3 * 9, 60);  // indices 0 to 8; the ink is 9, the marker 15
  fixture.samples.assign(image.picture.pixels.begin(), image.picture.pixels.end());
  // --report=- puts the JSON on standard output, which is parsed below.
  const Conversion run = Convert("FONT.PNG", Text(testing::WritePng(fixture)), "0 0 15\r\n#A/6\r\n",
                                 {"--report=-", "FONT.PNG"});
  EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
  // Searched for, not compared whole, so other lines may stand beside it. The ink, 9, is past the
  // palette too, but the marker at (0, 2) comes first.
  EXPECT_NE(run.result.err.find("torlin: the picture's pixel (0, 2) has index 15, past the 9 "
                                "entries of its palette; the index is kept and its colour is "
                                "black (a palette cut short?)\n"),
            std::string::npos)
      << run.result.err;
  const auto report = nlohmann::json::parse(run.result.out);
  // back() on an empty array is undefined, so the test has to stop here.
  ASSERT_FALSE(report["warnings"].empty());
  const auto& warning = report["warnings"].back();
  EXPECT_EQ(warning["id"], "index_past_palette");
  EXPECT_EQ(warning["x"], 0);
  EXPECT_EQ(warning["y"], 2);
  EXPECT_EQ(warning["index"], 15);
  EXPECT_EQ(warning["palette_entries"], 9);
  EXPECT_FALSE(run.font.empty());
}

// "torlin FONT" reads FONT.GIF, or FONT.PNG where FONT.GIF is not there; the
// code list and the font keep the name as typed.
TEST(PngPicture, FontWithoutExtensionIsTheGifElseThePng) {
  const std::string gif = testing::FontPicture({});
  const std::string png = Text(AsPng(gif, {"8-bit"}));
  // One RGB pixel, a kind of PNG the binary refuses: in the case with both files, exit code 0
  // shows that the GIF was read.
  testing::PngFixture rgb;
  rgb.colourType = 2;
  rgb.samples.assign(3, 0);
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    int exitCode;
    // Only the beginning is compared, so an empty string accepts whatever the run prints. In the
    // last case font.png does not count as FONT.PNG, because names are case-sensitive, and the
    // error names the GIF.
    std::string errStart;
  } cases[] = {
      {"only the PNG", {{"FONT.PNG", png}}, 0, ""},
      {"both: the GIF", {{"FONT.GIF", gif}, {"FONT.PNG", Text(testing::WritePng(rgb))}}, 0, ""},
      {"neither",
       {{"font.png", png}},
       1,
       "Error while reading file #4\ntorlin: FONT.GIF: No such file or directory"},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    for (const auto& [name, bytes] : c.files) {
      WriteText(dir.Path() / name, bytes);
    }
    WriteText(dir.Path() / "FONT.TTT", "0 0 15\r\n#A/6\r\n");
    const auto result = RunTorlin({"FONT"}, dir.Path());
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << result.err;
    EXPECT_TRUE(result.err.starts_with(c.errStart)) << c.name << result.err;
    // Checked both ways: a font must be there after success and must not be there after failure.
    EXPECT_EQ(std::filesystem::exists(dir.Path() / "FONT.XQV"), c.exitCode == 0) << c.name;
  }
}

}  // namespace
}  // namespace torlin
