// The display for a terminal: the screen drawn on the terminal's alternate
// screen by a painter, keys from the terminal, and the terminal exactly as it
// was once the display is left.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "screen/display.h"
#include "screen/present_pacer.h"
#include "terminal/key_reader.h"
#include "terminal/terminal_painter.h"
#include "terminal/terminal_session.h"

namespace torlin {

class TerminalDisplay : public Display {
 public:
  // Draws on output (a terminal that understands escape sequences) the way
  // painter does.
  TerminalDisplay(KeyReader keys, int output, std::unique_ptr<TerminalPainter> painter);
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;
  ~TerminalDisplay() override { Leave(); }

  void Enter() override;
  void Leave() override;
  void Present(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac) override;
  std::optional<Key> ReadKey() override;
  KeyOrWake ReadKeyOrWake(int wake, std::string_view status) override;
  // The terminal's columns while the display shows.
  std::size_t StatusColumns() const override;
  void ShowNow(std::string_view status) override;
  void SetCaption(std::string_view caption) override;

 private:
  void Draw();
  // The latest frame drawn, as a wait needs it.
  void DrawBeforeWait();
  // The picture anew at the session's size, on a screen cleared for it.
  void Repaint();

  TerminalSession session_;
  std::unique_ptr<TerminalPainter> painter_;
  PresentPacer pacer_;
  std::span<const std::uint8_t> visible_;
  std::span<const std::uint8_t> dac_;
  std::string caption_;      // what the status line says besides the keys
  std::string statusShown_;  // what it says now, outside a key wait
};

}  // namespace torlin
