// The overlay: the captured picture enlarged, with every band shaded, every
// glyph box outlined and each glyph's code beside it, so a user can see which
// code went to which box, and why nothing was captured when nothing was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/code_list.h"
#include "common/records.h"
#include "metrics/font_metrics.h"
#include "screen/screenshot.h"

namespace torlin {

struct OverlayInput {
  const Capture& capture;  // after every row has been scanned
  const Palette& palette;
  std::uint8_t marker;
  const CodeList& codes;
  std::uint16_t scale;  // whole factor, at least 1
  // The image keeps the picture's size (the screen's overlay): codes that have
  // no room below their boxes go over their own glyphs instead of into a strip.
  bool keepSize = false;
  // Each row's baseline is drawn as a line across its band, each glyph's
  // advance as a tick on it; null: no metrics were resolved.
  const FontMetrics* metrics = nullptr;
};

using Rgb = std::array<std::uint8_t, 3>;

struct OverlayImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;  // the enlarged picture, then the legend below it
  // The image line where each picture line starts, and where the picture
  // ends (201 entries): scale lines each, and after a band whose codes would
  // lie on the boxes below it, a strip of room that holds them.
  std::vector<std::uint32_t> lineTops;
  std::vector<std::uint8_t> rgb;  // red, green, blue per pixel, row after row
  Rgb boxColour{};                // outlines and codes of glyphs as expected
  Rgb warningColour{};            // code 0 for want of codes, cut at 255 columns, circles
};

// A glyph the overlay shows in the warning colour: it got code 0 because the
// code list ran short, or it is a piece of ink cut at kMaxGlyphWidth columns.
bool IsWarningGlyph(const CapturedGlyph& glyph, const CodeList& codes);

// The legend's text: the counts of glyphs, rows, codes and warning boxes.
std::string OverlayLegend(const OverlayInput& input);

OverlayImage DrawOverlay(const OverlayInput& input);

// Draws the overlay and writes it as a PNG to name, replacing a file of that
// name only once the whole image is on disk.
ImageFileResult SaveOverlay(const OverlayInput& input, const std::string& name);

}  // namespace torlin
