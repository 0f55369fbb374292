// The warnings of a completed run: what the picture, the code list and the
// capture show that would otherwise give a wrong font without a word.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/code_list.h"
#include "metrics/font_metrics.h"
#include "picture/picture_formats.h"
#include "report/warning.h"

namespace torlin {

struct WarningInput {
  const Capture& capture;  // after every row has been scanned
  std::uint8_t marker;
  const CodeListFile& codeList;
  const std::string& codeListName;
  const PictureReport& picture;
  // The code list's directives that were ignored, in the order of its lines.
  std::span<const DirectiveSlip> directiveSlips = {};
};

// One line each, the most useful first; empty for a clean run. Bounded:
// lists are cut short, so a run gives at most about 20.
std::vector<Warning> CollectWarnings(const WarningInput& input);

// The picture's background when it is not colour 0 (the colour that fills
// most of its border, or else most of it), as the warning that says so. A run
// that stopped in its capture gives it alone: a light canvas makes one band
// of the whole picture and glyphs too large to store.
std::optional<Warning> BackgroundWarning(const Capture& capture);

}  // namespace torlin
