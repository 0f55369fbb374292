// The text and JSON descriptions of a font.
#include "xqvtool/info.h"

#include <array>
#include <cstdio>

#include "common/messages.h"
#include "xqvtool/fill_in.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

std::string CodeText(std::uint8_t code) {
  std::string text = std::to_string(code);
  if (IsPrintableCode(code)) {
    text += " '";
    text += static_cast<char>(code);
    text += "'";
  }
  return text;
}

std::string ColourList(const XqvGlyph& glyph) {
  std::string text;
  for (const std::uint8_t colour : ColoursUsed(glyph)) {
    if (!text.empty()) {
      text += ' ';
    }
    text += std::to_string(colour);
  }
  return text.empty() ? "-" : text;
}

}  // namespace

std::size_t PaletteEntriesSet(const XqvFont& font) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    if (font.palette[i * 3] != 0 || font.palette[i * 3 + 1] != 0 || font.palette[i * 3 + 2] != 0) {
      ++count;
    }
  }
  return count;
}

std::size_t PaletteEntriesUsed(const XqvFont& font) {
  std::array<bool, kPaletteEntries> used{};
  for (const XqvGlyph& glyph : font.glyphs) {
    for (const std::uint8_t colour : ColoursUsed(glyph)) {
      used[colour] = true;
    }
  }
  std::size_t count = 0;
  for (const bool entry : used) {
    count += entry ? 1 : 0;
  }
  return count;
}

std::vector<std::string> DescribeFont(const XqvFont& font, const std::string& name) {
  std::vector<std::string> lines;
  lines.push_back(FillIn(text::kInfoFile, name, font.size, font.glyphs.size()));
  lines.push_back(
      FillIn(text::kInfoHeader, font.first, font.second, font.colourIndex, font.countByte));
  lines.push_back(FillIn(text::kInfoPalette, PaletteEntriesSet(font), PaletteEntriesUsed(font)));
  if (font.glyphs.empty()) {
    return lines;
  }
  lines.emplace_back(text::kInfoColumns);
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const XqvGlyph& glyph = font.glyphs[i];
    std::array<char, 96> row{};
    std::snprintf(row.data(), row.size(), "%5zu  %6zu  %-8s  %7u  %5u  %6u  ", i + 1, glyph.offset,
                  CodeText(glyph.code).c_str(), unsigned{glyph.verticalOffset},
                  unsigned{glyph.width}, unsigned{glyph.height});
    lines.push_back(std::string(row.data()) + ColourList(glyph));
  }
  return lines;
}

nlohmann::ordered_json FontJson(const XqvFont& font, const std::string& name) {
  nlohmann::ordered_json json;
  json["file"] = name;
  json["size"] = font.size;
  json["magic"] = "QORFONT";
  json["byte7"] = font.first;
  json["byte8"] = font.second;
  json["colour_index"] = font.colourIndex;
  json["count_byte"] = font.countByte;
  json["glyph_count"] = font.glyphs.size();
  json["palette_entries_set"] = PaletteEntriesSet(font);
  json["palette_entries_used"] = PaletteEntriesUsed(font);
  nlohmann::ordered_json palette = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    palette.push_back({font.palette[i * 3], font.palette[i * 3 + 1], font.palette[i * 3 + 2]});
  }
  json["palette"] = palette;
  nlohmann::ordered_json glyphs = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const XqvGlyph& glyph = font.glyphs[i];
    nlohmann::ordered_json entry;
    entry["index"] = i + 1;
    entry["offset"] = glyph.offset;
    entry["code"] = glyph.code;
    if (IsPrintableCode(glyph.code)) {
      entry["character"] = std::string(1, static_cast<char>(glyph.code));
    }
    entry["vertical_offset"] = glyph.verticalOffset;
    entry["width"] = glyph.width;
    entry["height"] = glyph.height;
    entry["colours"] = ColoursUsed(glyph);
    glyphs.push_back(entry);
  }
  json["glyphs"] = glyphs;
  return json;
}

}  // namespace torlin
