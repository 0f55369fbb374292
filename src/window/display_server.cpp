// The X server probe: a connection without blocking, the setup request with
// the user's cookie, and a bounded wait for the first byte of the reply.
#include "window/display_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/terminal.h"

namespace torlin {
namespace {

using Clock = std::chrono::steady_clock;

// Display n is reached at TCP port 6000 + n: "localhost:10.0" leads to port 6010.
constexpr int kFirstTcpPort = 6000;
constexpr std::uint16_t kProtocolMajor = 11;
constexpr std::string_view kCookieName = "MIT-MAGIC-COOKIE-1";
// The display's number is appended: display 0 has the socket /tmp/.X11-unix/X0.
constexpr std::string_view kLocalSockets = "/tmp/.X11-unix/X";
// An Xauthority file holds a few entries per display; anything this large is not one.
constexpr std::size_t kAuthorityLimit = std::size_t{1} << 20;

// Xauthority address families.
constexpr std::uint16_t kFamilyInternet = 0;
constexpr std::uint16_t kFamilyInternet6 = 6;
// Entries of this family hold a host name as their address, where the internet families hold raw
// address bytes.
constexpr std::uint16_t kFamilyLocal = 256;
constexpr std::uint16_t kFamilyWild = 65535;

// Sole owner of a descriptor, -1 meaning none. A move leaves -1 behind and copying is deleted, so
// two holders never close the same descriptor.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket& operator=(Socket&&) = delete;
  ~Socket() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int Get() const { return fd_; }
  // Hands the descriptor over, to be closed by its new holder.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Time left until the deadline, in whole milliseconds and never below zero: poll itself takes a
// negative timeout as no limit at all.
std::chrono::milliseconds Left(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds{0},
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// Low byte first, to agree with the 'l' that opens the request: 11 goes out as 0B 00.
void PutShort(std::string& out, std::size_t value) {
  out += static_cast<char>(value & 0xFFU);
  out += static_cast<char>((value >> 8) & 0xFFU);
}

void PutPadded(std::string& out, std::string_view bytes) {
  out.append(bytes);
  // The outer % 4 turns a padding of 4 into none: the 18 bytes of the cookie's name get 2 zeros, a
  // 16-byte cookie gets 0.
  out.append((4 - bytes.size() % 4) % 4, '\0');
}

// Reads one counted field of an Xauthority entry (a big-endian length, then
// the bytes); nullopt past the end.
std::optional<std::string_view> Field(std::string_view& rest) {
  if (rest.size() < 2) {
    return std::nullopt;
  }
  // Each byte passes through uint8_t because char may be signed, and a byte from 0x80 up would
  // otherwise spread its sign over the length.
  const std::size_t length = (static_cast<std::size_t>(static_cast<std::uint8_t>(rest[0])) << 8) |
                             static_cast<std::uint8_t>(rest[1]);
  // The check above keeps the subtraction from wrapping. On failure rest stays where it was, which
  // FindCookie relies on.
  if (rest.size() - 2 < length) {
    return std::nullopt;
  }
  const std::string_view field = rest.substr(2, length);
  rest.remove_prefix(2 + length);
  return field;
}

std::string HostName() {
  // Zero-filled, with one byte withheld from gethostname, so the name ends in a NUL even if it was
  // cut short.
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) {
    return {};
  }
  return name.data();
}

// The cookie in the authority file for a connection to this host (address
// empty) or to address.
std::string CookieFor(const std::string& authorityFile, const DisplayName& name,
                      std::string_view address) {
  if (authorityFile.empty()) {
    return {};
  }
  const FileContents contents = ReadWholeFile(authorityFile, kAuthorityLimit);
  // A file that cannot be read gives an empty cookie, and the probe goes on without authorization
  // instead of failing.
  if (contents.status != FileStatus::kOk) {
    return {};
  }
  const std::string_view bytes(reinterpret_cast<const char*>(contents.bytes.data()),
                               contents.bytes.size());
  return FindCookie(bytes, name.number, HostName(), address);
}

bool IsLoopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) != 0;
  }
  return false;
}

// The address as an Xauthority entry holds it: empty for this host.
std::string AuthorityAddress(const sockaddr* address) {
  if (IsLoopback(address)) {
    return {};
  }
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return {reinterpret_cast<const char*>(&in->sin_addr), sizeof in->sin_addr};
  }
  const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
  return {reinterpret_cast<const char*>(&in6->sin6_addr), sizeof in6->sin6_addr};
}

