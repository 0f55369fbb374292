// The feedback only writes to the screen; capture reads the picture buffer,
// so nothing painted here changes what is captured.
#include "capture/capture_feedback.h"

#include <string>

#include "common/fill_in.h"
#include "common/messages.h"

namespace torlin {

void CaptureFeedback::SaveCounterArea() {
  screen_.GetImage(kCounterLeft, kCounterTop, kCounterWidth, kCounterHeight, counterBackground_);
}

void CaptureFeedback::BeforePixel(std::uint16_t x, std::uint16_t y) {
  screen_.PutPixel(x, y, markerColour_);
}

void CaptureFeedback::AfterGlyph(const GlyphBox& /*box*/, std::uint16_t glyphCount) {
  screen_.PutImage(kCounterLeft, kCounterTop, counterBackground_);
  DrawText(screen_, kCounterLeft, kCounterTop, markerColour_, std::to_string(glyphCount), font_);
  screen_.SetCaption(FillIn(messages::kGlyphsCaptured, glyphCount));
  // From the 30th glyph the dot's column passes 319; PutPixel's address rule
  // puts it in the hidden part of the window, and from the 1,566th on line 0.
  screen_.PutPixel(static_cast<std::uint16_t>(kCounterLeft + glyphCount), kProgressLine,
                   markerColour_);
}

}  // namespace torlin
