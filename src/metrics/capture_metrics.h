// A font's metrics resolved from what its capture saw (each row's bar) and
// its code list's directives, or from the font alone where no picture is read.
#pragma once

#include "capture/capture.h"
#include "font/palette_font.h"
#include "metrics/directives.h"
#include "metrics/font_metrics.h"

namespace torlin {

// The metrics of a font captured from a picture: capture is what made font.
FontMetrics MetricsOfCapture(const Capture& capture, const Directives& directives,
                             const XqvFont& font);

// The metrics a font has with nothing said: the baseline at the most common
// bottom line, one empty column after each glyph, the space half the line
// height (rounded up).
FontMetrics DefaultMetrics(const XqvFont& font);

}  // namespace torlin
