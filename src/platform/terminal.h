// The terminal as the key waits and the terminal display use it: single-key
// mode, waiting for input with Ctrl-C seen at once, its size, raw writes, and
// the hint line shown while a key is awaited.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace torlin {

bool IsTerminal(int fd);
// a and b are the same terminal: what is written to one answers on the other.
bool SameTerminal(int a, int b);
// The process may draw on the terminal fd and set its modes without being
// stopped: it is in the terminal's foreground, or fd is no terminal.
bool InForeground(int fd);

// Escape sequences (colours, cursor moves, clearing) mean something on fd:
// it is a terminal and the environment's TERM is set and not "dumb".
bool UnderstandsEscapes(int fd, const Environment& environment);

struct TerminalSize {
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  std::uint16_t pixelWidth = 0;  // of the text area, 0 where the terminal does not tell
  std::uint16_t pixelHeight = 0;
  bool operator==(const TerminalSize&) const = default;
};
std::optional<TerminalSize> GetTerminalSize(int fd);

// While it lives, a key press on the terminal fd is one byte at once: no line
// editing and no echo. Ctrl-C still raises SIGINT. The previous settings come
// back when it goes, a break stop included. Does nothing on a non-terminal.
class SingleKeyMode {
 public:
  explicit SingleKeyMode(int fd);
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;
  ~SingleKeyMode();

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

enum class ReadStatus : std::uint8_t {
  kByte,      // one byte read
  kTimedOut,  // nothing came within the time given
  kEnded,     // end of input, or fd cannot be read
  kWoken,     // the wake descriptor became readable first
};

struct ReadResult {
  ReadStatus status = ReadStatus::kEnded;
  std::uint8_t byte = 0;
};

// Reads one byte from fd, waiting at most timeout (forever when empty). A
// Ctrl-C before or during the wait throws the break stop; SIGINT is let in
// only inside the wait itself, so one landing just before it is not missed.
// A negative fd has ended (after the timeout, when one is given). A wake
// descriptor that becomes readable ends the wait as well, without being read,
// so one wait hears both the keys and, say, changed files; a key already
// there comes first. With terminalSignals, a terminal signal (a new size,
// Ctrl-Z) ends the wait as a timeout.
struct WaitWake {
  int descriptor = -1;  // -1: none
  bool terminalSignals = false;
};
ReadResult ReadByteWaiting(int fd, std::optional<std::chrono::milliseconds> timeout,
                           WaitWake wake = {});

// Sleeps for at most timeout, ending early with the break stop on Ctrl-C.
void SleepUnlessBreak(std::chrono::milliseconds timeout);

// Waits at most timeout until fd is ready for the poll events given (or has
// failed or hung up), with a break before or during the wait thrown as its
// stop, as a key wait does. True when fd is ready.
bool WaitForEvents(int fd, short events, std::chrono::milliseconds timeout);

// Throws away whatever the terminal fd holds unread, so that no key pressed
// during the run reaches the shell after it.
void DiscardPendingInput(int fd);

// Writes every byte, going on after interruptions; false on a failed write.
// Unlike the file writes it never turns a pending break into a stop: the
// terminal is also restored while a break is on its way out. Once a break is
// pending it gives up on a terminal that takes no output (stopped by Ctrl-S),
// so the run still ends at once.
bool WriteToTerminal(int fd, std::string_view bytes);

// How long the writes on the way out, after a break, wait for a terminal
// to take their bytes.
inline constexpr std::chrono::milliseconds kOutputWaitOnBreak{100};

// Whether fd takes output within wait: always for what is not a terminal; a
// terminal whose output Ctrl-S stopped takes none until Ctrl-Q.
bool TerminalTakesOutput(int fd, std::chrono::milliseconds wait);

// The dim hint on the terminal that keys come from (keys, when it is one)
// while a key is awaited, erased when it goes. Standard output is not
// touched, so a redirected log keeps exactly the program's lines. Shown only
// when shown is true; dim where the environment's TERM understands escapes.
class KeyHint {
 public:
  KeyHint(int keys, const Environment& environment, bool shown, std::string_view text);
  KeyHint(const KeyHint&) = delete;
  KeyHint& operator=(const KeyHint&) = delete;
  ~KeyHint();

 private:
  // The bytes that take the hint off the line again.
  std::string Erase() const;

  int fd_ = -1;
  bool escapes_ = false;
  std::size_t length_ = 0;
};

}  // namespace torlin
