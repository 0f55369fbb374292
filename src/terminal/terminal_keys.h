// Keys from a terminal: one byte per key, except the escape sequences that
// cursor and function keys send, each read as one key that yields no
// character, with the scan code the PC gave that key. A terminal's answer
// to a query that came too late (device attributes, its size in pixels, a
// graphics reply) is no key: once it has begun, it is read to its end
// whenever its rest comes, and dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "terminal/key.h"
#include "terminal/terminal_answers.h"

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
  // that nothing follows at once is the Escape key itself (27). A wake
  // descriptor readable before the first byte ends the wait too, and Woken()
  // then says so; with the terminal signals, a new size or Ctrl-Z ends the
  // wait for the first byte as a timeout.
  std::optional<Key> Read(std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                          WaitWake wake = {});
  // The input has ended: no key will come any more.
  bool Ended() const { return ended_; }
  // The last Read ended because its wake descriptor was readable.
  bool Woken() const { return woken_; }
  // Bytes to be read before the descriptor's.
  void Unread(std::string_view bytes) { pending_.append(bytes); }
  // An answer begun (scanner InAnswer) whose rest the descriptor is still
  // to give, after the bytes unread.
  void ReadAnswerOn(const AnswerScanner& scanner) { answer_ = scanner; }

 private:
  // The next byte, the pending ones first.
  ReadResult Next(std::optional<std::chrono::milliseconds> timeout, WaitWake wake);
  // The wait ended without a byte: why.
  void WaitEnded(ReadStatus status);

  int fd_;
  bool ended_ = false;
  bool woken_ = false;
  std::string pending_;   // bytes read past a lone Escape, or handed back
  AnswerScanner answer_;  // the answer under way, when it is InAnswer
};

}  // namespace torlin
