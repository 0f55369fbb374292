// Many whole conversions in one process: the open file descriptors and the
// heap stay where they were after the first runs, and LeakSanitizer (in the
// sanitizer build) finds nothing left at exit.
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>

#include "converter/run.h"
#include "support/fake_display.h"
#include "support/sanitizers.h"
#include "support/scratch.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;

using testing::kAddressSanitizer;

// Under AddressSanitizer a run costs several times as much, so fewer runs
// keep the test within half a minute; LeakSanitizer checks them all at exit.
constexpr int kRuns = kAddressSanitizer ? 2000 : 10000;
constexpr int kWarmUpRuns = 20;

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) {
      ++count;
    }
    ::closedir(dir);
  }
  return count;
}

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

TEST(Soak, ThousandsOfConversionsHoldDescriptorsAndMemoryConstant) {
  // On tmpfs where there is one, so that each run's fsync costs nothing.
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path dir = base / ("torlin-soak-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path samples = fs::path(TORLIN_SOURCE_DIR) / "samples";
  fs::copy_file(samples / "SAMPLE.GIF", dir / "FONT.GIF");
  fs::copy_file(samples / "SAMPLE.TTT", dir / "FONT.TTT");
  const std::string expected = testing::ReadText(samples / "SAMPLE.XQV");
  const std::vector<std::string> fontDirectories = {
      fs::path(TORLIN_BINARY_PATH).parent_path().string()};

  std::size_t descriptors = 0;
  std::size_t heap = 0;
  for (int run = 0; run < kRuns; ++run) {
    if (run == kWarmUpRuns) {
      descriptors = OpenDescriptors();
      heap = HeapInUse();
    }
    std::ostringstream out;
    std::ostringstream err;
    Console console(out, err, false, false);
    Heap runHeap;
    testing::FakeDisplay display;
    Screen screen(display);
    RunEnvironment environment{console, runHeap, screen, fontDirectories};
    CommandLine line;
    line.arguments = {(dir / "FONT").string()};
    RunConverter(line, environment);
    if (run % 1000 == 0) {
      ASSERT_EQ(testing::ReadText(dir / "FONT.XQV"), expected) << "run " << run;
    }
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  if (!kAddressSanitizer) {
    // A few kilobytes of slack for the C++ library's own caches; a leak of
    // even one byte per run would pass it.
    EXPECT_LE(HeapInUse(), heap + 4096) << "heap in use grew over " << kRuns << " runs";
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 3) << "no temporary file left";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace torlin
