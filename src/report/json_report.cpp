// Written as a stream of text, in the order a reader looks for things: files,
// counts, rows, glyphs, warnings. Each row, glyph and warning is one line of
// its own, so the report stays small and reads in a text editor.
#include "report/json_report.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/json_writer.h"
#include "common/records.h"

namespace torlin {
namespace {

// The ink colours of a box, ascending; 0 is background and left out.
std::vector<std::int64_t> ColoursUsed(const Capture& capture, const GlyphBox& box) {
  // One flag for each palette entry, indexed by the pixel's value: repeats collapse and the result
  // comes out ascending without a sort. A pixel's value has to be below kPaletteEntries, since the
  // index is not checked.
  std::array<bool, kPaletteEntries> used{};
  // The far edges are exclusive: left 10 and width 3 read columns 10 to 12. A box without width or
  // height reads no pixel and gives an empty list.
  for (int y = box.top; y < box.top + box.height; ++y) {
    for (int x = box.left; x < box.left + box.width; ++x) {
      used[capture.GetPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))] = true;
    }
  }
  std::vector<std::int64_t> colours;
  // Pixels 0, 7, 2, 7 give 2, 7.
  for (std::size_t i = 1; i < used.size(); ++i) {
    if (used[i]) {
      colours.push_back(static_cast<std::int64_t>(i));
    }
  }
  return colours;
}

void WriteGlyph(JsonWriter& json, const JsonReportInput& input, const CapturedGlyph& glyph) {
  json.BeginObject(true);
  json.Key("number").Number(glyph.number);
  json.Key("code").Number(glyph.code);
  // A code page, when there is one, decides alone: a code it has no character for, or a control
  // character, leaves the "character" key out, and the ASCII test is not tried instead.
  if (input.codePage != nullptr) {
    const std::optional<char32_t> character = input.codePage->Character(glyph.code);
    if (character && !IsControlCharacter(*character)) {
      std::string utf8;
      AppendUtf8(utf8, *character);
      json.Key("character").String(utf8);
    }
  } else if (IsPrintableAscii(glyph.code)) {
    json.Key("character").Character(static_cast<char>(glyph.code));
  }
  // Glyphs past the listed codes got their 0 from no line at all.
  const bool listed =
      glyph.number <= std::min<std::size_t>(input.codeList.list.count, kCodeListEntries);
  // The key is written either way, with null for a glyph past the list. If 3 is the smaller of the
  // list's count and kCodeListEntries, glyph 3 takes entryLines[2] and glyph 4 gets null.
  json.Key("code_list_line");
  if (listed) {
    json.Number(input.codeList.entryLines[glyph.number - 1U]);
  } else {
    json.Null();
  }
  // The row is written one higher than it is stored, 0 as 1, while the position goes out as
  // stored.
  json.Key("row").Number(glyph.row + 1);
  json.Key("position").Number(glyph.position);
  json.Key("box").BeginObject(true);
  json.Key("x").Number(glyph.box.left);
  json.Key("y").Number(glyph.box.top);
  json.Key("width").Number(glyph.box.width);
  json.Key("height").Number(glyph.box.height);
  json.EndObject();
  json.Key("vertical_offset").Number(glyph.box.verticalOffset);
  json.Key("colours").Numbers(ColoursUsed(input.capture, glyph.box));
  json.Key("cut").Bool(glyph.cut);
  // The three keys below appear together or not at all. With metrics for 5 glyphs, glyph 5 reads
  // index 4 and glyph 6 gets none of them; the test for at least 1 keeps a number 0 from wrapping
  // round to a huge index.
  if (input.metrics != nullptr && glyph.number >= 1 &&
      glyph.number <= input.metrics->glyphs.size()) {
    const GlyphMetrics& metrics = input.metrics->glyphs[glyph.number - 1U];
    json.Key("advance").Number(metrics.advance);
    json.Key("bearing").Number(metrics.bearing);
    json.Key("shift").Number(metrics.shift);
  }
  json.EndObject();
}

std::string_view SourceName(MetricSource source) {
  // There is no default label, so a compiler that checks switches over enumerations can point out
  // a source added later; until it has a case it would be reported as "default".
  switch (source) {
    case MetricSource::kBar:
      return "bar";
    case MetricSource::kDirective:
      return "directive";
    case MetricSource::kDefault:
      break;
  }
  return "default";
}

