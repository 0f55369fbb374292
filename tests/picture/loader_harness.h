// Runs the loader on bytes in memory the way the converter does (its own
// block, allocate off) and keeps everything a test may look at afterwards.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/records.h"
#include "common/stop.h"
#include "picture/gif_loader.h"
#include "platform/heap.h"

namespace torlin::testing {

// What the caller's palette holds before the load: entries that a colour
// table does not cover must keep it.
inline Palette StartPalette() {
  Palette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = static_cast<std::uint8_t>(0xC0 | (i % 61));
  }
  return palette;
}

inline constexpr std::uint8_t kBlockFill = 0xA5;

struct LoadResult {
  int gifFail = 0;                   // 0: the load succeeded
  std::vector<std::uint8_t> record;  // the whole block after the load
  Palette palette{};
  std::size_t heapInUse = 0;  // after the load, the block included
};

inline LoadResult RunLoader(std::span<const std::uint8_t> file, bool scale = false,
                            std::size_t blockSize = kPictureBufferSize,
                            const GifOptions& options = {}) {
  LoadResult result;
  result.palette = StartPalette();
  Heap heap;
  HeapBlock picture = heap.Reserve(blockSize, RuntimePlace::kPictureBuffer);
  std::fill(picture.Bytes().begin(), picture.Bytes().end(), kBlockFill);
  try {
    LoadGifFromMemory(file, picture, result.palette, scale, false, heap, options);
  } catch (const Stop& stop) {
    if (stop.Kind() != StopKind::kPictureFail) {
      throw;
    }
    result.gifFail = stop.Number();
  }
  result.record.assign(picture.Bytes().begin(), picture.Bytes().end());
  result.heapInUse = heap.InUse();
  return result;
}

// The stored pixels of a record, without its header.
inline std::vector<std::uint8_t> RecordPixels(const std::vector<std::uint8_t>& record) {
  const std::size_t count = std::size_t{PictureWidth(record)} * PictureHeight(record);
  return {record.begin() + kPictureHeaderSize,
          record.begin() + static_cast<std::ptrdiff_t>(kPictureHeaderSize + count)};
}

// Empty when equal, else where the first difference lies: a readable failure
// for blocks of 64 KB.
inline std::string Difference(const std::vector<std::uint8_t>& actual,
                              const std::vector<std::uint8_t>& expected) {
  const std::size_t n = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (actual[i] != expected[i]) {
      return "byte " + std::to_string(i) + ": " + std::to_string(actual[i]) + " instead of " +
             std::to_string(expected[i]);
    }
  }
  if (actual.size() != expected.size()) {
    return "size " + std::to_string(actual.size()) + " instead of " +
           std::to_string(expected.size());
  }
  return {};
}

}  // namespace torlin::testing
