// The installed tools: `cmake --install` into a temporary prefix, the
// installed torlin run from another directory finding its system.xqs, both
// manual pages rendered by man, the completions loaded by bash, the help of
// both tools, and the Debian package that cpack builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter/command_line.h"
#include "support/scratch.h"
#include "xqvtool/program_process.h"

namespace torlin::testing {
namespace {

namespace fs = std::filesystem;

// Installs the build into a scratch prefix before each InstallTest, then uses the result as a user
// would, by running the programs and checking exit codes, output and files. Since SetUp repeats
// the install, these tests share no installed files and can run in any order. Two probes, for a
// program on the path and for built manual pages, let tests skip or narrow their checks on a
// machine without those tools. The package test stands apart: it has cpack build into its own
// scratch directory and reads the package back with dpkg-deb.
bool OnPath(const std::string& program) {
  return RunProgram("sh", {"-c", "command -v " + program}, fs::temp_directory_path()).exitCode == 0;
}

// torlin.1 stands for both pages: when it exists, the tests expect xqvtool's page as well.
bool ManPagesBuilt() {
  return fs::exists(fs::path(TORLIN_BUILD_DIR) / "man" / "torlin.1");
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProcessResult install = RunProgram(
        TORLIN_CMAKE, {"--install", TORLIN_BUILD_DIR, "--prefix", prefix_.Path().string()},
        prefix_.Path());
    // A fatal failure in SetUp keeps googletest from running the test body, so a broken install is
    // reported once with its output.
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  }
  fs::path Installed(const std::string& name) const { return prefix_.Path() / name; }

