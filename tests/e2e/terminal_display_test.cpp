// The real binary at a real terminal (a tmux pane of 200 x 60): the hint at
// each key wait, the picture drawn in the terminal, the keys that pass the
// waits, Ctrl-C, and the terminal left exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/terminal_run.h"
#include "e2e/tmux_pane.h"
#include "e2e/tool_process.h"
#include "e2e/torlin_process.h"
#include "picture/gif_fixtures.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using testing::Quoted;
using testing::ReadText;
using testing::ScratchDirectory;
using testing::SourceRoot;
using testing::TmuxPane;
using testing::TorlinBinary;
using testing::WaitUntil;
using testing::WriteText;

const std::string kHint = "press a key to go on, Ctrl-C to stop";
const std::string kSummary = "podane bylo kodow:157 ...zapisano znakow:157 rzedow:4";
const std::string kLastProgressLine = "192\\64\\157";
// The status line under the picture at its key wait.
const std::string kStatus = "157 glyphs captured \xC2\xB7 press a key \xC2\xB7 Ctrl-C stops";
const std::string kUpperHalfBlock = "\xE2\x96\x80";
// The first three bytes of every sextant (U+1FB00 to U+1FB3B).
const std::string kSextantLead = "\xF0\x9F\xAC";

class TerminalDisplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::ToolOnPath("tmux") || !testing::ToolOnPath("script")) {
      GTEST_SKIP() << "tmux or script is not installed (scripts/setup.sh installs them)";
    }
    fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir_.Path() / "FONT.GIF");
    fs::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT", dir_.Path() / "FONT.TTT");
  }

  // Starts torlin with the arguments in the pane, inside script so that
  // every byte sent to the terminal is counted. Around it the terminal's
  // settings are saved, and afterwards whatever input is left for the shell.
  // The shell itself ignores Ctrl-C, which is meant for torlin alone.
  void Start(const std::string& arguments, const std::string& environment = {}) {
    WriteText(dir_.Path() / "run.sh",
              "trap true INT\nstty -a > before.txt\n" + environment + " " + Quoted(TorlinBinary()) +
                  " " + arguments +
                  "\necho $? > rc.txt\nstty -a > after.txt\n"
                  "bash -c 'read -r -t 1 -n 8 left; printf \"left:[%s]\" \"$left\"' > left.txt\n");
    pane_.Type("script -q -f -c 'sh run.sh' typescript");
  }
  // Waits for the run to end; its exit code.
  int Finished() {
    EXPECT_TRUE(WaitUntil([&] { return ReadText(dir_.Path() / "left.txt").ends_with("]"); }));
    return std::stoi("0" + ReadText(dir_.Path() / "rc.txt"));
  }
  void ExpectTerminalAsBefore() {
    EXPECT_EQ(ReadText(dir_.Path() / "after.txt"), ReadText(dir_.Path() / "before.txt"));
    EXPECT_EQ(pane_.Flag("alternate_on"), "0\n") << "main screen back";
    EXPECT_EQ(pane_.Flag("cursor_flag"), "1\n") << "cursor visible";
    EXPECT_EQ(ReadText(dir_.Path() / "left.txt"), "left:[]") << "nothing leaks to the shell";
  }

  ScratchDirectory dir_;
  // No display server is named, so the terminal is all there is.
  TmuxPane pane_{dir_.Path(), 200, 60, "env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color sh"};
};

