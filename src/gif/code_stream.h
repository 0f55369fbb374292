// The GIF code stream: data sub-blocks joined into the input buffer, codes
// read least significant bit first, and the LZW decoder that turns them into pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace torlin {

// The loader's numbered stop (1 to 5); it does not return.
[[noreturn]] void GifFail(int number);

inline constexpr std::size_t kInputBufferSize = 32050;
inline constexpr int kMaxCodeWidth = 12;
// The value handed out for an End of Information code: background.
inline constexpr std::uint8_t kEoiPixel = 0;

// One load's code stream. It reads the sub-blocks from `blocks` (which starts
// at the length byte of the first data sub-block and runs to the end of the
// file) into `inputBuffer`, which the load owns and which must hold
// kInputBufferSize bytes. Nothing is reserved per pixel or per code.
//
// Strings come out whole: each table entry knows its length and its last up
// to 8 characters, so a string is written 8 bytes at a time by walking its
// chain backwards. A stream that makes an entry out of a code the table does
// not hold yet (only possible for the code after a Clear code) changes the
// strings of older entries when that code is later defined; until the next
// Clear code such a stream is decoded by walking the live chain instead.
class CodeStream {
 public:
  CodeStream(std::span<const std::uint8_t> blocks, std::span<std::uint8_t> inputBuffer);

  // Buffer empty, flags cleared, first refill.
  void StartBits();
  // Tables cleared, width initWidth, no previous code. An initWidth above 12
  // (a minimum code size above 11) is refused with number 3.
  void InitLzw(int initWidth, int maxWidth);

  // The next pixel value; the caller keeps its low 8 bits.
  std::uint16_t NextPixel() {
    if (pendingPos_ < pendingLen_) {
      return pending_[pendingPos_++];
    }
    std::uint8_t value = 0;
    NextPixels(std::span<std::uint8_t>(&value, 1));
    return value;
  }

  // The same as out.size() calls of NextPixel, stopping after the call during
  // which Done was set; returns how many pixels were written.
  std::size_t NextPixels(std::span<std::uint8_t> out);

  // Decoding is finished: the held data is used up after the zero-length block.
  bool Done() const { return done_; }

 private:
  static constexpr std::size_t kTableSize = 4096;
  // Room for the longest string of the table, plus the 8-byte overrun of a
  // chunked write.
  static constexpr std::size_t kStringRoom = kTableSize + 16;
  static constexpr std::uint16_t kNoPrefix = 0xFFFF;
  // A refill is due when a code starts this near the end of the held data.
  static constexpr std::size_t kRefillDistance = 4;

  void Refill();
  std::uint16_t ReadCode(int n) {
    const std::size_t p = bitPos_ >> 3;
    std::uint64_t window;
    std::memcpy(&window, buffer_.data() + p, sizeof window);
    const auto code = static_cast<std::uint16_t>((window >> (bitPos_ & 7)) & ((1U << n) - 1));
    bitPos_ += static_cast<std::size_t>(n);
    if (p + kRefillDistance >= bufLen_) {
      AfterNearEnd();
    }
    return code;
  }
  // The refill or the end of the held data, for a read near the end of it.
  void AfterNearEnd();

  // Reads the next code and writes its string at out when it fits into room
  // (a chunked write may run up to 7 bytes past the string, never past room);
  // returns the count written there. A string that does not fit goes into
  // pending_ and 0 comes back. Once Done is set only the first character is
  // written: the caller stops after it.
  std::size_t DecodeCode(std::uint8_t* out, std::size_t room);
  // Writes the string of a table code at out, 8 bytes at a time from its end.
  void Expand(std::uint16_t code, std::uint8_t* out) const;
  void AddEntry(std::uint8_t last);
  // The code of a chained stream: the string by its live chain.
  std::size_t DecodeChained(std::uint16_t code, std::uint8_t* out, std::size_t room);
  // Stacks the live chain of code from its last character to its first.
  void PushChain(int code);
  // The first code of a stream or the code after a Clear code: itself, no entry.
  std::size_t StartString(std::uint16_t code, std::uint8_t* out);

  // Input side.
  std::span<const std::uint8_t> blocks_;
  std::size_t filePos_ = 0;
  std::span<std::uint8_t> buffer_;
  std::size_t bufLen_ = 0;
  std::size_t bitPos_ = 0;
  bool endOfData_ = false;
  bool done_ = false;

  // Decoder side.
  int initWidth_ = 0;
  int codeWidth_ = 0;
  int maxWidth_ = kMaxCodeWidth;
  std::uint16_t clearCode_ = 0;
  std::uint16_t eoiCode_ = 0;
  std::uint16_t firstFree_ = 0;
  std::uint16_t freeCode_ = 0;
  std::uint16_t maxCode_ = 0;
  std::uint32_t codeLimit_ = 0;
  int oldCode_ = -1;
  std::uint8_t firstChar_ = 0;
  // Set from a Clear code on whose following code is not yet in the table.
  bool chained_ = false;

  // Fast tables: the string of code c is the string of prefix_[c] (whose
  // length is a multiple of 8) followed by the first (length_[c] - 1) % 8 + 1
  // bytes of tail_[c].
  std::array<std::uint16_t, kTableSize> prefix_{};
  std::array<std::uint16_t, kTableSize> lengthLess1_{};
  std::array<std::uint8_t, kTableSize> first_{};
  std::array<std::array<std::uint8_t, 8>, kTableSize> tail_{};

  // Live chain for a chained stream: Prefix and Suffix as the table has them now.
  std::array<std::uint16_t, kTableSize> chainPrefix_{};
  std::array<std::uint8_t, kTableSize> chainSuffix_{};
  std::array<std::uint8_t, kStringRoom> stack_{};
  std::size_t stackTop_ = 0;

  // The rest of a string that did not fit into the caller's room.
  std::array<std::uint8_t, kStringRoom> pending_{};
  std::size_t pendingPos_ = 0;
  std::size_t pendingLen_ = 0;
};

}  // namespace torlin
