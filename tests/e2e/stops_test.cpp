// The real binary on every stop of a run: the one line on standard error, the
// exit code, and no output file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "e2e/torlin_process.h"

namespace torlin {
namespace {

using testing::ReadText;
using testing::RunTorlin;
using testing::ScratchDirectory;
using testing::SourceRoot;
using testing::WriteText;

// Runs the torlin binary in a fresh scratch directory for each test and compares its exit code and
// standard error with exact expectations. A row of kStops names a step that fills the directory,
// the arguments and the expected result; the parameterised test takes one row at a time, prepares,
// runs and compares. Two plain tests after it use the same helpers for Ctrl-C and for keys fed
// through standard input.
const std::string kCodeList = "0 0 15\r\n#A/3\r\n";

// Rows are brace-initialised in this field order, so a new field belongs at the end with a
// default, as detailLine has.
struct StopCase {
  const char* name;
  // Called before torlin starts, with the directory that becomes its working directory, so bare
  // names such as FONT resolve to the files made here.
  std::function<void(const std::filesystem::path&)> prepare;
  std::vector<std::string> arguments;
  int exitCode;
  // Held without a line end; the test adds it.
  std::string errorLine;
  std::string detailLine = {};  // TORLIN's own line after it; empty: none
};

// GoogleTest finds this operator when it prints a parameter; without it a failing case would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const StopCase& c) {
  return out << c.name;
}

void CopySample(const std::filesystem::path& dir) {
  std::filesystem::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir / "FONT.GIF");
  WriteText(dir / "FONT.TTT", kCodeList);
}

const StopCase kStops[] = {
    {"MissingCodeList",
     [](const auto& dir) {
       std::filesystem::copy_file(SourceRoot() / "samples/SAMPLE.GIF", dir / "FONT.GIF");
     },
     {"FONT"},
     1,
     "MERVASK by QOR > TTT file not found",
     "torlin: FONT.TTT: No such file or directory"},
    {"CodeListIsADirectory",
     [](const auto& dir) {
       CopySample(dir);
       // The name exists but cannot be read as a file: the same first line as a missing code list,
       // with another reason in the detail line.
       std::filesystem::create_directory(dir / "CODES.TTT");
     },
     {"FONT", "OUT", "CODES"},
     1,
     "MERVASK by QOR > TTT file not found",
     "torlin: CODES.TTT: Is a directory"},
    {"MissingPicture",
     [](const auto& dir) { WriteText(dir / "FONT.TTT", kCodeList); },
     {"FONT"},
     1,
     "Error while reading file #4",
     "torlin: FONT.GIF: No such file or directory"},
    {"PictureEndsInItsHeader",
     [](const auto& dir) {
       WriteText(dir / "FONT.TTT", kCodeList);
       // The cut falls inside the height: 0x40 0x01 is the width, 320 with the low byte first, and
       // 0xC8 is only half of the next number.
       WriteText(dir / "FONT.GIF", "GIF87a\x40\x01\xC8");  // 9 of its 13 bytes
     },
     {"FONT"},
     1,
     "Error while reading file #2",
     "torlin: FONT.GIF: the file ends inside its header"},
    {"ZipNamedGif",
     [](const auto& dir) {
       WriteText(dir / "FONT.TTT", kCodeList);
       // The length is given because the bytes hold zeros: built from the bare literal, the string
       // would end after five bytes.
       WriteText(dir / "FONT.GIF", std::string("PK\x03\x04\x14\0\0\0\x08\0", 10));
     },
     {"FONT.GIF"},
     1,
     "Error while reading file #1",
     "torlin: FONT.GIF: not a GIF or PNG file"},
    // A photo or a picture saved from the web in the font's place.
    {"JpegNamedGif",
     [](const auto& dir) {
       WriteText(dir / "FONT.TTT", kCodeList);
       WriteText(dir / "FONT.GIF", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
     },
     {"FONT"},
     1,
     "Error while reading file #1",
     "torlin: FONT.GIF is a JPEG picture, not a GIF or PNG: save it as an indexed PNG or a GIF"},
    // Its first bytes make it a PNG, whatever its name says.
    {"CutPngNamedGif",
     [](const auto& dir) {
       WriteText(dir / "FONT.TTT", kCodeList);
       // Eight signature bytes, a chunk length of 13 and the type IHDR make 16 bytes, so none of
       // the 13 announced bytes follow.
       WriteText(dir / "FONT.GIF", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16));
     },
     {"FONT.GIF"},
     1,
     "Error while reading file #2",
     "torlin: FONT.GIF: the file ends inside its IHDR chunk"},
    {"ImageDataEndsEarly",
     [](const auto& dir) {
       WriteText(dir / "FONT.TTT", kCodeList);
       // The sample must stay longer than 1200 bytes; substr would otherwise return it whole and
       // nothing would be cut.
       WriteText(dir / "FONT.GIF", ReadText(SourceRoot() / "samples/SAMPLE.GIF").substr(0, 1200));
     },
     {"FONT"},
     1,
     "Error while reading file #4",
     "torlin: FONT.GIF: the image data ends early"},
    {"CorruptImageData",
     [](const auto& dir) {
       WriteText(dir / "FONT.TTT", kCodeList);
       // A 1 x 1 picture whose first code (6, with a minimum code size of 2) is a table code.
       WriteText(dir / "FONT.GIF",
                 std::string("GIF89a\1\0\1\0\0\0\0,\0\0\0\0\1\0\1\0\0\2\1\6\0;", 27));
     },
     {"FONT"},
     1,
     "Error while reading file #3",
     "torlin: FONT.GIF: the image data is corrupt"},
    {"PictureTooLarge",
     [](const auto& dir) {
       WriteText(dir / "FONT.TTT", kCodeList);
       // The image's own width is 0xD0 0x07, low byte first: 2000, above 1024, although the screen
       // size in the header is 1 x 1.
       WriteText(dir / "FONT.GIF",
                 std::string("GIF89a\1\0\1\0\0\0\0,\0\0\0\0\xD0\x07\1\0\0\2\1\4\0;", 27));
     },
     {"FONT"},
     1,
     "Error while reading file #5",
     "torlin: FONT.GIF: the picture is wider or higher than 1024 pixels"},
    {"ForeignSystemFont",
     [](const auto& dir) {
       CopySample(dir);
       // Differs from the expected start only in letter case, so this also pins the comparison as
       // case-sensitive.
       WriteText(dir / "system.xqs", std::string("qorfont\0\0\0", 10));
     },
     {"FONT"},
     1,
     "Error > system.xqs to nie XQS",
     "torlin: system.xqs: no \"QORFONT\" at its start, so it is not an XQS font"},
    {"SystemFontEndsInItsHeader",
     [](const auto& dir) {
       CopySample(dir);
       // Exactly the seven bytes the previous case lacks, so the run gets past that check and
       // stops with another exit code and no detail line.
       WriteText(dir / "system.xqs", "QORFONT");
     },
     {"FONT"},
     100,
     "Runtime error 100 at LoadFont."},
    // Standard output is a file here.
    {"TerminalDisplayWithoutATerminal",
     CopySample,
     {"--display=terminal", "FONT"},
     1,
     "torlin: the terminal display needs standard output to be a terminal"},
};

class StopsTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopsTest, WritesItsLineAndLeavesNoOutput) {
  const StopCase& c = GetParam();
  ScratchDirectory dir;
  c.prepare(dir.Path());
  // No input is passed, so a run that wrongly reaches a key wait meets end of input.
  const auto result = RunTorlin(c.arguments, dir.Path());
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  // Compares the whole stream, so an extra or missing line fails too.
  EXPECT_EQ(result.err, c.errorLine + "\n" + (c.detailLine.empty() ? "" : c.detailLine + "\n"));
  // OUT.XQV is checked for the case that passes OUT as its second argument.
  for (const char* output : {"FONT.XQV", "OUT.XQV"}) {
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / output)) << output;
  }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Runs, StopsTest, ::testing::ValuesIn(kStops),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(BreakRun, CtrlCAtTheFirstKeyWaitEndsWith255AndNoFile) {
  ScratchDirectory dir;
  CopySample(dir.Path());
  // The last argument keeps standard input open without a key and sends SIGINT once standard
  // output holds this text, backslashes included.
  const auto result = RunTorlin({"FONT"}, dir.Path(), {}, "65\\3\\3\n");
  EXPECT_EQ(result.exitCode, 255) << result.err;
  EXPECT_EQ(result.err, "^C\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "FONT.XQV"));
}

TEST(KeyWaits, OneKeyForEachWaitThenTheSummary) {
  ScratchDirectory dir;
  CopySample(dir.Path());
  // Two keys pass both waits; a key that yields no character (0, scan code) passes two.
  for (const std::string& keys : {std::string("ab"), std::string("\0\x48", 2)}) {
    // Both rounds share the directory, so the second run starts among the files the first one
    // left.
    const auto result = RunTorlin({"FONT"}, dir.Path(), keys);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\npodane bylo kodow:3 ...zapisano znakow:157 rzedow:4\n"),
              std::string::npos)
        << result.out;
  }
}

}  // namespace
}  // namespace torlin
