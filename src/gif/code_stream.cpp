// The GIF code stream: refills of the input buffer from the data sub-blocks,
// the code reader and the LZW decoder that emits whole strings.
#include "gif/code_stream.h"

#include <algorithm>

#include "common/stop.h"

namespace torlin {
namespace {

// A refill stops once another sub-block of up to 255 bytes might not fit
// below this mark, so the buffer never holds more than 31,998 bytes.
constexpr std::size_t kRefillMark = 32000;
constexpr std::size_t kSubBlockRoom = 256;
// A code window is one 8-byte load; the bytes behind the held data that it
// may take are kept 0.
constexpr std::size_t kWindowBytes = 8;

constexpr std::size_t RoundUp8(std::size_t n) {
  return (n + 7) & ~std::size_t{7};
}

}  // namespace

void GifFail(int number) {
  throw Stop::GifFail(number);
}

CodeStream::CodeStream(std::span<const std::uint8_t> blocks, std::span<std::uint8_t> inputBuffer)
    : blocks_(blocks), buffer_(inputBuffer) {}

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
    if (filePos_ >= blocks_.size()) {
      GifFail(4);
    }
    const std::size_t length = blocks_[filePos_++];
    if (length == 0) {
      endOfData_ = true;
    } else {
      if (blocks_.size() - filePos_ < length) {
        GifFail(4);
      }
      std::memcpy(buffer_.data() + keep, blocks_.data() + filePos_, length);
      filePos_ += length;
      keep += length;
    }
    if (keep + kSubBlockRoom >= kRefillMark || endOfData_ || filePos_ >= blocks_.size()) {
      break;
    }
  }
  bufLen_ = keep;
  std::fill_n(buffer_.data() + bufLen_, kWindowBytes, std::uint8_t{0});
}

void CodeStream::AfterNearEnd() {
  // Called for a read that started within kRefillDistance bytes of the end.
  if (!endOfData_) {
    Refill();
  } else if ((bitPos_ >> 3) >= bufLen_) {
    done_ = true;
  }
}

void CodeStream::InitLzw(int initWidth, int maxWidth) {
  if (initWidth > kMaxCodeWidth || initWidth < 1) {
    GifFail(3);
  }
  initWidth_ = codeWidth_ = initWidth;
  maxWidth_ = maxWidth;
  clearCode_ = static_cast<std::uint16_t>(1U << (initWidth - 1));
  eoiCode_ = static_cast<std::uint16_t>(clearCode_ + 1);
  firstFree_ = freeCode_ = static_cast<std::uint16_t>(clearCode_ + 2);
  maxCode_ = static_cast<std::uint16_t>((1U << maxWidth) - 1);
  codeLimit_ = 2U * clearCode_;
  oldCode_ = -1;
  chained_ = false;
  pendingPos_ = pendingLen_ = 0;
  // Every code below the first table code is a string of one character, the
  // Clear and End of Information codes included (after a Clear code they may
  // come back as characters).
  for (std::uint16_t c = 0; c < firstFree_; ++c) {
    prefix_[c] = kNoPrefix;
    lengthLess1_[c] = 0;
    first_[c] = static_cast<std::uint8_t>(c);
    tail_[c] = {};
    tail_[c][0] = static_cast<std::uint8_t>(c);
  }
}

std::size_t CodeStream::NextPixels(std::span<std::uint8_t> out) {
  std::uint8_t* const dst = out.data();
  const std::size_t count = out.size();
  std::size_t pos = 0;
  if (pendingPos_ < pendingLen_) {
    pos = std::min(count, pendingLen_ - pendingPos_);
    std::memcpy(dst, pending_.data() + pendingPos_, pos);
    pendingPos_ += pos;
    if (pendingPos_ < pendingLen_) {
      return pos;
    }
  }
  while (pos < count && !done_) {
    pendingPos_ = pendingLen_ = 0;
    std::size_t n = DecodeCode(dst + pos, count - pos);
    if (pendingLen_ > 0) {
      n = std::min(pendingLen_, count - pos);
      std::memcpy(dst + pos, pending_.data(), n);
      pendingPos_ = n;
    }
    pos += n;
  }
  if (done_) {
    // The rest of the string during which the held data ran out is never seen.
    pendingPos_ = pendingLen_ = 0;
  }
  return pos;
}

