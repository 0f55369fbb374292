// The X server probe: DISPLAY names taken apart, the setup request and its
// cookie, and servers that answer, are silent, or are not there at all.
#include "window/display_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/stop.h"
#include "platform/break_flag.h"
#include "support/scratch.h"
#include "support/x_socket.h"

namespace torlin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Feeds strings to the functions that parse a display name, build a setup request and look up a
// cookie, then runs ProbeXServer against real sockets. FakeServer owns a listening socket and,
// once ReplyAfter is called, a thread that serves one connection; ProbeTest gives each test such a
// server, a scratch directory and an authority path. Entry writes the cookie file the probe reads,
// and SetupRequest foretells the bytes the server should then receive. ReplyAfter comes before the
// probe and Received after it.
struct NameCase {
  const char* display;
  DisplayName name;
};

TEST(DisplayNames, AreTakenApart) {
  const NameCase cases[] = {
      {":0", {"", "", "0", ""}},
      {":12.1", {"", "", "12", ""}},
      {"localhost:10.0", {"", "localhost", "10", ""}},
      {"unix:5", {"", "unix", "5", ""}},
      {"tcp/box.example:3", {"tcp", "box.example", "3", ""}},
      {"inet6/[::1]:2", {"inet6", "[::1]", "2", ""}},
      {"/tmp/launch-a1/org.x:0", {"", "", "0", "/tmp/launch-a1/org.x"}},
      {"box::1", {"", "", "", ""}},  // DECnet: not probed
      {"wayland-0", {"", "", "", ""}},
      {":x", {"", "", "", ""}},
      {":", {"", "", "", ""}},
      {":123456", {"", "", "", ""}},
  };
  // A name that cannot be taken apart shows as four empty fields, and number is empty for no name
  // that can, so the failures are told by it.
  for (const NameCase& c : cases) {
    const DisplayName name = ParseDisplayName(c.display);
    EXPECT_EQ(name.protocol, c.name.protocol) << c.display;
    EXPECT_EQ(name.host, c.name.host) << c.display;
    EXPECT_EQ(name.number, c.name.number) << c.display;
    EXPECT_EQ(name.socketPath, c.name.socketPath) << c.display;
  }
}

TEST(SetupRequests, CountAndPadTheCookie) {
  // The length 12 is given because the text holds zero bytes; without it the string would end
  // after the 'l'. With no cookie both length fields stay 0 and nothing follows the header.
  EXPECT_EQ(SetupRequest(""), std::string("l\0\x0b\0\0\0\0\0\0\0\0\0", 12));
  const std::string cookie(16, '\x5a');
  const std::string request = SetupRequest(cookie);
  // 12-byte header, the name's 18 bytes padded to 20, the 16-byte cookie.
  ASSERT_EQ(request.size(), 48U);
  // The header gives the lengths without padding: 0x12 is the name's 18 and 0x10 the cookie's 16.
  // Sixteen is a multiple of four already, so the cookie needs no padding and the total is 12 + 20
  // + 16 = 48.
  EXPECT_EQ(request.substr(0, 12), std::string("l\0\x0b\0\0\0\x12\0\x10\0\0\0", 12));
  EXPECT_EQ(request.substr(12, 20), std::string("MIT-MAGIC-COOKIE-1\0\0", 20));
  EXPECT_EQ(request.substr(32), cookie);
}

// One Xauthority entry, as xauth writes it: big-endian lengths.
std::string Entry(std::uint16_t family, const std::string& address, const std::string& number,
                  const std::string& name, const std::string& data) {
  std::string out;
  // Writes the high byte first, so 256 goes out as 1, 0. The family and the length before each
  // field share this form.
  const auto put = [&out](std::size_t value) {
    out += static_cast<char>((value >> 8) & 0xFFU);
    out += static_cast<char>(value & 0xFFU);
  };
  put(family);
  for (const std::string* field : {&address, &number, &name, &data}) {
    put(field->size());
    out += *field;
  }
  return out;
}

