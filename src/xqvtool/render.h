// Text drawn with a font, and the chart of all its glyphs with their codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "font/font.h"
#include "image/indexed_image.h"
#include "metrics/font_metrics.h"
#include "xqvtool/xqv_reader.h"

namespace torlin {

inline constexpr std::size_t kChartColumns = 16;

struct RenderedText {
  IndexedImage image;
  std::vector<std::uint8_t> missing;  // codes of the text the font lacks, each once, in order met
};

// Each byte of text is one character code, laid out on one line by the
// font's metrics (metrics/line_layout.h); characters the font lacks are left
// out. Throws the refusal stop "nothing to draw" when nothing is left.
RenderedText RenderText(const XqvFont& font, const FontMetrics& metrics, std::string_view text);

// Every record in file order, kChartColumns to a line, each in a framed cell
// with its code drawn under it with labels (the system font) in the colour
// that stands out most from colour 0. Throws "nothing to draw" for no glyphs.
IndexedImage RenderChart(const XqvFont& font, const FontRecord& labels);

// Chart cell geometry, for the tests: the unscaled cell size, frames excluded.
struct ChartCell {
  std::size_t width = 0;
  std::size_t height = 0;
  std::size_t glyphTop = 0;  // the line of a vertical offset of 0 within the cell
  std::size_t labelTop = 0;
};
ChartCell ChartCellOf(const XqvFont& font, const FontRecord& labels);

}  // namespace torlin
