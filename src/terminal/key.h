// One key press, and what a wait for one ended with: what the key reader
// gives every display, from the terminal or from a window's events.
#pragma once

#include <cstdint>
#include <optional>

namespace torlin {

// One key press as the keyboard delivers it. A character of 0 marks a key that
// yields no character (cursor and function keys); scanCode then names it.
struct Key {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
};

// What a wait for a key or another descriptor ended with: a key, the other
// descriptor readable first, or neither (no key will come any more).
struct KeyOrWake {
  std::optional<Key> key;
  bool woken = false;
};

}  // namespace torlin
