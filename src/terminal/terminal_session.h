// A terminal taken over for the screen: its alternate screen entered and
// left, single-key mode for as long as it is shown, its size read again
// before each frame and whenever it changes, its last line for the status,
// the keys read while the status line asks for one, and Ctrl-Z, which gives
// the terminal back before the process stops.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "terminal/key.h"
#include "terminal/key_reader.h"

namespace torlin {

// The bytes that show text dim on the last line of a terminal of this size,
// the colours reset; empty text only clears the line.
std::string StatusLine(TerminalSize size, std::string_view text);

class TerminalSession {
 public:
  // Draws on output (a terminal that understands escape sequences).
  TerminalSession(KeyReader keys, int output);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession() { Leave(); }

  // Alternate screen, cursor hidden, colours reset, screen cleared, the
  // size read, the keys' terminal in single-key mode (from the foreground),
  // and a new size and Ctrl-Z watched. False when the session had entered
  // already.
  bool Enter();
  // Colours reset, cursor shown, main screen back as it was, the terminal's
  // modes and signals as they were. Idempotent.
  void Leave();
  bool Shown() const { return shown_; }
  TerminalSize Size() const { return size_; }
  // Reads the size again. True when it changed: the screen is then cleared
  // for the picture to be laid out anew.
  bool Resized();
  // When Ctrl-Z came: leaves, stops the process and, once it is continued
  // in the terminal's foreground, enters again. True when it did: the
  // picture must then be drawn anew.
  bool StopIfAsked();
  // A terminal that went away meanwhile costs the picture, not the run.
  void Send(std::string_view bytes);
  // While shown, the next key with hint on the status line, cleared again
  // once the key came (a break leaves the alternate screen, and the status
  // line with it); before, the key as any display reads it. A new size or
  // a stop and continue meanwhile has redraw draw the picture anew on the
  // cleared screen, the hint put back after it.
  std::optional<Key> ReadKey(std::string_view hint, const std::function<void()>& redraw);
  // The same with status on the status line, left there after the key, and
  // the wait ended early by wake.
  KeyOrWake ReadKeyOrWake(std::string_view status, int wake, const std::function<void()>& redraw);

 private:
  KeyReader keys_;
  std::optional<SingleKeyMode> singleKey_;  // while shown
  int output_;
  TerminalSize size_{};
  bool shown_ = false;
};

}  // namespace torlin
