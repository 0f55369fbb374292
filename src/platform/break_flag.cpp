// The platform's break flag, the terminal's signals, and what an end
// without unwinding must undo: the program's only mutable globals, as a
// signal handler, an X server's loss and exit() take no argument to find
// them through.
#include "platform/break_flag.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/messages.h"
#include "common/stop.h"

namespace torlin {
namespace {

volatile std::sig_atomic_t gBreakSignal = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gDisarmed = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gStopRequested = 0;
// SIGTSTP's and SIGWINCH's dispositions before they were watched, while they are.
struct sigaction gStopBefore {};
struct sigaction gResizeBefore {};
bool gTerminalWatched = false;

constexpr std::array kBreakSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

constexpr std::size_t kEraseRoom = 128;

// What is in place now that a normal end would undo on its way out.
struct InPlace {
  int terminalFd = -1;  // in single-key mode, with its settings before
  termios terminal{};
  int hintFd = -1;  // showing the key hint, erased by these bytes
  std::array<char, kEraseRoom> erase{};
  std::size_t eraseLength = 0;
  std::array<char, PATH_MAX> temporary{};  // a temporary file's name, or empty
};
InPlace gInPlace;

void WriteWhole(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Only async-signal-safe calls, so it may run from anywhere.
void UndoInPlace() {
  if (gInPlace.hintFd >= 0) {
    WriteWhole(gInPlace.hintFd, gInPlace.erase.data(), gInPlace.eraseLength);
    gInPlace.hintFd = -1;
  }
  if (gInPlace.terminalFd >= 0) {
    ::tcsetattr(gInPlace.terminalFd, TCSANOW, &gInPlace.terminal);
    // Keys pressed during the run must not reach the shell.
    ::tcflush(gInPlace.terminalFd, TCIFLUSH);
    gInPlace.terminalFd = -1;
  }
  if (gInPlace.temporary[0] != '\0') {
    ::unlink(gInPlace.temporary.data());
    gInPlace.temporary[0] = '\0';
  }
}

extern "C" void UndoAtExit() {
  UndoInPlace();
}

extern "C" void OnBreakSignal(int signal) {
  if (gBreakSignal == 0) {
    gBreakSignal = signal;  // the first one names the stop
  }
}

extern "C" void OnContinue(int /*signal*/) {
  gContinued = 1;
}

extern "C" void OnResize(int /*signal*/) {
  gResized = 1;
}

extern "C" void OnTerminalStop(int /*signal*/) {
  gStopRequested = 1;
}

// Whether the signal was ignored when the program started: nohup, or a
// shell that runs a background job without job control, asked for that.
bool IgnoredAtStart(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  // While one break handler runs, the others wait, so the first signal wins.
  action.sa_mask = BreakSignals();
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallBreakHandler() {
  // Whatever calls exit() (Xlib does, for one), the terminal comes back.
  std::atexit(UndoAtExit);
  for (const int signal : kBreakSignals) {
    // SIGTERM is how the system asks every process to end, so it is always
    // heard; the others keep the SIG_IGN they were started with.
    if (signal == SIGTERM || !IgnoredAtStart(signal)) {
      Install(signal, OnBreakSignal, 0);
    }
  }
  Install(SIGCONT, OnContinue, SA_RESTART);
  Install(SIGPIPE, SIG_IGN, 0);
  Install(SIGXFSZ, SIG_IGN, 0);
}

void RememberTerminalMode(int fd, const termios& saved) {
  if (gInPlace.terminalFd < 0) {
    gInPlace.terminal = saved;
    gInPlace.terminalFd = fd;
  }
}

void ForgetTerminalMode(int fd) {
  if (gInPlace.terminalFd == fd) {
    gInPlace.terminalFd = -1;
  }
}

void RememberKeyHint(int fd, std::string_view erase) {
  if (erase.size() <= gInPlace.erase.size()) {
    std::memcpy(gInPlace.erase.data(), erase.data(), erase.size());
    gInPlace.eraseLength = erase.size();
    gInPlace.hintFd = fd;
  }
}

void ForgetKeyHint(int fd) {
  if (gInPlace.hintFd == fd) {
    gInPlace.hintFd = -1;
  }
}

void RememberTemporaryFile(const std::string& name) {
  if (name.size() < gInPlace.temporary.size()) {
    std::memcpy(gInPlace.temporary.data(), name.c_str(), name.size() + 1);
  }
}

void ForgetTemporaryFile() {
  gInPlace.temporary[0] = '\0';
}

void EndAbruptly(std::string_view line, int code) {
  UndoInPlace();
  WriteWhole(STDERR_FILENO, messages::kOwnPrefix.data(), messages::kOwnPrefix.size());
  WriteWhole(STDERR_FILENO, line.data(), line.size());
  WriteWhole(STDERR_FILENO, "\n", 1);
  ::_exit(code);
}

bool BreakRequested() {
  return gBreakSignal != 0;
}

int BreakSignal() {
  return gBreakSignal;
}

void SetBreakRequested(bool requested) {
  gBreakSignal = requested ? SIGINT : 0;
  gDisarmed = 0;
}

void CheckBreak() {
  if (gBreakSignal != 0 && gDisarmed == 0) {
    throw Stop::Break(gBreakSignal);
  }
}

void DisarmBreak() {
  gDisarmed = 1;
}

sigset_t BreakSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kBreakSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

void WatchTerminalSignals(bool watched) {
  if (watched == gTerminalWatched) {
    return;
  }
  gTerminalWatched = watched;
  if (!watched) {
    sigaction(SIGTSTP, &gStopBefore, nullptr);
    sigaction(SIGWINCH, &gResizeBefore, nullptr);
    return;
  }
  gResized = 0;
  gStopRequested = 0;
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, &gResizeBefore);
  sigaction(SIGTSTP, nullptr, &gStopBefore);
  if (gStopBefore.sa_handler != SIG_IGN) {
    action.sa_handler = OnTerminalStop;
    sigaction(SIGTSTP, &action, nullptr);
  }
}

bool TakeResized() {
  if (gResized == 0) {
    return false;
  }
  gResized = 0;
  return true;
}

bool TakeStopRequest() {
  if (gStopRequested == 0) {
    return false;
  }
  gStopRequested = 0;
  return true;
}

bool TerminalSignalPending() {
  return gResized != 0 || gStopRequested != 0;
}

sigset_t TerminalSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGTSTP);
  return set;
}

void StopAsAsked() {
  const bool watched = gTerminalWatched;
  WatchTerminalSignals(false);
  // The stop must not wait behind a mask: SIGTSTP is let through for it.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t previous;
  sigprocmask(SIG_UNBLOCK, &stop, &previous);
  ::raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  WatchTerminalSignals(watched);
}

bool TakeContinued() {
  if (gContinued == 0) {
    return false;
  }
  gContinued = 0;
  return true;
}

}  // namespace torlin
