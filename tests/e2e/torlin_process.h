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
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(directory.c_str()) != 0) {
      ::_exit(126);
    }
    const int in = keys[0] >= 0 ? keys[0] : ::open(inPath.c_str(), O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(binary.c_str(), argv.data());
    ::_exit(127);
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
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
