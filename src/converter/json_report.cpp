// Built with nlohmann-json, in the order a reader looks for things: files,
// counts, rows, glyphs, warnings.
#include "converter/json_report.h"

#include <array>
#include <nlohmann/json.hpp>

#include "common/records.h"

namespace torlin {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kPrintableFirst = 32;
constexpr int kPrintableLast = 126;
constexpr int kIndent = 2;

// The ink colours of a box, ascending; 0 is background and left out.
Json ColoursUsed(const GlyphExtractor& capture, const GlyphBox& box) {
  std::array<bool, kPaletteEntries> used{};
  for (int y = box.top; y < box.top + box.height; ++y) {
    for (int x = box.left; x < box.left + box.width; ++x) {
      used[capture.GetPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))] = true;
    }
  }
  Json colours = Json::array();
  for (std::size_t i = 1; i < used.size(); ++i) {
    if (used[i]) {
      colours.push_back(i);
    }
  }
  return colours;
}

}  // namespace

std::string JsonReport(const JsonReportInput& input) {
  const CaptureLog& log = input.capture.Log();
  Json json;
  json["picture"] = input.pictureName;
  json["code_list"] = input.codeListName;
  json["output"] = input.outputName;
  json["font_written"] = input.fontWritten;
  json["marker"] = input.codeList.marker;
  json["code_count"] = input.codeList.list.count;
  json["glyph_count"] = log.glyphs.size();
  json["row_count"] = log.rows.size();

  Json rows = Json::array();
  for (const CapturedRow& row : log.rows) {
    rows.push_back({{"top", row.top}, {"band_height", row.bandHeight}});
  }
  json["rows"] = rows;

  Json glyphs = Json::array();
  for (const CapturedGlyph& glyph : log.glyphs) {
    Json entry;
    entry["number"] = glyph.number;
    entry["code"] = glyph.code;
    if (glyph.code >= kPrintableFirst && glyph.code <= kPrintableLast) {
      entry["character"] = std::string(1, static_cast<char>(glyph.code));
    }
    // Glyphs past the listed codes got their 0 from no line at all.
    const bool listed =
        glyph.number <= std::min<std::size_t>(input.codeList.list.count, kCodeListEntries);
    entry["code_list_line"] =
        listed ? Json(input.codeList.entryLines[glyph.number - 1U]) : Json(nullptr);
    entry["row"] = glyph.row + 1;
    entry["position"] = glyph.position;
    entry["box"] = {{"x", glyph.box.left},
                    {"y", glyph.box.top},
                    {"width", glyph.box.width},
                    {"height", glyph.box.height}};
    entry["vertical_offset"] = glyph.box.verticalOffset;
    entry["colours"] = ColoursUsed(input.capture, glyph.box);
    entry["cut"] = glyph.cut;
    glyphs.push_back(entry);
  }
  json["glyphs"] = glyphs;

  // Each warning with its id, its text and the numbers it names, so a script
  // can test for one without reading English.
  Json warnings = Json::array();
  for (const Warning& warning : input.warnings) {
    Json entry;
    entry["id"] = warning.id;
    entry["text"] = warning.text;
    for (const WarningField& field : warning.fields) {
      std::visit([&entry, &field](const auto& value) { entry[field.name] = value; }, field.value);
    }
    warnings.push_back(entry);
  }
  json["warnings"] = warnings;
  return json.dump(kIndent, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace torlin
