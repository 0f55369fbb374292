// render: UTF-8 text drawn as the codes of a code page, ISO-8859-1 unless
// --codepage names another, the characters it lacks named, text that is not
// UTF-8 refused; --bytes takes each byte as a code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/scratch.h"
#include "support/xqv_builder.h"
#include "xqvtool/program_process.h"

namespace torlin::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// CP437's Ä is 142, ISO-8859-1's 196: each a glyph of its own colour.
Bytes Font() {
  return XqvBuilder()
      .Add(SolidGlyph(142, 0, 1, 1, '1'))
      .Add(SolidGlyph(196, 0, 1, 1, '2'))
      .Add(SolidGlyph('r', 0, 1, 1, '3'))
      .Bytes();
}

struct Case {
  const char* name;
  std::vector<std::string> options;
  std::string text;
  int exitCode;
  std::vector<std::uint8_t> pixels;  // the one line the PNG holds
  std::string err;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class RenderCodePageTest : public ::testing::TestWithParam<Case> {};

TEST_P(RenderCodePageTest, DrawsTheCodesOfTheCodePage) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", Font());
  std::vector<std::string> arguments{"render", "FONT.XQV", "-o", "out.png", "--spacing=0"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  arguments.insert(arguments.end(), {"--", GetParam().text});
  const ProcessResult run = RunXqvtool(arguments, dir.Path());
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_EQ(run.err, GetParam().err);
  if (GetParam().exitCode != 0) {
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.png"));
    return;
  }
  const std::string png = ReadText(dir.Path() / "out.png");
  DecodedPng decoded;
  ASSERT_TRUE(DecodePng(Bytes(png.begin(), png.end()), decoded));
  EXPECT_EQ(decoded.pixels, GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RenderCodePageTest,
    ::testing::Values(
        Case{"Cp437", {"--codepage=CP437"}, "\xC3\x84r", 0, {1, 3}, ""},
        Case{"Latin1", {"--codepage=ISO-8859-1"}, "\xC3\x84r", 0, {2, 3}, ""},
        // As the terminal types it: Ä in UTF-8 is ISO-8859-1's 196.
        Case{"Latin1ByDefault", {}, "\xC3\x84r", 0, {2, 3}, ""},
        // A character the font lacks is named as the code page gives it.
        Case{"NotInTheFont",
             {},
             "r\xC3\xA9r",
             0,
             {3, 3},
             "xqvtool: not in the font: '\xC3\xA9' (233)\n"},
        // With --bytes each byte is a code: the two bytes of Ä are 195 and 132.
        Case{"Bytes", {"--bytes"}, "\xC3\x84r", 0, {3}, "xqvtool: not in the font: (195), (132)\n"},
        Case{"BytesThatAreNoUtf8", {"--bytes"}, "\xC4r\x8E", 0, {2, 3, 1}, ""},
        Case{"CharactersTheCodePageLacks",
             {"--codepage=CP437"},
             "r\xD0\x96\xE2\x82\xACr\xD0\x96",
             0,
             {3, 3},
             "xqvtool: not in CP437: '\xD0\x96' (U+0416), '\xE2\x82\xAC' (U+20AC)\n"},
        Case{"NotUtf8",
             {"--codepage=CP437"},
             "rr\xC4",
             1,
             {},
             "xqvtool: the text is not UTF-8 from its byte 3 on\n"},
        Case{"NotUtf8WithoutACodePage",
             {},
             "r\xC4",
             1,
             {},
             "xqvtool: the text is not UTF-8 from its byte 2 on\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RenderCodePageTest, BytesWithACodePageIsABadCommandLine) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", Font());
  const ProcessResult run = RunXqvtool(
      {"render", "FONT.XQV", "r", "-o", "out.png", "--bytes", "--codepage=CP437"}, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "xqvtool: --bytes takes each byte of the text as its code, so no --codepage codes its "
            "characters\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.png"));
}

TEST(RenderCodePageTest, ANameIconvDoesNotKnowIsABadCommandLine) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", Font());
  const ProcessResult run = RunXqvtool(
      {"render", "FONT.XQV", "r", "-o", "out.png", "--codepage=NO-SUCH-PAGE"}, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("NO-SUCH-PAGE: no code page of that name"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.png"));
}

// UTF-8 and its kin map no single byte to most characters: export with them
// once wrote a font of no character and exit 0.
TEST(RenderCodePageTest, AMultiByteEncodingIsNoCodePage) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", Font());
  for (const char* name : {"UTF-8", "UTF-16", "SHIFT_JIS"}) {
    const ProcessResult run = RunXqvtool(
        {"export", "FONT.XQV", "-o", "out.bdf", std::string("--codepage=") + name}, dir.Path());
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_NE(run.err.find(std::string(name) + ": an encoding of several bytes a character, not "
                                               "a code page: a code is one byte"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.bdf")) << name;
  }
}

}  // namespace
}  // namespace torlin::testing
