// Reading an XQV font file back: its header, palette and glyph records, with
// every problem of a malformed file named by the byte offset where it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/records.h"

namespace torlin {

// The largest file xqvtool reads. torlin writes at most 64,500 bytes; the
// margin lets info name what a larger file holds past its records.
inline constexpr std::size_t kMaxXqvtoolInputSize = std::size_t{16} << 20;

struct XqvGlyph {
  std::size_t offset = 0;  // where the record starts in the file
  std::uint8_t code = 0;
  std::uint8_t verticalOffset = 0;  // rows from the text row's top line to the glyph's top row
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::vector<std::uint8_t> pixels;  // width x height colour indices, top row first

  std::uint8_t Pixel(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
};

struct XqvFont {
  std::size_t size = 0;          // the file's length in bytes
  std::uint8_t first = 0;        // byte 7, 1 in every file the converter writes
  std::uint8_t second = 0;       // byte 8, 0 likewise
  std::uint8_t colourIndex = 0;  // byte 9, 0 likewise
  std::uint8_t countByte = 0;    // byte 10: the number of records, modulo 256
  Palette palette{};
  std::vector<XqvGlyph> glyphs;  // in file order
};

// Reads a whole XQV file held in memory. A malformed file throws the refusal
// stop "at byte N: ..." naming the offset where the problem starts.
XqvFont ParseXqv(std::span<const std::uint8_t> bytes);

// Reads the named file; the stop's message then begins with the name.
XqvFont ReadXqv(const std::string& name);

// The distinct colour indices other than 0 that a glyph's pixels use, in increasing order.
std::vector<std::uint8_t> ColoursUsed(const XqvGlyph& glyph);

// A character code shown as itself: printable ASCII only.
bool IsPrintableCode(std::uint8_t code);

}  // namespace torlin
