// xqvtool export: an XQV font as a BitmapFont with the metrics the command
// line gives, handed to one format's writer, and what that format loses.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/code_page.h"
#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"
#include "xqvtool/xqv_reader.h"

namespace torlin {

struct ExportMetrics {
  std::optional<int> baseline;  // default: the most common bottom line of the glyphs
  std::size_t spacing = 1;
  std::optional<std::size_t> spaceWidth;  // default: half the line height, rounded
};

// The line's most common bottom row (vertical offset + height); of two as
// common, the lower one. 0 for a font of no glyphs.
int MostCommonBottom(const XqvFont& font);

// One glyph a code, the last record of each (as render draws it), in code
// order, with its character in the code page; a space added when the font
// has none.
BitmapFont ExportedFont(const XqvFont& font, const ExportMetrics& metrics, const CodePage& page);

// The format's files, the output first, and every loss for standard error.
// Throws the refusal stop for a font the format cannot take (no glyphs, or
// what its writer refuses) and for a file that cannot be encoded.
WrittenFont ExportFont(const XqvFont& font, std::string_view fontName, const FontFormat& format,
                       const std::string& output, const ExportMetrics& metrics,
                       const CodePage& page);

}  // namespace torlin