// ProbeTcp goes on to the next address after kRefused, but stops at kSilent, since the shared
// deadline is then used up.
enum class Connect : std::uint8_t { kConnected, kRefused, kSilent };

// Connects fd to address without blocking past the deadline.
Connect ConnectBefore(int fd, const sockaddr* address, socklen_t size, Clock::time_point deadline) {
  if (::connect(fd, address, size) == 0) {
    return Connect::kConnected;
  }
  // After either error the connection is still being made in the background, so it is waited for,
  // not started again.
  if (errno != EINPROGRESS && errno != EINTR) {
    return Connect::kRefused;
  }
  if (!WaitForEvents(fd, POLLOUT, Left(deadline))) {
    return Connect::kSilent;
  }
  // Writable means only that the attempt is over; SO_ERROR tells whether it succeeded.
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    return Connect::kRefused;
  }
  return Connect::kConnected;
}

// Connects to a local server: the abstract socket Linux's Xlib tries first, then the file.
std::optional<Socket> ConnectLocal(const std::string& path, bool abstractFirst) {
  for (const bool abstract : {true, false}) {
    if (abstract && !abstractFirst) {
      continue;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // One byte must remain for the NUL that leads an abstract name or ends a file path.
    if (path.size() + offset >= sizeof address.sun_path) {
      return std::nullopt;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // An abstract name is delimited by this size alone, so a trailing NUL would become part of the
    // name. The file path counts its NUL instead.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));
    Socket fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // A local connect succeeds or fails at once, so it needs no deadline. A failed socket is
    // closed at the end of its round, before the next is tried.
    if (fd.Get() >= 0 &&
        ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), size) == 0) {
      return fd;
    }
  }
  return std::nullopt;
}

// Sends the setup request and waits for the reply. A connection that got
// one is handed over to kept, when given.
ServerAnswer AwaitReply(Socket& fd, std::string_view cookie, Clock::time_point deadline,
                        int* kept) {
  // With a 16-byte cookie this is 48 bytes: 12 of header, 20 for the padded name, 16 of cookie.
  // MSG_NOSIGNAL makes a closed connection an error from send, not a SIGPIPE that ends the
  // program.
  const std::string request = SetupRequest(cookie);
  // A server that closed at once makes the send fail: it has answered, in its way.
  if (::send(fd.Get(), request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size())) {
    return ServerAnswer::kAnswers;
  }
  // End of stream also raises POLLIN, so a server that closes here has answered too. Nothing is
  // read from the connection.
  if (!WaitForEvents(fd.Get(), POLLIN, Left(deadline))) {
    return ServerAnswer::kSilent;
  }
  if (kept != nullptr) {
    *kept = fd.Release();
  }
  return ServerAnswer::kAnswers;
}

// Tries the host's addresses in the order found until one connects or stays silent. All of them
// share one deadline.
ServerAnswer ProbeTcp(const DisplayName& name, const std::string& authorityFile,
                      Clock::time_point deadline, int* kept) {
  addrinfo hints{};
  hints.ai_family =
      name.protocol == "inet" ? AF_INET : (name.protocol == "inet6" ? AF_INET6 : AF_UNSPEC);
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  // stoi cannot throw here: ParseDisplayName lets through only one to five digits, and
  // ProbeXServer turns away an empty number.
  const std::string port = std::to_string(kFirstTcpPort + std::stoi(name.number));
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.host.empty() ? "localhost" : name.host.c_str(), port.c_str(), &hints,
                    &found) != 0) {
    return ServerAnswer::kUnreachable;
  }
  ServerAnswer answer = ServerAnswer::kUnreachable;
  for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
    Socket fd(::socket(at->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) {
      continue;
    }
    const Connect connected = ConnectBefore(fd.Get(), at->ai_addr, at->ai_addrlen, deadline);
    if (connected == Connect::kRefused) {
      continue;
    }
    // The cookie is looked up per address, because the authority file is keyed by the address
    // actually reached.
    answer = connected == Connect::kSilent
                 ? ServerAnswer::kSilent
                 : AwaitReply(fd, CookieFor(authorityFile, name, AuthorityAddress(at->ai_addr)),
                              deadline, kept);
    break;
  }
  ::freeaddrinfo(found);
  return answer;
}

}  // namespace

