// The GIF code stream: data sub-blocks joined into the input buffer, codes
// read least significant bit first, and the LZW decoder that turns them into pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace torlin {

inline constexpr std::size_t kInputBufferSize = 32050;
inline constexpr int kMaxCodeWidth = 12;
// A minimum code size below 2 would leave no room for a table code.
inline constexpr int kMinInitWidth = 3;
// The value handed out for an End of Information code: background.
inline constexpr std::uint8_t kEoiPixel = 0;

// How a code stream stands. The stream only reports; what a failure means to
// the user is the loader's to decide.
enum class StreamStatus : std::uint8_t {
  kMoreData,        // decoding goes on
  kEndOfData,       // the held data is used up after the zero-length block
  kCorruptCode,     // a code no table entry can stand for yet
  kDataEndedEarly,  // the file ended inside a sub-block, or before the zero-length block
  kBadCodeSize,     // a minimum code size outside 2 to 11, or a maximum width above 12
};

// One load's code stream. It reads the sub-blocks from `blocks` (which starts
// at the length byte of the first data sub-block and runs to the end of the
// file) into `inputBuffer`, which the load owns and which must hold
// kInputBufferSize bytes, and writes the pixels in the order they are decoded
// into the output it is attached to. Nothing is reserved per pixel or per code.
//
// Strings come out whole: a table entry is known by its length and the place
// of its first occurrence in the output, so a code costs one copy of up to
// 16 bytes at a time. One thing breaks that link, only in streams no encoder
// writes: an End of Information code in the middle of the data (its pixel
// stands between a string and the character that extends it). From there on,
// until the next Clear code, new entries are kept as Prefix and Suffix and
// their strings are taken from that live chain; the entries made before keep
// theirs.
//
// The first code of a stream, and the code after a Clear code, must be a
// single character (returned as it is), another Clear code (which clears
// again and yields nothing) or End of Information (its pixel; the code after
// it is again a first one). A table code there is corrupt data.
//
// A stream is never copied or moved: its tables point into its own arrays.
class CodeStream {
 public:
  // Set up in full: the first refill, then the table empty at initWidth
  // (the minimum code size + 1) with no previous code. The first failure
  // wins: data that ends in the first refill, then an initWidth outside 3
  // to 12 or a maxWidth above 12 (the loader passes 12).
  CodeStream(std::span<const std::uint8_t> blocks, std::span<std::uint8_t> inputBuffer,
             int initWidth, int maxWidth);
  CodeStream(const CodeStream&) = delete;
  CodeStream& operator=(const CodeStream&) = delete;
  CodeStream(CodeStream&&) = delete;
  CodeStream& operator=(CodeStream&&) = delete;
  ~CodeStream() = default;

  // Chunked copies write up to this many bytes past a string's end, when the
  // output has room for them: an output this much longer than the picture
  // keeps the last strings on the fast path.
  static constexpr std::size_t kChunk = 16;

  // Where the pixels go, in decoding order; nothing is written outside it.
  // A pixel never delivered keeps what the output held, but for the up to
  // kChunk bytes behind the last one delivered at Done, which are set to 0.
  void Attach(std::span<std::uint8_t> output);

  // Decodes until count pixels are in the output (or it is full), or until
  // Done; the same as that many calls of NextPixel, stopping after the call
  // during which Done was set. Returns the number of pixels in the output,
  // which a last string may carry past count.
  std::size_t NextPixels(std::size_t count);

  // The next pixel value; the caller keeps its low 8 bits. Past the end of
  // the output there is nothing to hand out, and 0 comes back.
  std::uint16_t NextPixel();

  // Decoding is finished: the held data is used up after the zero-length
  // block, or the stream failed.
  bool Done() const { return done_; }
  StreamStatus Status() const { return status_; }
  bool Failed() const { return status_ > StreamStatus::kEndOfData; }

