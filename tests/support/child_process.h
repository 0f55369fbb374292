// The one way the tests start a program: a child in a directory of the
// test's, its standard streams on descriptors the test opened, with the
// limits, environment and wrapper a case asks for. What the parent then does
// (wait, read a pipe, send a signal) is each harness's own.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torlin::testing {

struct ChildStart {
  std::filesystem::path directory;
  // Descriptors that become standard input, output and error; -1: /dev/null.
  int in = -1;
  int out = -1;
  int err = -1;
  std::optional<rlim_t> addressSpace;
  std::optional<rlim_t> fileSize;
  // Set, or with no value unset, before the program starts.
  std::map<std::string, std::optional<std::string>> environment;
  // Ignored from the start, as under nohup; every other signal has its
  // default disposition.
  std::vector<int> ignoredSignals;
  // The command runs under another (strace -D): LeakSanitizer cannot work
  // under ptrace, the other sanitizers still do.
  bool underTracer = false;
};

// Every signal back to its default and none blocked, as a login shell starts
// a program: the tests then pass the same under nohup, as a background job of
// a shell without job control, or from a runner that ignores SIGPIPE.
inline void ResetSignals() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) {
      ::signal(signal, SIG_DFL);
    }
  }
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Starts command (a path, or a bare name looked up in PATH); the child's
// descriptors beyond the three standard ones are closed. Returns its pid.
inline pid_t StartChild(const std::vector<std::string>& command, const ChildStart& start) {
  const pid_t pid = ::fork();
  if (pid != 0) {
    return pid;
  }
  if (::chdir(start.directory.c_str()) != 0) {
    ::_exit(126);
  }
  const int none = ::open("/dev/null", O_RDWR);
  ::dup2(start.in >= 0 ? start.in : none, 0);
  ::dup2(start.out >= 0 ? start.out : none, 1);
  ::dup2(start.err >= 0 ? start.err : none, 2);
  ::closefrom(3);
  for (const auto& [name, value] : start.environment) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  if (start.addressSpace) {
    const rlimit limit{*start.addressSpace, *start.addressSpace};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  if (start.fileSize) {
    const rlimit limit{*start.fileSize, *start.fileSize};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (start.underTracer) {
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string asan = std::string(options != nullptr ? options : "") + ":detect_leaks=0";
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
  }
  ResetSignals();
  for (const int signal : start.ignoredSignals) {
    ::signal(signal, SIG_IGN);
  }
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// The exit code a shell would show: 128 + N for a child ended by signal N.
inline int ExitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A descriptor for a file the child writes or reads; -1 when it cannot be opened.
inline int OpenForChild(const std::filesystem::path& path, bool write) {
  return write ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
               : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace torlin::testing
