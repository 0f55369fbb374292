// The bash completions, sourced into a plain bash with neither the
// bash-completion package nor extglob: the words a command line offers, with
// the line split into COMP_WORDS as bash splits it (at blanks and at "=").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "converter/command_line.h"
#include "support/scratch.h"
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
        CompletionCase{"OptionNames", "torlin", "torlin --s", {"--screenshot=", "--strict"}},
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
                       {"--space-width=", "--spacing="}}),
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
    // Extraction skips the indent and stops at the next blank, leaving the option with its value
    // list but without its description.
    words >> option;
    const std::size_t equals = option.find('=');
    // Keeps the "=" because the completion offers it too: an entry "--x=a|b" gives the name
    // "--x=". Without "=", the length is npos and the whole word is taken.
    names.push_back(option.substr(0, equals == std::string::npos ? equals : equals + 1));
    // Only a list separated by "|" names fixed values. Other options have just their names
    // checked, in the last comparison.
    if (equals == std::string::npos || option.find('|') == std::string::npos) {
      continue;
    }
    std::vector<std::string> values;
    std::istringstream list(option.substr(equals + 1));
    for (std::string value; std::getline(list, value, '|');) {
      values.push_back(value);
    }
    std::sort(values.begin(), values.end());
    // The name just added ends in "=", so completing it must give exactly the listed values.
    EXPECT_EQ(Complete("torlin", "torlin " + names.back(), dir.Path()).words, values) << option;
  }
  std::sort(names.begin(), names.end());
  // Equality works both ways: an option missing from the completion fails, and so does one that
  // the help does not list.
  EXPECT_EQ(Complete("torlin", "torlin -", dir.Path()).words, names);
}

}  // namespace
}  // namespace torlin::testing
