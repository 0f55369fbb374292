// Small fonts of each format written out in the test, to read and to break,
// and a small BitmapFont for the writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontformats/bitmap_font.h"

namespace torlin::testing {

// A glyph of its code's character, drawn in rows of index digits, "." for 0.
inline FontGlyph Glyph(std::uint8_t code, int top, std::vector<std::string> rows,
                       std::size_t advance) {
  FontGlyph glyph;
  glyph.code = code;
  glyph.character = code;
  glyph.top = top;
  glyph.height = rows.size();
  glyph.width = rows.empty() ? 0 : rows[0].size();
  glyph.advance = advance;
  for (const std::string& row : rows) {
    for (const char c : row) {
      glyph.pixels.push_back(c == '.' ? 0 : static_cast<std::uint8_t>(c - '0'));
    }
  }
  return glyph;
}

// Two ink colours of an own palette: 'A' in both, 'j' below it, and an empty space.
inline BitmapFont SmallFont() {
  BitmapFont font;
  font.lineHeight = 4;
  font.baseline = 3;
  font.ownPalette = true;
  font.palette[3] = 63;
  font.palette[7] = 21;
  font.glyphs.push_back(Glyph('A', 1, {"1.2", "212"}, 4));
  font.glyphs.push_back(Glyph('j', 2, {"1", "1"}, 2));
  font.glyphs.push_back(Glyph(' ', 0, {}, 3));
  return font;
}

// Three glyphs: 'A' on the baseline, 'g' with a descender, a blank space.
inline const std::string kSmallBdf =
    "STARTFONT 2.1\n"
    "FONT -test-small-medium-r-normal--8-80-72-72-P-50-ISO10646-1\n"
    "SIZE 8 72 72\n"
    "FONTBOUNDINGBOX 5 8 0 -2\n"
    "STARTPROPERTIES 2\n"
    "FONT_ASCENT 6\n"
    "FONT_DESCENT 2\n"
    "ENDPROPERTIES\n"
    "CHARS 3\n"
    "STARTCHAR A\n"
    "ENCODING 65\n"
    "DWIDTH 5 0\n"
    "BBX 3 3 1 0\n"
    "BITMAP\n"
    "40\n"
    "A0\n"
    "E0\n"
    "ENDCHAR\n"
    "STARTCHAR g\n"
    "ENCODING 103\n"
    "DWIDTH 4 0\n"
    "BBX 2 4 0 -2\n"
    "BITMAP\n"
    "C0\n"
    "40\n"
    "C0\n"
    "80\n"
    "ENDCHAR\n"
    "STARTCHAR space\n"
    "ENCODING 32\n"
    "DWIDTH 4 0\n"
    "BBX 0 0 0 0\n"
    "BITMAP\n"
    "ENDCHAR\n"
    "ENDFONT\n";

inline void PutWord(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// A PSF2 of two 4 x 3 glyphs and a Unicode table: glyph 0 is 'A' and
// U+0391 (Greek Alpha), glyph 1 is 'B' and a sequence (passed over).
inline std::vector<std::uint8_t> SmallPsf2() {
  std::vector<std::uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};
  PutWord(bytes, 0);   // version
  PutWord(bytes, 32);  // header size
  PutWord(bytes, 1);   // has a Unicode table
  PutWord(bytes, 2);   // glyphs
  PutWord(bytes, 3);   // bytes a glyph
  PutWord(bytes, 3);   // height
  PutWord(bytes, 4);   // width
  bytes.insert(bytes.end(), {0x60, 0x90, 0xF0, 0xE0, 0xF0, 0xE0});
  bytes.insert(bytes.end(), {'A', 0xCE, 0x91, 0xFF, 'B', 0xFE, 'B', 0xCC, 0x81, 0xFF});
  return bytes;
}

// A PSF1 of 256 8 x 2 glyphs and no table: glyph n holds n in its top row.
inline std::vector<std::uint8_t> SmallPsf1() {
  std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x00, 0x02};
  for (int i = 0; i < 256; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i));
    bytes.push_back(0);
  }
  return bytes;
}

// Colour: levels 256 and a palette; a code label, a character label and both.
inline const std::string kSmallYaff =
    "# a test font\n"
    "name: small\n"
    "ascent: 3\n"
    "levels: 256\n"
    "rgb-table:\n"
    "    000000\n"
    "    FF0000\n"
    "    00FF00\n"
    "\n"
    "0x41:\n"
    "u+0041:\n"
    "    0100\n"
    "    0201\n"
    "\n"
    "    shift-up: 1\n"
    "    right-bearing: 2\n"
    "\n"
    "u+00C4:\n"
    "    02\n"
    "\n"
    "0x7F:\n"
    "    -\n";

}  // namespace torlin::testing
