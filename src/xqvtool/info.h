// What `xqvtool info` shows of a font: its header fields, palette use and one
// line per glyph record, as text lines or as one JSON object, written as they
// are made, record by record.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "xqvtool/xqv_reader.h"

namespace torlin {

// Palette entries that are not black, and distinct colours (other than 0) the glyphs use.
std::size_t PaletteEntriesSet(const XqvFont& font);
std::size_t PaletteEntriesUsed(const XqvFont& font);

// Both stop early when out fails, and throw the break stop for a pending break.
void WriteDescription(const XqvFont& font, const std::string& name, std::ostream& out);
void WriteFontJson(const XqvFont& font, const std::string& name, std::ostream& out);

}  // namespace torlin
