// Whether the X server a DISPLAY names answers, asked with a timeout before a
// window library connects to it: Xlib's own connection waits for the
// server's reply without one, and cannot be interrupted.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace torlin {

// How long a server may take to answer before it counts as gone: a stale
// ssh -X forward accepts connections and never says a word.
inline constexpr std::chrono::milliseconds kServerAnswerTimeout{5000};

enum class ServerAnswer : std::uint8_t {
  kAnswers,      // it replied (or closed the connection): the library can ask it itself
  kUnreachable,  // nothing takes the connection, or the name is not one probed here
  kSilent,       // it took the connection and sent nothing within the timeout
};

// The parts of a DISPLAY value: "[protocol/][host]:number[.screen]", or a
// socket's path and ":number". Empty number for a name that is none of these.
struct DisplayName {
  std::string protocol;
  std::string host;
  std::string number;
  std::string socketPath;  // a name that begins with "/"
};
DisplayName ParseDisplayName(std::string_view display);

// The X connection setup request, little-endian, with the
// MIT-MAGIC-COOKIE-1 cookie (none when cookie is empty), so that a server
// or an ssh forward that checks it replies instead of complaining.
std::string SetupRequest(std::string_view cookie);

// The cookie for the display in an Xauthority file's bytes: an entry for
// the display's number (or any number) whose address is this host (local, or
// a loopback connection), address, or any address.
std::string FindCookie(std::string_view authority, std::string_view number,
                       std::string_view hostName, std::string_view address);

// Connects to the server display names, sends the setup request (with the
// cookie from authorityFile, the Xauthority file, when it is named and holds
// one) and waits for its first byte, all within timeout. A break request during the wait
// throws the break stop. With connection given, a server that answered keeps
// the connection, its descriptor there for the caller to close once the
// library has connected: a server that resets when its last client leaves
// (Xvfb under xvfb-run) would refuse the library during the reset.
ServerAnswer ProbeXServer(std::string_view display, const std::string& authorityFile,
                          std::chrono::milliseconds timeout, int* connection = nullptr);

}  // namespace torlin
