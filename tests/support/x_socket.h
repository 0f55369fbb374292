// A socket where Xlib looks first for the display ":N" (the abstract name of
// its local socket), for the tests' stand-ins of an X server.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace torlin::testing {

// Listens as the first free display number from first up to (not including)
// last, which it sets number to; -1 when none is free.
inline int ListenAsXDisplay(int first, int last, int& number) {
  for (number = first; number < last; ++number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
        ::listen(fd, 8) == 0) {
      return fd;
    }
    if (fd >= 0) {
      ::close(fd);
    }
  }
  return -1;
}

}  // namespace torlin::testing
