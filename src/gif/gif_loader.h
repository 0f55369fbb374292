// The GIF container: the header up to the minimum code size, the colour
// tables into the Palette, and the image rows into a PictureRecord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/records.h"
#include "platform/heap.h"

namespace torlin {

inline constexpr std::uint16_t kMaxGifSide = 1024;
// The largest picture file read. A 1,024 x 1,024 picture that stores every
// pixel in its own 12-bit code needs about 1.6 MB with its sub-block lengths;
// 4 MB leaves room for colour tables and extension blocks.
inline constexpr std::size_t kMaxGifFileSize = std::size_t{4} << 20;
// The caller's block must hold w' x h' + kPictureSlack bytes: the header,
// the pixels and the 0 byte after them.
inline constexpr std::size_t kPictureSlack = 6;
// What the loader reserves beyond w' x h' when it allocates the block.
inline constexpr std::size_t kAllocatedSlack = 20;

struct GifOptions {
  // Refuse (number 1) any signature but "GIF87a". Nothing in a run sets it.
  bool strictSignature = false;
};

// What ReadHeader takes from the file for the decoding.
struct GifHeader {
  std::uint16_t imageWidth = 0;
  std::uint16_t imageHeight = 0;
  bool interlaced = false;
  std::uint8_t minCodeSize = 0;
  // Offset of the first data sub-block's length byte.
  std::size_t dataOffset = 0;
};

// Loads a GIF file by name. A file that cannot be opened or read: number 4;
// the other failures as LoadGifFromMemory.
void LoadGif(const std::string& fileName, HeapBlock& picture, Palette& palette, bool scale,
             bool allocate, Heap& heap, const GifOptions& options = {});

// The same on a file already in memory. With allocate false, picture is the
// caller's block and must hold w' x h' + 6 bytes (w' = min(width, 320),
// h' = min(height, 200)); with allocate true the loader reserves
// w' x h' + 20 bytes from heap and hands the block over in picture.
void LoadGifFromMemory(std::span<const std::uint8_t> file, HeapBlock& picture, Palette& palette,
                       bool scale, bool allocate, Heap& heap, const GifOptions& options = {});

// Everything from the signature up to and including the minimum code size
// byte; the colour tables go into palette. A file shorter than that: number 2.
GifHeader ReadHeader(std::span<const std::uint8_t> file, Palette& palette,
                     const GifOptions& options);

// The work of LoadGifFromMemory.
void DecodePicture(std::span<const std::uint8_t> file, HeapBlock& picture, Palette& palette,
                   bool scale, bool allocate, Heap& heap, const GifOptions& options);

}  // namespace torlin
