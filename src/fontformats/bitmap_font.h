// A bitmap font between formats: glyphs placed on a text line as colour
// indices of one palette (0 the background), each with the code and the
// Unicode character it stands for where those are known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/records.h"

namespace torlin {

// The largest glyph side the formats here take: an XQV record's byte.
inline constexpr std::size_t kMaxGlyphSide = 255;
// The most glyphs a reader takes from one file: far more than any code page
// gives codes for, few enough that a hostile count cannot exhaust memory.
inline constexpr std::size_t kMaxFontGlyphs = 65536;
// And the most pixels, for a format where many characters share one glyph.
inline constexpr std::size_t kMaxFontPixels = std::size_t{64} << 20;

struct FontGlyph {
  std::optional<std::uint8_t> code;   // the font's own character code
  std::optional<char32_t> character;  // Unicode
  int top = 0;                        // rows from the line's top line down to the glyph's top row
  std::size_t width = 0;
  std::size_t height = 0;
  std::size_t left = 0;  // empty columns before the ink: the left bearing
  std::size_t advance =
      0;  // columns from this glyph's left edge (the bearing's start) to the next one's
  std::vector<std::uint8_t> pixels;  // width x height colour indices, top row first

  std::uint8_t Pixel(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
};

// Columns added between two glyphs, named by their indices in the font's
// glyphs; negative closer.
struct FontKerning {
  std::size_t left = 0;
  std::size_t right = 0;
  int amount = 0;
};

struct BitmapFont {
  Palette palette{};
  bool ownPalette = false;     // a colour format's palette, not one made up for 1-bit ink
  std::size_t lineHeight = 0;  // rows from one line's top to the next one's
  int baseline = 0;            // rows from the line's top down to the baseline (the ascent)
  bool hasBaseline = true;     // false for a format that keeps none (PSF: its cells only)
  std::vector<FontGlyph> glyphs;
  std::vector<FontKerning> kerning;
};

// The distinct ink colours (indices other than 0) the glyphs use.
std::size_t InkColourCount(const BitmapFont& font);

// The lowest row any glyph reaches, from the line's top.
std::size_t LowestRow(const BitmapFont& font);

// The cell of a font whose glyphs all advance as far and keep their ink in
// that cell, between the line's top and its height (a console font, a
// terminal's): its width; none for a proportional font or no glyphs.
std::optional<std::size_t> FixedCell(const BitmapFont& font);

// Where a reader stops: "line N: ..." for the text formats, "at byte N: ..."
// for the binary ones, thrown as the refusal stop.
[[noreturn]] void MalformedAtLine(std::size_t line, std::string_view problem);
[[noreturn]] void MalformedAtByte(std::size_t offset, std::string_view problem);

// "U+00C4", as the formats and the messages name a character.
std::string CharacterName(char32_t character);

}  // namespace torlin
