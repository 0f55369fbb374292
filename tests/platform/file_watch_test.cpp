// The file watch against the ways editors save, and a key wait that a
// changed file wakes as well as a key.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

// However the directory goes, the watch says so: the kernel tells a
// directory's own removal only once nobody holds it, and a process's current
// directory or an open descriptor holds it.
struct Going {
  const char* name;
  bool bareName;  // watched as "FONT.GIF" from inside the directory
  // Returns a descriptor that holds the directory until the watch has
  // looked, or -1.
  std::function<int(const fs::path& fonts)> act;
};

void PrintTo(const Going& going, std::ostream* os) {
  *os << going.name;
}

class FileWatchLost : public ::testing::TestWithParam<Going> {};

TEST_P(FileWatchLost, TellsTheDirectoryGone) {
  const testing::ScratchDirectory dir;
  const fs::path fonts = dir.Path() / "fonts";
  fs::create_directory(fonts);
  testing::WriteText(fonts / "FONT.GIF", "old");
  testing::WriteText(fonts / "FONT.TTT", "0 0 15");
  const fs::path before = fs::current_path();
  if (GetParam().bareName) {
    fs::current_path(fonts);
  }
  {
    FileWatch watch(GetParam().bareName ? std::vector<std::string>{"FONT.GIF", "FONT.TTT"}
                                        : std::vector<std::string>{(fonts / "FONT.GIF").string()});
    const int held = GetParam().act(fonts);
    EXPECT_EQ(ChangesAfter(watch).lost, fonts.string());
    if (held >= 0) {
      ::close(held);
    }
  }
  fs::current_path(before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FileWatchLost,
    ::testing::Values(Going{"Removed", false,
                            [](const fs::path& fonts) {
                              fs::remove_all(fonts);
                              return -1;
                            }},
                      Going{"MovedAway", false,
                            [](const fs::path& fonts) {
                              fs::rename(fonts, fonts.string() + "-old");
                              return -1;
                            }},
                      Going{"RemovedWhileOpen", false,
                            [](const fs::path& fonts) {
                              const int held = ::open(fonts.c_str(), O_RDONLY | O_DIRECTORY);
                              fs::remove_all(fonts);
                              return held;
                            }},
                      Going{"ReplacedByAnother", false,
                            [](const fs::path& fonts) {
                              fs::rename(fonts, fonts.string() + "-old");
                              fs::create_directory(fonts);
                              return -1;
                            }},
                      // Named from inside, by the absolute name, as "." says nothing once gone.
                      Going{"CurrentDirectoryRemoved", true,
                            [](const fs::path& fonts) {
                              fs::remove_all(fonts);
                              return -1;
                            }},
                      Going{"CurrentDirectoryMovedAway", true,
                            [](const fs::path& fonts) {
                              fs::rename(fonts, fonts.string() + "-old");
                              return -1;
                            }}),
    [](const ::testing::TestParamInfo<Going>& going) { return std::string(going.param.name); });

// A name that is a symbolic link reads its target: a save there, in another
// directory, is a save of the name, through a chain of links too and after
// the link is pointed elsewhere.
TEST(FileWatch, ASaveToALinksTargetIsSeen) {
  const testing::ScratchDirectory dir;
  for (const char* name : {"fonts", "art", "drafts", "other"}) {
    fs::create_directory(dir.Path() / name);
  }
  testing::WriteText(dir.Path() / "art" / "FONT.GIF", "old");
  fs::create_symlink("../drafts/FONT.GIF", dir.Path() / "fonts" / "FONT.GIF");
  fs::create_symlink("../art/FONT.GIF", dir.Path() / "drafts" / "FONT.GIF");
  FileWatch watch({(dir.Path() / "fonts" / "FONT.GIF").string()});

  testing::WriteText(dir.Path() / "art" / ".FONT.GIF.swp", "new");
  fs::rename(dir.Path() / "art" / ".FONT.GIF.swp", dir.Path() / "art" / "FONT.GIF");
  const FileChanges renamed = ChangesAfter(watch);
  EXPECT_TRUE(renamed.changed);
  EXPECT_TRUE(renamed.complete);
  testing::WriteText(dir.Path() / "art" / "FONT.GIF", "in place");
  EXPECT_TRUE(ChangesAfter(watch).complete);
  testing::WriteText(dir.Path() / "art" / "OTHER.GIF", "another file there");
  EXPECT_FALSE(ChangesAfter(watch).changed);

  // Pointed elsewhere: the link's own change, then saves to the new target.
  testing::WriteText(dir.Path() / "other" / "NEW.GIF", "other");
  fs::remove(dir.Path() / "drafts" / "FONT.GIF");
  fs::create_symlink("../other/NEW.GIF", dir.Path() / "drafts" / "FONT.GIF");
  EXPECT_TRUE(ChangesAfter(watch).changed);
  testing::WriteText(dir.Path() / "other" / "NEW.GIF", "saved");
  EXPECT_TRUE(ChangesAfter(watch).complete);
}

// What the program writes beside the watched files is set aside without a
// wake; a save among it still wakes the next wait.
TEST(FileWatch, SiftLeavesOnlyTheSavesToWakeAWait) {
  const testing::ScratchDirectory dir;
  testing::WriteText(dir.Path() / "FONT.GIF", "old");
  FileWatch watch({(dir.Path() / "FONT.GIF").string()});
  testing::WriteText(dir.Path() / "torlin.abc123", "font");
  fs::rename(dir.Path() / "torlin.abc123", dir.Path() / "FONT.XQV");
  watch.Sift();
  EXPECT_FALSE(WaitForEvents(watch.Descriptor(), POLLIN, milliseconds(0)));

  testing::WriteText(dir.Path() / "FONT.XQV", "font again");
  testing::WriteText(dir.Path() / "FONT.GIF", "new");
  watch.Sift();
  EXPECT_TRUE(WaitForEvents(watch.Descriptor(), POLLIN, milliseconds(0)));
  const FileChanges changes = watch.Take();
  EXPECT_TRUE(changes.changed);
  EXPECT_TRUE(changes.complete);
  EXPECT_FALSE(WaitForEvents(watch.Descriptor(), POLLIN, milliseconds(0)));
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

// The watch's stop when no inotify instance can be had, from a child that
// runs out of them: the per-user limit (set to 0 in a user namespace of its
// own, which leaves every other process's limit alone) gets the hint of the
// setting to raise, the process's own descriptors do not.
struct NoInstance {
  const char* name;
  bool userLimit;  // else the descriptors' limit
  const char* line;
};

void PrintTo(const NoInstance& limit, std::ostream* os) {
  *os << limit.name;
}

class FileWatchNoInstance : public ::testing::TestWithParam<NoInstance> {};

// In the child: 0 with the stop line written to out, 2 when the namespace
// cannot be had, 1 when the watch was set all the same.
int WatchWithoutInstances(bool userLimit, int out) {
  if (userLimit) {
    const std::string before = fs::read_symlink("/proc/self/ns/user").string();
    if (::unshare(CLONE_NEWUSER) != 0 || fs::read_symlink("/proc/self/ns/user") == before) {
      return 2;
    }
    // The namespace's own limit, never the system's.
    const int limit = ::open("/proc/sys/user/max_inotify_instances", O_WRONLY);
    if (limit < 0 || ::write(limit, "0", 1) != 1) {
      return 2;
    }
    ::close(limit);
  }
  rlimit descriptors{};
  ::getrlimit(RLIMIT_NOFILE, &descriptors);
  if (!userLimit) {
    const rlimit none{0, descriptors.rlim_max};
    if (::setrlimit(RLIMIT_NOFILE, &none) != 0) {
      return 2;
    }
  }
  try {
    FileWatch watch({"FONT.GIF"});
  } catch (const Stop& stop) {
    // Given back first: the sanitizers' checks open descriptors of their own.
    ::setrlimit(RLIMIT_NOFILE, &descriptors);
    const std::string line = stop.Line();
    return ::write(out, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 1;
  }
  return 1;
}

TEST_P(FileWatchNoInstance, SaysWhichLimit) {
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(result[0]);
    ::_exit(WatchWithoutInstances(GetParam().userLimit, result[1]));
  }
  ::close(result[1]);
  std::string line;
  char buffer[256];
  for (ssize_t n = 0; (n = ::read(result[0], buffer, sizeof buffer)) > 0;) {
    line.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(result[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) {
    GTEST_SKIP() << "no user namespace of its own here";
  }
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the watch was set";
  EXPECT_EQ(line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FileWatchNoInstance,
    ::testing::Values(
        NoInstance{"Instances", true,
                   "torlin: cannot watch files: Too many open files (too many inotify "
                   "instances; raise fs.inotify.max_user_instances)"},
        NoInstance{"Descriptors", false, "torlin: cannot watch files: Too many open files"}),
    [](const ::testing::TestParamInfo<NoInstance>& limit) {
      return std::string(limit.param.name);
    });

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
