// Files that go together: each written beside its target, and put in place
// only when all of them could be written; an old file survives any failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/scratch.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using testing::Listing;
using testing::WriteText;

const std::vector<std::uint8_t> kPicture = {'G', 'I', 'F'};
const std::vector<std::uint8_t> kList = {'0', ' ', '0'};

TEST(PreparedFileTest, NothingIsInPlaceBeforeItsCommit) {
  const testing::ScratchDirectory dir;
  WriteText(dir.Path() / "NEW.TTT", "old list");
  {
    PreparedFile list(dir / "NEW.TTT", kList);
    PreparedFile picture(dir / "NEW.GIF", kPicture);
    ASSERT_TRUE(list.Ready());
    ASSERT_TRUE(picture.Ready());
    EXPECT_EQ(testing::ReadText(dir.Path() / "NEW.TTT"), "old list");
    EXPECT_FALSE(fs::exists(dir.Path() / "NEW.GIF"));
    ASSERT_TRUE(picture.Commit());
    ASSERT_TRUE(list.Commit());
    EXPECT_FALSE(list.Commit()) << "a second commit has nothing to put in place";
  }
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"NEW.GIF=GIF", "NEW.TTT=0 0"}))
      << "both in place, no temporary file";
}

// The old code list is kept whatever it is (too large to read back, or
// write-only) when its picture cannot be written.
TEST(PreparedFileTest, APartnerThatFailsLeavesTheOldFileAndNoTemporary) {
  for (const bool writeOnly : {false, true}) {
    const testing::ScratchDirectory dir;
    WriteText(dir.Path() / "NEW.TTT", std::string(100000, 'x'));
    if (writeOnly) {
      fs::permissions(dir.Path() / "NEW.TTT", fs::perms::owner_write);
    }
    fs::create_directory(dir.Path() / "NEW.GIF");
    const auto before = Listing(dir.Path());
    {
      PreparedFile list(dir / "NEW.TTT", kList);
      PreparedFile picture(dir / "NEW.GIF", kPicture);
      EXPECT_TRUE(list.Ready());
      EXPECT_FALSE(picture.Ready());
      EXPECT_EQ(picture.Error(), EISDIR);
      EXPECT_FALSE(picture.Commit());
    }
    fs::permissions(dir.Path() / "NEW.TTT", fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(Listing(dir.Path()), before) << writeOnly;
  }
}

}  // namespace
}  // namespace torlin
