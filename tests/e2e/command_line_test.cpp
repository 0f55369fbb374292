// The real binary on the paths that need no picture: usage, options and the
// stops before the picture, with their streams and exit codes.
#include <gtest/gtest.h>

#include "e2e/torlin_process.h"

namespace torlin {
namespace {

using testing::RunTorlin;
using testing::ScratchDirectory;

// Runs the binary through RunTorlin in fresh scratch directories and compares the exit code,
// standard output and standard error with the expected text. kBanner and kUsage hold the shared
// output: a run with no argument prints both, while the help opens with kUsage alone. Help and
// version exit with 0 and the refused command lines with 1, their reason on standard error ahead
// of a pointer to --help.
const std::string kBanner = "\nQOR's TORLIN Converter 1.0 - a GIF font picture to XQV converter\n";
const std::string kUsage =
    "converts GIF Font-Pictures to XQV font files\n"
    "max : 64 KB ... only 256-color files\n\n"
    "usage: TORLIN giffile [xqvfilename] [tttfilename]\n\n";

TEST(CommandLineRun, NoArgumentWritesUsageAndStopsWithBadParameters) {
  ScratchDirectory dir;  // no system.xqs here: the usage path must not look for it
  const auto result = RunTorlin({}, dir.Path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, kBanner + kUsage);
  EXPECT_EQ(result.err, "MERVASK by QOR > bad parameters\ntorlin: see torlin --help\n");
}

TEST(CommandLineRun, OptionsOnlyCountAsNoArgument) {
  ScratchDirectory dir;
  // The value is one that --display accepts, so the stop can only come from the missing file name.
  const auto result = RunTorlin({"--display=none"}, dir.Path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "MERVASK by QOR > bad parameters\ntorlin: see torlin --help\n");
}

TEST(CommandLineRun, HelpAndVersionSucceed) {
  ScratchDirectory dir;
  const auto help = RunTorlin({"--help"}, dir.Path());
  EXPECT_EQ(help.exitCode, 0);
  // Only the start is compared, as the options and the manual's line follow the usage text.
  EXPECT_TRUE(help.out.starts_with(kUsage)) << help.out;
  EXPECT_NE(help.out.find("--display"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const auto version = RunTorlin({"--version"}, dir.Path());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "TORLIN Converter 1.0\n");
}

// Run from the build tree, where man does not look, the help names the page
// the build wrote and how to read it; installed, it is "man torlin".
TEST(CommandLineRun, HelpFromTheBuildTreeNamesTheBuiltManual) {
  // The page is found from the binary's own place: /b/torlin gives /b/man/torlin.1. The help must
  // spell this path the same way, since it is compared as text.
  const std::filesystem::path page =
      std::filesystem::path(testing::TorlinBinary()).parent_path() / "man" / "torlin.1";
  if (!std::filesystem::exists(page)) {
    GTEST_SKIP() << "no manual page built (scdoc is missing)";
  }
  ScratchDirectory dir;
  const auto help = RunTorlin({"--help"}, dir.Path());
  EXPECT_TRUE(
      help.out.ends_with("\nmanual: man -l " + page.string() + " (man torlin once installed)\n"))
      << help.out;
}

TEST(CommandLineRun, UsageStopsNameWhatIsAllowedAndPointToHelp) {
  // Each case needs two arguments, the file name and then the option, because arguments[1] labels
  // the failures.
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"FONT", "--colour=red"},
       "MERVASK by QOR > unknown option --colour=red\ntorlin: see torlin --help\n"},
      {{"FONT", "--overlay-scale=9"},
       "MERVASK by QOR > bad value for option --overlay-scale=9\n"
       "torlin: --overlay-scale takes 1 to 8\ntorlin: see torlin --help\n"},
      {{"FONT", "--display=tv"},
       "MERVASK by QOR > bad value for option --display=tv\n"
       "torlin: --display takes window, terminal or none\ntorlin: see torlin --help\n"},
      {{"FONT", "--report="},
       "MERVASK by QOR > bad value for option --report=\n"
       "torlin: --report takes a file name\ntorlin: see torlin --help\n"},
      {{"FONT", "--export=font.txt"},
       "MERVASK by QOR > bad value for option --export=font.txt\n"
       "torlin: --export takes a file whose extension names its format (.bdf, .psf, .yaff, .fnt, "
       ".h, .otb or .ttf), or FORMAT:FILE with FORMAT bdf, psf, yaff, bmfont, c, otb, colr or "
       "cbdt\ntorlin: see torlin --help\n"},
  };
  for (const auto& c : cases) {
    // The directory stays empty, so a run that looked for FONT before checking its options would
    // report a missing file instead.
    ScratchDirectory dir;
    const auto result = RunTorlin(c.arguments, dir.Path());
    EXPECT_EQ(result.exitCode, 1) << c.arguments[1];
    // Unlike the run without arguments, a refused option prints neither banner nor usage on
    // standard output.
    EXPECT_EQ(result.out, "") << c.arguments[1];
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
}  // namespace torlin
