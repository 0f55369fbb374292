// Runs the real torlin binary in a directory of its own and collects its exit
// code and both streams, for the end-to-end tests.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch.h"

namespace torlin::testing {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string TorlinBinary() {
  const char* path = std::getenv("TORLIN_BINARY");
  return path != nullptr ? path : TORLIN_BINARY_PATH;
}

inline std::filesystem::path SourceRoot() {
  const char* path = std::getenv("TORLIN_SOURCE");
  return path != nullptr ? path : TORLIN_SOURCE_DIR;
}

// Runs a program (a path, or a bare name looked up in PATH) with the arguments
// in directory, standard input from the given bytes (none: end of input at
// once). With interruptAfter set, standard input stays open without a key, and
// Ctrl-C comes once standard output shows that text.
inline ProcessResult RunProcess(const std::string& binary,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& directory,
                                const std::string& input = {},
                                const std::string& interruptAfter = {}) {
  const auto inPath = directory / ".stdin";
  const auto outPath = directory / ".stdout";
  const auto errPath = directory / ".stderr";
  WriteText(inPath, input);
  int keys[2] = {-1, -1};
  if (!interruptAfter.empty() && ::pipe(keys) != 0) {
    return {};
  }
  ChildStart start;
  start.directory = directory;
  start.in = keys[0] >= 0 ? keys[0] : OpenForChild(inPath, false);
  start.out = OpenForChild(outPath, true);
  start.err = OpenForChild(errPath, true);
  std::vector<std::string> command{binary};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const pid_t pid = StartChild(command, start);
  for (const int fd : {start.in, start.out, start.err}) {
    if (fd >= 0 && fd != keys[0]) {
      ::close(fd);
    }
  }
  if (keys[0] >= 0) {
    ::close(keys[0]);
    // Bounded: a run that never gets there is interrupted anyway after 20 s.
    for (int tries = 0; tries < 2000; ++tries) {
      if (ReadText(outPath).find(interruptAfter) != std::string::npos) {
        break;
      }
      ::usleep(10000);
    }
    ::kill(pid, SIGINT);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (keys[1] >= 0) {
    ::close(keys[1]);
  }
  ProcessResult result;
  result.exitCode = ExitCodeOf(status);
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  std::filesystem::remove(inPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

inline ProcessResult RunTorlin(const std::vector<std::string>& arguments,
                               const std::filesystem::path& directory,
                               const std::string& input = {},
                               const std::string& interruptAfter = {}) {
  return RunProcess(TorlinBinary(), arguments, directory, input, interruptAfter);
}

}  // namespace torlin::testing
