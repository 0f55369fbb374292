// A plain pixel-at-a-time GIF decoder written straight from the loader's
// rules, used as the oracle for the fast loader: same bytes in, same record,
// palette and stop number out. Slow and simple on purpose.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/records.h"
#include "common/stop.h"
#include "picture/code_stream.h"
#include "picture/gif_loader.h"

namespace torlin::testing {

// Decodes the picture part of a GIF one pixel at a time. ReferenceLoad builds this stream over the
// length-prefixed data blocks, calls StartBits and InitLzw once each, then calls NextPixel until
// the picture is full or `done` is set. NextPixel serves pixels from a stack and, when that is
// empty, reads a code through ReadCode and unfolds it with Expand. ReadCode keeps the buffer
// filled through Refill. A broken stream throws a Stop, which ReferenceLoad turns into the number
// in its result.
class ReferenceStream {
 public:
  explicit ReferenceStream(std::span<const std::uint8_t> blocks)
      : blocks_(blocks), buffer_(32050, 0) {}

  void StartBits() {
    bufLen_ = 0;
    bitPos_ = 0;
    endOfData_ = false;
    done = false;
    Refill();
  }

  // For initWidth 9 the clear code is 256, End of Information 257, the first free entry 258, and
  // codes grow to 10 bits at 512. maxWidth must not exceed 12, as both tables have 4096 entries.
  void InitLzw(int initWidth, int maxWidth) {
    if (initWidth > 12 || initWidth < 3) {
      throw Stop::PictureFail(3);
    }
    initWidth_ = codeWidth_ = initWidth;
    clearCode_ = 1 << (initWidth - 1);
    eoiCode_ = clearCode_ + 1;
    firstFree_ = freeCode_ = clearCode_ + 2;
    maxCode_ = (1 << maxWidth) - 1;
    codeLimit_ = 2 * clearCode_;
    oldCode_ = -1;
    stack_.clear();
    prefix_.fill(0);
    suffix_.fill(0);
    maxWidth_ = maxWidth;
  }

  int NextPixel() {
    if (!stack_.empty()) {
      const int top = stack_.back();
      stack_.pop_back();
      return top;
    }
    int code = ReadCode(codeWidth_);
    if (code == eoiCode_) {
      return kEoiPixel;
    }
    if (code == clearCode_) {
      // Clear codes in a row clear again; End of Information after one
      // yields its pixel and leaves the next code a first code.
      while (code == clearCode_) {
        prefix_.fill(0);
        suffix_.fill(0);
        freeCode_ = firstFree_;
        codeWidth_ = initWidth_;
        codeLimit_ = 2 * clearCode_;
        code = ReadCode(codeWidth_);
      }
      oldCode_ = -1;
      if (code == eoiCode_) {
        return kEoiPixel;
      }
    }
    if (oldCode_ == -1) {
      // No table entry exists yet.
      if (code >= firstFree_) {
        throw Stop::PictureFail(3);
      }
      firstChar_ = oldCode_ = code;
      return code;
    }
    // The code names the entry about to be made: the old string plus its own first pixel. That
    // pixel goes in first, so it comes out last. With initWidth 3, the codes 4, 1, 6 give the
    // pixels 1, 1, 1.
    if (code == freeCode_) {
      stack_.push_back(firstChar_);
      Expand(oldCode_);
    } else if (code > freeCode_) {
      throw Stop::PictureFail(3);
    } else {
      Expand(code);
    }
    // Expand leaves the string's first pixel on top. It is both the pixel to return and the suffix
    // of the new entry.
    const int result = stack_.back();
    stack_.pop_back();
    firstChar_ = result;
    // A full table takes no more entries, but its codes still decode until a clear code empties
    // it.
    if (freeCode_ <= maxCode_) {
      prefix_[static_cast<std::size_t>(freeCode_)] = oldCode_;
      suffix_[static_cast<std::size_t>(freeCode_)] = firstChar_;
      ++freeCode_;
      // The width grows as soon as the last code of this width is taken: from width 9, storing
      // entry 511 makes the next code 10 bits. At maxWidth_ it stays.
      if (freeCode_ == codeLimit_ && codeWidth_ < maxWidth_) {
        ++codeWidth_;
        codeLimit_ *= 2;
      }
    }
    oldCode_ = code;
    return result;
  }

