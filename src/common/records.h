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

// The magic both font formats open with, XQV and XQS alike.
inline constexpr std::string_view kFontMagic = "QORFONT";

// GlyphRecord: code, vertical offset, width, height, then width x height pixels.
inline constexpr std::size_t kGlyphHeaderSize = 4;

}  // namespace torlin