std::size_t CodeStream::DecodeCode(std::uint8_t* out, std::size_t room) {
  std::uint16_t code = ReadCode(codeWidth_);
  if (code == eoiCode_) {
    // Ends nothing: the picture's row count and Done decide the end.
    out[0] = kEoiPixel;
    return 1;
  }
  if (code == clearCode_) {
    freeCode_ = firstFree_;
    codeWidth_ = initWidth_;
    codeLimit_ = 2U * clearCode_;
    code = ReadCode(codeWidth_);
    return StartString(code, out);
  }
  if (oldCode_ < 0) {
    return StartString(code, out);
  }
  if (chained_) {
    return DecodeChained(code, out, room);
  }
  if (code > freeCode_) {
    GifFail(3);
  }
  const bool known = code < freeCode_;
  const auto old = static_cast<std::uint16_t>(oldCode_);
  const std::size_t length =
      std::size_t{known ? lengthLess1_[code] : lengthLess1_[old]} + 1 + (known ? 0 : 1);
  const std::uint8_t first = known ? first_[code] : firstChar_;
  if (done_) {
    out[0] = first;
    return 1;
  }
  // A code equal to the next free code stands for the entry it is about to
  // become: the previous string and its own first character.
  if (!known) {
    AddEntry(firstChar_);
  }
  std::size_t written = length;
  std::uint8_t* target = out;
  if (RoundUp8(length) > room) {
    target = pending_.data();
    pendingLen_ = length;
    written = 0;
  }
  Expand(code, target);
  if (known) {
    AddEntry(first);
  }
  oldCode_ = code;
  firstChar_ = first;
  return written;
}

void CodeStream::Expand(std::uint16_t code, std::uint8_t* out) const {
  std::size_t offset = lengthLess1_[code] & ~std::size_t{7};
  for (;;) {
    std::memcpy(out + offset, tail_[code].data(), 8);
    code = prefix_[code];
    if (code == kNoPrefix) {
      return;
    }
    offset -= 8;
  }
}

void CodeStream::AddEntry(std::uint8_t last) {
  if (freeCode_ > maxCode_) {
    return;
  }
  const std::uint16_t entry = freeCode_;
  const auto old = static_cast<std::uint16_t>(oldCode_);
  const std::uint16_t oldLess1 = lengthLess1_[old];
  if ((oldLess1 & 7) != 7) {
    // The previous string's last chunk has room: share its prefix.
    tail_[entry] = tail_[old];
    tail_[entry][(oldLess1 & 7) + 1U] = last;
    prefix_[entry] = prefix_[old];
  } else {
    tail_[entry][0] = last;
    prefix_[entry] = old;
  }
  lengthLess1_[entry] = static_cast<std::uint16_t>(oldLess1 + 1);
  first_[entry] = first_[old];
  ++freeCode_;
  if (freeCode_ == codeLimit_ && codeWidth_ < maxWidth_) {
    ++codeWidth_;
    codeLimit_ *= 2;
  }
}

std::size_t CodeStream::StartString(std::uint16_t code, std::uint8_t* out) {
  // Not tested against the table: a code the table does not hold yet puts
  // the stream on its live chain until the next Clear code.
  oldCode_ = code;
  firstChar_ = static_cast<std::uint8_t>(code);
  chained_ = code >= firstFree_;
  out[0] = firstChar_;
  return 1;
}

void CodeStream::PushChain(int code) {
  // An entry at or above the next free code is not defined yet and reads as
  // the cleared tables give it: prefix 0, suffix 0. A chain that runs longer
  // than the table can hold loops back on itself; no string ends it.
  while (code >= firstFree_) {
    if (stackTop_ >= kTableSize) {
      GifFail(3);
    }
    const auto c = static_cast<std::size_t>(code);
    if (code >= freeCode_) {
      stack_[stackTop_++] = 0;
      code = 0;
    } else {
      stack_[stackTop_++] = chainSuffix_[c];
      code = chainPrefix_[c];
    }
  }
  stack_[stackTop_++] = static_cast<std::uint8_t>(code);
}

std::size_t CodeStream::DecodeChained(std::uint16_t code, std::uint8_t* out, std::size_t room) {
  if (code > freeCode_) {
    GifFail(3);
  }
  stackTop_ = 0;
  if (code == freeCode_) {
    stack_[stackTop_++] = firstChar_;
    PushChain(oldCode_);
  } else {
    PushChain(code);
  }
  const std::size_t length = stackTop_;
  const std::uint8_t first = stack_[length - 1];
  if (done_) {
    out[0] = first;
    return 1;
  }
  std::size_t written = length;
  std::uint8_t* target = out;
  if (length > room) {
    target = pending_.data();
    pendingLen_ = length;
    written = 0;
  }
  std::reverse_copy(stack_.data(), stack_.data() + length, target);
  if (freeCode_ <= maxCode_) {
    chainPrefix_[freeCode_] = static_cast<std::uint16_t>(oldCode_);
    chainSuffix_[freeCode_] = first;
    ++freeCode_;
    if (freeCode_ == codeLimit_ && codeWidth_ < maxWidth_) {
      ++codeWidth_;
      codeLimit_ *= 2;
    }
  }
  oldCode_ = code;
  firstChar_ = first;
  return written;
}

}  // namespace torlin
