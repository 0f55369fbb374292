// XQV font files built in the test from readable glyph pictures: '.' is
// colour 0, '1'..'9' those colours, 'a'..'z' the colours 10 to 35.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace torlin::testing {

// Assembles the bytes of a font file in memory. Glyph specs and header values are gathered first,
// through setters that return the builder and so can be chained, and Bytes then lays them out:
// magic, three header bytes, glyph count, palette, and one record per glyph in the order added.
// Pixels go through ColourOfChar, a byte each. Nothing is checked on the way, so two records of
// one code, a palette of another size or an empty font come out as given.
struct XqvGlyphSpec {
  std::uint8_t code = 0;
  std::uint8_t verticalOffset = 0;
  std::vector<std::string> rows;  // all of one width, top row first
};

// Any other character, '0' and '#' included, falls through to background instead of failing.
inline std::uint8_t ColourOfChar(char c) {
  if (c >= '1' && c <= '9') {
    return static_cast<std::uint8_t>(c - '0');
  }
  if (c >= 'a' && c <= 'z') {
    return static_cast<std::uint8_t>(c - 'a' + 10);
  }
  return 0;
}

// A solid box of one colour.
inline XqvGlyphSpec SolidGlyph(std::uint8_t code, std::uint8_t verticalOffset, std::size_t width,
                               std::size_t height, char colour = '1') {
  return {code, verticalOffset, std::vector<std::string>(height, std::string(width, colour))};
}

// A palette with every component within 0..63 and entry 0 black.
inline std::vector<std::uint8_t> TestPalette() {
  std::vector<std::uint8_t> palette(768);
  // Entry 0 is left at the zeros the vector starts with. Entry 1 comes to 5, 18, 23; the modulo
  // keeps each component below 64.
  for (std::size_t i = 1; i < 256; ++i) {
    palette[i * 3] = static_cast<std::uint8_t>((i * 5) % 64);
    palette[i * 3 + 1] = static_cast<std::uint8_t>((i * 11 + 7) % 64);
    palette[i * 3 + 2] = static_cast<std::uint8_t>((i * 3 + 20) % 64);
  }
  return palette;
}

class XqvBuilder {
 public:
  XqvBuilder& Add(XqvGlyphSpec glyph) {
    glyphs_.push_back(std::move(glyph));
    return *this;
  }
  XqvBuilder& Palette(std::vector<std::uint8_t> palette) {
    palette_ = std::move(palette);
    return *this;
  }
  XqvBuilder& Header(std::uint8_t first, std::uint8_t second, std::uint8_t colourIndex) {
    first_ = first;
    second_ = second;
    colourIndex_ = colourIndex;
    return *this;
  }

  std::vector<std::uint8_t> Bytes() const {
    // The count is one byte, so 256 glyphs would be written as 0.
    std::vector<std::uint8_t> bytes = {'Q',
                                       'O',
                                       'R',
                                       'F',
                                       'O',
                                       'N',
                                       'T',
                                       first_,
                                       second_,
                                       colourIndex_,
                                       static_cast<std::uint8_t>(glyphs_.size())};
    bytes.insert(bytes.end(), palette_.begin(), palette_.end());
    for (const XqvGlyphSpec& glyph : glyphs_) {
      // The first row alone sets the width written, hence the rule that all rows are of one width.
      const std::size_t width = glyph.rows.empty() ? 0 : glyph.rows[0].size();
      bytes.push_back(glyph.code);
      bytes.push_back(glyph.verticalOffset);
      bytes.push_back(static_cast<std::uint8_t>(width));
      bytes.push_back(static_cast<std::uint8_t>(glyph.rows.size()));
      for (const std::string& row : glyph.rows) {
        for (const char c : row) {
          bytes.push_back(ColourOfChar(c));
        }
      }
    }
    return bytes;
  }

 private:
  std::vector<XqvGlyphSpec> glyphs_;
  std::vector<std::uint8_t> palette_ = TestPalette();
  std::uint8_t first_ = 1;
  std::uint8_t second_ = 0;
  std::uint8_t colourIndex_ = 0;
};

// Three glyphs of many colours, one below its row's top line and one of a
// single pixel: the font the round trips through a sheet start from.
inline std::vector<std::uint8_t> MulticolourFont() {
  return XqvBuilder()
      .Add({65, 0, {"123", "4.5", "6z7"}})
      .Add({66, 2, {"a.b.c", "defgh", "..i..", "j...k"}})
      .Add({67, 0, {"9"}})
      .Bytes();
}

}  // namespace torlin::testing
