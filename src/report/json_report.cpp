// Written as a stream of text, in the order a reader looks for things: files,
// counts, rows, glyphs, warnings. No document tree is built: a tree of many
// thousand glyphs costs megabytes, and a JSON library's tree allocates even
// while it is destroyed, so running out of memory half-way could not end
// cleanly. Strings go through nlohmann-json, which escapes them and replaces
// what is not UTF-8.
#include "report/json_report.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "common/records.h"

namespace torlin {
namespace {

// One line per member of the top-level object; each row, glyph and warning
// is one line of its own, so the report stays small and reads in a text editor.
class JsonWriter {
 public:
  // "name": at the start of a member, with the comma that separates it.
  JsonWriter& Key(std::string_view name) {
    Separate();
    text_ += Quoted(name);
    text_ += ": ";
    return *this;
  }
  JsonWriter& String(std::string_view value) {
    text_ += Quoted(value);
    return *this;
  }
  JsonWriter& Number(std::int64_t value) {
    text_ += std::to_string(value);
    return *this;
  }
  JsonWriter& Bool(bool value) {
    text_ += value ? "true" : "false";
    return *this;
  }
  JsonWriter& Null() {
    text_ += "null";
    return *this;
  }
  // An object or array: its members follow, each after Key (objects) or Item (arrays).
  JsonWriter& Open(char bracket, bool lines) {
    text_ += bracket;
    levels_.push_back({lines, true});
    return *this;
  }
  JsonWriter& Close(char bracket) {
    const Level level = levels_.back();
    levels_.pop_back();
    if (level.lines && !level.first) {
      NewLine();
    }
    text_ += bracket;
    return *this;
  }
  // The start of an array's next element.
  JsonWriter& Item() {
    Separate();
    return *this;
  }
  JsonWriter& Numbers(const std::vector<std::int64_t>& values) {
    Open('[', false);
    for (const std::int64_t value : values) {
      Item().Number(value);
    }
    return Close(']');
  }
  std::string Take() {
    text_ += '\n';
    return std::move(text_);
  }

 private:
  struct Level {
    bool lines;  // each member on a line of its own
    bool first;
  };

  static std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  void Separate() {
    Level& level = levels_.back();
    if (!level.first) {
      text_ += level.lines ? "," : ", ";
    }
    level.first = false;
    if (level.lines) {
      NewLine();
    }
  }
  void NewLine() {
    text_ += '\n';
    text_.append(2 * levels_.size(), ' ');
  }

  std::string text_;
  std::vector<Level> levels_;
};

// The ink colours of a box, ascending; 0 is background and left out.
std::vector<std::int64_t> ColoursUsed(const Capture& capture, const GlyphBox& box) {
  std::array<bool, kPaletteEntries> used{};
  for (int y = box.top; y < box.top + box.height; ++y) {
    for (int x = box.left; x < box.left + box.width; ++x) {
      used[capture.GetPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))] = true;
    }
  }
  std::vector<std::int64_t> colours;
  for (std::size_t i = 1; i < used.size(); ++i) {
    if (used[i]) {
      colours.push_back(static_cast<std::int64_t>(i));
    }
  }
  return colours;
}

void WriteGlyph(JsonWriter& json, const JsonReportInput& input, const CapturedGlyph& glyph) {
  json.Open('{', false);
  json.Key("number").Number(glyph.number);
  json.Key("code").Number(glyph.code);
  if (IsPrintableAscii(glyph.code)) {
    json.Key("character").String(std::string(1, static_cast<char>(glyph.code)));
  }
  // Glyphs past the listed codes got their 0 from no line at all.
  const bool listed =
      glyph.number <= std::min<std::size_t>(input.codeList.list.count, kCodeListEntries);
  json.Key("code_list_line");
  if (listed) {
    json.Number(input.codeList.entryLines[glyph.number - 1U]);
  } else {
    json.Null();
  }
  json.Key("row").Number(glyph.row + 1);
  json.Key("position").Number(glyph.position);
  json.Key("box").Open('{', false);
  json.Key("x").Number(glyph.box.left);
  json.Key("y").Number(glyph.box.top);
  json.Key("width").Number(glyph.box.width);
  json.Key("height").Number(glyph.box.height);
  json.Close('}');
  json.Key("vertical_offset").Number(glyph.box.verticalOffset);
  json.Key("colours").Numbers(ColoursUsed(input.capture, glyph.box));
  json.Key("cut").Bool(glyph.cut);
  json.Close('}');
}

// Each warning with its id, its text and the numbers it names, so a script
// can test for one without reading English.
void WriteWarning(JsonWriter& json, const Warning& warning) {
  json.Open('{', false);
  json.Key("id").String(warning.id);
  json.Key("text").String(warning.text);
  for (const WarningField& field : warning.fields) {
    json.Key(field.name);
    if (const auto* number = std::get_if<std::int64_t>(&field.value)) {
      json.Number(*number);
    } else {
      json.Numbers(std::get<std::vector<std::int64_t>>(field.value));
    }
  }
  json.Close('}');
}

}  // namespace

std::string JsonReport(const JsonReportInput& input) {
  const CaptureLog& log = input.capture.Log();
  JsonWriter json;
  json.Open('{', true);
  json.Key("picture").String(input.pictureName);
  json.Key("code_list").String(input.codeListName);
  json.Key("output").String(input.outputName);
  json.Key("font_written").Bool(input.fontWritten);
  json.Key("marker").Number(input.codeList.marker);
  json.Key("code_count").Number(input.codeList.list.count);
  json.Key("glyph_count").Number(static_cast<std::int64_t>(log.glyphs.size()));
  json.Key("row_count").Number(static_cast<std::int64_t>(log.rows.size()));

  json.Key("rows").Open('[', true);
  for (const CapturedRow& row : log.rows) {
    json.Item().Open('{', false);
    json.Key("top").Number(row.top);
    json.Key("band_height").Number(row.bandHeight);
    json.Close('}');
  }
  json.Close(']');

  json.Key("glyphs").Open('[', true);
  for (const CapturedGlyph& glyph : log.glyphs) {
    json.Item();
    WriteGlyph(json, input, glyph);
  }
  json.Close(']');

  json.Key("warnings").Open('[', true);
  for (const Warning& warning : input.warnings) {
    json.Item();
    WriteWarning(json, warning);
  }
  json.Close(']');
  json.Close('}');
  return json.Take();
}

}  // namespace torlin
