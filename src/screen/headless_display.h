// The display for machines without a screen: nothing is shown, and keys come
// from the key reader, with the hint on its terminal.
#pragma once

#include <utility>

#include "screen/display.h"
#include "terminal/key_reader.h"

namespace torlin {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(KeyReader keys) : keys_(std::move(keys)) {}

  void Enter() override {}
  void Leave() override {}
  void Present(std::span<const std::uint8_t> /*visible*/,
               std::span<const std::uint8_t> /*dac*/) override {}
  std::optional<Key> ReadKey() override { return keys_.ReadKey(true); }
  bool Shows() const override { return false; }

 private:
  KeyReader keys_;
};

}  // namespace torlin
