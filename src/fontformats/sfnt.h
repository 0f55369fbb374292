// The sfnt container the OpenType formats share: big-endian bytes, the table
// directory with its checksums, and the tables every one of them holds (head,
// hhea, maxp, OS/2, name, cmap, post, hmtx, and kern and GPOS for kerning),
// so that each format's own file holds only the tables that draw its glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"

namespace torlin {

// Big-endian numbers appended, as every sfnt table stores them.
class SfntBytes {
 public:
  void U8(unsigned value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void I8(int value) { U8(static_cast<unsigned>(value) & 0xFFU); }
  void U16(unsigned value);
  void I16(int value) { U16(static_cast<unsigned>(value) & 0xFFFFU); }
  void U32(std::uint32_t value);
  void Tag(std::string_view tag);
  void Append(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  // Zero bytes up to a multiple of alignment.
  void Pad(std::size_t alignment);
  // Writes over a number appended before, once what it counts is known.
  void SetU16(std::size_t at, unsigned value);
  void SetU32(std::size_t at, std::uint32_t value);
  std::size_t Size() const { return bytes_.size(); }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

struct SfntTable {
  std::string_view tag;  // four characters
  std::vector<std::uint8_t> bytes;
};

// The file: the directory in tag order, each table on a four-byte boundary
// with its checksum, and head's checkSumAdjustment making the whole sum to
// 0xB1B0AFBA.
std::vector<std::uint8_t> SfntFile(std::vector<SfntTable> tables);

// A kerning pair between two glyph ids, in pixels.
struct SfntKerning {
  std::uint16_t left = 0;
  std::uint16_t right = 0;
  int amount = 0;
};

// The font as the sfnt formats lay it out: glyph 0 the .notdef box, then
// every glyph with a character in character order (the first glyph of a
// character where two share one), in pixels; units per pixel chosen so
// that a pixel is a whole number of units and the em is the line height.
struct SfntFont {
  std::vector<FontGlyph> glyphs;
  std::vector<SfntKerning> kerning;
  Palette palette{};
  std::size_t lineHeight = 1;  // the em, the strike's pixels per em
  int ascent = 0;              // the baseline's row
  int descent = 0;             // rows below the baseline
  int unitsPerPixel = 1;
  int unitsPerEm = 1;
};

// The .notdef's advance is its box's width plus spacing. Throws the refusal
// when a coordinate, the glyph count or the kerning pairs would not fit the
// tables' 16 bits.
SfntFont LayOutSfnt(const BitmapFont& font, std::size_t spacing);

// What one glyph id takes in hmtx and the bounds the header tables sum, in
// units; layer glyphs of a colour font have their own.
struct SfntGlyphBox {
  int advance = 0;
  int xMin = 0;  // the left side bearing
  int yMin = 0;
  int xMax = 0;
  int yMax = 0;
  bool inked = false;  // false: no bounds, left out of the font's
};

// The box of a glyph's bitmap as it stands on the baseline.
SfntGlyphBox BitmapBox(const SfntFont& font, const FontGlyph& glyph);

// What the tables say of the glyphs' outlines; none for a bitmap font,
// whose maxp is version 0.5, the glyph count alone.
struct SfntOutlines {
  std::size_t points = 0;    // the most in one glyph
  std::size_t contours = 0;  // likewise
  bool longOffsets = false;  // loca's format
  std::size_t stack = 0;     // the most values the instructions push
};

// head, hhea, maxp, OS/2, name, cmap, post, hmtx, and kern and GPOS where
// the font has kerning. boxes covers every glyph id, the font's first.
std::vector<SfntTable> SharedTables(const SfntFont& font, std::span<const SfntGlyphBox> boxes,
                                    const WriteRequest& request,
                                    const std::optional<SfntOutlines>& outlines);

// The glyphs that went in: all but the .notdef.
inline std::size_t SfntGlyphCount(const SfntFont& font) {
  return font.glyphs.size() - 1;
}

// The one strike of the bitmap formats' location tables (EBLC, CBLC): its
// line metrics, one index subtable of format 1 over every glyph, each
// glyph's data at the offsets given (offsets.size() is the glyph count + 1)
// in the data table, whose data starts after its 4-byte version.
std::vector<std::uint8_t> StrikeLocations(const SfntFont& font, std::uint32_t version,
                                          std::uint8_t bitDepth, std::uint16_t imageFormat,
                                          std::span<const std::uint32_t> offsets);

// Throws the refusal when the font's line height, ascent or descent does
// not fit the strike's bytes; a glyph's metrics are checked as they go in.
void CheckStrike(const SfntFont& font);

// A glyph's small metrics of the bitmap formats: height, width, bearings, advance.
void SmallMetrics(SfntBytes& out, const SfntFont& font, const FontGlyph& glyph);

}  // namespace torlin
