// xqvtool and the other programs of its tests (torlin, cmake, man), run as the
// end-to-end tests run torlin.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/torlin_process.h"
#include "support/child_process.h"
#include "support/scratch.h"

namespace torlin::testing {

inline std::string XqvtoolBinary() {
  const char* path = std::getenv("XQVTOOL_BINARY");
  return path != nullptr ? path : XQVTOOL_BINARY_PATH;
}

// binary is a path, or a bare name looked up in PATH. Standard input is empty.
inline ProcessResult RunProgram(const std::string& binary,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& directory) {
  return RunProcess(binary, arguments, directory);
}

inline ProcessResult RunXqvtool(const std::vector<std::string>& arguments,
                                const std::filesystem::path& directory) {
  return RunProgram(XqvtoolBinary(), arguments, directory);
}

// How one run of xqvtool is set up beyond its arguments: a bound on its
// address space, a command it runs under (strace -D to slow a call down),
// and a signal sent once a condition on its directory holds.
struct Launch {
  std::optional<rlim_t> addressSpace;
  std::vector<std::string> wrapper;
  int signal = 0;
  std::function<bool(const std::filesystem::path&)> when;
};

// Standard output is read through a pipe as the run goes, as large as it
// gets; only its size and its last bytes are kept.
struct LaunchResult {
  int exitCode = -1;
  std::size_t outSize = 0;
  std::string outTail;  // the last kTailSize bytes
  std::string err;
  static constexpr std::size_t kTailSize = 4096;
};

// A run that outlives 120 s is killed (exit code 137), so that a hang fails
// its test instead of holding the suite.
inline LaunchResult LaunchXqvtool(const std::vector<std::string>& arguments,
                                  const std::filesystem::path& directory, const Launch& launch) {
  const auto errPath = directory / ".stderr";
  int out[2] = {-1, -1};
  if (::pipe(out) != 0) {
    return {};
  }
  std::vector<std::string> command = launch.wrapper;
  command.push_back(XqvtoolBinary());
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildStart start;
  start.directory = directory;
  start.out = out[1];
  start.err = OpenForChild(errPath, true);
  start.addressSpace = launch.addressSpace;
  start.underTracer = !launch.wrapper.empty();
  const pid_t pid = StartChild(command, start);
  if (start.err >= 0) {
    ::close(start.err);
  }
  ::close(out[1]);
  LaunchResult result;
  bool signalled = launch.signal == 0;
  constexpr int kPollMilliseconds = 10;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool killed = false;
  char chunk[65536];
  for (;;) {
    pollfd ready{out[0], POLLIN, 0};
    if (::poll(&ready, 1, kPollMilliseconds) > 0) {
      const ssize_t n = ::read(out[0], chunk, sizeof chunk);
      if (n <= 0) {
        break;  // the run closed its standard output: it has ended
      }
      result.outSize += static_cast<std::size_t>(n);
      result.outTail.append(chunk, static_cast<std::size_t>(n));
      if (result.outTail.size() > LaunchResult::kTailSize) {
        result.outTail.erase(0, result.outTail.size() - LaunchResult::kTailSize);
      }
    }
    if (!signalled && launch.when(directory)) {
      ::kill(pid, launch.signal);
      signalled = true;
    }
    if (!killed && std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitCode = ExitCodeOf(status);
  result.err = ReadText(errPath);
  std::filesystem::remove(errPath);
  return result;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteText(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace torlin::testing
