// A font laid out again as a font picture in the marker-row convention, with
// its code list, so that converting the two gives back the very same font.
#pragma once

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

// What a sheet of a font from another format adds: a marker colour of its
// own (a 1-bit font's ink is the colour that stands out most) and comment
// lines for the code list, after its heading.
struct SheetExtras {
  std::optional<std::uint8_t> marker;
  std::vector<std::string> notes;
};

// Rows are filled left to right in record order, one empty column after each
// glyph, and stacked from the top with one line between bands, where the bar
// in column 1 must break. Throws the refusal stop "no sheet: ..." naming the
// glyph, or the file's field, that no picture could give back as it is.
Sheet LayOutSheet(const XqvFont& font, std::string_view fontName, const SheetExtras& extras = {});

// The code list name that goes with a picture name: its extension (the last
// path component's first "." and everything after it), if it has one,
// replaced by ".TTT", as torlin derives it from the picture's name.
std::string CodeListNameFor(std::string_view pictureName);

}  // namespace torlin
