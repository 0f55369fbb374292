// The text and JSON descriptions of a font.
#include "xqvtool/info.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "common/fill_in.h"
#include "common/json_writer.h"
#include "common/messages.h"
#include "common/utf8.h"
#include "platform/break_flag.h"
#include "xqvtool/messages.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

// Describes a parsed font in two forms: a text table and a single JSON object. Both take their
// totals from the same two palette counters and each glyph's colours from ColoursUsed, so the two
// forms agree. Each walks the glyph records once in file order, writing a record before it turns
// to the next, and looks for a pending break before each one.
std::string CodeText(std::uint8_t code) {
  std::string text = std::to_string(code);
  if (IsPrintableCode(code)) {
    text += " '";
    text += static_cast<char>(code);
    text += "'";
  }
  return text;
}

// A glyph that uses no colour gives "-", so the table's last column is never blank.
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

// The palette is a flat run of three components per entry, and one non-zero component is enough to
// count: 0 0 1 counts, 0 0 0 does not.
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
  // One flag per colour index counts a shared colour once: glyphs using 1 3 and 3 7 give 3.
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

void WriteDescription(const XqvFont& font, const std::string& name, std::ostream& out) {
  // Streamed past main's lines, so escaped here: a name may come from a listing.
  out << FillIn(text::kInfoFile, EscapeControls(name), font.size, font.glyphs.size()) << '\n';
  out << FillIn(text::kInfoHeader, font.first, font.second, font.colourIndex, font.countByte)
      << '\n';
  out << FillIn(text::kInfoPalette, PaletteEntriesSet(font), PaletteEntriesUsed(font)) << '\n';
  if (font.glyphs.empty()) {
    return;
  }
  out << text::kInfoColumns << '\n';
  for (std::size_t i = 0; i < font.glyphs.size() && out.good(); ++i) {
    CheckBreak();
    const XqvGlyph& glyph = font.glyphs[i];
    // Holds only the fixed columns. The colour list can run to hundreds of characters, which
    // snprintf would cut off here, so it is streamed after the row. CodeText gives at most seven
    // characters, such as 126 '~', so its column of eight stays aligned.
    std::array<char, 96> row{};
    std::snprintf(row.data(), row.size(), "%5zu  %6zu  %-8s  %7u  %5u  %6u  ", i + 1, glyph.offset,
                  CodeText(glyph.code).c_str(), unsigned{glyph.verticalOffset},
                  unsigned{glyph.width}, unsigned{glyph.height});
    out << row.data() << ColourList(glyph) << '\n';
  }
}

void WriteFontJson(const XqvFont& font, const std::string& name, std::ostream& out) {
  // Streamed: a font of millions of records is never held as a tree.
  JsonWriter json(&out);
  json.BeginObject();
  json.Key("file");
  json.String(name);
  json.Key("size");
  json.Number(font.size);
  json.Key("magic");
  json.String("QORFONT");
  json.Key("byte7");
  json.Number(font.first);
  json.Key("byte8");
  json.Number(font.second);
  json.Key("colour_index");
  json.Number(font.colourIndex);
  json.Key("count_byte");
  json.Number(font.countByte);
  json.Key("glyph_count");
  json.Number(font.glyphs.size());
  json.Key("palette_entries_set");
  json.Number(PaletteEntriesSet(font));
  json.Key("palette_entries_used");
  json.Number(PaletteEntriesUsed(font));
  json.Key("palette");
  json.BeginArray();
  // Black entries are written too, so a position in the array is the colour index.
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    json.BeginArray();
    for (std::size_t c = 0; c < 3; ++c) {
      json.Number(font.palette[i * 3 + c]);
    }
    json.EndArray();
  }
  json.EndArray();
  json.Key("glyphs");
  json.BeginArray();
  // When Flow ends the loop early, the closing calls below still run.
  for (std::size_t i = 0; i < font.glyphs.size() && json.Flow(); ++i) {
    CheckBreak();
    const XqvGlyph& glyph = font.glyphs[i];
    json.BeginObject();
    json.Key("index");
    json.Number(i + 1);
    json.Key("offset");
    json.Number(glyph.offset);
    json.Key("code");
    json.Number(glyph.code);
    // The key is left out for an unprintable code, so a reader must treat it as optional.
    if (IsPrintableCode(glyph.code)) {
      json.Key("character");
      json.Character(static_cast<char>(glyph.code));
    }
    json.Key("vertical_offset");
    json.Number(glyph.verticalOffset);
    json.Key("width");
    json.Number(glyph.width);
    json.Key("height");
    json.Number(glyph.height);
    json.Key("colours");
    json.BeginArray();
    for (const std::uint8_t colour : ColoursUsed(glyph)) {
      json.Number(colour);
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  // The newline goes straight to out, so what the writer still holds has to go first.
  json.Flush();
  out << '\n';
}

}  // namespace torlin
