// Indexed PNG pictures read as colour indices: a palette (colour type 3) or
// greyscale (colour type 0) file of up to 8 bits, every stored value kept as
// it stands, its colours as a 6-bit palette. Nothing else is turned into
// indices: a true-colour picture has no palette order to keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/records.h"
#include "picture/picture_reader.h"
#include "picture/picture_status.h"
#include "platform/heap.h"

namespace torlin {

inline constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

// What the chunks say before any pixel is read.
struct PngHeader {
  PictureStatus status = PictureStatus::kOk;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bitDepth = 0;
  std::uint8_t colourType = 0;
  bool interlaced = false;
  // The type of the chunk a failure names, as the file has it; empty when
  // the failure names none.
  std::string chunk;
};

// Reads the chunk layout: signature, IHDR first, every chunk whole with its
// CRC, PLTE (where needed) before consecutive IDATs, IEND. A file whose IHDR
// already tells that it holds no indices comes back kNotIndexed with the
// rest of the file unread, so that the refusal says what the file is.
PngHeader ReadPngHeader(std::span<const std::uint8_t> file);

// An RGB or RGBA file of 8 bits a sample, which a sheet of another engine
// may come as.
bool IsTrueColour(const PngHeader& header);

// ReadPngHeader for a reader that takes such a file too: its chunk layout is
// checked as an indexed file's, a PLTE allowed as the suggestion PNG lets it
// carry. Any other file comes back as ReadPngHeader gives it.
PngHeader ReadTrueColourPngHeader(std::span<const std::uint8_t> file);

// What a decode found beyond the pixels.
struct PngDecodeReport {
  PictureStatus status = PictureStatus::kOk;  // kCorruptData when the rows do not decode
  // A non-zero pixel right of the kept columns or below the kept rows.
  bool inkCutOff = false;
  // The number of entries the file's palette has (2^depth for greyscale).
  std::size_t paletteLength = 0;
  // The first pixel (top to bottom, left to right) whose index is at or
  // past paletteLength; its colour is black then.
  bool indexPastPalette = false;
  std::uint32_t pastX = 0;
  std::uint32_t pastY = 0;
  std::uint8_t pastIndex = 0;
  // How much of the file libpng was handed: the read ends soon after the
  // last row also where the image data runs on.
  std::size_t bytesRead = 0;
};

// Decodes a file whose header read kOk: the top-left columns x rows pixels
// (each at most the picture's own) go into pixels, row after row, and the
// colours into palette (entries the file has no colour for are black).
// Throws std::bad_alloc when memory runs out, and the break stop when a
// break request comes during the read; every other failure is the report's
// status. libpng prints nothing.
PngDecodeReport DecodeIndexedPng(std::span<const std::uint8_t> file, const PngHeader& header,
                                 std::uint32_t columns, std::uint32_t rows,
                                 std::span<std::uint8_t> pixels, Palette& palette);

// How a refused file's colours are described: "an RGB PNG", "a 16-bit
// greyscale PNG", ...
std::string PngKind(const PngHeader& header);

// The PNG row of the picture formats: the top-left 320 x 200 into the
// caller's block, its colours into palette; an index past the file's palette
// is the reader's note. Every failure is a numbered stop naming fileName; a
// PNG takes the GIF loader's numbers and limits, so a picture fails alike
// whatever its format.
PictureReport LoadPngPicture(std::span<const std::uint8_t> bytes, const std::string& fileName,
                             HeapBlock& picture, Palette& palette, Heap& heap);

}  // namespace torlin
