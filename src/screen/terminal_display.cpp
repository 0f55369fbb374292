// Frames painted as differences between the session's entry and exit.
#include "screen/terminal_display.h"

#include <utility>

#include "common/fill_in.h"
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
  statusShown_.clear();
  pacer_.Reset();
}

void TerminalDisplay::Leave() {
  session_.Leave();
}

void TerminalDisplay::Draw() {
  // A terminal resized meanwhile, or given back and taken again for a
  // Ctrl-Z, gets the picture laid out anew.
  const bool stopped = session_.StopIfAsked();
  if (session_.Resized() || stopped) {
    painter_->Resize(session_.Size());
    statusShown_.clear();  // the screen was cleared
  }
  session_.Send(painter_->Paint(visible_, dac_));
  if (statusShown_ != caption_) {
    session_.Send(StatusLine(session_.Size(), caption_));
    painter_->ColoursReset();  // the status line resets them
    statusShown_ = caption_;
  }
  pacer_.Drawn();
}

void TerminalDisplay::SetCaption(std::string_view caption) {
  caption_ = caption;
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

void TerminalDisplay::Repaint() {
  painter_->Resize(session_.Size());
  session_.Send(painter_->Paint(visible_, dac_));
  painter_->ColoursReset();  // the status line that follows resets them
}

std::optional<Key> TerminalDisplay::ReadKey() {
  DrawBeforeWait();
  const auto redraw = [this] { Repaint(); };
  if (caption_.empty()) {
    return session_.ReadKey(messages::kKeyHint, redraw);
  }
  const std::optional<Key> key =
      session_.ReadKey(FillIn(messages::kStatusAtWait, caption_), redraw);
  statusShown_.clear();  // the status line was cleared after the key
  return key;
}

KeyOrWake TerminalDisplay::ReadKeyOrWake(int wake, std::string_view status) {
  DrawBeforeWait();
  return session_.ReadKeyOrWake(status, wake, [this] { Repaint(); });
}

std::size_t TerminalDisplay::StatusColumns() const {
  return session_.Shown() ? session_.Size().columns : 0;
}

void TerminalDisplay::ShowNow(std::string_view status) {
  if (!session_.Shown()) {
    return;
  }
  if (pacer_.Pending()) {
    Draw();
  }
  session_.Send(StatusLine(session_.Size(), status));
  painter_->ColoursReset();  // the status line resets them
}

}  // namespace torlin
