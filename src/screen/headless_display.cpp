// Key bytes from a file descriptor, with a break signal seen even while a read blocks.
#include "screen/headless_display.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/break_flag.h"

namespace torlin {
namespace {

// While a key is awaited from a terminal, one key press is one byte: no line
// editing and no echo. Ctrl-C still raises SIGINT. The settings come back as
// the wait ends, a break stop included, and are set again after the program
// was stopped and continued (Ctrl-Z, then fg), since the shell may have reset
// the terminal meanwhile.
class SingleKeyTerminal {
 public:
  explicit SingleKeyTerminal(int fd) : fd_(fd) {
    if (::isatty(fd_) == 1 && ::tcgetattr(fd_, &saved_) == 0) {
      single_ = saved_;
      single_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      single_.c_cc[VMIN] = 1;
      single_.c_cc[VTIME] = 0;
      active_ = ::tcsetattr(fd_, TCSANOW, &single_) == 0;
    }
  }
  SingleKeyTerminal(const SingleKeyTerminal&) = delete;
  SingleKeyTerminal& operator=(const SingleKeyTerminal&) = delete;
  ~SingleKeyTerminal() {
    if (active_) {
      ::tcsetattr(fd_, TCSANOW, &saved_);
    }
  }
  // Only in the foreground: setting the terminal from the background would
  // stop the program again (SIGTTOU); fg brings another SIGCONT.
  void Reapply() {
    if (active_ && ::tcgetpgrp(fd_) == ::getpgrp()) {
      ::tcsetattr(fd_, TCSANOW, &single_);
    }
  }

 private:
  int fd_;
  termios saved_{};
  termios single_{};
  bool active_ = false;
};

// Waits until fd can be read (or has ended), turning a break signal into the
// break stop. The signals are blocked between the flag tests and the wait and
// unblocked only inside ppoll, so a signal that lands in between cannot be
// missed.
void WaitReadable(int fd, SingleKeyTerminal& terminal) {
  sigset_t watched = BreakSignals();
  sigaddset(&watched, SIGCONT);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &watched, &previous);
  sigset_t during = previous;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&watched, signal) == 1) {
      sigdelset(&during, signal);
    }
  }
  pollfd request{fd, POLLIN, 0};
  int ready = 0;
  do {
    if (BreakRequested()) {
      break;
    }
    if (TakeContinued()) {
      terminal.Reapply();
    }
    ready = ::ppoll(&request, 1, nullptr, &during);
  } while (ready < 0 && errno == EINTR);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  CheckBreak();
}

}  // namespace

std::optional<Key> HeadlessDisplay::ReadKey() {
  SingleKeyTerminal terminal(fd_);
  while (!ended_) {
    WaitReadable(fd_, terminal);
    std::uint8_t byte = 0;
    const ssize_t n = ::read(fd_, &byte, 1);
    if (n == 1) {
      return Key{byte, 0};
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      CheckBreak();
      continue;
    }
    ended_ = true;
  }
  return std::nullopt;
}

}  // namespace torlin
