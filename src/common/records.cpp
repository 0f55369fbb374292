// Field access for the PictureRecord layout.
#include "common/records.h"

namespace torlin {

// Converts the two size words at the front of a picture record, low byte first, so a width of 320
// is stored as 0x40, 0x01; the span must hold at least four bytes.
std::uint16_t PictureWidth(std::span<const std::uint8_t> record) {
  return LittleEndian16(record, 0);
}

std::uint16_t PictureHeight(std::span<const std::uint8_t> record) {
  return LittleEndian16(record, 2);
}

void SetPictureSize(std::span<std::uint8_t> record, std::uint16_t width, std::uint16_t height) {
  record[0] = static_cast<std::uint8_t>(width & 0xFF);
  record[1] = static_cast<std::uint8_t>(width >> 8);
  record[2] = static_cast<std::uint8_t>(height & 0xFF);
  record[3] = static_cast<std::uint8_t>(height >> 8);
}

}  // namespace torlin
