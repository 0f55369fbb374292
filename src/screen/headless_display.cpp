// Key bytes from a file descriptor, with Ctrl-C seen even while a read blocks.
#include "screen/headless_display.h"

#include <poll.h>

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

}  // namespace

std::optional<Key> HeadlessDisplay::ReadKey() {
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