  bool done = false;

 private:
  // The stack holds every string a table without loops can make; a chain
  // longer than that loops back on itself and is refused.
  void Expand(int code) {
    while (code >= firstFree_) {
      if (stack_.size() >= 4096) {
        throw Stop::PictureFail(3);
      }
      // Suffixes are met from last to first, so the stack hands them back in picture order.
      stack_.push_back(suffix_[static_cast<std::size_t>(code)]);
      code = prefix_[static_cast<std::size_t>(code)];
    }
    stack_.push_back(code);
  }

  // Past the end of the data the bytes read as 0, so ReadCode can always look ahead.
  int Byte(long i) const {
    return i < static_cast<long>(bufLen_) ? buffer_[static_cast<std::size_t>(i)] : 0;
  }

  // Codes lie lowest bit first. With n 9 and bitPos_ 9, bytes 1 to 3 are joined, shifted down by 1
  // and masked with 511. A 12-bit code at bit 7 needs 19 bits, hence the third byte.
  int ReadCode(int n) {
    const long p = bitPos_ / 8;
    const long s = bitPos_ % 8;
    long window = Byte(p) | (Byte(p + 1) << 8);
    if (n >= 8) {
      window |= static_cast<long>(Byte(p + 2)) << 16;
    }
    const int code = static_cast<int>((window >> s) & ((1L << n) - 1));
    bitPos_ += n;
    if (!endOfData_ && p + 4 >= static_cast<long>(bufLen_)) {
      Refill();
    } else if (endOfData_ && bitPos_ / 8 >= static_cast<long>(bufLen_)) {
      done = true;
    }
    return code;
  }

  // Moves the unread bytes to the front, keeps the bit offset within the first, and appends whole
  // blocks. A block of length 0 ends the data; a file that stops before one is refused when more
  // is needed.
  void Refill() {
    const long p = bitPos_ / 8;
    long keep = static_cast<long>(bufLen_) - p;
    if (keep > 0) {
      for (long i = 0; i < keep; ++i) {
        buffer_[static_cast<std::size_t>(i)] = buffer_[static_cast<std::size_t>(p + i)];
      }
    }
    keep = std::max(keep, 0L);
    bitPos_ %= 8;
    for (;;) {
      if (filePos_ >= blocks_.size()) {
        throw Stop::PictureFail(4);
      }
      const std::size_t length = blocks_[filePos_++];
      if (length == 0) {
        endOfData_ = true;
      } else {
        for (std::size_t i = 0; i < length; ++i) {
          if (filePos_ >= blocks_.size()) {
            throw Stop::PictureFail(4);
          }
          buffer_[static_cast<std::size_t>(keep) + i] = blocks_[filePos_++];
        }
        keep += static_cast<long>(length);
      }
      // Another block is read only while keep is below 31744, so with at most 255 bytes more it
      // stays inside the buffer.
      if (keep + 256 >= 32000 || endOfData_ || filePos_ >= blocks_.size()) {
        break;
      }
    }
    bufLen_ = static_cast<std::size_t>(keep);
  }

