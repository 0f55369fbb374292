// The display for a desktop: the screen in a window of its own, shown from
// the mode switch to the return to text, with keys from the window or from
// the terminal the program was started from. Closing the window, or Ctrl-C
// in it, is a break request.
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "screen/display.h"
#include "screen/present_pacer.h"
#include "terminal/key_reader.h"
#include "window/window_module.h"

namespace torlin {

class WindowDisplay : public Display {
 public:
  // window: connected to the display server, not shown yet; keys also
  // come from the terminal the program was started from, through keys.
  WindowDisplay(std::unique_ptr<NativeWindow> window, KeyReader keys);

  // Throws a stop saying why when the window cannot be shown.
  void Enter() override;
  void Leave() override;
  void Present(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac) override;
  // Before the window shows, keys come from the key reader alone. While it
  // shows: a key queued in the window, else the first key from the window or
  // from the key reader. At either stage, input at its end passes the wait at once. A
  // terminal as input shows the hint and gives one key per press.
  std::optional<Key> ReadKey() override;
  // The same, ended early by wake, with status in the title and on the
  // keys' terminal; input at its end leaves the window's keys to end it.
  KeyOrWake ReadKeyOrWake(int wake, std::string_view status) override;
  // The frame, and status in the title.
  void ShowNow(std::string_view status) override;

 private:
  // Takes the window's events; a close becomes the break request.
  void Poll();
  void Draw();

  std::unique_ptr<NativeWindow> window_;
  KeyReader keys_;  // one reader for both stages, so nothing read ahead is lost
  PresentPacer pacer_;
  bool shown_ = false;
  std::deque<Key> queued_;
  std::vector<TorlinWindowKey> polled_;
  std::span<const std::uint8_t> visible_;
  std::span<const std::uint8_t> dac_;
};

}  // namespace torlin
