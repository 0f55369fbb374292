// Which window module files may be loaded: the owners and modes of the file
// and its directory, and a module that is a link, refused before dlopen.
#include "window/window_module.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/scratch.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::WriteText;

// Tests the safety rule twice over. First ModuleUnsafeReason gets made-up stat records from a
// table, so owners and modes can be tried that an ordinary user could not set up on disk. Then
// NativeWindow::Open searches real scratch directories, and the failure it fills in shows whether
// a module was refused, not found, or handed to the loader. The modules are plain text files, so
// no window opens in these tests.
constexpr uid_t kUser = 1000;
constexpr uid_t kOtherUser = 1001;

// reason is compared as a whole, so a case must list each reason the function finds, in its order
// and wording.
struct SafetyCase {
  const char* name;
  uid_t fileOwner;
  mode_t fileMode;  // with its type
  uid_t directoryOwner;
  mode_t directoryMode;
  std::string reason;  // empty: safe
};

// Lets the test framework print a case by its name.
std::ostream& operator<<(std::ostream& out, const SafetyCase& c) {
  return out << c.name;
}

// The file's reasons come before its directory's, and writable by the group before writable by
// others. Root and kUser are accepted as owners, in either place. The sticky bit in 01777 does not
// excuse a directory that others may write to.
const SafetyCase kSafetyCases[] = {
    {"InstalledByRoot", 0, S_IFREG | 0644, 0, S_IFDIR | 0755, ""},
    {"TheUsersOwnBuild", kUser, S_IFREG | 0755, kUser, S_IFDIR | 0700, ""},
    {"UsersFileInRootsDirectory", kUser, S_IFREG | 0555, 0, S_IFDIR | 0755, ""},
    {"AnotherUsersFile", kOtherUser, S_IFREG | 0644, kUser, S_IFDIR | 0755, "owned by user 1001"},
    {"WritableByItsGroup", kUser, S_IFREG | 0664, kUser, S_IFDIR | 0755, "writable by its group"},
    {"WritableByAll", 0, S_IFREG | 0666, 0, S_IFDIR | 0755,
     "writable by its group, writable by others"},
    {"InADirectoryOthersWriteTo", kUser, S_IFREG | 0644, kUser, S_IFDIR | 0777,
     "its directory writable by others"},
    {"InAStickySharedDirectory", kUser, S_IFREG | 0644, 0, S_IFDIR | 01777,
     "its directory writable by others"},
    // A directory its group may write to is shared with people the owner
    // chose; only a directory open to everyone is refused.
    {"InAGroupWritableDirectory", kUser, S_IFREG | 0644, kUser, S_IFDIR | 0775, ""},
    {"InAnotherUsersDirectory", kUser, S_IFREG | 0644, kOtherUser, S_IFDIR | 0755,
     "its directory owned by user 1001"},
    {"PlantedInAShareByAnotherUser", kOtherUser, S_IFREG | 0777, kOtherUser, S_IFDIR | 0777,
     "owned by user 1001, writable by its group, writable by others, its directory owned by user "
     "1001, its directory writable by others"},
    {"NotARegularFile", kUser, S_IFIFO | 0644, kUser, S_IFDIR | 0755, "not a regular file"},
};

class ModuleSafetyTest : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(ModuleSafetyTest, NamesEveryReason) {
  const SafetyCase& c = GetParam();
  // Starts from zeros, so just the two fields set from the case carry meaning.
  struct stat file {};
  file.st_uid = c.fileOwner;
  file.st_mode = c.fileMode;
  struct stat directory {};
  directory.st_uid = c.directoryOwner;
  directory.st_mode = c.directoryMode;
  EXPECT_EQ(ModuleUnsafeReason(file, directory, kUser), c.reason);
}

INSTANTIATE_TEST_SUITE_P(Owners, ModuleSafetyTest, ::testing::ValuesIn(kSafetyCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Real files: what the search makes of a module it finds.
class ModuleSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = dir_.Path() / "lib";
    fs::create_directory(module_);
    // Set outright because the mode of a new directory depends on the umask, and a group or others
    // bit left to chance would change the outcome.
    fs::permissions(module_, fs::perms(0755));
  }
  // The failure of opening a window with the module in lib, or beside it.
  WindowOpenFailure Opened() const {
    // Two directories are given in order, lib and then beside. Unless a test creates it, beside
    // does not exist. The check in here is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    WindowOpenFailure failure;
    // No display server named: nothing is asked before the module is loaded.
    EXPECT_EQ(NativeWindow::Open({module_.string(), (dir_.Path() / "beside").string()},
                                 Environment{}, failure),
              nullptr);
    return failure;
  }
  std::string Name() const { return (module_ / "torlin-window.so").string(); }

  ScratchDirectory dir_;
  fs::path module_;
};

TEST_F(ModuleSearchTest, SymbolicLinkIsRefusedNamingTheLink) {
  WriteText(dir_.Path() / "real.so", "not a module");
  // The link's target exists, so the refusal is due to the link itself and not to a missing file.
  ASSERT_EQ(::symlink((dir_.Path() / "real.so").c_str(), Name().c_str()), 0);
  const WindowOpenFailure failure = Opened();
  EXPECT_EQ(failure.why, "window module " + Name() + " is not safe to load (a symbolic link)");
  EXPECT_TRUE(failure.notable);
}

TEST_F(ModuleSearchTest, UnsafeModuleIsRefusedNotPassedOver) {
  WriteText(module_ / "torlin-window.so", "not a module");
  // 0646 gives write permission to others but not to the group, so exactly one reason is expected.
  fs::permissions(module_ / "torlin-window.so", fs::perms(0646));
  fs::create_directory(dir_.Path() / "beside");
  // A second candidate further along the search. The failure must still name the first: a refusal
  // ends the search instead of moving on to the next directory.
  WriteText(dir_.Path() / "beside" / "torlin-window.so", "not a module either");
  const WindowOpenFailure failure = Opened();
  EXPECT_EQ(failure.why, "window module " + Name() + " is not safe to load (writable by others)");
  EXPECT_TRUE(failure.notable);
}

TEST_F(ModuleSearchTest, DirectoryOthersWriteToIsRefused) {
  WriteText(module_ / "torlin-window.so", "not a module");
  // With the file itself at 0644, the directory's mode is the one thing left to object to.
  fs::permissions(module_ / "torlin-window.so", fs::perms(0644));
  fs::permissions(module_, fs::perms(0777));
  EXPECT_EQ(Opened().why,
            "window module " + Name() + " is not safe to load (its directory writable by others)");
}

TEST_F(ModuleSearchTest, SafeFileReachesTheLoaderAndMissingOneIsNotFound) {
  // Neither directory holds the module yet. A module that is absent is not notable, while the
  // refusals above are.
  EXPECT_EQ(Opened().why, "cannot load the window display: torlin-window.so not found");
  EXPECT_FALSE(Opened().notable);
  WriteText(module_ / "torlin-window.so", "not a module");
  fs::permissions(module_ / "torlin-window.so", fs::perms(0644));
  const WindowOpenFailure failure = Opened();
  // The file passes the checks and then fails to load, as it is not a shared object. Only the
  // start is compared, since the rest is the loader's own wording.
  EXPECT_TRUE(failure.why.starts_with("cannot load the window display: ")) << failure.why;
  EXPECT_FALSE(failure.notable) << failure.why;
}

}  // namespace
}  // namespace torlin
