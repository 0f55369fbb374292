// Reads fixed-size pieces from a byte span; a piece the data cannot fill is
// the run-time error 100, as a short read of a DOS binary file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/messages.h"

namespace torlin {

class ByteReader {
 public:
  ByteReader(std::span<const std::uint8_t> bytes, RuntimePlace place)
      : bytes_(bytes), place_(place) {}

  std::span<const std::uint8_t> Read(std::size_t count);
  std::uint8_t ReadByte() { return Read(1)[0]; }
  std::size_t Remaining() const { return bytes_.size() - position_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  RuntimePlace place_;
};

}  // namespace torlin
