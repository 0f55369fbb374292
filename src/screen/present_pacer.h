// How often a display draws: the screen reports every pixel it paints, and
// drawing each would make a long capture slow, so a display draws at most 60
// frames a second and always the latest frame before a key wait.
#pragma once

#include <chrono>

namespace torlin {

class PresentPacer {
 public:
  static constexpr std::chrono::microseconds kFrameTime{1000000 / 60};

  // A change came in. True when it should be drawn now.
  bool Changed() {
    pending_ = true;
    const auto now = std::chrono::steady_clock::now();
    if (!drawnOnce_ || now - lastDrawn_ >= kFrameTime) {
      return true;
    }
    return false;
  }
  // True when a change has not been drawn yet.
  bool Pending() const { return pending_; }
  void Drawn() {
    pending_ = false;
    drawnOnce_ = true;
    lastDrawn_ = std::chrono::steady_clock::now();
  }
  // The next change is drawn at once (a new window, a cleared terminal).
  void Reset() {
    drawnOnce_ = false;
    pending_ = true;
  }

 private:
  bool pending_ = false;
  bool drawnOnce_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace torlin
