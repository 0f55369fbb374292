// Resolving a font's metrics from its capture and directives.
#include "metrics/capture_metrics.h"

#include <map>

namespace torlin {
namespace {

int MostCommonBottom(const XqvFont& font) {
  std::map<int, std::size_t> counts;
  for (const XqvGlyph& glyph : font.glyphs) {
    ++counts[glyph.verticalOffset + glyph.height];
  }
  int best = 0;
  std::size_t bestCount = 0;
  for (const auto& [bottom, count] : counts) {
    if (count >= bestCount) {
      best = bottom;
      bestCount = count;
    }
  }
  return best;
}

}  // namespace

FontMetrics DefaultMetrics(const XqvFont& font) {
  FontMetrics metrics;
  metrics.lineHeight = LineHeight(font);
  metrics.baseline = MostCommonBottom(font);
  metrics.spaceAdvance = (metrics.lineHeight + 1) / 2;
  for (const XqvGlyph& glyph : font.glyphs) {
    metrics.glyphs.push_back({.shift = 0, .bearing = 0, .advance = glyph.width + metrics.spacing});
  }
  return metrics;
}

// Until the bars and directives are read, a capture's font has the defaults.
FontMetrics MetricsOfCapture(const Capture& /*capture*/, const Directives& /*directives*/,
                             const XqvFont& font) {
  return DefaultMetrics(font);
}

}  // namespace torlin
