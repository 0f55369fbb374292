// Terminal modes, waits and writes through POSIX calls.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/break_flag.h"
#include "platform/terminal_sequences.h"

namespace torlin {
namespace {

// One key press is one byte: no line editing and no echo. Ctrl-C still
// raises SIGINT.
termios SingleKeySettings(termios settings) {
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// After Ctrl-Z and fg the shell may have reset the terminal. A terminal is
// read only inside a SingleKeyMode, so single-key mode is what it must have
// again. Only in the foreground: setting it from the background would stop
// the program again (SIGTTOU), and fg brings another SIGCONT.
void ReapplySingleKey(int fd) {
  termios settings{};
  if (IsTerminal(fd) && ::tcgetpgrp(fd) == ::getpgrp() && ::tcgetattr(fd, &settings) == 0) {
    const termios single = SingleKeySettings(settings);
    ::tcsetattr(fd, TCSANOW, &single);
  }
}

// Waits until fd is ready for events (or has ended) or the timeout passes,
// or until the wake descriptor is readable, or, with the terminal signals,
// until one's flag is set. The break signals and SIGCONT (and the terminal's
// signals when asked) are blocked everywhere but inside ppoll, so a signal
// between the flag tests and the wait cannot be missed. True when fd is
// ready; *woken (when given) tells that the wake descriptor was readable
// instead. A negative descriptor is one poll leaves out.
bool WaitReady(int fd, short events, std::optional<std::chrono::milliseconds> timeout,
               WaitWake wake = {}, bool* woken = nullptr) {
  sigset_t watched = BreakSignals();
  sigaddset(&watched, SIGCONT);
  if (wake.terminalSignals) {
    sigaddset(&watched, SIGWINCH);
    sigaddset(&watched, SIGTSTP);
  }
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &watched, &previous);
  sigset_t during = previous;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&watched, signal) == 1) {
      sigdelset(&during, signal);
    }
  }
  timespec limit{};
  if (timeout) {
    limit.tv_sec = static_cast<time_t>(timeout->count() / 1000);
    limit.tv_nsec = static_cast<long>((timeout->count() % 1000) * 1000000);
  }
  std::array<pollfd, 2> requests{{{fd, events, 0}, {wake.descriptor, POLLIN, 0}}};
  int ready = 0;
  do {
    if (BreakRequested() || (wake.terminalSignals && TerminalSignalPending())) {
      break;
    }
    if (TakeContinued() && fd >= 0) {
      ReapplySingleKey(fd);
    }
    ready = ::ppoll(requests.data(), requests.size(), timeout ? &limit : nullptr, &during);
  } while (ready < 0 && errno == EINTR);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  CheckBreak();
  const bool fdReady = ready > 0 && requests[0].revents != 0;
  if (woken != nullptr) {
    *woken = ready > 0 && !fdReady && requests[1].revents != 0;
  }
  return fdReady;
}

}  // namespace

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return IsTerminal(a) && IsTerminal(b) && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 &&
         first.st_rdev == second.st_rdev;
}

bool InForeground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

bool UnderstandsEscapes(int fd, const Environment& environment) {
  return IsTerminal(fd) && environment.TermUnderstandsEscapes();
}

std::optional<TerminalSize> GetTerminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

SingleKeyMode::SingleKeyMode(int fd) : fd_(fd) {
  if (IsTerminal(fd_) && ::tcgetattr(fd_, &saved_) == 0) {
    RememberTerminalMode(fd_, saved_);
    const termios single = SingleKeySettings(saved_);
    active_ = ::tcsetattr(fd_, TCSANOW, &single) == 0;
    if (!active_) {
      ForgetTerminalMode(fd_);
    }
  }
}

SingleKeyMode::~SingleKeyMode() {
  if (active_) {
    ::tcsetattr(fd_, TCSANOW, &saved_);
    ForgetTerminalMode(fd_);
  }
}

ReadResult ReadByteWaiting(int fd, std::optional<std::chrono::milliseconds> timeout,
                           WaitWake wake) {
  bool woken = false;
  if (fd < 0) {
    if (timeout || wake.descriptor >= 0) {
      WaitReady(fd, POLLIN, timeout, wake, &woken);
    }
    CheckBreak();
    return {woken ? ReadStatus::kWoken : ReadStatus::kEnded, 0};
  }
  for (;;) {
    if (!WaitReady(fd, POLLIN, timeout, wake, &woken)) {
      return {woken ? ReadStatus::kWoken : ReadStatus::kTimedOut, 0};
    }
    std::uint8_t byte = 0;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n == 1) {
      return {ReadStatus::kByte, byte};
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      CheckBreak();
      continue;
    }
    return {ReadStatus::kEnded, 0};
  }
}

void SleepUnlessBreak(std::chrono::milliseconds timeout) {
  WaitReady(-1, POLLIN, timeout);
}

bool WaitForEvents(int fd, short events, std::chrono::milliseconds timeout) {
  return WaitReady(fd, events, timeout);
}

void DiscardPendingInput(int fd) {
  if (IsTerminal(fd)) {
    ::tcflush(fd, TCIFLUSH);
  }
}

bool TerminalTakesOutput(int fd, std::chrono::milliseconds wait) {
  if (!IsTerminal(fd)) {
    return true;
  }
  pollfd request{fd, POLLOUT, 0};
  int ready = 0;
  do {
    ready = ::poll(&request, 1, static_cast<int>(wait.count()));
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (request.revents & POLLOUT) != 0;
}

bool WriteToTerminal(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t size = bytes.size() - done;
    if (BreakRequested()) {
      // A terminal that says it has room takes at least this much without
      // blocking (the line discipline's wake-up mark).
      constexpr std::size_t kSureRoom = 256;
      if (!TerminalTakesOutput(fd, kOutputWaitOnBreak)) {
        return false;
      }
      size = std::min(size, kSureRoom);
    }
    const ssize_t n = ::write(fd, bytes.data() + done, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

KeyHint::KeyHint(int keys, const Environment& environment, bool shown, std::string_view text) {
  const char* name = shown && IsTerminal(keys) ? ::ttyname(keys) : nullptr;
  if (name == nullptr) {
    return;
  }
  fd_ = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    return;
  }
  escapes_ = UnderstandsEscapes(fd_, environment);
  length_ = text.size();
  const std::string line =
      escapes_ ? std::string(sequences::kDim).append(text).append(sequences::kResetAttributes)
               : std::string(text);
  RememberKeyHint(fd_, Erase());
  WriteToTerminal(fd_, line);
}

KeyHint::~KeyHint() {
  if (fd_ < 0) {
    return;
  }
  WriteToTerminal(fd_, Erase());
  ForgetKeyHint(fd_);
  ::close(fd_);
}

std::string KeyHint::Erase() const {
  std::string erase = "\r";
  if (escapes_) {
    erase += sequences::kEraseToLineEnd;
  } else {
    erase.append(length_, ' ');
    erase += '\r';
  }
  return erase;
}

}  // namespace torlin