// "localhost:10.0" gives host localhost and number 10; "tcp/far:1" gives protocol tcp, host far
// and number 1; "/tmp/sock:0" gives that socket path and number 0. The number is set last, so an
// early return leaves it empty, the sign of a name not understood.
DisplayName ParseDisplayName(std::string_view display) {
  DisplayName name;
  // The last colon is the one before the number, so a host may hold colons itself: "::1:0" is host
  // ::1, display 0.
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos || (colon > 0 && display[colon - 1] == ':')) {
    return name;  // no number, or DECnet's "host::number"
  }
  std::string_view number = display.substr(colon + 1);
  // Without a screen, find gives npos and the whole number is kept.
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.size() > 5 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return name;
  }
  const std::string_view place = display.substr(0, colon);
  if (place.starts_with('/')) {
    name.socketPath = place;
  } else if (const std::size_t slash = place.find('/'); slash != std::string_view::npos) {
    name.protocol = place.substr(0, slash);
    name.host = place.substr(slash + 1);
  } else {
    name.host = place;
  }
  name.number = number;
  return name;
}

std::string SetupRequest(std::string_view cookie) {
  const std::string_view protocol = cookie.empty() ? std::string_view() : kCookieName;
  std::string request;
  request += 'l';  // little-endian fields follow, whatever this machine is
  request += '\0';
  PutShort(request, kProtocolMajor);
  PutShort(request, 0);
  // The lengths sent are the true ones, 18 and 16 for instance; the server works out the padding
  // itself.
  PutShort(request, protocol.size());
  PutShort(request, cookie.size());
  PutShort(request, 0);
  PutPadded(request, protocol);
  PutPadded(request, cookie);
  return request;
}

// An entry is a two-byte family, then address, number, name and data as counted fields. The first
// match wins, so the order in the file matters.
std::string FindCookie(std::string_view authority, std::string_view number,
                       std::string_view hostName, std::string_view address) {
  std::string_view rest = authority;
  while (rest.size() >= 2) {
    const auto family = static_cast<std::uint16_t>(
        (static_cast<unsigned>(static_cast<std::uint8_t>(rest[0])) << 8) |
        static_cast<std::uint8_t>(rest[1]));
    rest.remove_prefix(2);
    const auto entryAddress = Field(rest);
    const auto entryNumber = Field(rest);
    const auto entryName = Field(rest);
    const auto entryData = Field(rest);
    // Checking the last field is enough: a failed Field leaves rest unmoved, so the ones after it
    // fail on the same bytes. This also covers the dereferences below.
    if (!entryData) {
      break;
    }
    // An empty address selects entries by host name, a given one by its bytes. The two internet
    // families need no telling apart, as their addresses differ in length, 4 bytes against 16.
    const bool addressMatches =
        family == kFamilyWild ||
        (family == kFamilyLocal && address.empty() && *entryAddress == hostName) ||
        ((family == kFamilyInternet || family == kFamilyInternet6) && !address.empty() &&
         *entryAddress == address);
    // An empty number in an entry stands for all displays. Entries for other authorization methods
    // are passed over.
    if (addressMatches && (entryNumber->empty() || *entryNumber == number) &&
        *entryName == kCookieName) {
      return std::string(*entryData);
    }
  }
  return {};
}

ServerAnswer ProbeXServer(std::string_view display, const std::string& authorityFile,
                          std::chrono::milliseconds timeout, int* connection) {
  const DisplayName name = ParseDisplayName(display);
  if (name.number.empty()) {
    return ServerAnswer::kUnreachable;
  }
  // Fixed once, so connecting and waiting for the reply together stay within the timeout, not
  // each.
  const Clock::time_point deadline = Clock::now() + timeout;
  const bool local = name.protocol.empty() || name.protocol == "unix" || name.protocol == "local";
  // ":0" and "unix:0" go to the local socket, while "localhost:0" goes over TCP.
  if (!name.socketPath.empty() || (local && (name.host.empty() || name.host == "unix"))) {
    const bool path = !name.socketPath.empty();
    // The abstract socket is tried only for the standard name; a path given in the display is used
    // as a file alone.
    std::optional<Socket> fd =
        ConnectLocal(path ? name.socketPath : std::string(kLocalSockets) + name.number, !path);
    return fd ? AwaitReply(*fd, CookieFor(authorityFile, name, {}), deadline, connection)
              : ServerAnswer::kUnreachable;
  }
  return ProbeTcp(name, authorityFile, deadline, connection);
}

}  // namespace torlin
