// The XQV font file: assembled in the OutputBuffer while the glyphs are
// captured, completed with its header, then written in one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/records.h"
#include "platform/heap.h"

namespace torlin {

inline constexpr std::size_t kOutputBufferSize = kXqvMaxSize;

// The OutputBuffer with its OutputPosition. Every byte is stored through
// AppendByte, or a whole glyph record through Claim, both of which refuse to
// go past the buffer's end.
class XqvOutput {
 public:
  // Takes over the block the run reserved; no more than kOutputBufferSize
  // bytes of it are used, so a font never grows past what DOS could write.
  explicit XqvOutput(HeapBlock outputBuffer);

  // Leaves room for the header and places the palette behind it.
  void StartOutput(const Palette& palette);
  // Throws the Fatal stop "font larger than 64 KB" when the buffer is full.
  void AppendByte(std::uint8_t value);
  // The next count bytes, for the caller to fill, as count AppendByte calls
  // would store them: a glyph record is checked once, not byte by byte.
  // Throws the same stop, and moves nothing, when they do not all fit.
  std::span<std::uint8_t> Claim(std::size_t count);
  // Completes the header; OutputPosition does not move.
  void WriteHeader(std::uint8_t first, std::uint8_t second, std::uint8_t glyphCount);
  // Writes the assembled file under name (".XQV" added when it has no dot).
  // A file that cannot be written throws the Fatal stop "write error".
  void WriteFont(std::string_view name) const;

  // 1-based position of the next free byte.
  std::uint16_t OutputPosition() const { return outputPosition_; }
  // Bytes that can still be appended.
  std::size_t Room() const;
  // The file as assembled so far: the first OutputPosition - 1 bytes.
  std::span<const std::uint8_t> Bytes() const;
  // Returns the OutputBuffer to the heap once the file is written.
  void ReleaseBuffer();

 private:
  HeapBlock buffer_;
  std::size_t capacity_;
  std::uint16_t outputPosition_ = 1;
};

}  // namespace torlin
