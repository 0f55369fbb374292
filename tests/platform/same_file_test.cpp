// Whether two names reach one file: spellings of one path, hard and symbolic
// links, links to files not yet made, and the names that only look alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/scratch.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;

// In every case's directory: F.XQV and G.XQV with the same content, HARD a
// hard link to F.XQV, LINK a symbolic link to it, CHAIN a link to LINK,
// DANGLING a link to the missing NEW.GIF, LOOP a link to itself, sub/ a
// directory and HERE a link to the directory itself.
void MakeFiles(const fs::path& dir) {
  testing::WriteText(dir / "F.XQV", "same bytes");
  testing::WriteText(dir / "G.XQV", "same bytes");
  fs::create_hard_link(dir / "F.XQV", dir / "HARD");
  fs::create_symlink("F.XQV", dir / "LINK");
  fs::create_symlink(dir / "LINK", dir / "CHAIN");
  fs::create_symlink("NEW.GIF", dir / "DANGLING");
  fs::create_symlink("LOOP", dir / "LOOP");
  fs::create_directory(dir / "sub");
  fs::create_symlink(".", dir / "HERE");
}

struct SameFileCase {
  const char* name;
  std::string a;  // relative to the case's directory; "@" stands for the directory's absolute path
  std::string b;
  bool same;
};

void PrintTo(const SameFileCase& c, std::ostream* out) {
  *out << c.name;
}

class SameFileTest : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileTest, BothOrdersAgree) {
  const testing::ScratchDirectory scratch;
  MakeFiles(scratch.Path());
  // Relative names are tried from inside the directory, as a user gives them.
  const fs::path home = fs::current_path();
  fs::current_path(scratch.Path());
  const auto expand = [&](const std::string& name) {
    return name.starts_with('@') ? scratch.Path().string() + name.substr(1) : name;
  };
  const std::string a = expand(GetParam().a);
  const std::string b = expand(GetParam().b);
  const bool forward = SameFile(a, b);
  const bool backward = SameFile(b, a);
  fs::current_path(home);
  EXPECT_EQ(forward, GetParam().same) << a << " / " << b;
  EXPECT_EQ(backward, GetParam().same) << b << " / " << a;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SameFileTest,
    ::testing::Values(SameFileCase{"OneName", "F.XQV", "F.XQV", true},
                      SameFileCase{"OneMissingName", "NEW.GIF", "NEW.GIF", true},
                      SameFileCase{"DotSlash", "./F.XQV", "F.XQV", true},
                      SameFileCase{"UpAndDownAgain", "sub/../NEW.TTT", "NEW.TTT", true},
                      SameFileCase{"DoubledSlash", "sub//x.png", "sub/x.png", true},
                      SameFileCase{"AbsoluteAndRelative", "@/NEW.TTT", "NEW.TTT", true},
                      SameFileCase{"HardLink", "HARD", "F.XQV", true},
                      SameFileCase{"SymbolicLink", "LINK", "@/F.XQV", true},
                      SameFileCase{"LinkToALink", "CHAIN", "F.XQV", true},
                      SameFileCase{"LinkToAFileNotYetMade", "DANGLING", "NEW.GIF", true},
                      SameFileCase{"ThroughALinkedDirectory", "HERE/NEW.TTT", "NEW.TTT", true},
                      SameFileCase{"LinkLoopCannotBeToldApart", "LOOP", "F.XQV", true},
                      SameFileCase{"SameContentOtherFile", "F.XQV", "G.XQV", false},
                      SameFileCase{"CaseDiffers", "F.XQV", "f.xqv", false},
                      SameFileCase{"ExtensionDiffers", "NEW.GIF", "NEW.TTT", false},
                      SameFileCase{"OtherDirectory", "sub/F.XQV", "F.XQV", false},
                      SameFileCase{"LinkAndAnotherFile", "LINK", "G.XQV", false},
                      SameFileCase{"DanglingLinkAndAnotherName", "DANGLING", "NEW.TTT", false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace torlin
