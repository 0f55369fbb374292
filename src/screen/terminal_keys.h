// Keys from a terminal: one byte per key, except the escape sequences that
// cursor and function keys send, each read as one key that yields no
// character, with the scan code the PC gave that key.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/display.h"

namespace torlin {

// The key an escape sequence stands for; the sequence starts after its
// Escape ("[A", "OP", "[5~", "[1;5C"). An unknown one gives character 0 and
// scan code 0.
Key DecodeEscapeSequence(std::string_view sequence);

class TerminalKeyReader {
 public:
  explicit TerminalKeyReader(int fd) : fd_(fd) {}

  // Waits for the next key, at most timeout for its first byte (forever
  // when empty); empty at end of input or when the time ran out. An Escape
  // that nothing follows at once is the Escape key itself (27).
  // A wake descriptor (-1: none) readable before the first byte ends the
  // wait too, and Woken() then says so.
  std::optional<Key> Read(std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                          int wake = -1);
  // The input has ended: no key will come any more.
  bool Ended() const { return ended_; }
  // The last Read ended because its wake descriptor was readable.
  bool Woken() const { return woken_; }

 private:
  int fd_;
  bool ended_ = false;
  bool woken_ = false;
  std::optional<std::uint8_t> pending_;  // a byte read past a lone Escape
};

}  // namespace torlin
