// A font laid out again as a font picture in the marker-row convention, with
// its code list, so that converting the two gives back the very same font.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/indexed_image.h"
#include "xqvtool/xqv_reader.h"

namespace torlin {

inline constexpr std::size_t kSheetWidth = 320;
inline constexpr std::size_t kSheetHeight = 200;
inline constexpr std::size_t kSheetFirstColumn = 2;  // right of the marker and the bar

struct Sheet {
  IndexedImage picture;     // kSheetWidth x kSheetHeight colour indices
  std::uint8_t marker = 0;  // the row marker and bar colour, never 0
  std::string codeList;     // the ".TTT" text, DOS line ends
  std::size_t rows = 0;
};

// The metrics of a font from another format, as the sheet says them to
// torlin: every row's bar as long as the line and in two colours split at
// the baseline, and the code list's directives for the rest.
struct SheetMetrics {
  std::size_t lineHeight = 0;       // every row's bar at least this long
  int baseline = 0;                 // lines from a row's top line to its baseline line, from 1
  std::optional<std::size_t> cell;  // every glyph's advance: a fixed cell
  // By code: the advance where it is not the bearing, the width and one
  // column, and the empty columns before the ink.
  std::array<std::optional<std::size_t>, 256> advances{};
  std::array<std::size_t, 256> bearings{};
  std::optional<std::size_t> space;  // the source's space, which no picture holds
  std::string codePage;              // what gave the codes; empty: the font's own codes
  std::string name;                  // empty: the font file's name up to its first "."
  std::array<bool, 256> joins{};     // glyphs of two pieces an empty column apart
};

// What a sheet of a font from another format adds: a marker colour of its
// own (a 1-bit font's ink is the colour that stands out most), comment
// lines for the code list, after its heading, and the source's metrics.
struct SheetExtras {
  std::optional<std::uint8_t> marker;
  std::vector<std::string> notes;
  std::optional<SheetMetrics> metrics;
};

// Rows are filled left to right in record order, one empty column after each
// glyph, and stacked from the top with one line between bands, where the bar
// in column 1 must break. Throws the refusal stop "no sheet: ..." naming the
// glyph, or the file's field, that no picture could give back as it is.
Sheet LayOutSheet(const XqvFont& font, std::string_view fontName, const SheetExtras& extras = {});

// The refusal of a font no sheet could give back as it is: "no sheet: ...".
[[noreturn]] void RefuseSheet(const std::string& why);
// "glyph 3 (code 65)", as the refusals name a glyph; index from 0.
std::string SheetGlyphName(std::size_t index, const XqvGlyph& glyph);

// The code list name that goes with a picture name: its extension (the last
// path component's first "." and everything after it), if it has one,
// replaced by ".TTT", as torlin derives it from the picture's name.
std::string CodeListNameFor(std::string_view pictureName);

}  // namespace torlin
