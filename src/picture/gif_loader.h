// The GIF container: the header up to the minimum code size, the colour
// tables into the Palette, and the image rows into a PictureRecord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/records.h"
#include "picture/picture_reader.h"
#include "picture/picture_status.h"
#include "platform/heap.h"

namespace torlin {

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
  PictureStatus status = PictureStatus::kOk;  // kNotGif, kNotGif87a or kHeaderEnds when not read
};

// Loads a GIF file by name. A file that cannot be opened or read: number 4;
// the other failures as LoadGifFromMemory. Every stop carries the file name
// and its reason as its detail. The report's size is the picture's own, and
// inkCutOff is only looked at unscaled.
PictureReport LoadGif(const std::string& fileName, HeapBlock& picture, Palette& palette, bool scale,
                      bool allocate, Heap& heap, const GifOptions& options = {});
// The same for a file already read, its stops naming fileName.
PictureReport LoadGifFile(std::span<const std::uint8_t> bytes, const std::string& fileName,
                          HeapBlock& picture, Palette& palette, bool scale, bool allocate,
                          Heap& heap, const GifOptions& options = {});
// The GIF row of the picture formats: unscaled, into the caller's block.
PictureReport LoadGifPicture(std::span<const std::uint8_t> bytes, const std::string& fileName,
                             HeapBlock& picture, Palette& palette, Heap& heap);

// Whether a picture larger than 320 x 200 holds a non-zero pixel right of
// column 319 or below line 199. Decodes the whole picture once more, into a
// block of its full size from heap; data that fails counts up to where it
// fails, and a picture whose block cannot be had counts as holding none.
bool InkBeyondRecord(std::span<const std::uint8_t> file, Heap& heap);

// The same on a file already in memory. With allocate false, picture is the
// caller's block and must hold w' x h' + 6 bytes (w' = min(width, 320),
// h' = min(height, 200)); with allocate true the loader reserves
// w' x h' + 20 bytes from heap and hands the block over in picture.
void LoadGifFromMemory(std::span<const std::uint8_t> file, HeapBlock& picture, Palette& palette,
                       bool scale, bool allocate, Heap& heap, const GifOptions& options = {});

// Everything from the signature up to and including the minimum code size
// byte; the colour tables go into palette. A file shorter than that ends
// with kHeaderEnds.
GifHeader ReadHeader(std::span<const std::uint8_t> file, Palette& palette,
                     const GifOptions& options);

// The work of LoadGifFromMemory; a failure comes back as its status, and
// only memory running out is thrown (run-time error 203).
PictureStatus DecodePicture(std::span<const std::uint8_t> file, HeapBlock& picture,
                            Palette& palette, bool scale, bool allocate, Heap& heap,
                            const GifOptions& options);

}  // namespace torlin
