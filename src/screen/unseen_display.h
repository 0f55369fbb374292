// A display nobody sees: a screen drawn on it is a frame composed off screen,
// shown elsewhere once it is whole. No key ever comes, so every wait passes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "screen/display.h"

namespace torlin {

class UnseenDisplay : public Display {
 public:
  void Enter() override {}
  void Leave() override {}
  void Present(std::span<const std::uint8_t> /*visible*/,
               std::span<const std::uint8_t> /*dac*/) override {}
  std::optional<Key> ReadKey() override { return std::nullopt; }
  bool Shows() const override { return false; }
};

}  // namespace torlin