  ScratchDirectory prefix_;
  // The working directory for the runs, outside the prefix, so that installed files cannot be
  // found merely by being in the current directory.
  ScratchDirectory elsewhere_;
};

TEST_F(InstallTest, EveryFileInItsPlace) {
  std::vector<std::string> files = {"bin/torlin",
                                    "bin/xqvtool",
                                    "share/torlin/system.xqs",
                                    "share/bash-completion/completions/torlin",
                                    "share/bash-completion/completions/xqvtool",
                                    "share/doc/torlin/copyright",
                                    "share/doc/torlin/changelog.gz"};
  // Without built pages there is nothing to install, so their absence is no failure.
  if (ManPagesBuilt()) {
    files.emplace_back("share/man/man1/torlin.1.gz");
    files.emplace_back("share/man/man1/xqvtool.1.gz");
  }
  for (const std::string& file : files) {
    EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  }
}

TEST_F(InstallTest, InstalledTorlinFindsItsSystemFontFromAnotherDirectory) {
  // Only the picture and its code list are copied. system.xqs is left out, so the run can succeed
  // only by finding the font elsewhere.
  for (const std::string name : {"SAMPLE.GIF", "SAMPLE.TTT"}) {
    fs::copy_file(SourceRoot() / "samples" / name, elsewhere_.Path() / name);
  }
  const ProcessResult run =
      RunProgram(Installed("bin/torlin").string(), {"SAMPLE"}, elsewhere_.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Compares the whole content with the reference kept among the samples, not just that a file was
  // written.
  EXPECT_EQ(ReadText(elsewhere_.Path() / "SAMPLE.XQV"),
            ReadText(SourceRoot() / "samples" / "SAMPLE.XQV"));
  // The font must be read where it is installed, not copied into the user's directory.
  EXPECT_FALSE(fs::exists(elsewhere_.Path() / "system.xqs"));

  // xqvtool's chart finds the same font for its labels.
  const ProcessResult chart =
      RunProgram(Installed("bin/xqvtool").string(), {"chart", "SAMPLE.XQV", "-o", "chart.png"},
                 elsewhere_.Path());
  EXPECT_EQ(chart.exitCode, 0) << chart.err;
  EXPECT_TRUE(fs::is_regular_file(elsewhere_.Path() / "chart.png"));
}

TEST_F(InstallTest, ManRendersBothPages) {
  if (!ManPagesBuilt()) {
    GTEST_SKIP() << "scdoc was not found when the build was configured";
  }
  if (!OnPath("man")) {
    GTEST_SKIP() << "man is not installed (package man-db)";
  }
  for (const std::string page : {"torlin", "xqvtool"}) {
    // -l renders the given file itself, so a page already installed on the system cannot stand in
    // for it.
    const ProcessResult man = RunProgram(
        "man", {"-l", Installed("share/man/man1/" + page + ".1.gz").string()}, elsewhere_.Path());
    EXPECT_EQ(man.exitCode, 0) << man.err;
    // man can exit with 0 and still print formatting warnings, so its error output must be empty
    // too.
    EXPECT_EQ(man.err, "") << page;
    for (const std::string& heading :
         std::vector<std::string>{"NAME", "SYNOPSIS", "EXIT STATUS", page + " - "}) {
      EXPECT_NE(man.out.find(heading), std::string::npos) << page << ": " << heading;
    }
  }
}

TEST_F(InstallTest, BashLoadsTheCompletions) {
  for (const std::string tool : {"torlin", "xqvtool"}) {
    // A sourced file is parsed when the dot command runs, so extglob is already on by then.
    const std::string script = "shopt -s extglob; . '" +
                               Installed("share/bash-completion/completions/" + tool).string() +
                               "' && complete -p " + tool;
    const ProcessResult bash = RunProgram("bash", {"-c", script}, elsewhere_.Path());
    EXPECT_EQ(bash.exitCode, 0) << bash.err;
    // complete -p prints the registration in a form that can be run again, which pins both the
    // function's name and the command it serves.
    EXPECT_EQ(bash.out, "complete -F _" + tool + " " + tool + "\n");
  }
}

TEST_F(InstallTest, HelpOfBothToolsListsOptionsExitCodesAndManual) {
  const ProcessResult torlin =
      RunProgram(Installed("bin/torlin").string(), {"--help"}, elsewhere_.Path());
  EXPECT_EQ(torlin.exitCode, 0);
  for (const std::string& line : HelpLines()) {
    // The added newline ties the match to the end of a line, so help that carries extra text after
    // a line fails.
    EXPECT_NE(torlin.out.find(line + "\n"), std::string::npos) << line;
  }
  EXPECT_NE(torlin.out.find("manual: man torlin\n"), std::string::npos);
  EXPECT_NE(torlin.out.find("255  Ctrl-C"), std::string::npos);

  const ProcessResult version =
      RunProgram(Installed("bin/torlin").string(), {"--version"}, elsewhere_.Path());
  EXPECT_EQ(version.out, "TORLIN Converter 1.0\n");

  const ProcessResult xqvtool =
      RunProgram(Installed("bin/xqvtool").string(), {"--help"}, elsewhere_.Path());
  EXPECT_EQ(xqvtool.exitCode, 0);
  EXPECT_NE(xqvtool.out.find("The manual: man xqvtool"), std::string::npos);
  EXPECT_NE(xqvtool.out.find("Exit codes: 0 done"), std::string::npos);
}

TEST(PackageTest, CpackBuildsADebianPackageOfTheInstall) {
  if (!OnPath("dpkg-deb")) {
    GTEST_SKIP() << "dpkg-deb is not installed";
  }
  const ScratchDirectory out;
  const ProcessResult cpack =
      RunProgram(TORLIN_CPACK,
                 {"-G", "DEB", "--config", std::string(TORLIN_BUILD_DIR) + "/CPackConfig.cmake",
                  "-B", out.Path().string()},
                 out.Path());
  ASSERT_EQ(cpack.exitCode, 0) << cpack.out << cpack.err;
  std::string package;
  // The package is found by its extension, so the test need not know its full file name.
  for (const auto& entry : fs::directory_iterator(out.Path())) {
    if (entry.path().extension() == ".deb") {
      package = entry.path().string();
    }
  }
  ASSERT_FALSE(package.empty()) << cpack.out;
  const ProcessResult contents = RunProgram("dpkg-deb", {"-c", package}, out.Path());
  ASSERT_EQ(contents.exitCode, 0) << contents.err;
  for (const std::string file :
       {"./usr/bin/torlin", "./usr/bin/xqvtool", "./usr/share/torlin/system.xqs",
        "./usr/share/bash-completion/completions/xqvtool"}) {
    // The listing ends each line with the path, so the newline stops ./usr/bin/torlin from
    // matching a longer name.
    EXPECT_NE(contents.out.find(file + "\n"), std::string::npos) << file;
  }
  // Asked for a single field, dpkg-deb prints its value without the field's name.
  const ProcessResult fields = RunProgram("dpkg-deb", {"-f", package, "Package"}, out.Path());
  EXPECT_EQ(fields.out, "torlin\n");

  // The window module's library is a dependency, found from the binaries.
  const ProcessResult depends = RunProgram("dpkg-deb", {"-f", package, "Depends"}, out.Path());
  // The match stops before the version number, so the test does not depend on which library
  // version the package was built against.
  EXPECT_NE(depends.out.find("libsdl2-2.0-0 (>= "), std::string::npos) << depends.out;
  EXPECT_NE(depends.out.find("libgif7 (>= "), std::string::npos) << depends.out;
  // The module is no library for others: no ldconfig, so no maintainer scripts.
  const ProcessResult control = RunProgram("dpkg-deb", {"-I", package}, out.Path());
  EXPECT_EQ(control.out.find("postinst"), std::string::npos) << control.out;
  EXPECT_EQ(control.out.find("postrm"), std::string::npos) << control.out;
}

}  // namespace
}  // namespace torlin::testing