// The font's line and its kerning pairs, as every export takes them.
void WriteFontMetrics(JsonWriter& json, const FontMetrics& metrics) {
  json.Key("metrics").BeginObject();
  json.Key("line_height").Number(metrics.lineHeight);
  json.Key("baseline").Number(metrics.baseline);
  json.Key("baseline_from").String(SourceName(metrics.baselineFrom));
  json.Key("spacing").Number(metrics.spacing);
  json.Key("cell");
  // Null tells a font without a fixed cell from one whose cell has a width, and the key is there
  // for both.
  if (metrics.fixedCell) {
    json.Number(metrics.cell);
  } else {
    json.Null();
  }
  json.Key("space_advance").Number(metrics.spaceAdvance);
  json.Key("code_page").String(metrics.codePage);
  json.Key("name").String(metrics.name);
  // The array is written even when there are no pairs, so a reader can loop over it without
  // testing for the key.
  json.Key("kerning").BeginArray();
  for (const KerningPair& pair : metrics.kerning) {
    json.BeginObject(true);
    json.Key("left").Number(pair.left);
    json.Key("right").Number(pair.right);
    json.Key("amount").Number(pair.amount);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

// Each warning with its id, its text and the numbers it names, so a script
// can test for one without reading English.
void WriteWarning(JsonWriter& json, const Warning& warning) {
  // The fields become keys of this same object, beside "id" and "text". A field under either of
  // those names, or two fields sharing one, would put the same key in the object twice.
  json.BeginObject(true);
  json.Key("id").String(warning.id);
  json.Key("text").String(warning.text);
  for (const WarningField& field : warning.fields) {
    json.Key(field.name);
    // A value is one number or a list of them. If the variant gained another alternative, std::get
    // below would throw std::bad_variant_access for it.
    if (const auto* number = std::get_if<std::int64_t>(&field.value)) {
      json.Number(*number);
    } else {
      json.Numbers(std::get<std::vector<std::int64_t>>(field.value));
    }
  }
  json.EndObject();
}

}  // namespace

// Builds the whole report in memory and returns it; storing it is left to the caller. Each key
// must be followed by exactly one value, object or array, and each Begin needs its End before the
// text is taken.
std::string JsonReport(const JsonReportInput& input) {
  const CaptureLog& log = input.capture.Log();
  JsonWriter json(nullptr);
  json.BeginObject();
  json.Key("picture").String(input.pictureName);
  json.Key("code_list").String(input.codeListName);
  json.Key("output").String(input.outputName);
  json.Key("font_written").Bool(input.fontWritten);
  // The key's presence alone tells a script that there is a stop line; an empty one is never
  // written.
  if (!input.stopLine.empty()) {
    json.Key("stop").String(input.stopLine);
  }
  json.Key("layout").String(input.capture.layout);
  json.Key("marker").Number(input.codeList.marker);
  json.Key("code_count").Number(input.codeList.list.count);
  // Counted from the capture's log, whereas code_count comes from the code list, so the two can
  // differ.
  json.Key("glyph_count").Number(static_cast<std::int64_t>(log.glyphs.size()));
  json.Key("row_count").Number(static_cast<std::int64_t>(log.rows.size()));

  if (input.metrics != nullptr) {
    WriteFontMetrics(json, *input.metrics);
  }

  json.Key("rows").BeginArray();
  for (std::size_t r = 0; r < log.rows.size(); ++r) {
    const CapturedRow& row = log.rows[r];
    json.BeginObject(true);
    json.Key("top").Number(row.top);
    json.Key("band_height").Number(row.bandHeight);
    // Row metrics are matched to captured rows by index. With 4 rows and metrics for 3, the last
    // row carries only its top and band height.
    if (input.metrics != nullptr && r < input.metrics->rows.size()) {
      const RowMetrics& metrics = input.metrics->rows[r];
      json.Key("line_height").Number(metrics.lineHeight);
      json.Key("baseline").Number(metrics.baseline);
      json.Key("baseline_from").String(SourceName(metrics.baselineFrom));
    }
    json.EndObject();
  }
  json.EndArray();

  json.Key("glyphs").BeginArray();
  // Glyphs keep the log's order, but WriteGlyph finds a glyph's list line and metrics by its
  // number, not by its place here.
  for (const CapturedGlyph& glyph : log.glyphs) {
    WriteGlyph(json, input, glyph);
  }
  json.EndArray();

  json.Key("warnings").BeginArray();
  for (const Warning& warning : input.warnings) {
    WriteWarning(json, warning);
  }
  json.EndArray();
  json.EndObject();
  return json.Take();
}

}  // namespace torlin
