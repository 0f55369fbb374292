// The file watch against the ways editors save, and a key wait that a
// changed file wakes as well as a key.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "common/stop.h"
#include "platform/terminal.h"
#include "support/scratch.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds kEventWait{2000};

// The changes seen once the events of a save have come in: every save here
// gives the directory some event, and its last one comes soon after the first.
FileChanges ChangesAfter(FileWatch& watch) {
  FileChanges all;
  bool seen = false;
  while (WaitForEvents(watch.Descriptor(), POLLIN, seen ? milliseconds(50) : kEventWait)) {
    seen = true;
    const FileChanges some = watch.Take();
    all.changed = all.changed || some.changed;
    all.complete = all.complete || some.complete;
    if (!some.lost.empty()) {
      all.lost = some.lost;
    }
  }
  return all;
}

struct Save {
  const char* name;
  std::function<void(const fs::path& dir)> act;
  bool changed;
  bool complete;
};

void PrintTo(const Save& save, std::ostream* os) {
  *os << save.name;
}

class FileWatchSaves : public ::testing::TestWithParam<Save> {};

TEST_P(FileWatchSaves, SeesWhatAnEditorDoes) {
  const testing::ScratchDirectory dir;
  testing::WriteText(dir.Path() / "FONT.GIF", "old");
  testing::WriteText(dir.Path() / "FONT.TTT", "0 0 15");
  FileWatch watch({(dir.Path() / "FONT.GIF").string(), (dir.Path() / "FONT.TTT").string()});
  GetParam().act(dir.Path());
  const FileChanges changes = ChangesAfter(watch);
  EXPECT_EQ(changes.changed, GetParam().changed);
  EXPECT_EQ(changes.complete, GetParam().complete);
  EXPECT_EQ(changes.lost, "");
}

INSTANTIATE_TEST_SUITE_P(
    Saves, FileWatchSaves,
    ::testing::Values(
        Save{"RenameOver",
             [](const fs::path& dir) {
               testing::WriteText(dir / ".FONT.GIF.swp", "new");
               fs::rename(dir / ".FONT.GIF.swp", dir / "FONT.GIF");
             },
             true, true},
        Save{"TruncateAndWrite",
             [](const fs::path& dir) { testing::WriteText(dir / "FONT.TTT", "0 0 14"); }, true,
             true},
        Save{"Removed", [](const fs::path& dir) { fs::remove(dir / "FONT.GIF"); }, true, false},
        Save{"AnotherFileInTheDirectory",
             [](const fs::path& dir) {
               testing::WriteText(dir / "FONT.XQV", "font");
               testing::WriteText(dir / "torlin.abc123", "x");
               fs::rename(dir / "torlin.abc123", dir / "OTHER.GIF");
             },
             false, false},
        // A directory under a watched name is a change: the conversion then
        // says the picture is not a regular file.
        Save{"ReplacedByADirectory",
             [](const fs::path& dir) {
               fs::remove(dir / "FONT.GIF");
               fs::create_directory(dir / "FONT.GIF");
             },
             true, false}),
    [](const ::testing::TestParamInfo<Save>& save) { return std::string(save.param.name); });

// Truncated and written but not closed yet, the save is not whole; the
// close makes it so.
TEST(FileWatch, ASaveIsWholeOnceTheFileIsClosed) {
  const testing::ScratchDirectory dir;
  const fs::path picture = dir.Path() / "FONT.GIF";
  testing::WriteText(picture, "old");
  FileWatch watch({picture.string()});
  const int fd = ::open(picture.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "GIF", 3), 3);
  const FileChanges open = ChangesAfter(watch);
  EXPECT_TRUE(open.changed);
  EXPECT_FALSE(open.complete);
  ::close(fd);
  EXPECT_TRUE(ChangesAfter(watch).complete);
}

TEST(FileWatch, FilesInTwoDirectoriesAreBothWatched) {
  const testing::ScratchDirectory dir;
  fs::create_directory(dir.Path() / "codes");
  testing::WriteText(dir.Path() / "FONT.GIF", "old");
  testing::WriteText(dir.Path() / "codes" / "FONT.TTT", "0 0 15");
  FileWatch watch(
      {(dir.Path() / "FONT.GIF").string(), (dir.Path() / "codes" / "FONT.TTT").string()});
  testing::WriteText(dir.Path() / "FONT.TTT", "a file of the same name elsewhere");
  EXPECT_FALSE(ChangesAfter(watch).changed);
  testing::WriteText(dir.Path() / "codes" / "FONT.TTT", "0 0 14");
  EXPECT_TRUE(ChangesAfter(watch).changed);
}

TEST(FileWatch, ARemovedDirectoryIsTold) {
  const testing::ScratchDirectory dir;
  fs::create_directory(dir.Path() / "fonts");
  const fs::path picture = dir.Path() / "fonts" / "FONT.GIF";
  testing::WriteText(picture, "old");
  FileWatch watch({picture.string()});
  fs::remove_all(dir.Path() / "fonts");
  EXPECT_EQ(ChangesAfter(watch).lost, (dir.Path() / "fonts").string());
}

TEST(FileWatch, AMissingDirectoryIsAStopThatNamesIt) {
  const testing::ScratchDirectory dir;
  try {
    FileWatch watch({(dir.Path() / "nowhere" / "FONT.GIF").string()});
    ADD_FAILURE() << "watched a directory that is not there";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(), "torlin: cannot watch " + (dir.Path() / "nowhere").string() +
                               ": No such file or directory");
  }
}

TEST(FileWatch, ABareNameIsWatchedInTheCurrentDirectory) {
  const testing::ScratchDirectory dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.Path());
  testing::WriteText("FONT.GIF", "old");
  {
    FileWatch watch({"FONT.GIF"});
    testing::WriteText("FONT.GIF", "new");
    EXPECT_TRUE(ChangesAfter(watch).changed);
  }
  fs::current_path(before);
}

// One wait hears a key and a change alike; a key already there comes first.
TEST(WakeDescriptor, EndsAKeyWaitWithoutTakingTheKey) {
  int keys[2];
  int wake[2];
  ASSERT_EQ(::pipe(keys), 0);
  ASSERT_EQ(::pipe(wake), 0);
  ASSERT_EQ(::write(wake[1], "w", 1), 1);
  EXPECT_EQ(ReadByteWaiting(keys[0], std::nullopt, {wake[0]}).status, ReadStatus::kWoken);
  ASSERT_EQ(::write(keys[1], "k", 1), 1);
  const ReadResult key = ReadByteWaiting(keys[0], std::nullopt, {wake[0]});
  EXPECT_EQ(key.status, ReadStatus::kByte);
  EXPECT_EQ(key.byte, 'k');
  // Keys that have ended still let the wake end the wait.
  EXPECT_EQ(ReadByteWaiting(-1, std::nullopt, {wake[0]}).status, ReadStatus::kWoken);
  char byte = 0;
  ASSERT_EQ(::read(wake[0], &byte, 1), 1);
  EXPECT_EQ(ReadByteWaiting(keys[0], milliseconds(20), {wake[0]}).status, ReadStatus::kTimedOut);
  for (const int fd : {keys[0], keys[1], wake[0], wake[1]}) {
    ::close(fd);
  }
}

}  // namespace
}  // namespace torlin
