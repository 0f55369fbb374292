// Splits one fuzz input into the pieces a target feeds its code: little
// length-prefixed parts, then the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace torlin::fuzzing {

class FuzzInput {
 public:
  explicit FuzzInput(std::span<const std::uint8_t> data) : data_(data) {}

  std::uint8_t Byte() {
    if (data_.empty()) {
      return 0;
    }
    const std::uint8_t value = data_[0];
    data_ = data_.subspan(1);
    return value;
  }
  std::uint16_t Word() {
    const std::uint8_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  // A part of a 16-bit length given in front of it, cut to what is left.
  std::span<const std::uint8_t> Part() {
    const std::size_t length = Word();
    return Take(length);
  }
  std::span<const std::uint8_t> Take(std::size_t length) {
    const std::span<const std::uint8_t> part = data_.first(std::min(length, data_.size()));
    data_ = data_.subspan(part.size());
    return part;
  }
  std::span<const std::uint8_t> Rest() { return Take(data_.size()); }

 private:
  std::span<const std::uint8_t> data_;
};

// A fuzz target's own check: a failure aborts, so libFuzzer keeps the input.
inline void Check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

}  // namespace torlin::fuzzing
