// What `xqvtool info` shows of a font: its header fields, palette use and one
// line per glyph record, as text lines or as one JSON object.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "xqvtool/xqv_reader.h"

namespace torlin {

// Palette entries that are not black, and distinct colours (other than 0) the glyphs use.
std::size_t PaletteEntriesSet(const XqvFont& font);
std::size_t PaletteEntriesUsed(const XqvFont& font);

std::vector<std::string> DescribeFont(const XqvFont& font, const std::string& name);
nlohmann::ordered_json FontJson(const XqvFont& font, const std::string& name);

}  // namespace torlin
