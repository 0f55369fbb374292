// Bytes of a file quoted in a line (a BDF glyph's name or bitmap line, a yaff
// label or line, a PNG chunk type, a code list's character after "#", a name
// found in a directory) reach the terminal with their control bytes escaped,
// from both programs: an escape in a font file never clears the screen or
// writes the clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch.h"
#include "xqvtool/program_process.h"

namespace torlin::testing {
namespace {

namespace fs = std::filesystem;

// An OSC 52 clipboard write, then a screen clear.
const std::string kOsc52 = "\x1b]52;c;SGk=\x07\x1b[2J";
const std::string kOsc52Shown = "\\x1b]52;c;SGk=\\x07\\x1b[2J";

// A PNG's signature and one chunk: its length, its type and a CRC of zeros.
std::string PngWithChunk(std::uint32_t length, const std::string& type) {
  std::string file("\x89PNG\r\n\x1a\n", 8);
  for (const int shift : {24, 16, 8, 0}) {
    file += static_cast<char>(length >> shift & 0xFFU);
  }
  return file + type + std::string(4, '\0');
}

std::string SampleCodeList() {
  return ReadText(SourceRoot() / "samples" / "SAMPLE.TTT");
}

// The sample's code list with its line 7 ("33") replaced.
std::string SampleCodeListWithLine7(const std::string& line) {
  std::string list = SampleCodeList();
  const std::size_t at = list.find("\r\n33\r\n");
  return list.replace(at + 2, 2, line);
}

struct HostileCase {
  const char* name;
  bool torlin;                                             // else xqvtool
  std::vector<std::pair<std::string, std::string>> files;  // "SAMPLE.GIF": the sample's picture
  std::vector<std::string> arguments;
  std::string line;  // one line of standard error, exactly
};

void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << c.name;
}

class HostileBytesTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileBytesTest, QuotesTheFileWithItsControlBytesEscaped) {
  const HostileCase& c = GetParam();
  const ScratchDirectory dir;
  for (const auto& [name, bytes] : c.files) {
    if (bytes == "SAMPLE.GIF") {
      fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir.Path() / name);
    } else {
      WriteText(dir.Path() / name, bytes);
    }
  }
  const ProcessResult run =
      RunProgram(c.torlin ? TorlinBinary() : XqvtoolBinary(), c.arguments, dir.Path());
  const std::vector<std::string> lines = Lines(run.err);
  EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << run.err;
  // Nothing of a control's bytes is left anywhere: no ESC, BEL, NUL or C1.
  for (const std::string& stream : {run.out, run.err}) {
    for (const char byte : {'\x1b', '\x07', '\0', '\x9b'}) {
      EXPECT_EQ(stream.find(byte), std::string::npos) << static_cast<int>(byte) << stream;
    }
    EXPECT_EQ(stream.find("\xC2\x9B"), std::string::npos) << stream;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileBytesTest,
    ::testing::Values(
        HostileCase{"BdfGlyphName",
                    false,
                    {{"evil.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 1\nSTARTCHAR A" +
                                      kOsc52 + "\nENCODING 65\nBITMAP\nENDCHAR\nENDFONT\n"}},
                    {"sheet", "evil.bdf", "-o", "OUT"},
                    "xqvtool: evil.bdf: line 7: glyph A" + kOsc52Shown +
                        ": ENDCHAR after 0 bitmap lines of 8"},
        HostileCase{"BdfBitmapLine",
                    false,
                    {{"evil.bdf",
                      "STARTFONT 2.1\nCHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 8 1 0 "
                      "0\nBITMAP\n\x1b[2J\nENDCHAR\nENDFONT\n"}},
                    {"sheet", "evil.bdf", "-o", "OUT"},
                    "xqvtool: evil.bdf: line 7: glyph A: '\\x1b' in a bitmap line is no hex digit"},
        HostileCase{"BdfLineAfterTheBitmap",
                    false,
                    {{"evil.bdf",
                      "STARTFONT 2.1\nCHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 8 1 0 "
                      "0\nBITMAP\nFF\n" +
                          kOsc52 + "\nENDFONT\n"}},
                    {"sheet", "evil.bdf", "-o", "OUT"},
                    "xqvtool: evil.bdf: line 8: glyph A: \"" + kOsc52Shown +
                        "\" where ENDCHAR should follow its 1 bitmap lines"},
        HostileCase{"YaffLabel",
                    false,
                    {{"evil.yaff", kOsc52 + ":\n    @.\n"}},
                    {"sheet", "evil.yaff", "-o", "OUT"},
                    "xqvtool: evil.yaff: line 1: the label \"" + kOsc52Shown +
                        "\" is no code, character or tag"},
        HostileCase{"YaffGlyphLine",
                    false,
                    {{"evil.yaff", "0x41:\n    @.\n    @\x1b\n"}},
                    {"sheet", "evil.yaff", "-o", "OUT"},
                    "xqvtool: evil.yaff: line 3: '\\x1b' is no pixel of a font of 2 levels"},
        HostileCase{"YaffPropertyLine",
                    false,
                    {{"evil.yaff", "0x41:\n    @.\n\nshift-up: \x1b[2J\xC2\x9B\n"}},
                    {"sheet", "evil.yaff", "-o", "OUT"},
                    "xqvtool: evil.yaff: line 4: shift-up needs a whole number, not "
                    "\"\\x1b[2J\\x9b\""},
        HostileCase{"XqvtoolNameInTheDirectory",
                    false,
                    {{"FONT\x1b[2J.XQV", "QORFONT"}},
                    {"info", "font\x1b[2j.xqv"},
                    "xqvtool: cannot read font\\x1b[2j.xqv: No such file or directory; "
                    "FONT\\x1b[2J.XQV is there, whose name differs only in case (names are never "
                    "changed in case)"},
        HostileCase{"PngChunkTypeWithEscape",
                    true,
                    {{"FONT.PNG", PngWithChunk(0, "\x1b[2J")}, {"FONT.TTT", SampleCodeList()}},
                    {"--display=none", "FONT.PNG"},
                    "torlin: FONT.PNG: its \\x1b[2J chunk is damaged (its CRC does not match)"},
        HostileCase{
            "PngChunkTypeOfNuls",
            true,
            {{"FONT.PNG", PngWithChunk(100, std::string(4, '\0'))}, {"FONT.TTT", SampleCodeList()}},
            {"--display=none", "FONT.PNG"},
            "torlin: FONT.PNG: the file ends inside its \\0\\0\\0\\0 chunk"},
        // U+009B, CSI in C1, written in UTF-8 after "#".
        HostileCase{
            "CodeListCharacterC1",
            true,
            {{"SAMPLE.GIF", "SAMPLE.GIF"}, {"SAMPLE.TTT", SampleCodeListWithLine7("#\xC2\x9B")}},
            {"--display=none", "SAMPLE"},
            "torlin: line 7: #\\x9b is 2 bytes of UTF-8 and gives code 194; write 155 "
            "for \\x9b in ISO-8859-1"},
        HostileCase{"TorlinNameInTheDirectory",
                    true,
                    {{"FONT\x1b[2J.GIF", "SAMPLE.GIF"}, {"font\x1b[2j.TTT", SampleCodeList()}},
                    {"--display=none", "font\x1b[2j.gif"},
                    "torlin: font\\x1b[2j.gif: No such file or directory; FONT\\x1b[2J.GIF is "
                    "there, whose name differs only in case (names are never changed in case)"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace torlin::testing
