// The metrics of a font from the picture and the code list it was converted
// from, found again after the fact: the picture captured once more without a
// screen, and its metrics taken only when that capture gives the font's own
// glyph records, so a picture edited since, or another font's, says nothing.
#pragma once

#include <optional>
#include <string>

#include "capture/sheet_layout.h"
#include "font/palette_font.h"
#include "metrics/font_metrics.h"

namespace torlin {

// What captured again gives: the metrics, or why there are none.
struct SourceMetrics {
  std::optional<FontMetrics> metrics;
  bool read = false;      // both files were there; false: one is missing or unreadable
  bool ownCodes = false;  // no code list: the layout's own codes numbered the glyphs
};

// font's metrics by pictureName and codeListName, as torlin --sheet would
// convert them (the marker rows by default); none when a file cannot be
// read, the capture stops, or the records it gives are not the font's (code,
// offset, size and pixels, in order). A layout with codes of its own takes
// them when the code list is not there, as torlin does.
SourceMetrics MetricsFromSource(const XqvFont& font, const std::string& pictureName,
                                const std::string& codeListName,
                                const SheetChoice& sheet = MarkerSheet());

}  // namespace torlin