TEST_F(TerminalDisplayRun, KeyThenPictureThenKeyThenSummary) {
  Start("FONT");
  ASSERT_TRUE(pane_.Shows(kLastProgressLine + "\n" + kHint)) << pane_.Text();
  EXPECT_FALSE(fs::exists(dir_.Path() / "rc.txt")) << "the run waits for a key";
  pane_.Press("x");
  // The picture in 24-bit colour sextants, the count in words at the bottom.
  ASSERT_TRUE(pane_.Shows(kSextantLead, true)) << pane_.Text();
  EXPECT_TRUE(WaitUntil([&] { return pane_.Text().ends_with(kStatus + "\n"); })) << pane_.Text();
  EXPECT_NE(pane_.Text(true).find("38;2;255;255;255"), std::string::npos);
  EXPECT_EQ(pane_.Flag("alternate_on"), "1\n");
  EXPECT_EQ(pane_.Flag("cursor_flag"), "0\n");
  pane_.Press("y");
  EXPECT_EQ(Finished(), 0);
  EXPECT_TRUE(pane_.Shows(kSummary)) << pane_.Text();
  EXPECT_EQ(pane_.Text().find(kHint), std::string::npos) << "the hint is erased";
  EXPECT_EQ(ReadText(dir_.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples/SAMPLE.XQV"));
  ExpectTerminalAsBefore();
  // Only the cells that change are sent: the whole run stays far below 1 MB.
  EXPECT_LT(fs::file_size(dir_.Path() / "typescript"), 1000000U);
}

TEST_F(TerminalDisplayRun, HalfBlocksWhenAskedFor) {
  Start("--terminal-graphics=halfblock FONT");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("x");
  ASSERT_TRUE(pane_.Shows(kStatus)) << pane_.Text();
  const std::string picture = pane_.Text(true);
  EXPECT_NE(picture.find(kUpperHalfBlock), std::string::npos);
  EXPECT_EQ(picture.find(kSextantLead), std::string::npos);
  pane_.Press("y");
  EXPECT_EQ(Finished(), 0);
  EXPECT_EQ(ReadText(dir_.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples/SAMPLE.XQV"));
  ExpectTerminalAsBefore();
}

TEST_F(TerminalDisplayRun, SextantsOnTheLinuxConsoleStopBeforeAnythingIsWritten) {
  Start("--terminal-graphics=sextant FONT 2> err.txt", "TERM=linux");
  EXPECT_EQ(Finished(), 1);
  EXPECT_EQ(ReadText(dir_.Path() / "err.txt"),
            "torlin: the Linux console draws no sextants (--terminal-graphics=halfblock draws "
            "there)\n");
  EXPECT_FALSE(fs::exists(dir_.Path() / "FONT.XQV"));
  ExpectTerminalAsBefore();
}

// The pane's lines, the last one included, as capture-pane gives them.
std::vector<std::string> PaneLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST_F(TerminalDisplayRun, NewSizeDuringTheWaitDrawsThePictureAgainForIt) {
  Start("FONT");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("x");
  ASSERT_TRUE(pane_.Shows(kStatus)) << pane_.Text();
  pane_.Tmux("resize-window -t run -x 120 -y 40");
  // Laid out for 120 x 40: the status line on the new last line, the
  // picture in the 94 x 39 cells above it, not the old layout cut off,
  // the counter and the progress dots at its new bottom.
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<std::string> lines = PaneLines(pane_.Text());
    return lines.size() == 40 && lines.back() == kStatus &&
           lines[38].find(kSextantLead) != std::string::npos;
  })) << pane_.Text();
  const std::vector<std::string> lines = PaneLines(pane_.Text());
  for (std::size_t row = 0; row + 1 < lines.size(); ++row) {
    std::size_t characters = 0;
    for (const char c : lines[row]) {
      characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    EXPECT_LE(characters, 94U) << "row " << row << ": " << lines[row];
  }
  pane_.Press("y");
  EXPECT_EQ(Finished(), 0);
  EXPECT_EQ(ReadText(dir_.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples/SAMPLE.XQV"));
  EXPECT_EQ(pane_.Flag("alternate_on"), "0\n");
  EXPECT_EQ(ReadText(dir_.Path() / "left.txt"), "left:[]");
}

// Typed at the pane's own shell, whose job control takes the Ctrl-Z.
TEST_F(TerminalDisplayRun, CtrlZGivesTheShellItsScreenAndFgBringsThePictureBack) {
  pane_.Type(Quoted(TorlinBinary()) + " FONT");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("x");
  ASSERT_TRUE(pane_.Shows(kStatus)) << pane_.Text();
  pane_.Press("C-z");
  // The shell's lines on the main screen, under the program's, not on the picture.
  ASSERT_TRUE(pane_.Shows("Stopped")) << pane_.Text();
  EXPECT_EQ(pane_.Flag("alternate_on"), "0\n");
  EXPECT_EQ(pane_.Flag("cursor_flag"), "1\n");
  EXPECT_TRUE(pane_.Shows(kLastProgressLine)) << pane_.Text();
  EXPECT_EQ(pane_.Text().find(kSextantLead), std::string::npos) << pane_.Text();
  pane_.Type("stty -a > stopped.txt");
  ASSERT_TRUE(WaitUntil(
      [&] { return ReadText(dir_.Path() / "stopped.txt").find("icanon") != std::string::npos; }));
  testing::ExpectLineModeBack(ReadText(dir_.Path() / "stopped.txt"));
  pane_.Type("fg");
  ASSERT_TRUE(WaitUntil([&] {
    const std::string text = pane_.Text();
    return pane_.Flag("alternate_on") == "1\n" && text.find(kStatus) != std::string::npos &&
           text.find(kSextantLead) != std::string::npos;
  })) << pane_.Text();
  ASSERT_TRUE(pane_.WaitForSingleKeyMode());
  pane_.Press("y");
  EXPECT_TRUE(pane_.Shows(kSummary)) << pane_.Text();
  pane_.Type("echo rc=$?");
  EXPECT_TRUE(pane_.Shows("rc=0")) << pane_.Text();
  EXPECT_EQ(ReadText(dir_.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples/SAMPLE.XQV"));
}

// tmux 3.3 answers the device attributes itself, without sixel: the answer
// read and dropped, none of it left for the shell, and the stop says why.
TEST_F(TerminalDisplayRun, SixelWhereTheTerminalDoesNotAnswerForItStops) {
  Start("--terminal-graphics=sixel FONT 2> err.txt");
  EXPECT_EQ(Finished(), 1);
  EXPECT_EQ(ReadText(dir_.Path() / "err.txt"),
            "torlin: the terminal does not answer that it draws sixel images "
            "(--terminal-graphics=sextant draws on any terminal)\n");
  EXPECT_FALSE(fs::exists(dir_.Path() / "FONT.XQV"));
  ExpectTerminalAsBefore();
}

TEST_F(TerminalDisplayRun, CursorKeyAtTheFirstWaitPassesBoth) {
  Start("FONT");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("Up");
  EXPECT_EQ(Finished(), 0);
  EXPECT_TRUE(pane_.Shows(kSummary)) << pane_.Text();
  ExpectTerminalAsBefore();
}

TEST_F(TerminalDisplayRun, KeysTypedAheadPassTheWaitsAndTheRestIsDiscarded) {
  Start("FONT");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("x y z Left");
  EXPECT_EQ(Finished(), 0);
  ExpectTerminalAsBefore();
}

TEST_F(TerminalDisplayRun, CtrlCOnThePictureEndsWith255AndNoFile) {
  Start("FONT");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("x");
  ASSERT_TRUE(pane_.Shows(kStatus)) << pane_.Text();
  pane_.Press("C-c");
  EXPECT_EQ(Finished(), 255);
  EXPECT_TRUE(pane_.Shows("^C")) << pane_.Text();
  EXPECT_TRUE(pane_.Shows(kLastProgressLine)) << "the text console is back";
  EXPECT_FALSE(fs::exists(dir_.Path() / "FONT.XQV"));
  ExpectTerminalAsBefore();
}

TEST_F(TerminalDisplayRun, CtrlCAtTheFirstWaitEndsWith255) {
  Start("FONT");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("C-c");
  EXPECT_EQ(Finished(), 255);
  EXPECT_FALSE(fs::exists(dir_.Path() / "FONT.XQV"));
  ExpectTerminalAsBefore();
}

TEST_F(TerminalDisplayRun, OutputToAFileKeepsTheLinesAndHintsOnTheTerminal) {
  // The same run headless, for the lines standard output must hold.
  ScratchDirectory reference;
  fs::copy_file(dir_.Path() / "FONT.GIF", reference.Path() / "FONT.GIF");
  fs::copy_file(dir_.Path() / "FONT.TTT", reference.Path() / "FONT.TTT");
  const auto expected = testing::RunTorlin({"FONT"}, reference.Path(), "ab");
  ASSERT_EQ(expected.exitCode, 0);

  Start("FONT > log.txt");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("x");
  // The terminal display needs standard output: the headless one hints again.
  ASSERT_TRUE(WaitUntil([&] {
    return ReadText(dir_.Path() / "log.txt").find(kSummary) == std::string::npos &&
           pane_.Text().find(kHint) != std::string::npos;
  }));
  pane_.Press("y");
  EXPECT_EQ(Finished(), 0);
  EXPECT_EQ(ReadText(dir_.Path() / "log.txt"), expected.out);
  EXPECT_EQ(pane_.Text().find(kHint), std::string::npos) << pane_.Text();
  ExpectTerminalAsBefore();
}

TEST_F(TerminalDisplayRun, DumbTerminalGetsNoEscapeSequences) {
  // No terminal display there: the headless one, with its plain hint.
  Start("FONT", "TERM=dumb");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("x");
  ASSERT_TRUE(WaitUntil([&] {
    const std::string sent = ReadText(dir_.Path() / "typescript");
    return sent.find(kHint) != sent.rfind(kHint);  // the second wait's hint
  }));
  pane_.Press("y");
  EXPECT_EQ(Finished(), 0);
  const std::string sent = ReadText(dir_.Path() / "typescript");
  // The typescript's own first line names the command; the run follows it.
  const std::string run = sent.substr(sent.find('\n') + 1);
  EXPECT_EQ(run.find('\x1b'), std::string::npos) << run;
  EXPECT_NE(run.find(kSummary), std::string::npos) << run;
}

// Ten rows on the first ten lines, each down to the bottom, ink everywhere:
// the records outgrow the font file while the picture is on the screen.
std::string OversizedFontPicture() {
  testing::Picture picture{320, 200, testing::Bytes(320U * 200U, 1)};
  for (std::size_t y = 0; y < 200; ++y) {
    picture.pixels[y * 320] = y < 10 ? 9 : 0;
  }
  const testing::Bytes gif = testing::EncodeGif(picture, {.colourBits = 4});
  return {gif.begin(), gif.end()};
}

TEST_F(TerminalDisplayRun, StopDuringTheCaptureRestoresTheTerminalFirst) {
  WriteText(dir_.Path() / "BIG.GIF", OversizedFontPicture());
  WriteText(dir_.Path() / "BIG.TTT", "0 0 9\r\n#A/3\r\n");
  Start("BIG 2> err.txt");
  ASSERT_TRUE(pane_.Shows(kHint)) << pane_.Text();
  pane_.Press("x");
  EXPECT_EQ(Finished(), 1);
  // The picture is colour 1 all over, which the stop names as its cause.
  EXPECT_EQ(ReadText(dir_.Path() / "err.txt"),
            "MERVASK by QOR > font larger than 64 KB\ntorlin: colour 0 is the background and must "
            "fill the empty columns; this picture's background is colour 1\n");
  EXPECT_FALSE(fs::exists(dir_.Path() / "BIG.XQV"));
  EXPECT_TRUE(pane_.Shows("65\\3\\3")) << "the text console is back: " << pane_.Text();
  ExpectTerminalAsBefore();
}

}  // namespace
}  // namespace torlin
