// An X server of its own for end-to-end runs (the window, a real terminal
// emulator), and the frame the capture screen must show at its key wait.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "e2e/tool_process.h"
#include "e2e/torlin_process.h"
#include "support/child_process.h"
#include "support/png_reader.h"

namespace torlin::testing {

// An X server of its own, 1700 x 1300, so the window takes a scale of 5. It must
// not reset when its last client leaves: the tests poll it with xdotool while
// torlin may be connecting, and a connection during a reset is refused.
class XvfbServer {
 public:
  XvfbServer() {
    int number[2];
    if (::pipe(number) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ResetSignals();
      const int devnull = ::open("/dev/null", O_RDWR);
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::close(number[0]);
      const std::string fd = std::to_string(number[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1700x1300x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(number[1]);
    std::string digits;
    char c = 0;
    while (::read(number[0], &c, 1) == 1 && c != '\n') {
      digits += c;
    }
    ::close(number[0]);
    if (!digits.empty()) {
      display_ = ":" + digits;
    }
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Name() const { return display_; }
  // Ends the server at once, as a crash or a lost ssh connection would.
  void Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  // Runs an X tool against this server.
  std::string Run(const std::string& command) const {
    return Capture("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The frame a display must show at the capture's key wait: the headless
// run's screenshot of the sample at the same wait.
inline DecodedPng ReferenceFrame() {
  ScratchDirectory reference;
  std::filesystem::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF",
                             reference.Path() / "FONT.GIF");
  std::filesystem::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT",
                             reference.Path() / "FONT.TTT");
  const auto run = RunTorlin({"--display=none", "--screenshot=shot.png", "FONT"}, reference.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string png = ReadText(reference.Path() / "shot.png");
  DecodedPng frame;
  EXPECT_TRUE(
      DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), frame));
  return frame;
}

}  // namespace torlin::testing
