// Outputs that name an input or each other, however they are spelled or
// linked, and outputs that are no file's name: the real xqvtool refuses
// before it reads or writes anything, with one line naming what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch.h"
#include "support/xqv_builder.h"
#include "xqvtool/program_process.h"

namespace torlin::testing {
namespace {

namespace fs = std::filesystem;

struct OverlapCase {
  const char* name;
  std::function<void(const fs::path&)> setUp;  // beyond FONT.XQV and an older NEW.TTT
  std::vector<std::string> arguments;
  std::string line;  // the whole line on standard error
};

void PrintTo(const OverlapCase& c, std::ostream* out) {
  *out << c.name;
}

void Nothing(const fs::path& /*dir*/) {}

std::vector<OverlapCase> OverlapCases() {
  return {
      {"SheetPictureOverItsOwnCodeList",
       Nothing,
       {"sheet", "FONT.XQV", "-o", "NEW.TTT"},
       "xqvtool: -o NEW.TTT would overwrite the code list NEW.TTT"},
      {"SheetPictureOverTheFont",
       Nothing,
       {"sheet", "FONT.XQV", "-o", "FONT.XQV"},
       "xqvtool: -o FONT.XQV would overwrite the font FONT.XQV"},
      {"SheetPictureWithItsExtensionAdded",
       [](const fs::path& dir) { fs::copy_file(dir / "FONT.XQV", dir / "OLD.GIF"); },
       {"sheet", "OLD.GIF", "-o", "OLD"},
       "xqvtool: -o OLD would overwrite the font OLD.GIF"},
      {"SheetCodeListOverTheFont",
       [](const fs::path& dir) { fs::copy_file(dir / "FONT.XQV", dir / "F.TTT"); },
       {"sheet", "F.TTT", "-o", "F"},
       "xqvtool: the code list F.TTT would overwrite the font F.TTT"},
      {"SheetCodeListLinkedToThePicture",
       [](const fs::path& dir) { fs::create_symlink("LINKED.GIF", dir / "LINKED.TTT"); },
       {"sheet", "FONT.XQV", "-o", "LINKED.GIF"},
       "xqvtool: -o LINKED.GIF would overwrite the code list LINKED.TTT"},
      {"RenderOverTheFont",
       Nothing,
       {"render", "FONT.XQV", "A", "-o", "FONT.XQV"},
       "xqvtool: -o FONT.XQV would overwrite the font FONT.XQV"},
      {"RenderOverTheFontSpelledOtherwise",
       [](const fs::path& dir) { fs::create_directory(dir / "sub"); },
       {"render", "FONT.XQV", "A", "-o", "./sub/../FONT.XQV"},
       "xqvtool: -o ./sub/../FONT.XQV would overwrite the font FONT.XQV"},
      {"RenderOverALinkToTheFont",
       [](const fs::path& dir) { fs::create_symlink("FONT.XQV", dir / "text.png"); },
       {"render", "FONT.XQV", "A", "-o", "text.png"},
       "xqvtool: -o text.png would overwrite the font FONT.XQV"},
      {"ChartOverAHardLinkToTheFont",
       [](const fs::path& dir) { fs::create_hard_link(dir / "FONT.XQV", dir / "chart.png"); },
       {"chart", "FONT.XQV", "-o", "chart.png"},
       "xqvtool: -o chart.png would overwrite the font FONT.XQV"},
      {"ChartOverTheLabelFont",
       [](const fs::path& dir) {
         fs::copy_file(fs::path(TORLIN_BUILD_DIR) / "system.xqs", dir / "system.xqs");
       },
       {"chart", "FONT.XQV", "-o", "system.xqs"},
       "xqvtool: -o system.xqs would overwrite the label font system.xqs"},
      // The picture and code list render's metrics come from are inputs.
      {"RenderOverTheNamedPicture",
       [](const fs::path& dir) { WriteText(dir / "KEPT.GIF", "a picture"); },
       {"render", "FONT.XQV", "A", "-o", "KEPT.GIF", "--picture", "KEPT.GIF"},
       "xqvtool: -o KEPT.GIF would overwrite the picture KEPT.GIF"},
      {"RenderOverTheNamedCodeList",
       [](const fs::path& dir) { WriteText(dir / "KEPT.TTT", "a code list"); },
       {"render", "FONT.XQV", "A", "-o", "./KEPT.TTT", "--codes=KEPT.TTT"},
       "xqvtool: -o ./KEPT.TTT would overwrite the code list KEPT.TTT"},
  };
}

class OutputOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OutputOverlapTest, RefusedBeforeAnythingIsTouched) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", XqvBuilder().Add(SolidGlyph('A', 0, 2, 2)).Bytes());
  WriteText(dir.Path() / "NEW.TTT", "an older code list");
  GetParam().setUp(dir.Path());
  const auto before = Listing(dir.Path());
  const ProcessResult run = RunXqvtool(GetParam().arguments, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, GetParam().line + "\n");
  EXPECT_EQ(Listing(dir.Path()), before);
  for (const char* elsewhere : {"/.GIF", "/.TTT", "/dev/null_0.png", "/dev/null.GIF"}) {
    EXPECT_FALSE(fs::exists(elsewhere)) << elsewhere;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, OutputOverlapTest, ::testing::ValuesIn(OverlapCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Names that are no file for the output: each refused with its line before
// the font is read, and nothing is written (not "/.GIF" for "-o /", not a
// regular file "/dev/null_0.png" beside a device, not a file named "-").
std::vector<OverlapCase> NoFileNameCases() {
  const auto subdirectory = [](const fs::path& dir) { fs::create_directory(dir / "sub"); };
  return {
      {"Empty", Nothing, {"sheet", "FONT.XQV", "-o", ""}, "xqvtool: -o \"\" names no file"},
      {"Dash",
       Nothing,
       {"render", "FONT.XQV", "A", "-o", "-"},
       "xqvtool: -o - would be standard output, which xqvtool writes no file to: name a file (./- "
       "for one named -)"},
      {"Root",
       Nothing,
       {"sheet", "FONT.XQV", "-o", "/"},
       "xqvtool: -o / names a directory, not a file"},
      {"DotDot",
       Nothing,
       {"chart", "FONT.XQV", "-o", ".."},
       "xqvtool: -o .. names a directory, not a file"},
      {"EndsInASlash",
       Nothing,
       {"export", "FONT.XQV", "-o", "sub/", "--format=bdf"},
       "xqvtool: -o sub/ names a directory, not a file"},
      {"DotInADirectory",
       subdirectory,
       {"export", "FONT.XQV", "-o", "sub/.", "--format=psf"},
       "xqvtool: -o sub/. names a directory, not a file"},
      {"OnlyAnExtension",
       Nothing,
       {"sheet", "FONT.XQV", "-o", ".GIF"},
       "xqvtool: -o .GIF has no name before its extension"},
      {"OnlyAnExtensionInADirectory",
       subdirectory,
       {"render", "FONT.XQV", "A", "-o", "sub/.png"},
       "xqvtool: -o sub/.png has no name before its extension"},
      {"SheetBesideADevice",
       Nothing,
       {"sheet", "FONT.XQV", "-o", "/dev/null"},
       "xqvtool: -o /dev/null is no regular file to name its code list after"},
      {"BmFontPageBesideADevice",
       Nothing,
       {"export", "FONT.XQV", "-o", "/dev/null", "--format=bmfont"},
       "xqvtool: -o /dev/null is no regular file to name its page after"},
  };
}

INSTANTIATE_TEST_SUITE_P(NoFileNames, OutputOverlapTest, ::testing::ValuesIn(NoFileNameCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// A device with no file beside it is written in place, as before.
TEST(OutputOverlapTest, ADeviceWithNoFileBesideItIsWritten) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", XqvBuilder().Add(SolidGlyph('A', 0, 2, 2)).Bytes());
  const ProcessResult run =
      RunXqvtool({"export", "FONT.XQV", "-o", "/dev/null", "--format=bdf"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "/dev/null: bdf font of 2 glyphs\n");
}

// In a removed directory no relative name reaches a file: the line says so,
// not that the names would overwrite each other.
TEST(OutputOverlapTest, InARemovedDirectoryTheLineSaysItIsGone) {
  const ScratchDirectory dir;
  const ProcessResult run = RunProgram(
      "sh",
      {"-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" render A.XQV x -o B.png",
       XqvtoolBinary()},
      dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "xqvtool: the current directory " + (dir.Path() / "gone").string() +
                         " was removed, so no name relative to it reaches a file\n");
}

// The check comes before the font is read: a missing font that the output
// names is still the overlap, not a read failure.
TEST(OutputOverlapTest, ComesBeforeTheFontIsRead) {
  const ScratchDirectory dir;
  const ProcessResult run = RunXqvtool({"chart", "NONE.XQV", "-o", "NONE.XQV"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "xqvtool: -o NONE.XQV would overwrite the font NONE.XQV\n");
  EXPECT_FALSE(fs::exists(dir.Path() / "NONE.XQV"));
}

}  // namespace
}  // namespace torlin::testing
