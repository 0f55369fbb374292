// The display for machines without a screen: nothing is shown, and every key
// is one byte read from a file descriptor, standard input by default.
#pragma once

#include <unistd.h>

#include "screen/display.h"

namespace torlin {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(int fd = STDIN_FILENO) : fd_(fd), ended_(fd < 0) {}

  void Enter() override {}
  void Leave() override {}
  void Present(std::span<const std::uint8_t> /*visible*/,
               std::span<const std::uint8_t> /*dac*/) override {}
  // One byte is one key; a byte 0 stands for a key that yields no character
  // (scan code 0), so it satisfies two waits. End of input, or a descriptor
  // that cannot be read, gives no key, now and at every later wait.
  std::optional<Key> ReadKey() override;

 private:
  int fd_;
  bool ended_;  // no key will come any more
};

}  // namespace torlin
