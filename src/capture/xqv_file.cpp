// StartOutput, AppendByte, WriteHeader and WriteFont over the OutputBuffer.
#include "capture/xqv_file.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "common/file_names.h"
#include "common/fill_in.h"
#include "common/messages.h"
#include "common/stop.h"
#include "platform/files.h"

namespace torlin {

// The members are initialised in declaration order, so buffer_ already holds the moved block when
// capacity_ reads its size.
XqvOutput::XqvOutput(HeapBlock outputBuffer)
    : buffer_(std::move(outputBuffer)), capacity_(std::min(buffer_.Size(), kOutputBufferSize)) {}

void XqvOutput::StartOutput(const Palette& palette) {
  // Moved before the check so that Room already counts the header's bytes, which stay unfilled
  // until WriteHeader.
  outputPosition_ = static_cast<std::uint16_t>(kXqvHeaderSize + 1);
  if (Room() < palette.size()) {
    throw Stop::Fatal(messages::kFontTooLarge);
  }
  std::copy(palette.begin(), palette.end(), buffer_.Bytes().begin() + kXqvHeaderSize);
  outputPosition_ = static_cast<std::uint16_t>(outputPosition_ + palette.size());
}

void XqvOutput::AppendByte(std::uint8_t value) {
  if (Room() == 0) {
    throw Stop::Fatal(messages::kFontTooLarge);
  }
  // The position is 1-based: position 1 stores at index 0.
  buffer_.Bytes()[outputPosition_ - 1U] = value;
  ++outputPosition_;
}

// The position advances before the caller has stored anything, so all count bytes must be filled.
// The span points into buffer_ and must not be used after ReleaseBuffer.
std::span<std::uint8_t> XqvOutput::Claim(std::size_t count) {
  if (count > Room()) {
    throw Stop::Fatal(messages::kFontTooLarge);
  }
  const std::span<std::uint8_t> claimed = buffer_.Bytes().subspan(outputPosition_ - 1U, count);
  outputPosition_ = static_cast<std::uint16_t>(outputPosition_ + count);
  return claimed;
}

// Stores at fixed offsets and checks capacity_, not Room, so it still works after the glyphs have
// filled the buffer.
void XqvOutput::WriteHeader(std::uint8_t first, std::uint8_t second, std::uint8_t glyphCount) {
  if (capacity_ < kXqvHeaderSize) {
    throw Stop::Fatal(messages::kFontTooLarge);
  }
  const std::span<std::uint8_t> bytes = buffer_.Bytes();
  std::copy(kFontMagic.begin(), kFontMagic.end(), bytes.begin());
  bytes[kXqvFirstValueOffset] = first;
  bytes[kXqvSecondValueOffset] = second;
  bytes[kXqvColourIndexOffset] = kXqvColourIndex;
  bytes[kXqvCountOffset] = glyphCount;
}

void XqvOutput::WriteFont(std::string_view name) const {
  const std::string completed = WithExtension(name, kExtensionXqv);
  int error = 0;
  if (!WriteFileReplacing(completed, Bytes(), &error)) {
    throw Stop::Fatal(messages::kWriteError)
        .WithDetail(FillIn(messages::kFileReason, completed, SystemErrorText(error)));
  }
}

std::size_t XqvOutput::Room() const {
  // Compared before subtracting, because the unsigned difference would wrap when StartOutput has
  // moved the position past a block smaller than the header.
  const std::size_t used = outputPosition_ - 1U;
  return used < capacity_ ? capacity_ - used : 0;
}

std::span<const std::uint8_t> XqvOutput::Bytes() const {
  return buffer_.Bytes().first(std::min<std::size_t>(outputPosition_ - 1U, capacity_));
}

// Afterwards Room is 0 and Bytes is empty, so AppendByte throws instead of touching the released
// block.
void XqvOutput::ReleaseBuffer() {
  buffer_ = HeapBlock();
  capacity_ = 0;
  outputPosition_ = 1;
}

}  // namespace torlin
