// The GIF code stream: refills of the input buffer from the data sub-blocks,
// the code reader and the LZW decoder that emits whole strings.
#include "picture/code_stream.h"

#include <algorithm>

namespace torlin {
namespace {

// A refill stops once another sub-block of up to 255 bytes might not fit
// below this mark, so the buffer never holds more than 31,998 bytes.
constexpr std::size_t kRefillMark = 32000;
constexpr std::size_t kSubBlockRoom = 256;
// A code window is one 8-byte load; the bytes behind the held data that it
// may take are kept 0. The last codes may start up to 3 bytes past the end
// (the one that meets the end, then the one after a Clear code).
constexpr std::size_t kWindowBytes = 16;

constexpr std::size_t RoundUp16(std::size_t n) {
  return (n + 15) & ~std::size_t{15};
}

}  // namespace

CodeStream::CodeStream(std::span<const std::uint8_t> blocks, std::span<std::uint8_t> inputBuffer,
                       int initWidth, int maxWidth)
    : blocks_(blocks), buffer_(inputBuffer) {
  StartBits();
  InitLzw(initWidth, maxWidth);
}

void CodeStream::Fail(StreamStatus status) {
  if (!Failed()) {
    status_ = status;
  }
  done_ = true;
}

void CodeStream::StartBits() {
  bufLen_ = 0;
  bitPos_ = 0;
  endOfData_ = false;
  done_ = false;
  Refill();
}

void CodeStream::Refill() {
  // The unread bytes (at most 4, since a refill is due that near the end)
  // move to the front; a read position past the held data keeps nothing.
  const std::size_t p = bitPos_ >> 3;
  std::size_t keep = bufLen_ > p ? bufLen_ - p : 0;
  if (keep > 0) {
    std::memmove(buffer_.data(), buffer_.data() + p, keep);
  }
  bitPos_ &= 7;
  for (;;) {
    if (blockOffset_ >= blocks_.size() ||
        (blocks_[blockOffset_] != 0 && blocks_.size() - blockOffset_ - 1 < blocks_[blockOffset_])) {
      // What is held stays readable; the codes read from it decode nothing more.
      Fail(StreamStatus::kDataEndedEarly);
      break;
    }
    const std::size_t length = blocks_[blockOffset_++];
    if (length == 0) {
      endOfData_ = true;
    } else {
      std::memcpy(buffer_.data() + keep, blocks_.data() + blockOffset_, length);
      blockOffset_ += length;
      keep += length;
    }
    if (keep + kSubBlockRoom >= kRefillMark || endOfData_ || blockOffset_ >= blocks_.size()) {
      break;
    }
  }
  bufLen_ = keep;
  std::fill_n(buffer_.data() + bufLen_, kWindowBytes, std::uint8_t{0});
}

void CodeStream::AfterNearEnd() {
  // Called for a read that started within kRefillDistance bytes of the end.
  if (!endOfData_ && !done_) {
    Refill();
  } else if (endOfData_ && (bitPos_ >> 3) >= bufLen_) {
    if (status_ == StreamStatus::kMoreData) {
      status_ = StreamStatus::kEndOfData;
    }
    done_ = true;
  }
}

void CodeStream::InitLzw(int initWidth, int maxWidth) {
  if (initWidth > kMaxCodeWidth || initWidth < kMinInitWidth || maxWidth > kMaxCodeWidth) {
    Fail(StreamStatus::kBadCodeSize);
    return;
  }
  initWidth_ = codeWidth_ = initWidth;
  maxWidth_ = maxWidth;
  clearCode_ = static_cast<std::uint16_t>(1U << (initWidth - 1));
  eoiCode_ = static_cast<std::uint16_t>(clearCode_ + 1);
  firstFree_ = freeCode_ = static_cast<std::uint16_t>(clearCode_ + 2);
  maxCode_ = static_cast<std::uint16_t>((1U << maxWidth) - 1);
  codeLimit_ = 2U * clearCode_;
  oldCode_ = -1;
  mode_ = Mode::kFirstCode;
  // A single character is a string of the table like any other, found in
  // its own small array, so that every code is copied the same way.
  for (std::uint16_t c = 0; c < clearCode_; ++c) {
    literals_[c] = static_cast<std::uint8_t>(c);
    from_[c] = literals_.data() + c;
    length_[c] = 1;
  }
  std::fill(length_.begin() + clearCode_, length_.end(), kOddLength);
}

void CodeStream::Attach(std::span<std::uint8_t> output) {
  output_ = output;
  produced_ = handed_ = 0;
}

std::uint16_t CodeStream::NextPixel() {
  if (handed_ == produced_) {
    if (produced_ >= output_.size() || done_) {
      return 0;
    }
    produced_ = DecodeCode(produced_);
    if (handed_ == produced_) {
      return 0;  // the code failed and gave no pixel
    }
  }
  return output_[handed_++];
}

std::size_t CodeStream::NextPixels(std::size_t count) {
  const std::size_t limit = std::min(count, output_.size());
  std::size_t pos = produced_;
  while (pos < limit && !done_) {
    if (mode_ == Mode::kLinked) {
      pos = DecodeLinkedRun(pos, limit);
      if (pos >= limit) {
        break;
      }
    }
    // A stop on this code leaves the pixels delivered so far.
    produced_ = pos;
    pos = DecodeCode(pos);
  }
  if (done_) {
    // A chunked copy may have run past the last string; the pixels there
    // were never delivered and keep the 0 they had.
    std::fill(output_.begin() + static_cast<std::ptrdiff_t>(pos),
              output_.begin() + static_cast<std::ptrdiff_t>(std::min(output_.size(), pos + kChunk)),
              std::uint8_t{0});
  }
  produced_ = pos;
  return pos;
}

namespace {

// Copies a string of length bytes from `from` to `to` in 16-byte chunks. The
// source ends before `to`, or, for the free code, one byte into it: a chunk
// may read bytes of `to` not yet final, and those land past the string or,
// for the free code, on its last byte, which the caller sets again.
inline void CopyChunks(const std::uint8_t* from, std::uint8_t* to, std::size_t length) {
  std::uint8_t chunk[CodeStream::kChunk];
  std::memcpy(chunk, from, CodeStream::kChunk);
  std::memcpy(to, chunk, CodeStream::kChunk);
  // Most strings are done with the first chunk.
  for (std::size_t i = CodeStream::kChunk; i < length; i += CodeStream::kChunk) {
    std::memcpy(chunk, from + i, CodeStream::kChunk);
    std::memcpy(to + i, chunk, CodeStream::kChunk);
  }
}

}  // namespace

std::size_t CodeStream::DecodeLinkedRun(std::size_t pos, std::size_t limit) {
  // The previous string ends where this one starts; a caller that breaks
  // that leaves the code to DecodeCode.
  if (previousStart_ + previousLength_ != pos) {
    return pos;
  }
  // The state lives in locals here: every pixel store goes through a byte
  // pointer, which would otherwise make the compiler reload all of it.
  std::uint8_t* const out = output_.data();
  const std::uint8_t* const in = buffer_.data();
  const std::uint8_t** const from = from_.data();
  std::uint16_t* const length = length_.data();
  // A code is taken here while it starts more than kRefillDistance bytes
  // before the end of the held data, and while its string and the overrun
  // of its last chunk fit into the output and end before limit, so that the
  // next code is due as well. The caller has a code due at pos. Within a run
  // of fewer than kOddLength pixels, the length of an odd code never fits.
  const std::size_t bitLimit = bufLen_ > kRefillDistance ? (bufLen_ - kRefillDistance) * 8 : 0;
  const std::size_t room = std::min({output_.size() >= kChunk ? output_.size() - (kChunk - 1) : 0,
                                     limit - 1, pos + kOddLength - 1});
  const unsigned maxCode = maxCode_;
  const int maxWidth = maxWidth_;
  std::size_t bitPos = bitPos_;
  int width = codeWidth_;
  std::uint64_t mask = (std::uint64_t{1} << width) - 1;
  unsigned freeCode = freeCode_;
  unsigned codeLimit = codeLimit_;
  // The free code at which the width grows or the table becomes full; once
  // full, the one past it, from which the free code steps back.
  auto nextEvent = [&] {
    if (freeCode > maxCode) {
      return freeCode + 1;
    }
    return width < maxWidth && codeLimit > freeCode ? codeLimit : maxCode + 1;
  };
  unsigned event = nextEvent();
  unsigned oldCode = static_cast<unsigned>(oldCode_);
  std::size_t previous = previousStart_;
  while (bitPos < bitLimit) {
    std::uint64_t window;
    std::memcpy(&window, in + (bitPos >> 3), sizeof window);
    const auto code = static_cast<unsigned>((window >> (bitPos & 7)) & mask);
    // The new entry is the previous string and the first character of this
    // one, which follows it in the output. Once the table is full it goes
    // into the spare slot and is never looked at.
    from[freeCode] = out + previous;
    length[freeCode] = static_cast<std::uint16_t>(pos - previous + 1);
    // Clear, End of Information and a code above the free code have
    // kOddLength and end the run.
    const std::size_t stringLength = length[code];
    if (pos + stringLength > room) {
      break;
    }
    bitPos += static_cast<std::size_t>(width);
    CopyChunks(from[code], out + pos, stringLength);
    if (code == freeCode) {
      out[pos + stringLength - 1] = out[pos];
    }
    if (freeCode + 1 == event) {
      StepFreeCode(freeCode, width, codeLimit, maxCode, maxWidth);
      mask = (std::uint64_t{1} << width) - 1;
      event = nextEvent();
    } else {
      ++freeCode;
    }
    previous = pos;
    oldCode = code;
    pos += stringLength;
  }
  bitPos_ = bitPos;
  codeWidth_ = width;
  freeCode_ = static_cast<std::uint16_t>(freeCode);
  codeLimit_ = codeLimit;
  oldCode_ = static_cast<int>(oldCode);
  previousStart_ = previous;
  previousLength_ = pos - previous;
  return pos;
}

std::size_t CodeStream::DecodeCode(std::size_t pos) {
  const std::uint16_t code = ReadCode(codeWidth_);
  if (code == eoiCode_) {
    // Ends nothing: the picture's row count and Done decide the end. Its
    // pixel parts the previous string from the character that extends it.
    output_[pos] = kEoiPixel;
    if (mode_ == Mode::kLinked) {
      // The entries so far keep their strings in the output.
      firstChar_ = output_[previousStart_];
      linkedBelow_ = freeCode_;
      mode_ = Mode::kChained;
    }
    return pos + 1;
  }
  if (code == clearCode_) {
    // Further Clear codes clear again and yield nothing; an End of
    // Information code yields its pixel and leaves the next code a first one.
    std::uint16_t next = code;
    while (next == clearCode_) {
      ClearTable();
      next = ReadCode(codeWidth_);
    }
    if (next == eoiCode_) {
      output_[pos] = kEoiPixel;
      mode_ = Mode::kFirstCode;
      return pos + 1;
    }
    return StartString(next, pos);
  }
  if (mode_ == Mode::kFirstCode) {
    return StartString(code, pos);
  }
  if (mode_ == Mode::kChained) {
    return DecodeChained(code, pos);
  }
  if (code > freeCode_) {
    Fail(StreamStatus::kCorruptCode);
    return pos;
  }
  if (done_) {
    // The held data ran out on this code: its first character is the last pixel.
    output_[pos] = code < freeCode_ ? from_[code][0] : output_[previousStart_];
    return pos + 1;
  }
  const std::size_t stringLength = code == freeCode_ ? previousLength_ + 1 : length_[code];
  if (freeCode_ <= maxCode_) {
    from_[freeCode_] = output_.data() + previousStart_;
    length_[freeCode_] = static_cast<std::uint16_t>(previousLength_ + 1);
    StepFreeCode(freeCode_, codeWidth_, codeLimit_, maxCode_, maxWidth_);
  }
  const std::uint8_t* const source = from_[code];
  std::size_t end = pos + stringLength;
  if (pos + RoundUp16(stringLength) <= output_.size()) {
    CopyChunks(source, output_.data() + pos, stringLength);
    output_[pos + stringLength - 1] = source[stringLength - 1];
  } else {
    // Byte by byte, forwards: the free code's last byte is its first.
    end = std::min(end, output_.size());
    for (std::size_t i = pos; i < end; ++i) {
      output_[i] = source[i - pos];
    }
  }
  previousStart_ = pos;
  previousLength_ = stringLength;
  oldCode_ = code;
  return end;
}

void CodeStream::ClearTable() {
  // Only the counters go back, and the lengths of the entries made since
  // the last Clear code: the fast path takes the length of an entry not
  // defined yet as that of an odd code.
  std::fill(length_.begin() + firstFree_,
            length_.begin() + std::min<std::size_t>(freeCode_ + 1U, length_.size()), kOddLength);
  freeCode_ = firstFree_;
  codeWidth_ = initWidth_;
  codeLimit_ = 2U * clearCode_;
}

std::size_t CodeStream::StartString(std::uint16_t code, std::size_t pos) {
  // No table entry can exist yet, so a table code here is corrupt data.
  if (code >= firstFree_) {
    Fail(StreamStatus::kCorruptCode);
    return pos;
  }
  oldCode_ = code;
  firstChar_ = static_cast<std::uint8_t>(code);
  output_[pos] = firstChar_;
  previousStart_ = pos;
  previousLength_ = 1;
  mode_ = Mode::kLinked;
  linkedBelow_ = firstFree_;
  return pos + 1;
}

void CodeStream::PushChain(int code) {
  // An entry made before the stream went onto the chain has its string in
  // the output. Every entry's prefix is an older code, since a first code
  // is never a table code, so a chain ends within the table; the stack
  // limit and the undefined entry (read as cleared tables give it: prefix 0,
  // suffix 0) only guard against a table that says otherwise.
  while (code >= firstFree_) {
    if (stackTop_ >= kTableSize) {
      Fail(StreamStatus::kCorruptCode);
      return;
    }
    const auto c = static_cast<std::size_t>(code);
    if (code < linkedBelow_) {
      for (std::size_t i = length_[c]; i > 0; --i) {
        stack_[stackTop_++] = from_[c][i - 1];
      }
      return;
    }
    if (code >= freeCode_) {
      stack_[stackTop_++] = 0;
      code = 0;
    } else {
      stack_[stackTop_++] = suffix_[c];
      code = prefix_[c];
    }
  }
  stack_[stackTop_++] = static_cast<std::uint8_t>(code);
}

std::size_t CodeStream::DecodeChained(std::uint16_t code, std::size_t pos) {
  if (code > freeCode_) {
    Fail(StreamStatus::kCorruptCode);
    return pos;
  }
  stackTop_ = 0;
  if (code == freeCode_) {
    stack_[stackTop_++] = firstChar_;
    PushChain(oldCode_);
  } else {
    PushChain(code);
  }
  if (Failed()) {
    return pos;
  }
  const std::size_t length = stackTop_;
  const std::uint8_t first = stack_[length - 1];
  if (done_) {
    output_[pos] = first;
    return pos + 1;
  }
  const std::size_t n = std::min(length, output_.size() - pos);
  for (std::size_t i = 0; i < n; ++i) {
    output_[pos + i] = stack_[length - 1 - i];
  }
  if (freeCode_ <= maxCode_) {
    prefix_[freeCode_] = static_cast<std::uint16_t>(oldCode_);
    suffix_[freeCode_] = first;
    StepFreeCode(freeCode_, codeWidth_, codeLimit_, maxCode_, maxWidth_);
  }
  oldCode_ = code;
  firstChar_ = first;
  return pos + n;
}

}  // namespace torlin
