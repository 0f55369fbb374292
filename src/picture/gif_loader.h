// The GIF container: the header up to the minimum code size, the colour
// tables into the Palette, and the image rows into a PictureRecord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// How a load ends. The header reader and the code stream report; one table
// beside the loader gives each failure its number 1 to 5 and its meaning.
enum class GifStatus : std::uint8_t {
  kOk,
  kNotGif,         // the first three bytes are not "GIF"
  kNotGif87a,      // under the strict signature switch
  kHeaderEnds,     // the file ends inside its header
  kCorruptData,    // a code no table entry can stand for yet
  kBadCodeSize,    // a minimum code size outside 2 to 11
  kCannotOpen,     // the file cannot be opened or read
  kDataEndsEarly,  // the image data ends before a refill could be made
  kTooLarge,       // wider or higher than 1,024
};

// The number of "Error while reading file #N" for a failure, and its meaning
// (empty for kCannotOpen, whose meaning is the system's).
int GifFailNumber(GifStatus status);
std::string_view GifFailReason(GifStatus status);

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
  GifStatus status = GifStatus::kOk;  // kNotGif, kNotGif87a or kHeaderEnds when not read
};

// What a load by name tells beyond the record: the picture's own size, and
// whether the part of it that the record leaves out holds ink.
struct GifLoadReport {
  std::uint16_t imageWidth = 0;
  std::uint16_t imageHeight = 0;
  bool inkCutOff = false;  // only looked at unscaled
};

// A font picture file, whole, whatever its format: memory running out is the
// run-time error 203, a file that cannot be opened or read, or one over
// kMaxGifFileSize, number 4 with the file name and its reason as the detail.
// otherNames are names the picture was looked for under besides (FONT.PNG
// for FONT.GIF), whose case a missing file's detail looks at too.
std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName,
                                          std::span<const std::string> otherNames = {});

// Loads a GIF file by name. A file that cannot be opened or read: number 4;
// the other failures as LoadGifFromMemory. Every stop carries the file name
// and its reason as its detail.
GifLoadReport LoadGif(const std::string& fileName, HeapBlock& picture, Palette& palette, bool scale,
                      bool allocate, Heap& heap, const GifOptions& options = {});
// The same for a file already read, its stops naming fileName.
GifLoadReport LoadGifFile(std::span<const std::uint8_t> bytes, const std::string& fileName,
                          HeapBlock& picture, Palette& palette, bool scale, bool allocate,
                          Heap& heap, const GifOptions& options = {});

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
GifStatus DecodePicture(std::span<const std::uint8_t> file, HeapBlock& picture, Palette& palette,
                        bool scale, bool allocate, Heap& heap, const GifOptions& options);

}  // namespace torlin