  // The pixels delivered into the output; after a stop in NextPixels, those
  // before the code that stopped it. A chunked copy may have written up to
  // kChunk - 1 bytes past them.
  std::size_t Produced() const { return produced_; }

 private:
  static constexpr std::size_t kTableSize = 4096;
  // The length of Clear, End of Information and the entries not defined
  // yet: no string of the fast path fits it.
  static constexpr std::uint16_t kOddLength = 0xFFFF;
  // A refill is due when a code starts this near the end of the held data.
  static constexpr std::size_t kRefillDistance = 4;

  enum class Mode : std::uint8_t {
    kFirstCode,  // the next code is the first of the stream or follows a Clear code
    kLinked,     // table strings are found in the output
    kChained,    // table strings are found by their live chain
  };

  // Buffer empty, flags cleared, first refill.
  void StartBits();
  void InitLzw(int initWidth, int maxWidth);
  // Ends decoding with a failure; an earlier failure stands.
  void Fail(StreamStatus status);
  // The entry at the free code is made: the next free code, and one more
  // bit of width when it reaches the limit. A full table stays full.
  template <typename Code, typename Limit>
  static void StepFreeCode(Code& freeCode, int& width, Limit& codeLimit, unsigned maxCode,
                           int maxWidth) {
    if (freeCode > maxCode) {
      return;
    }
    ++freeCode;
    if (freeCode == codeLimit && width < maxWidth) {
      ++width;
      codeLimit *= 2;
    }
  }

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

  // Decodes the plain codes of a linked stream (literals, table codes and
  // the free code) from pos on, while they are far from the end of the held
  // data and their strings fit; returns the new end of output.
  std::size_t DecodeLinkedRun(std::size_t pos, std::size_t limit);
  // Decodes one code into the output at pos; returns the new end of output.
  std::size_t DecodeCode(std::size_t pos);
  // The table and the width as at the start, for a Clear code.
  void ClearTable();
  // The code at pos is itself: the first code of a stream or after a Clear code.
  std::size_t StartString(std::uint16_t code, std::size_t pos);
  // Stacks the live chain of code from its last character to its first.
  void PushChain(int code);
  std::size_t DecodeChained(std::uint16_t code, std::size_t pos);

  // Input side.
  std::span<const std::uint8_t> blocks_;
  std::size_t blockOffset_ = 0;  // of the next length byte in blocks_
  std::span<std::uint8_t> buffer_;
  std::size_t bufLen_ = 0;
  std::size_t bitPos_ = 0;
  bool endOfData_ = false;
  bool done_ = false;
  StreamStatus status_ = StreamStatus::kMoreData;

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
  Mode mode_ = Mode::kFirstCode;

  // Output side: pixels written so far, and handed out by NextPixel.
  std::span<std::uint8_t> output_;
  std::size_t produced_ = 0;
  std::size_t handed_ = 0;
  // Where the previous code's string starts in the output, and its length.
  std::size_t previousStart_ = 0;
  std::size_t previousLength_ = 0;

  // Linked tables: the string of entry c is the length_[c] bytes at from_[c],
  // its first occurrence in the output (or in literals_ for a single character).
  // One spare slot: the entry a full table would make.
  std::array<const std::uint8_t*, kTableSize + 1> from_;
  std::array<std::uint16_t, kTableSize + 1> length_;
  // Every single character, with room for a chunk read past the last one.
  std::array<std::uint8_t, kTableSize / 2 + kChunk> literals_;
  // The live chain of the entries made on it: Prefix and Suffix as the
  // table has them. Entries below linkedBelow_ were made before.
  std::uint16_t linkedBelow_ = 0;
  std::array<std::uint16_t, kTableSize> prefix_;
  std::array<std::uint8_t, kTableSize> suffix_;
  // A string, last character first: chain steps and at most one linked string.
  std::array<std::uint8_t, 2 * kTableSize + 2> stack_;
  std::size_t stackTop_ = 0;
};

}  // namespace torlin
