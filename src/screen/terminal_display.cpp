// Frames painted as differences between the session's entry and exit.
#include "screen/terminal_display.h"

#include <utility>

#include "common/messages.h"

namespace torlin {

TerminalDisplay::TerminalDisplay(KeyReader keys, int output,
                                 std::unique_ptr<TerminalPainter> painter)
    : session_(std::move(keys), output), painter_(std::move(painter)) {}

void TerminalDisplay::Enter() {
  if (!session_.Enter()) {
    return;
  }
  painter_->Resize(session_.Size());
  pacer_.Reset();
}

void TerminalDisplay::Leave() {
  session_.Leave();
}

void TerminalDisplay::Draw() {
  // A terminal resized meanwhile gets the picture laid out anew.
  if (session_.Resized()) {
    painter_->Resize(session_.Size());
  }
  session_.Send(painter_->Paint(visible_, dac_));
  pacer_.Drawn();
}

void TerminalDisplay::Present(std::span<const std::uint8_t> visible,
                              std::span<const std::uint8_t> dac) {
  visible_ = visible;
  dac_ = dac;
  if (session_.Shown() && pacer_.Changed()) {
    Draw();
  }
}

void TerminalDisplay::DrawBeforeWait() {
  if (session_.Shown()) {
    if (pacer_.Pending()) {
      Draw();
    }
    painter_->ColoursReset();  // the status line resets them
  }
}

std::optional<Key> TerminalDisplay::ReadKey() {
  DrawBeforeWait();
  return session_.ReadKey(messages::kKeyHint);
}

KeyOrWake TerminalDisplay::ReadKeyOrWake(int wake, std::string_view status) {
  DrawBeforeWait();
  return session_.ReadKeyOrWake(status, wake);
}

}  // namespace torlin
