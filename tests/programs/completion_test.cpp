// The bash completions, sourced into a plain bash with neither the
// bash-completion package nor extglob: the words a command line offers, with
// the line split into COMP_WORDS as bash splits it (at blanks and at "=").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converter/command_line.h"
#include "fontformats/font_formats.h"
#include "support/scratch.h"
#include "xqvtool/commands.h"
#include "xqvtool/program_process.h"

namespace torlin::testing {
namespace {

namespace fs = std::filesystem;

// A directory with pictures, fonts and code lists in both cases, one file of
// no kind, and a directory.
class CompletionDirectory {
 public:
  // The files are empty because the cases depend on names alone. Mixed case shows that extensions
  // match either way, and notes.txt should appear only where any file will do.
  CompletionDirectory() {
    for (const char* name : {"FONT.GIF", "small.gif", "FONT.XQV", "old.xqv", "FONT.TTT",
                             "codes.ttt", "notes.txt", "shot.PNG"}) {
      WriteText(dir_.Path() / name, "");
    }
    fs::create_directory(dir_.Path() / "fonts");
  }
  const fs::path& Path() const { return dir_.Path(); }

 private:
  ScratchDirectory dir_;
};

// The outcome of one completion. err is kept so that a case can demand that the script stays
// silent.
struct Offered {
  std::vector<std::string> words;    // COMPREPLY, sorted
  std::vector<std::string> options;  // what the function gave compopt
  std::string err;
};

// Completes line (the cursor at its end) with the completion of tool.
Offered Complete(const std::string& tool, const std::string& line, const fs::path& dir) {
  // Rebuilds the variables bash would set. "torlin --display=w" becomes the words torlin,
  // --display, = and w, with COMP_CWORD 3. read drops a trailing blank, so for "torlin " an empty
  // word is added and COMP_CWORD is 1; without it the function would believe the cursor is still
  // on the command's name.
  const std::string script =
      ". '" + (SourceRoot() / "data" / "completions" / tool).string() +
      "' || exit 1\n"
      // compopt works only inside a completion bash itself runs: here it reports.
      "compopt() { echo \"compopt $*\" >> .compopt; }\n"
      "line=$1\n"
      "COMP_LINE=$line COMP_POINT=${#line}\n"
      "read -ra COMP_WORDS <<< \"${line//=/ = }\"\n"
      "[[ $line == *' ' ]] && COMP_WORDS+=('')\n"
      "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
      "_" +
      tool +
      "\n"
      "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  // With -c, the first argument after the script becomes $0, so line arrives as $1. Passing it
  // this way keeps the shell from interpreting quotes or blanks in it.
  const ProcessResult bash = RunProgram("bash", {"--norc", "-c", script, "bash", line}, dir);
  EXPECT_EQ(bash.exitCode, 0) << line << ": " << bash.err;
  Offered offered;
  offered.err = bash.err;
  for (const std::string& word : Lines(bash.out)) {
    // printf still prints one blank line when COMPREPLY is empty, and that must not count as an
    // offered word.
    if (!word.empty()) {
      offered.words.push_back(word);
    }
  }
  std::sort(offered.words.begin(), offered.words.end());
  // The file exists only if the function called compopt. It is removed afterwards because the stub
  // appends, and a test may complete several lines in one directory.
  if (fs::exists(dir / ".compopt")) {
    offered.options = Lines(ReadText(dir / ".compopt"));
    fs::remove(dir / ".compopt");
  }
  return offered;
}

struct CompletionCase {
  std::string name;
  std::string tool;
  std::string line;
  // Compared with the result of std::sort, so the order is by byte: FONT.GIF comes before fonts,
  // and shot.PNG before small.gif.
  std::vector<std::string> words;  // sorted
};

// Lets googletest print a failing case by its name.
void PrintTo(const CompletionCase& c, std::ostream* os) {
  *os << c.name;
}

class CompletionTest : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionTest, OffersTheseWords) {
  // A new directory for each case, so nothing an earlier completion left can be offered.
  const CompletionDirectory dir;
  const Offered offered = Complete(GetParam().tool, GetParam().line, dir.Path());
  EXPECT_EQ(offered.words, GetParam().words) << GetParam().line;
  // A helper missing from plain bash would complain here even if the words happened to be right.
  EXPECT_EQ(offered.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CompletionTest,
    ::testing::Values(
        CompletionCase{
            "DisplayValues", "torlin", "torlin --display=", {"none", "terminal", "window"}},
        CompletionCase{"DisplayValueStarted", "torlin", "torlin --display=w", {"window"}},
        CompletionCase{
            "DisplayValueAfterAnArgument", "torlin", "torlin FONT --display=t", {"terminal"}},
        CompletionCase{"ScaleValues",
                       "torlin",
                       "torlin --overlay-scale=",
                       {"1", "2", "3", "4", "5", "6", "7", "8"}},
        CompletionCase{"ScreenshotTakesAnyFile", "torlin", "torlin --screenshot=no", {"notes.txt"}},
        CompletionCase{
            "OptionNames", "torlin", "torlin --s", {"--screenshot=", "--sheet=", "--strict"}},
        // A grid's cells are the user's to write after its colon.
        CompletionCase{"SheetValues",
                       "torlin",
                       "torlin --sheet=",
                       {"allegro", "grid:", "marker", "sfont", "strip", "xna"}},
        CompletionCase{"SheetValueStarted", "torlin", "torlin --sheet=s", {"sfont", "strip"}},
        CompletionCase{
            "PictureFirst", "torlin", "torlin ", {"FONT.GIF", "fonts", "shot.PNG", "small.gif"}},
        CompletionCase{"PictureStarted", "torlin", "torlin F", {"FONT.GIF"}},
        CompletionCase{
            "FontSecond", "torlin", "torlin FONT.GIF ", {"FONT.XQV", "fonts", "old.xqv"}},
        CompletionCase{
            "CodeListThird", "torlin", "torlin FONT.GIF OUT ", {"FONT.TTT", "codes.ttt", "fonts"}},
        // The option's three pieces ("--display" "=" "none") are no arguments.
        CompletionCase{"OptionsAreNoArguments",
                       "torlin",
                       "torlin --display=none --quiet FONT.GIF ",
                       {"FONT.XQV", "fonts", "old.xqv"}},
        CompletionCase{"AfterDoubleDashADashIsAFile",
                       "torlin",
                       "torlin -- -x ",
                       {"FONT.XQV", "fonts", "old.xqv"}},
        CompletionCase{"NothingPastTheThird", "torlin", "torlin A B C ", {}},
        CompletionCase{"XqvtoolFonts",
                       "xqvtool",
                       "xqvtool info ",
                       {"FONT.GIF", "FONT.XQV", "fonts", "old.xqv", "shot.PNG", "small.gif"}},
        CompletionCase{"XqvtoolExportFormats",
                       "xqvtool",
                       "xqvtool export FONT.XQV --format=b",
                       {"bdf", "bmfont"}},
        CompletionCase{"XqvtoolExportOptions",
                       "xqvtool",
                       "xqvtool export FONT.XQV --s",
                       {"--sheet=", "--space-width=", "--spacing="}},
        // sheet's --format names the picture's format, not a font's.
        CompletionCase{
            "XqvtoolSheetFormats", "xqvtool", "xqvtool sheet FONT.XQV --format=", {"gif", "png"}},
        CompletionCase{"XqvtoolSheetFormatStarted",
                       "xqvtool",
                       "xqvtool sheet FONT.XQV -o NEW --format=p",
                       {"png"}},
        CompletionCase{
            "XqvtoolOutputAfterItsEquals", "xqvtool", "xqvtool chart F --output=o", {"old.xqv"}},
        CompletionCase{"XqvtoolNumberOffersNoFiles", "xqvtool", "xqvtool chart F --scale=", {}}),
    [](const auto& p) { return p.param.name; });

TEST(CompletionTest, OptionNamesOfferNoSpaceOnlyBeforeAValue) {
  const CompletionDirectory dir;
  // "--disp" completes to "--display=", and a space after it would separate the option from its
  // value.
  EXPECT_EQ(Complete("torlin", "torlin --disp", dir.Path()).options,
            std::vector<std::string>{"compopt -o nospace"});
  // --strict takes no value, so bash's usual space after the word is wanted and compopt is not
  // called.
  EXPECT_EQ(Complete("torlin", "torlin --stri", dir.Path()).options, std::vector<std::string>{});
  // "fo" matches the directory fonts; with filenames set, bash treats the word as a path and can
  // add the slash.
  EXPECT_EQ(Complete("torlin", "torlin fo", dir.Path()).options,
            std::vector<std::string>{"compopt -o filenames"});
}

// Every option of torlin's help, and the values it lists, are offered: an
// option added to the command line's table without its completion shows.
TEST(CompletionTest, OffersEveryOptionOfTheHelpWithItsValues) {
  const CompletionDirectory dir;
  std::vector<std::string> names;
  for (const std::string& line : OptionHelpLines()) {
    std::istringstream words(line);
    std::string option;
    words >> option;
    const std::size_t equals = option.find('=');
    names.push_back(option.substr(0, equals == std::string::npos ? equals : equals + 1));
    if (equals == std::string::npos || option.find('|') == std::string::npos) {
      continue;
    }
    std::vector<std::string> values;
    std::istringstream list(option.substr(equals + 1));
    for (std::string value; std::getline(list, value, '|');) {
      // A value with its own numbers ("grid:WxH[+MARGIN]") is offered up to them.
      const std::size_t colon = value.find(':');
      values.push_back(colon == std::string::npos ? value : value.substr(0, colon + 1));
    }
    std::sort(values.begin(), values.end());
    EXPECT_EQ(Complete("torlin", "torlin " + names.back(), dir.Path()).words, values) << option;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Complete("torlin", "torlin -", dir.Path()).words, names);
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

// xqvtool's commands, each command's options and each option's values, as
// its subcommand table has them: a row added without its completion shows.
TEST(CompletionTest, OffersXqvtoolsCommandsOptionsAndValuesOfItsTable) {
  const CompletionDirectory dir;
  std::vector<std::string> commands{"--help", "--version"};
  for (const ToolCommand& command : ToolCommands()) {
    const std::string name(command.name);
    commands.push_back(name);
    std::vector<std::string> options{"--help"};
    for (const ToolOption& option : command.options) {
      if (IsPositional(option)) {
        continue;
      }
      const std::string longName(LongName(option));
      // A file follows as the next word ("-o OUT"), a value after the "=".
      const bool takesValue =
          option.value != ToolValue::kFlag && option.value != ToolValue::kFileName;
      options.push_back(longName + (takesValue ? "=" : ""));
      const std::string line = "xqvtool " + name + " F " + longName + "=";
      const Offered offered = Complete("xqvtool", line, dir.Path());
      switch (option.value) {
        case ToolValue::kChoice:
          EXPECT_EQ(offered.words, Sorted(option.choices)) << line;
          break;
        case ToolValue::kNumber:
          EXPECT_EQ(offered.words, std::vector<std::string>{}) << line;
          break;
        case ToolValue::kCodePage:
          EXPECT_NE(std::find(offered.words.begin(), offered.words.end(), "ISO-8859-1"),
                    offered.words.end())
              << line;
          break;
        case ToolValue::kFileName:
          EXPECT_NE(std::find(offered.words.begin(), offered.words.end(), "FONT.XQV"),
                    offered.words.end())
              << line;
          break;
        case ToolValue::kFlag:
        case ToolValue::kText:
          break;
      }
    }
    EXPECT_EQ(Complete("xqvtool", "xqvtool " + name + " F -", dir.Path()).words, Sorted(options))
        << name;
  }
  EXPECT_EQ(Complete("xqvtool", "xqvtool ", dir.Path()).words, Sorted(commands));
}

// A font of every format of the format table is offered, gzip'ed too where it is read.
TEST(CompletionTest, OffersXqvtoolAFontOfEveryFormat) {
  const ScratchDirectory dir;
  std::set<std::string> fonts;  // formats may share an extension
  for (const FontFormat& format : FontFormats()) {
    fonts.insert("font" + std::string(format.extension));
    if (format.read != nullptr) {
      fonts.insert("packed" + std::string(format.extension) + ".gz");
    }
  }
  for (const std::string& font : fonts) {
    WriteText(dir.Path() / font, "");
  }
  WriteText(dir.Path() / "notes.txt", "");
  EXPECT_EQ(Complete("xqvtool", "xqvtool sheet ", dir.Path()).words,
            std::vector<std::string>(fonts.begin(), fonts.end()));
}

}  // namespace
}  // namespace torlin::testing
