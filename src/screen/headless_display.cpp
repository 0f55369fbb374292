// Key bytes from a file descriptor, with Ctrl-C seen even while a read blocks.
#include "screen/headless_display.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/break_flag.h"

namespace torlin {
namespace {

// Waits until fd can be read (or has ended), turning a Ctrl-C into the break
// stop. SIGINT is blocked between the flag test and the wait and unblocked
// only inside ppoll, so a signal that lands in between cannot be missed.
void WaitReadable(int fd) {
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &interrupt, &previous);
  sigset_t during = previous;
  sigdelset(&during, SIGINT);
  pollfd request{fd, POLLIN, 0};
  int ready = 0;
  do {
    if (BreakRequested()) {
      break;
    }
    ready = ::ppoll(&request, 1, nullptr, &during);
  } while (ready < 0 && errno == EINTR);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  CheckBreak();
}

// While a key is awaited from a terminal, one key press is one byte: no line
// editing and no echo. Ctrl-C still raises SIGINT. The settings come back as
// the wait ends, a break stop included.
class SingleKeyTerminal {
 public:
  explicit SingleKeyTerminal(int fd) : fd_(fd) {
    if (::isatty(fd_) == 1 && ::tcgetattr(fd_, &saved_) == 0) {
      termios single = saved_;
      single.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      single.c_cc[VMIN] = 1;
      single.c_cc[VTIME] = 0;
      active_ = ::tcsetattr(fd_, TCSANOW, &single) == 0;
    }
  }
  SingleKeyTerminal(const SingleKeyTerminal&) = delete;
  SingleKeyTerminal& operator=(const SingleKeyTerminal&) = delete;
  ~SingleKeyTerminal() {
    if (active_) {
      ::tcsetattr(fd_, TCSANOW, &saved_);
    }
  }

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

}  // namespace

std::optional<Key> HeadlessDisplay::ReadKey() {
  const SingleKeyTerminal terminal(fd_);
  while (!ended_) {
    WaitReadable(fd_);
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
