// One cut of a picture by a sheet layout, as the run drives it: the
// extractor, its output and the cutter, for the tests that read its log.
#pragma once

#include <string_view>

#include "capture/capture_points.h"
#include "capture/glyph_extraction.h"
#include "capture/sheet_layout.h"
#include "capture/xqv_file.h"
#include "common/messages.h"
#include "platform/heap.h"
#include "support/sheet.h"

namespace torlin::testing {

struct SheetCut {
  // word: a --sheet word; the sheet and the codes must outlive the cut.
  SheetCut(const Sheet& sheet, std::string_view word, const CodeList& codes, const Palette& palette,
           CapturePoints* points = nullptr)
      : choice(*ParseSheetChoice(word)),
        output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer)),
        extractor(sheet.Record(), 0, codes, output, points) {
    extractor.SetLayout(choice.layout->name);
    SheetCutter cutter(extractor, choice.geometry, palette);
    output.StartOutput(palette);
    choice.layout->cut(cutter);
  }

  SheetChoice choice;
  Heap heap;
  XqvOutput output;
  GlyphExtractor extractor;
};

}  // namespace torlin::testing
