// Short reads end the run with run-time error 100.
#include "platform/byte_reader.h"

#include "common/stop.h"

namespace torlin {

std::span<const std::uint8_t> ByteReader::Read(std::size_t count) {
  if (count > Remaining()) {
    throw Stop::RuntimeError(kRuntimeShortRead, place_);
  }
  const auto piece = bytes_.subspan(position_, count);
  position_ += count;
  return piece;
}

}  // namespace torlin
