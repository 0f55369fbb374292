// One line of text laid out by a font's metrics: where each glyph's ink
// stands (its advance, its bearing, the space, the kerning between two
// glyphs), the one layout that render, the watch's preview and every export
// agree on, so a line drawn here is the line a format's own reader draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "font/palette_font.h"
#include "metrics/font_metrics.h"
#include "screen/screen.h"

namespace torlin {

struct PlacedGlyph {
  const XqvGlyph* glyph = nullptr;  // null for a space without a glyph
  std::size_t x = 0;                // the ink's left column
  int y = 0;                        // the ink's top line: the record's offset plus its shift
};

struct PlacedText {
  std::vector<PlacedGlyph> glyphs;
  std::size_t width = 0;   // to the right edge of the farthest ink (a glyph-less space's advance)
  std::size_t height = 0;  // the line's height, or the lowest ink where a shift reaches below it
  std::vector<std::uint8_t> missing;  // codes the font lacks, each once, in order met
};

// A record's metrics, or for a record they do not reach (a font other than
// the one they were made for) its width and the spacing.
GlyphMetrics MetricsOfRecord(const XqvFont& font, const FontMetrics& metrics,
                             const XqvGlyph& glyph);

// Text on one line, each byte one character code, from column 0: each glyph
// at the pen plus its bearing, the pen moved on by its advance, and by a
// kerning pair's amount between the two glyphs it names; a space without a
// glyph moves it by metrics.spaceAdvance. Characters the font lacks are
// left out. Stops placing once the line would pass limit columns.
PlacedText LayOutLine(const XqvFont& font, const FontMetrics& metrics, std::string_view text,
                      std::size_t limit = SIZE_MAX);

// Draws a laid-out line with its left edge at x and its top line at y, every
// glyph pixel other than 0 in its own colour; nothing outside the screen.
void DrawPlacedText(Screen& screen, std::size_t x, std::size_t y, const PlacedText& text);

}  // namespace torlin
