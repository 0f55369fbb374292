// Alternate screen in, frames as differences, alternate screen out.
#include "screen/terminal_display.h"

#include "common/messages.h"
#include "platform/terminal.h"

namespace torlin {
namespace {

// Alternate screen, cursor hidden, colours reset, screen cleared.
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
// Colours reset, cursor shown, main screen back as it was.
constexpr std::string_view kLeaveSequence = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr TerminalSize kFallbackSize{80, 24};

}  // namespace

TerminalDisplay::TerminalDisplay(int input, int output) : output_(output), keys_(input) {}

void TerminalDisplay::Send(std::string_view bytes) {
  // A terminal that went away meanwhile costs the picture, not the run.
  if (!bytes.empty()) {
    WriteAll(output_, bytes);
  }
}

void TerminalDisplay::Enter() {
  if (shown_) {
    return;
  }
  Send(kEnterSequence);
  shown_ = true;
  size_ = GetTerminalSize(output_).value_or(kFallbackSize);
  renderer_.Resize(size_);
  pacer_.Reset();
}

void TerminalDisplay::Leave() {
  if (!shown_) {
    return;
  }
  shown_ = false;
  Send(kLeaveSequence);
}

void TerminalDisplay::Draw() {
  // A terminal resized meanwhile gets the picture laid out anew.
  const TerminalSize size = GetTerminalSize(output_).value_or(size_);
  if (size.columns != size_.columns || size.rows != size_.rows) {
    size_ = size;
    renderer_.Resize(size_);
    Send("\x1b[0m\x1b[2J");
  }
  Send(renderer_.Render(visible_, dac_));
  pacer_.Drawn();
}

void TerminalDisplay::Present(std::span<const std::uint8_t> visible,
                              std::span<const std::uint8_t> dac) {
  visible_ = visible;
  dac_ = dac;
  if (shown_ && pacer_.Changed()) {
    Draw();
  }
}

std::optional<Key> TerminalDisplay::ReadKey() {
  if (!shown_) {
    return keys_.ReadKey();
  }
  if (pacer_.Pending()) {
    Draw();
  }
  Send(renderer_.Status(messages::kKeyHint));
  // A break leaves the alternate screen, and the status line with it.
  const std::optional<Key> key = keys_.ReadKey(false);
  Send(renderer_.Status({}));
  return key;
}

}  // namespace torlin
