// A font's metrics resolved from what its capture saw (each row's bar) and
// its code list's directives, or from the font alone where no picture is read.
#pragma once

#include "capture/capture.h"
#include "font/palette_font.h"
#include "metrics/directives.h"
#include "metrics/font_metrics.h"

namespace torlin {

// The metrics of a font captured from a picture: capture is what made font,
// its glyphs in capture order. Each row's line height is its bar's length,
// its baseline the bar's two colours, else ";@baseline", else the row's most
// common bottom line. Kerning pairs of codes the font lacks are left out and
// returned as slips in FontMetrics::slips.
FontMetrics MetricsOfCapture(const Capture& capture, const Directives& directives,
                             const XqvFont& font);

// The metrics a font has with nothing said: the baseline at the most common
// bottom line, one empty column after each glyph, the space half the line
// height (rounded up).
FontMetrics DefaultMetrics(const XqvFont& font);

// The space where nothing says it: the cell of a fixed-cell font, else half
// the line height, rounded up. One rule for render, the preview and every export.
std::size_t DefaultSpaceAdvance(const FontMetrics& metrics);

}  // namespace torlin
