// What a command line says over a font's metrics: xqvtool's --baseline,
// --spacing and --space-width (and render's --spacing) win over the
// picture, the code list and the defaults alike.
#pragma once

#include <cstddef>
#include <optional>

#include "font/palette_font.h"
#include "metrics/font_metrics.h"

namespace torlin {

struct MetricOverrides {
  std::optional<int> baseline;              // lines from the line's top to its baseline line
  std::optional<std::size_t> spacing;       // every glyph's advance its bearing, width and this
  std::optional<std::size_t> spaceAdvance;  // the space where the font has no glyph for it
};

// metrics with what overrides says put in; a spacing makes every advance
// the glyph's bearing, width and spacing, so a fixed cell is no longer one.
FontMetrics Overridden(FontMetrics metrics, const XqvFont& font, const MetricOverrides& overrides);

}  // namespace torlin
