// RenderText and RenderChart into indexed images of the font's own palette.
#include "xqvtool/render.h"

#include <algorithm>
#include <string>

#include "common/messages.h"
#include "common/stop.h"
#include "metrics/line_layout.h"
#include "xqvtool/messages.h"

namespace torlin {
namespace {

// Draws glyphs into images of colour indexes, either as one line of text or as a framed chart.
// Both work out their full size first, then create the image, then copy glyphs in. For text the
// places come from LayOutLine; for the chart ChartCellOf gives one cell size that fits every glyph
// and label, and the grid is drawn before the cells are filled. CopyGlyph and DrawLabel skip zero
// pixels and clip at the image's edges, so what is already drawn shows through.
constexpr std::size_t kChartPadding = 2;
constexpr std::size_t kFrame = 1;

// A glyph shifted above the line's top loses the rows that stand above it.
void CopyGlyph(IndexedImage& image, const XqvGlyph& glyph, std::size_t left, long top) {
  for (std::size_t y = 0; y < glyph.height; ++y) {
    const long row = top + static_cast<long>(y);
    for (std::size_t x = 0; x < glyph.width; ++x) {
      const std::uint8_t pixel = glyph.Pixel(x, y);
      if (pixel != 0 && row >= 0 && static_cast<std::size_t>(row) < image.height &&
          left + x < image.width) {
        image.At(left + x, static_cast<std::size_t>(row)) = pixel;
      }
    }
  }
}

// Characters with offset 0 have no glyph and add nothing. Each glyph adds its width and a gap, and
// the last gap is taken off: two glyphs of width 5 with gap 1 give 12 - 1 = 11. With no glyph at
// all the result is 0, as the subtraction would wrap.
std::size_t LabelWidth(std::string_view text, const FontRecord& font) {
  std::size_t width = 0;
  for (const char character : text) {
    const auto code = static_cast<std::uint8_t>(character);
    if (font.offsets[code] != 0) {
      width += std::size_t{font.headers[code].width} + font.gap;
    }
  }
  return width > 0 ? width - font.gap : 0;
}

// Measured from the label's top line, so a glyph 5 high at vertical offset 2 needs 7 lines.
std::size_t LabelHeight(std::string_view text, const FontRecord& font) {
  std::size_t height = 0;
  for (const char character : text) {
    const auto code = static_cast<std::uint8_t>(character);
    if (font.offsets[code] != 0) {
      const GlyphHeader& glyph = font.headers[code];
      height = std::max<std::size_t>(height, std::size_t{glyph.verticalOffset} + glyph.height);
    }
  }
  return height;
}

// The system font's glyphs drawn in one colour, as the capture screen's counter is.
void DrawLabel(IndexedImage& image, std::size_t x, std::size_t y, std::uint8_t colour,
               std::string_view text, const FontRecord& font) {
  const std::span<const std::uint8_t> block = font.glyphData.Bytes();
  for (const char character : text) {
    const auto code = static_cast<std::uint8_t>(character);
    const std::uint16_t offset = font.offsets[code];
    if (offset == 0) {
      continue;
    }
    const GlyphHeader& glyph = font.headers[code];
    for (std::size_t j = 0; j < glyph.height; ++j) {
      for (std::size_t i = 0; i < glyph.width; ++i) {
        // Offsets count from 1, which leaves 0 to mean no glyph. With offset 1 and width 8, row 2
        // and column 3 is byte 0 + 16 + 3 = 19.
        const std::size_t at = offset - 1U + j * glyph.width + i;
        const std::size_t px = x + i;
        const std::size_t py = y + glyph.verticalOffset + j;
        // The bound on the block matters when a header describes more pixels than the data holds.
        if (at < block.size() && block[at] != 0 && px < image.width && py < image.height) {
          image.At(px, py) = colour;
        }
      }
    }
    // Must stay the same step as in LabelWidth, or labels would no longer be centred.
    x += std::size_t{glyph.width} + font.gap;
  }
}

}  // namespace

RenderedText RenderText(const XqvFont& font, const FontMetrics& metrics, std::string_view text) {
  RenderedText result;
  // First the places, then the image, so its size is known.
  const PlacedText placed = LayOutLine(font, metrics, text);
  result.missing = placed.missing;
  // Tested before the image is created, so an oversized line is refused without allocating its
  // pixels.
  if (placed.width > kMaxImageSide || placed.height > kMaxImageSide) {
    throw Stop::Refusal(kImageTooLarge);
  }
  if (placed.width == 0 || placed.height == 0) {
    throw Stop::Refusal(messages::xqvtool::kNothingToDraw);
  }
  result.image = IndexedImage(placed.width, placed.height);
  for (const PlacedGlyph& place : placed.glyphs) {
    if (place.glyph != nullptr) {
      CopyGlyph(result.image, *place.glyph, place.x, place.y);
    }
  }
  return result;
}

ChartCell ChartCellOf(const XqvFont& font, const FontRecord& labels) {
  std::size_t glyphWidth = 0;
  std::size_t labelWidth = 0;
  std::size_t labelHeight = 0;
  for (const XqvGlyph& glyph : font.glyphs) {
    const std::string label = std::to_string(glyph.code);
    glyphWidth = std::max<std::size_t>(glyphWidth, glyph.width);
    labelWidth = std::max(labelWidth, LabelWidth(label, labels));
    labelHeight = std::max(labelHeight, LabelHeight(label, labels));
  }
  ChartCell cell;
  // A widest glyph of 12 and a widest label of 17 give 17 + 4 = 21.
  cell.width = std::max(glyphWidth, labelWidth) + 2 * kChartPadding;
  cell.glyphTop = kChartPadding;
  cell.labelTop = cell.glyphTop + LineHeight(font) + kChartPadding;
  cell.height = cell.labelTop + labelHeight + kChartPadding;
  return cell;
}

IndexedImage RenderChart(const XqvFont& font, const FontRecord& labels) {
  if (font.glyphs.empty()) {
    throw Stop::Refusal(messages::xqvtool::kNothingToDraw);
  }
  const ChartCell cell = ChartCellOf(font, labels);
  const std::size_t count = font.glyphs.size();
  const std::size_t columns = std::min(count, kChartColumns);
  // Rounds up, so 17 glyphs take (17 + 15) / 16 = 2 rows.
  const std::size_t rows = (count + kChartColumns - 1) / kChartColumns;
  const std::size_t stepX = cell.width + kFrame;
  const std::size_t stepY = cell.height + kFrame;
  // Neighbouring cells share a frame line, and the extra one closes the right and bottom edges:
  // two cells 21 wide give 2 * 22 + 1 = 45, with lines at 0, 22 and 44.
  IndexedImage chart(columns * stepX + kFrame, rows * stepY + kFrame);
  const std::uint8_t ink = ContrastColour(font.palette);
  for (std::size_t y = 0; y < chart.height; y += stepY) {
    std::fill_n(chart.pixels.begin() + static_cast<std::ptrdiff_t>(y * chart.width), chart.width,
                ink);
  }
  for (std::size_t y = 0; y < chart.height; ++y) {
    for (std::size_t x = 0; x < chart.width; x += stepX) {
      chart.At(x, y) = ink;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const XqvGlyph& glyph = font.glyphs[i];
    // Glyph 17 falls in column 1 of row 1. The cell is at least as wide as any glyph or label, so
    // the centring subtractions cannot wrap; an odd spare column goes to the right.
    const std::size_t left = (i % kChartColumns) * stepX + kFrame;
    const std::size_t top = (i / kChartColumns) * stepY + kFrame;
    CopyGlyph(chart, glyph, left + (cell.width - glyph.width) / 2,
              static_cast<long>(top + cell.glyphTop + glyph.verticalOffset));
    const std::string label = std::to_string(glyph.code);
    DrawLabel(chart, left + (cell.width - LabelWidth(label, labels)) / 2, top + cell.labelTop, ink,
              label, labels);
  }
  return chart;
}

}  // namespace torlin
