// Putting a command line's metrics over a font's own.
#include "metrics/metric_overrides.h"

namespace torlin {

// Works on its own copy of the metrics and replaces just what is given. A spacing rebuilds every
// advance, keeping the bearings: bearing 1, width 5 and spacing 2 give 8. The space's advance and
// the kerning do not follow it.
FontMetrics Overridden(FontMetrics metrics, const XqvFont& font, const MetricOverrides& overrides) {
  if (overrides.baseline) {
    metrics.baseline = *overrides.baseline;
  }
  if (overrides.spaceAdvance) {
    metrics.spaceAdvance = *overrides.spaceAdvance;
  }
  if (overrides.spacing) {
    metrics.spacing = *overrides.spacing;
    metrics.fixedCell = false;
    metrics.cell = 0;
    metrics.glyphs.resize(font.glyphs.size());
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
      GlyphMetrics& glyph = metrics.glyphs[i];
      glyph.advance = glyph.bearing + font.glyphs[i].width + *overrides.spacing;
    }
  }
  return metrics;
}

}  // namespace torlin
