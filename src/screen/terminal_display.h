// The display for a terminal: the screen drawn on the terminal's alternate
// screen in 24-bit colour, keys from the terminal, and the terminal exactly
// as it was once the display is left.
#pragma once

#include <unistd.h>

#include <span>

#include "screen/display.h"
#include "screen/headless_display.h"
#include "screen/present_pacer.h"
#include "screen/terminal_renderer.h"

namespace torlin {

class TerminalDisplay : public Display {
 public:
  // Draws on output (a terminal that understands escape sequences); keys
  // come from input as the headless display reads them.
  explicit TerminalDisplay(int input = STDIN_FILENO, int output = STDOUT_FILENO);
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;
  ~TerminalDisplay() override { Leave(); }

  void Enter() override;
  void Leave() override;
  void Present(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac) override;
  std::optional<Key> ReadKey() override;

 private:
  void Send(std::string_view bytes);
  void Draw();

  int output_;
  HeadlessDisplay keys_;
  TerminalRenderer renderer_;
  PresentPacer pacer_;
  TerminalSize size_{};
  bool shown_ = false;
  std::span<const std::uint8_t> visible_;
  std::span<const std::uint8_t> dac_;
};

}  // namespace torlin
