// Runs a real binary (xqvtool, torlin, cmake, man) in a directory of its own
// and collects its exit code and both streams.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/torlin_process.h"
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
  const auto outPath = directory / ".stdout";
  const auto errPath = directory / ".stderr";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(directory.c_str()) != 0) {
      ::_exit(126);
    }
    const int in = ::open("/dev/null", O_RDONLY);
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
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProcessResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

inline ProcessResult RunXqvtool(const std::vector<std::string>& arguments,
                                const std::filesystem::path& directory) {
  return RunProgram(XqvtoolBinary(), arguments, directory);
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteText(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace torlin::testing
