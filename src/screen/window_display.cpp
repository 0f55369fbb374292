// The window's frames paced, its events taken at each present and while a
// key is awaited.
#include "screen/window_display.h"

#include <poll.h>

#include <chrono>
#include <string>
#include <utility>

#include "common/fill_in.h"
#include "common/messages.h"
#include "common/stop.h"
#include "platform/break_flag.h"

namespace torlin {
namespace {
// How long a wait looks at the terminal before it takes the window's events again.
constexpr std::chrono::milliseconds kEventInterval{10};
}  // namespace

WindowDisplay::WindowDisplay(std::unique_ptr<NativeWindow> window, KeyReader keys)
    : window_(std::move(window)), keys_(std::move(keys)) {}

void WindowDisplay::Enter() {
  if (shown_) {
    return;
  }
  std::string why;
  if (!window_->Show(std::string(messages::kWindowTitle), why)) {
    throw Stop::Tool(why);
  }
  shown_ = true;
  pacer_.Reset();
}

void WindowDisplay::Leave() {
  if (!shown_) {
    return;
  }
  shown_ = false;
  window_->Hide();
}

void WindowDisplay::Poll() {
  polled_.clear();
  if (window_->Poll(polled_)) {
    SetBreakRequested(true);
  }
  for (const TorlinWindowKey& key : polled_) {
    queued_.push_back(Key{key.character, key.scanCode});
  }
}

void WindowDisplay::Draw() {
  window_->Present(visible_, dac_);
  pacer_.Drawn();
}

void WindowDisplay::Present(std::span<const std::uint8_t> visible,
                            std::span<const std::uint8_t> dac) {
  visible_ = visible;
  dac_ = dac;
  if (shown_ && pacer_.Changed()) {
    Draw();
    Poll();
  }
}

std::optional<Key> WindowDisplay::ReadKey() {
  KeyReader::Wait input(keys_);
  if (!shown_) {
    return input.Read();
  }
  if (pacer_.Pending()) {
    Draw();
  }
  window_->SetTitle(std::string(messages::kWindowTitleAtWait));
  for (;;) {
    Poll();
    CheckBreak();
    if (!queued_.empty()) {
      const Key key = queued_.front();
      queued_.pop_front();
      window_->SetTitle(std::string(messages::kWindowTitle));
      return key;
    }
    // Input at its end passes the wait, as before the window shows and as on
    // every other display: a run fed from /dev/null never waits on a window.
    if (input.Ended()) {
      window_->SetTitle(std::string(messages::kWindowTitle));
      return std::nullopt;
    }
    if (const std::optional<Key> key = input.Read(kEventInterval)) {
      window_->SetTitle(std::string(messages::kWindowTitle));
      return key;
    }
  }
}

void WindowDisplay::ShowNow(std::string_view status) {
  if (!shown_) {
    return;
  }
  if (pacer_.Pending()) {
    Draw();
  }
  window_->SetTitle(FillIn(messages::kWindowTitleWithStatus, status));
  Poll();
}

KeyOrWake WindowDisplay::ReadKeyOrWake(int wake, std::string_view status) {
  KeyReader::Wait input(keys_, status);
  if (!shown_) {
    std::optional<Key> key = input.Read(std::nullopt, {wake});
    return {key, !key && input.Woken()};
  }
  if (pacer_.Pending()) {
    Draw();
  }
  window_->SetTitle(FillIn(messages::kWindowTitleWithStatus, status));
  for (;;) {
    Poll();
    CheckBreak();
    if (!queued_.empty()) {
      const Key key = queued_.front();
      queued_.pop_front();
      return {key, false};
    }
    // The window's own keys still end a run whose input has ended.
    if (input.Ended()) {
      if (WaitForEvents(wake, POLLIN, kEventInterval)) {
        return {std::nullopt, true};
      }
      continue;
    }
    if (const std::optional<Key> key = input.Read(kEventInterval, {wake})) {
      return {key, false};
    }
    if (input.Woken()) {
      return {std::nullopt, true};
    }
  }
}

}  // namespace torlin
