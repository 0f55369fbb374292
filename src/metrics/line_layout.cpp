// Laying a line out by a font's metrics, and drawing it on the screen.
#include "metrics/line_layout.h"

#include <algorithm>
#include <optional>

namespace torlin {
namespace {

// Turns a string of character codes into ink positions, then paints them. LayOutLine walks the
// text once with a pen, asking MetricsOfRecord for each glyph's bearing, shift and advance and
// KerningOf for the gap to the character placed before it. The PlacedText it returns points into
// the font's own records, so the font must outlive it, unchanged, until DrawPlacedText has run.
constexpr std::uint8_t kSpace = 0x20;

// The amount a pair kerns, 0 for a pair not listed; of two listings, the last.
int KerningOf(const FontMetrics& metrics, std::uint8_t left, std::uint8_t right) {
  int amount = 0;
  for (const KerningPair& pair : metrics.kerning) {
    if (pair.left == left && pair.right == right) {
      amount = pair.amount;
    }
  }
  return amount;
}

}  // namespace

GlyphMetrics MetricsOfRecord(const XqvFont& font, const FontMetrics& metrics,
                             const XqvGlyph& glyph) {
  // The record's position in the font is its index into the metrics, so glyph must be an element
  // of font.glyphs itself; a copy would give a meaningless index.
  const auto index = static_cast<std::size_t>(&glyph - font.glyphs.data());
  return index < metrics.glyphs.size()
             ? metrics.glyphs[index]
             : GlyphMetrics{.shift = 0, .bearing = 0, .advance = glyph.width + metrics.spacing};
}

PlacedText LayOutLine(const XqvFont& font, const FontMetrics& metrics, std::string_view text,
                      std::size_t limit) {
  PlacedText placed;
  placed.height = metrics.lineHeight;
  // The pen may stand left of column 0 for a moment (a kerning pair closer
  // than an advance), never the ink: it is clamped where a glyph lands.
  long pen = 0;
  std::optional<std::uint8_t> previous;
  for (const char character : text) {
    const auto code = static_cast<std::uint8_t>(character);
    const XqvGlyph* glyph = GlyphForCode(font, code);
    if (glyph == nullptr && code != kSpace) {
      if (std::find(placed.missing.begin(), placed.missing.end(), code) == placed.missing.end()) {
        placed.missing.push_back(code);
      }
      // previous is left alone, so the characters on either side of a missing one still kern as
      // neighbours.
      continue;
    }
    if (previous) {
      pen += KerningOf(metrics, *previous, code);
    }
    GlyphMetrics own{.shift = 0, .bearing = 0, .advance = metrics.spaceAdvance};
    if (glyph != nullptr) {
      own = MetricsOfRecord(font, metrics, *glyph);
    }
    // With an advance of 6, a kerning of -8 and no bearing, the pen goes to -2 but the ink lands
    // at 0; the pen itself stays at -2 for the next advance.
    const auto x = static_cast<std::size_t>(std::max(0L, pen + static_cast<long>(own.bearing)));
    // A glyph is measured to its ink's edge, not its advance, so blank columns after the last
    // glyph neither widen the line nor push it past limit.
    const std::size_t right = x + (glyph != nullptr ? glyph->width : own.advance);
    if (right > limit) {
      break;
    }
    const int y = glyph != nullptr ? glyph->verticalOffset + own.shift : 0;
    placed.glyphs.push_back({glyph, x, y});
    placed.width = std::max(placed.width, right);
    if (glyph != nullptr) {
      placed.height = std::max<std::size_t>(
          placed.height, static_cast<std::size_t>(std::max(0, y + int{glyph->height})));
    }
    pen += static_cast<long>(own.advance);
    previous = code;
  }
  return placed;
}

void DrawPlacedText(Screen& screen, std::size_t x, std::size_t y, const PlacedText& text) {
  for (const PlacedGlyph& place : text.glyphs) {
    if (place.glyph == nullptr) {
      continue;
    }
    const XqvGlyph& glyph = *place.glyph;
    for (std::size_t j = 0; j < glyph.height; ++j) {
      // Signed, because place.y can be negative; the test below then skips rows above the screen.
      const long row = static_cast<long>(y) + place.y + static_cast<long>(j);
      for (std::size_t i = 0; i < glyph.width; ++i) {
        const std::size_t px = x + place.x + i;
        const std::uint8_t pixel = glyph.Pixel(i, j);
        if (pixel != 0 && px < kScreenWidth && row >= 0 && row < long{kScreenHeight}) {
          screen.PutPixel(static_cast<std::uint16_t>(px), static_cast<std::uint16_t>(row), pixel);
        }
      }
    }
  }
}

}  // namespace torlin