constexpr std::uint16_t kLocal = 256;
constexpr std::uint16_t kWild = 65535;
constexpr std::uint16_t kInternet = 0;
const std::string kMagic = "MIT-MAGIC-COOKIE-1";
// The length is given since the address holds zero bytes, which would end a C string early.
const std::string kFarAddress("\x0a\x00\x00\x07", 4);

TEST(Cookies, TheEntryForThisDisplayIsFound) {
  // The entries around the right one differ from it in one respect each: the number, the host, or
  // the kind of cookie. The one of another kind stands before the right entry for box and 0, so a
  // search that stopped at the first match of host and number would fail.
  const std::string file = Entry(kLocal, "box", "1", kMagic, "cookie-box-1") +
                           Entry(kLocal, "other", "0", kMagic, "cookie-other-0") +
                           Entry(kLocal, "box", "0", "XDM-AUTHORIZATION-1", "not this kind") +
                           Entry(kLocal, "box", "0", kMagic, "cookie-box-0") +
                           Entry(kInternet, kFarAddress, "0", kMagic, "cookie-far-0");
  struct Case {
    const char* name;
    std::string number;
    std::string address;  // empty: this host
    std::string cookie;
  };
  const Case cases[] = {
      {"LocalByNumber", "0", "", "cookie-box-0"},
      {"LocalOtherNumber", "1", "", "cookie-box-1"},
      {"RemoteByAddress", "0", kFarAddress, "cookie-far-0"},
      {"NoEntry", "7", "", ""},
      {"RemoteWithoutEntry", "1", kFarAddress, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindCookie(file, c.number, "box", c.address), c.cookie) << c.name;
  }
  // The wild family with an empty number fits whatever is asked for, here display 9 at a far
  // address.
  const std::string wild = Entry(kWild, "", "", kMagic, "any");
  EXPECT_EQ(FindCookie(wild, "9", "box", kFarAddress), "any");
  // The last entry still announces 12 bytes of cookie but only 9 are left. The lookup must give
  // nothing, not the shortened cookie.
  EXPECT_EQ(FindCookie(file.substr(0, file.size() - 3), "0", "box", kFarAddress), "")
      << "a cut entry is no entry";
}

// A server of the test's own: a listening socket that never accepts (the
// kernel completes the connection all the same), or that replies once it has
// read the whole setup request.
class FakeServer {
 public:
  // Listens on the abstract socket Xlib tries first for ":number".
  FakeServer() : fd_(testing::ListenAsXDisplay(4200 + ::getpid() % 500, 5000, number_)) {}
  // The object owns a descriptor and a thread that holds this, so a copy would close the socket
  // twice.
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  // The thread is joined before the socket is closed, since it may still be using fd_.
  ~FakeServer() {
    if (replier_.joinable()) {
      replier_.join();
    }
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  std::string Display() const { return ":" + std::to_string(number_); }
  bool Listening() const { return fd_ >= 0; }
  // From now on, the next connection gets one byte once expected came in full.
  void ReplyAfter(std::size_t expected) {
    // The thread waits in accept, and both Received and the destructor wait for the thread, so a
    // connection must follow each call. One connection is served, and a second call would need the
    // first thread joined.
    replier_ = std::thread([this, expected] {
      const int client = ::accept(fd_, nullptr, nullptr);
      std::string got(expected, '\0');
      std::size_t done = 0;
      // A stream may hand the request over in pieces, so reading goes on until expected bytes are
      // in. An end or an error stops it early, and received_ then holds just what came.
      while (client >= 0 && done < expected) {
        const ssize_t n = ::read(client, got.data() + done, expected - done);
        if (n <= 0) {
          break;
        }
        done += static_cast<std::size_t>(n);
      }
      received_ = got.substr(0, done);
      if (client >= 0) {
        // A reply the probe misses shows as the test's own failure.
        [[maybe_unused]] const ssize_t sent = ::write(client, "\1", 1);
        ::usleep(200000);
        ::close(client);
      }
    });
  }
  // What the replying server read; valid once the probe is over.
  const std::string& Received() {
    // The thread writes received_ without a lock; joining it first is what makes the read here
    // valid.
    if (replier_.joinable()) {
      replier_.join();
    }
    return received_;
  }

 private:
  int number_ = 0;  // before fd_, which sets it
  int fd_ = -1;
  std::thread replier_;
  std::string received_;
};

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Listening()); }

  FakeServer server_;
  // Stands before authority_, whose initialiser asks it for its path; members are built in the
  // order declared.
  testing::ScratchDirectory dir_;
  // No cookie of the machine's user finds its way into the tests.
  std::string authority_ = (dir_.Path() / "none").string();
};

