// How the screen is shown and where keys come from: the one seam between the
// mode-13h logic and the platform's window, terminal or nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/terminal.h"
#include "terminal/key.h"

namespace torlin {

// The ways the screen can be shown: nothing at all, the terminal itself, or
// a window on the desktop.
enum class DisplayKind : std::uint8_t { kNone, kTerminal, kWindow };

class Display {
 public:
  virtual ~Display() = default;

  // Takes over from the text console for the 320 x 200 screen.
  virtual void Enter() = 0;
  // Gives the text console back. Idempotent: leaving twice, or without having
  // entered, does nothing.
  virtual void Leave() = 0;
  // The visible 64,000 bytes or the DAC changed. A display may skip drawing
  // some of these, but the latest frame must show before ReadKey blocks.
  virtual void Present(std::span<const std::uint8_t> visible,
                       std::span<const std::uint8_t> dac) = 0;
  // Blocks for the next key. Empty when no key will ever come (end of input):
  // every wait is then satisfied at once. Throws the break stop on Ctrl-C.
  virtual std::optional<Key> ReadKey() = 0;
  // A wait that also ends when wake (changed files, say) is readable, for a
  // run that goes on until the user quits: status stands where the display
  // keeps one (the terminal's last line, the window's title) and stays there
  // afterwards. A display without keys only waits for wake.
  virtual KeyOrWake ReadKeyOrWake(int wake, std::string_view /*status*/) {
    return {std::nullopt, ReadByteWaiting(-1, std::nullopt, {wake}).status == ReadStatus::kWoken};
  }
  // How many characters of a status ReadKeyOrWake shows on its line, so that
  // a longer one can be shown in parts; 0 when it shows any length.
  virtual std::size_t StatusColumns() const { return 0; }
  // Draws the latest frame now, whatever the pace, with status where
  // ReadKeyOrWake puts it: for a run with more to do before its next wait
  // (the watch shows a conversion before it writes the font).
  virtual void ShowNow(std::string_view /*status*/) {}
  // False for a display that shows nothing, so a run that exists to be
  // looked at can refuse it.
  virtual bool Shows() const { return true; }
  // What the picture says in words (the glyph count), for a display that
  // may draw the picture too small to read: the terminal's status line.
  virtual void SetCaption(std::string_view /*caption*/) {}
  // Called on the way out of any stop, before its line is written, so the line
  // reaches the text console. Idempotent.
  virtual void RestoreOnStop() { Leave(); }
};

}  // namespace torlin
