// The records every subsystem shares: the PictureRecord byte layout, the
// 768-byte Palette and the GlyphRecord header layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace torlin {

// A PictureRecord is a plain byte block: width (LE16), height (LE16), one
// reserved byte, then width x height colour indices, row after row.
inline constexpr std::size_t kPictureHeaderSize = 5;
inline constexpr std::size_t kPictureReservedByte = 4;

// The largest picture the loader stores, and the buffer the converter keeps it in.
inline constexpr std::uint16_t kMaxPictureWidth = 320;
inline constexpr std::uint16_t kMaxPictureHeight = 200;
inline constexpr std::size_t kPictureBufferSize = 64500;

// The 16-bit little-endian word at bytes[at] and bytes[at + 1], as every
// file format here stores its words.
inline std::uint16_t LittleEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint16_t PictureWidth(std::span<const std::uint8_t> record);
std::uint16_t PictureHeight(std::span<const std::uint8_t> record);
// Writes the width and height words; the reserved byte is left as it is.
void SetPictureSize(std::span<std::uint8_t> record, std::uint16_t width, std::uint16_t height);

// 256 entries of red, green, blue, each a 6-bit DAC value.
inline constexpr std::size_t kPaletteEntries = 256;
inline constexpr std::size_t kPaletteSize = kPaletteEntries * 3;
using Palette = std::array<std::uint8_t, kPaletteSize>;
inline constexpr unsigned kMaxPaletteComponent = 63;

// A 6-bit DAC component widened to 8 bits, rounded: v x 255 / 63.
// A character code that stands for itself in ASCII text, the blank included.
inline constexpr bool IsPrintableAscii(std::uint8_t code) {
  return code >= 0x20 && code <= 0x7E;
}

inline std::uint8_t WidenComponent(std::uint8_t value) {
  constexpr unsigned kFullComponent = 255;
  const unsigned v = value < kMaxPaletteComponent ? value : kMaxPaletteComponent;
  return static_cast<std::uint8_t>((v * kFullComponent + kMaxPaletteComponent / 2) /
                                   kMaxPaletteComponent);
}

// The magic both font formats open with, XQV and XQS alike.
inline constexpr std::string_view kFontMagic = "QORFONT";

// GlyphRecord: code, vertical offset, width, height, then width x height pixels.
inline constexpr std::size_t kGlyphHeaderSize = 4;

// The XQV file, as the converter writes it and xqvtool reads it back: the
// magic, two fixed values, a colour index byte, the number of glyph records
// modulo 256, the palette, then the glyph records.
inline constexpr std::size_t kXqvFirstValueOffset = 7;
inline constexpr std::size_t kXqvSecondValueOffset = 8;
inline constexpr std::size_t kXqvColourIndexOffset = 9;
inline constexpr std::size_t kXqvCountOffset = 10;
inline constexpr std::size_t kXqvHeaderSize = 11;
// Header and palette; the first glyph record starts here.
inline constexpr std::size_t kXqvGlyphsOffset = kXqvHeaderSize + kPaletteSize;
// The values of bytes 7, 8 and 9 that every XQV file carries.
inline constexpr std::uint8_t kXqvByte7 = 1;
inline constexpr std::uint8_t kXqvByte8 = 0;
inline constexpr std::uint8_t kXqvColourIndex = 0;
// The largest XQV file: the converter assembles it in a block of this size.
inline constexpr std::size_t kXqvMaxSize = 64500;

}  // namespace torlin
