// The display for machines without a screen: nothing is shown, and every key
// is one byte read from a file descriptor, standard input by default.
#pragma once

#include <unistd.h>

#include "screen/display.h"
#include "screen/terminal_keys.h"

namespace torlin {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(int fd = STDIN_FILENO);

  void Enter() override {}
  void Leave() override {}
  void Present(std::span<const std::uint8_t> /*visible*/,
               std::span<const std::uint8_t> /*dac*/) override {}
  // One byte is one key; a byte 0 stands for a key that yields no character
  // (scan code 0), so it satisfies two waits. From a terminal, a cursor or
  // function key's escape sequence is one such key with its scan code, and a
  // dim hint on the terminal says a key is awaited. End of input, or a
  // descriptor that cannot be read, gives no key, now and at every later wait.
  std::optional<Key> ReadKey() override { return ReadKey(true); }
  // The same, with the hint only when hinted is true: a display that draws
  // on the terminal says so in its own picture.
  std::optional<Key> ReadKey(bool hinted);

 private:
  int fd_;
  bool terminal_;
  TerminalKeyReader keys_;
  bool ended_;  // no key will come any more
};

}  // namespace torlin