TEST_F(ProbeTest, SilentServerCountsAsSilentAfterTheTimeout) {
  const auto start = Clock::now();
  EXPECT_EQ(ProbeXServer(server_.Display(), authority_, 300ms), ServerAnswer::kSilent);
  const auto spent = Clock::now() - start;
  // The lower bound leaves 10 ms for rounding of the 300 ms wait, the upper one plenty for a busy
  // machine.
  EXPECT_GE(spent, 290ms);
  EXPECT_LT(spent, 3s);
}

TEST_F(ProbeTest, ServerThatRepliesAnswersWithTheCookieSent) {
  const std::string cookie(16, '\x33');
  // Drops the colon: ":4321" gives "4321", the form an authority entry holds.
  const std::string number = server_.Display().substr(1);
  // Both entries fit this display. The request is expected to carry the cookie of the first, so
  // the order of the two matters.
  testing::WriteText(dir_.Path() / "auth",
                     Entry(kWild, "", number, kMagic, cookie) + Entry(kWild, "", "", kMagic, "x"));
  authority_ = (dir_.Path() / "auth").string();
  const std::string expected = SetupRequest(cookie);
  server_.ReplyAfter(expected.size());
  EXPECT_EQ(ProbeXServer(server_.Display(), authority_, 5s), ServerAnswer::kAnswers);
  EXPECT_EQ(server_.Received(), expected);
}

TEST_F(ProbeTest, NoServerIsUnreachableAtOnce) {
  const auto start = Clock::now();
  // The first three are well-formed names with no server expected behind them, the last two cannot
  // be parsed. One clock runs over all five, so even a single wait for the 5 s timeout breaks the
  // 2 s limit.
  for (const char* display : {":59998", "127.0.0.1:59", "tcp/localhost:59", "box::0", "x"}) {
    EXPECT_EQ(ProbeXServer(display, authority_, 5s), ServerAnswer::kUnreachable) << display;
  }
  EXPECT_LT(Clock::now() - start, 2s);
}

TEST_F(ProbeTest, SilentServerOverTcpCountsAsSilent) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int number = 0;
  // Display N is served on port 6000 + N, so this tries 6100 to 6199 and passes over ports in use.
  // number is kept for the display name below.
  for (number = 100; number < 200; ++number) {
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      break;
    }
  }
  ASSERT_EQ(::listen(fd, 4), 0);
  // The ".0" is a screen number, which must not end up in the port.
  EXPECT_EQ(ProbeXServer("127.0.0.1:" + std::to_string(number) + ".0", authority_, 300ms),
            ServerAnswer::kSilent);
  ::close(fd);
}

TEST_F(ProbeTest, SignalDuringTheWaitIsItsBreakStop) {
  // Needed before the signal is sent: by default SIGTERM would end the whole test process.
  InstallBreakHandler();
  // Taken here and not in the helper thread, so that the signal goes to the thread that waits in
  // the probe.
  const pthread_t prober = pthread_self();
  std::thread terminator([prober] {
    std::this_thread::sleep_for(200ms);
    pthread_kill(prober, SIGTERM);
  });
  const auto start = Clock::now();
  int signal = 0;
  try {
    ProbeXServer(server_.Display(), authority_, 5s);
  } catch (const Stop& stop) {
    // signal stays 0 when the probe returns normally or stops for another reason, so the check
    // below fails in both cases. For a break, the exit code less its base is the signal's number.
    signal = stop.Kind() == StopKind::kBreak ? stop.ExitCode() - kExitSignalBase : 0;
  }
  terminator.join();
  // Clears the request so that it does not carry over into tests run later in this process.
  SetBreakRequested(false);
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_LT(Clock::now() - start, 2s) << "the signal ends the wait, not the timeout";
}

}  // namespace
}  // namespace torlin
