// Where every display's keys come from: one descriptor, named by main, read
// as the key waits need it, with the hint shown on the terminal it is.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "common/messages.h"
#include "platform/environment.h"
#include "platform/terminal.h"
#include "terminal/key.h"
#include "terminal/terminal_keys.h"

namespace torlin {

class KeyReader {
 public:
  // The environment tells whether the hint may be dim there.
  KeyReader(int fd, const Environment& environment);

  // Blocks for the next key, the hint on the keys' terminal when hinted: a
  // display that draws on the terminal says so in its own picture. From a
  // terminal, one key per press, a cursor or function key's escape sequence
  // one key with its scan code; elsewhere one byte is one key, a byte 0
  // standing for a key that yields no character (scan code 0), so it
  // satisfies two waits. End of input, or a descriptor that cannot be read,
  // gives no key, now and at every later wait. With terminalSignals, a new
  // size or Ctrl-Z ends the wait without a key, and Ended() tells the two
  // apart.
  std::optional<Key> ReadKey(bool hinted, bool terminalSignals = false);
  // The same, ended early when the wake descriptor is readable.
  KeyOrWake ReadKeyOrWake(bool hinted, WaitWake wake);
  bool Ended() const { return ended_; }
  int Fd() const { return fd_; }
  // Someone keeps the keys' terminal in single-key mode between the waits
  // too (a terminal session), so the waits set none of their own: only the
  // outermost mode may be taken off, or undone by an abrupt end.
  void SetSingleKeyModeKept(bool kept) { singleKeyKept_ = kept; }
  // Bytes read from the descriptor by someone else (the terminal's
  // answers taken out), for the keys to come before anything read later.
  void Unread(std::string_view bytes) { decoder_.Unread(bytes); }
  // An answer begun when the query gave up, for its rest to be read and
  // dropped whenever it comes, after the bytes unread.
  void ReadAnswerOn(const AnswerScanner& scanner) { decoder_.ReadAnswerOn(scanner); }

  // A key wait that also looks elsewhere between reads (the window's
  // events): the hint and single-key mode for as long as it lives, and
  // escape sequences decoded whatever the descriptor is.
  class Wait {
   public:
    // hint: what the keys' terminal shows meanwhile.
    explicit Wait(KeyReader& keys, std::string_view hint = messages::kKeyHint);
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    ~Wait() = default;

    // The next key, at most timeout for its first byte (forever when
    // empty); empty at the end of input or when the time ran out.
    // A wake descriptor readable first ends the wait as well (Woken()).
    std::optional<Key> Read(std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                            WaitWake wake = {});
    bool Woken() const { return keys_.decoder_.Woken(); }
    // The input has ended: no key will come any more.
    bool Ended() const { return keys_.decoder_.Ended(); }

   private:
    KeyReader& keys_;
    KeyHint hint_;
    std::optional<SingleKeyMode> mode_;  // unless the keys keep it already
  };

 private:
  int fd_;
  Environment environment_;
  bool terminal_;
  TerminalKeyReader decoder_;  // one for every wait, so nothing read ahead is lost
  bool ended_;                 // no key will come any more
  bool singleKeyKept_ = false;
};

}  // namespace torlin
