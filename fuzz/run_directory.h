// The whole conversion in-process for the fuzz targets that run it: a
// directory of their own, on tmpfs where there is one so that the run's fsync
// costs nothing, made once and removed with all it holds at exit. The run
// finds "system.xqs" in the current directory, so each run happens there, and
// the fuzzer's own directory comes back before libFuzzer writes anything
// (give -artifact_prefix an absolute path, so a crash report lands where it
// is looked for).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "converter/run.h"
#include "fuzz_input.h"
#include "support/fake_display.h"

namespace torlin::fuzzing {

struct RunDirectory {
  std::string path;
  int home = -1;  // the fuzzer's own directory
};

inline RunDirectory& TheRunDirectory() {
  static RunDirectory directory;
  return directory;
}

// Called once, from LLVMFuzzerInitialize; name tells the targets' directories apart.
inline void MakeRunDirectory(const std::string& name) {
  std::string shm = "/dev/shm/torlin-" + name + "-XXXXXX";
  std::string tmp = "/tmp/torlin-" + name + "-XXXXXX";
  const char* made = ::mkdtemp(shm.data());
  if (made == nullptr) {
    made = ::mkdtemp(tmp.data());
  }
  Check(made != nullptr);
  RunDirectory& directory = TheRunDirectory();
  directory.path = made;
  directory.home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(directory.home >= 0);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(TheRunDirectory().path, ignored);
  });
}

// A file of the run directory, by its name there.
inline std::string InRun(const std::string& name) {
  return TheRunDirectory().path + "/" + name;
}

inline void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

class InRunDirectory {
 public:
  InRunDirectory() { Check(::chdir(TheRunDirectory().path.c_str()) == 0); }
  InRunDirectory(const InRunDirectory&) = delete;
  InRunDirectory& operator=(const InRunDirectory&) = delete;
  ~InRunDirectory() { Check(::fchdir(TheRunDirectory().home) == 0); }
};

// One run's console, heap and headless display (no key: every wait passes).
struct InProcessRun {
  std::ostringstream out;
  std::ostringstream err;
  Console console{out, err, false, false};
  Heap heap;
  testing::FakeDisplay display;
  Screen screen{display};
  RunEnvironment environment{console, heap, screen, {}};

  // Converts in the run directory; a stop comes out as thrown.
  RunReport Convert(const CommandLine& line) {
    const InRunDirectory here;
    return RunConverter(line, environment);
  }
};

}  // namespace torlin::fuzzing
