// XQV palette fonts in memory: the header, the palette and the glyph
// records, each glyph in its own colours (metrics/line_layout.h lays text out).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/records.h"

namespace torlin {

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

// A font the converter has just assembled: its header, palette and every
// whole glyph record, read without judging (xqvtool's reader judges).
XqvFont FontFromAssembled(std::span<const std::uint8_t> bytes);

// The header fields and the palette, from bytes that reach the first record.
void ReadXqvHeader(std::span<const std::uint8_t> bytes, XqvFont& font);
// The glyph record at position, when the whole of it is there.
std::optional<XqvGlyph> ReadGlyphRecord(std::span<const std::uint8_t> bytes, std::size_t position);

// The lowest line any glyph reaches: the height of a line of text.
std::size_t LineHeight(const XqvFont& font);

// The glyph drawn for a code: the last record of that code, as a font loader
// that keeps one glyph per code ends up with; null when there is none.
const XqvGlyph* GlyphForCode(const XqvFont& font, std::uint8_t code);

}  // namespace torlin
