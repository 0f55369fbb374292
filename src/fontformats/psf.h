// The Linux console's PC Screen Fonts: PSF2 written (a cell per code, with
// its Unicode table), PSF1 and PSF2 read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"

namespace torlin {

// The widest cell the console takes (its font operations stop at 32 columns).
inline constexpr std::size_t kMaxPsfWidth = 32;
inline constexpr std::size_t kPsfSlots = 256;

// 256 slots by code, each glyph in a cell as high as the line, at its top
// and its bearing: the cell of a fixed-cell font (FixedCell), else as wide
// as the widest ink with its bearing and one column more, so no two glyphs
// touch. The glyphs must have codes, none reaching past kMaxPsfWidth.
std::vector<std::uint8_t> WritePsf2(const BitmapFont& font);
// The format table's writer: WritePsf2, and the widths a cell loses. Throws
// the refusal stop for a glyph wider than kMaxPsfWidth.
WrittenFont WritePsfFiles(const BitmapFont& font, const WriteRequest& request);

// With a Unicode table, one FontGlyph per character a glyph stands for
// (the glyphs it names no character for are passed over); without one, one
// per slot up to 255 with its slot as its code. Every glyph is its whole
// cell, top 0. Throws "at byte N: ..." for what cannot be read.
BitmapFont ReadPsf(std::span<const std::uint8_t> bytes);

// Whether the bytes begin as a PSF1 or PSF2 file does.
bool LooksLikePsf(std::span<const std::uint8_t> bytes);

}  // namespace torlin
