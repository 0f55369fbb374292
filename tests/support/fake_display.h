// A display for tests: counts what the screen presents, replays a list of
// keys, and keeps a copy of the frame that was shown at each key read.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/display.h"

namespace torlin::testing {

class FakeDisplay : public Display {
 public:
  explicit FakeDisplay(std::deque<Key> keys = {}) : keys_(std::move(keys)) {}

  void Enter() override {
    ++enters;
    shown = true;
  }
  void Leave() override {
    if (shown) {
      ++leaves;
    }
    shown = false;
  }
  void Present(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac) override {
    ++presents;
    visible_ = visible;
    dac_ = dac;
  }
  std::optional<Key> ReadKey() override {
    ++reads;
    framesAtKeys.emplace_back(visible_.begin(), visible_.end());
    if (keys_.empty()) {
      return std::nullopt;
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void SetCaption(std::string_view text) override { caption = text; }

  int enters = 0;
  int leaves = 0;
  int presents = 0;
  int reads = 0;
  bool shown = false;
  std::string caption;
  // What the display showed at each key read; empty before the first present.
  std::vector<std::vector<std::uint8_t>> framesAtKeys;

 private:
  std::deque<Key> keys_;
  std::span<const std::uint8_t> visible_;
  std::span<const std::uint8_t> dac_;
};

}  // namespace torlin::testing