  std::span<const std::uint8_t> blocks_;
  std::size_t filePos_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::size_t bufLen_ = 0;
  long bitPos_ = 0;
  bool endOfData_ = false;
  int initWidth_ = 0, codeWidth_ = 0, maxWidth_ = 12;
  int clearCode_ = 0, eoiCode_ = 0, firstFree_ = 0, freeCode_ = 0, maxCode_ = 0, codeLimit_ = 0;
  int oldCode_ = -1, firstChar_ = 0;
  std::array<int, 4096> prefix_{};
  std::array<int, 4096> suffix_{};
  std::vector<int> stack_;
};

// After a failure the record is left as the load had it: still all `fill` if the header was
// refused, or the pixels stored so far without a size.
struct ReferenceResult {
  int gifFail = 0;                   // 0: the load succeeded
  std::vector<std::uint8_t> record;  // the caller's whole block after the load
  Palette palette{};
};

// The load as the rules give it, pixel by pixel, into a block of blockSize
// bytes that starts filled with `fill`. The header comes from the loader's
// own ReadHeader; the decoding is this file's.
inline ReferenceResult ReferenceLoad(std::span<const std::uint8_t> file, bool scale,
                                     const Palette& startPalette, std::size_t blockSize,
                                     std::uint8_t fill) {
  ReferenceResult result;
  result.palette = startPalette;
  result.record.assign(blockSize, fill);
  try {
    const GifHeader header = ReadHeader(file, result.palette, GifOptions{});
    if (header.status != PictureStatus::kOk) {
      throw Stop::PictureFail(PictureFailNumber(header.status));
    }
    const int width = header.imageWidth;
    const int height = header.imageHeight;
    // This limit also keeps the 1025-entry maps below in range, as they count from 1.
    if (width > 1024 || height > 1024) {
      throw Stop::PictureFail(5);
    }
    const int w = std::min(width, 320);
    const int h = std::min(height, 200);
    // Pixels start at index 5 and one byte follows the last. blockSize must be at least w * h + 6,
    // which is 64006 for a full screen.
    std::fill_n(result.record.begin(), w * h + 6, std::uint8_t{0});
    if (w * h > 0) {
      ReferenceStream stream(file.subspan(header.dataOffset));
      stream.StartBits();
      stream.InitLzw(header.minCodeSize + 1, 12);
      std::array<bool, 1025> colKeep{};
      std::array<bool, 1025> rowKeep{};
      std::array<int, 1025> rowMap{};
      if (scale) {
        // Marks the columns to keep. Width 640 steps by 2 and keeps 1, 3, 5 and so on; width 160
        // steps by 0.5 and marks each column twice, so a small picture is not enlarged.
        double step = width / 320.0;
        double pos = 1.0;
        for (int i = 0; i < 320; ++i, pos += step) {
          colKeep[static_cast<std::size_t>(pos)] = true;
        }
        step = height / 200.0;
        pos = 1.0;
        for (int i = 0; i < 200; ++i, pos += step) {
          rowKeep[static_cast<std::size_t>(pos)] = true;
        }
        int r = 0;
        for (int y = 1; y <= height; ++y) {
          // The number of kept rows above y is its row in the record. At height 400, row 3 goes to
          // row 1. Only interlaced pictures need this, as other rows arrive in order.
          rowMap[static_cast<std::size_t>(y)] = r;
          r += rowKeep[static_cast<std::size_t>(y)] ? 1 : 0;
        }
      }
      constexpr int kFirst[4] = {0, 4, 2, 1};
      constexpr int kStep[4] = {8, 8, 4, 2};
      int x = 0;
      int y = 0;
      int pass = 0;
      std::size_t store = 0;
      bool done = false;
      while (!done) {
        // Every pixel is decoded, kept or not, to hold the place in the stream. End of Information
        // does not stop the load; its pixel takes a place like any other.
        const int v = stream.NextPixel();
        const bool keep = scale ? colKeep[static_cast<std::size_t>(x + 1)] &&
                                      rowKeep[static_cast<std::size_t>(y + 1)]
                                : x < 320 && y < 200;
        if (keep) {
          result.record[5 + store++] = static_cast<std::uint8_t>(v);
        }
        if (++x == width) {
          x = 0;
          if (!header.interlaced) {
            // Unscaled, the rows below the 200th need not be decoded; scaled, kept rows can lie
            // anywhere down to the last.
            if (++y == (scale ? height : h)) {
              done = true;
            }
          } else {
            y += kStep[pass];
            // A loop, since a low picture can have passes without rows. Height 10 gives rows 0, 8,
            // then 4, then 2, 6, then 1, 3, 5, 7, 9.
            while (y >= height) {
              if (++pass == 4) {
                done = true;
                break;
              }
              y = kFirst[pass];
            }
            if (!done) {
              store =
                  static_cast<std::size_t>(scale ? rowMap[static_cast<std::size_t>(y + 1)] : y) *
                  static_cast<std::size_t>(w);
              if (!scale && y >= 200) {
                store = 0;  // not stored; the position does not matter
              }
            }
          }
        }
        // Data that runs out early is no failure: places not reached keep the zeros set above.
        done = done || stream.done;
      }
    }
    SetPictureSize(result.record, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
  } catch (const Stop& stop) {
    result.gifFail = stop.Number();
  }
  return result;
}

}  // namespace torlin::testing
