// A pseudo-terminal: the test types on the master side, the code under test
// reads and writes the slave side as its terminal.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace torlin::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() { EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  ~PseudoTerminal() {
    ::close(master_);
    ::close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  int Slave() const { return slave_; }
  void Type(const std::string& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the program wrote to the terminal so far.
  std::string Shown() const {
    std::string shown;
    char chunk[256];
    pollfd ready{master_, POLLIN, 0};
    while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) {
        break;
      }
      shown.append(chunk, static_cast<std::size_t>(n));
    }
    return shown;
  }
  // The slave's settings as bytes, to compare before and after.
  std::string Settings() const {
    termios now{};
    EXPECT_EQ(::tcgetattr(slave_, &now), 0);
    return {reinterpret_cast<const char*>(&now), sizeof now};
  }
  // No echo of what is typed, as the program's single-key mode would have
  // it: a key typed ahead does not come back among what it shows.
  void EchoOff() const {
    termios quiet{};
    ASSERT_EQ(::tcgetattr(slave_, &quiet), 0);
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &quiet), 0);
  }
  void SetSize(std::uint16_t columns, std::uint16_t rows) const {
    const winsize size{rows, columns, 0, 0};
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace torlin::testing
