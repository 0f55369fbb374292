// What the user sees while glyphs are captured: each box painted in the
// marker colour, the running count in the lower right corner and a row of
// progress dots along the bottom line.
#pragma once

#include <cstdint>
#include <span>

#include "capture/capture_points.h"
#include "font/font.h"
#include "screen/screen.h"

namespace torlin {

// The counter area: 30 x 9 pixels with its top-left corner at (290, 190).
inline constexpr std::uint16_t kCounterLeft = 290;
inline constexpr std::uint16_t kCounterTop = 190;
inline constexpr std::uint16_t kCounterWidth = 30;
inline constexpr std::uint16_t kCounterHeight = 9;
inline constexpr std::uint16_t kProgressLine = 199;

class CaptureFeedback : public CapturePoints {
 public:
  // counterBackground: the run's 1,000-byte CounterBackground, which keeps the
  // saved counter area as a 30 x 9 PictureRecord.
  CaptureFeedback(Screen& screen, const FontRecord& font, std::span<std::uint8_t> counterBackground,
                  std::uint8_t markerColour)
      : screen_(screen),
        font_(font),
        counterBackground_(counterBackground),
        markerColour_(markerColour) {}

  // Saves the counter area as the picture shows it, before anything is painted.
  void SaveCounterArea();

  // The box step: the pixel about to be read is painted in the marker colour.
  void BeforePixel(std::uint16_t x, std::uint16_t y) override;
  // The counter step: the area restored, the count drawn, the glyph's dot set.
  void AfterGlyph(const GlyphBox& box, std::uint16_t glyphCount) override;

 private:
  Screen& screen_;
  const FontRecord& font_;
  std::span<std::uint8_t> counterBackground_;
  std::uint8_t markerColour_;
};

}  // namespace torlin
