// Capturing a font's picture again, headless, for its metrics.
#include "metrics/source_metrics.h"

#include <sstream>

#include "capture/code_list.h"
#include "capture/glyph_extraction.h"
#include "capture/sheet_layout.h"
#include "capture/xqv_file.h"
#include "common/records.h"
#include "common/stop.h"
#include "metrics/capture_metrics.h"
#include "metrics/directives.h"
#include "picture/picture_formats.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"

namespace torlin {
namespace {

// Repeats a font's conversion in memory and resolves metrics from it only if the result matches
// the font. MetricsFromSource gets the codes, loads the picture, cuts it into records and parses
// those back into a font, which SameRecords compares in order with the one given. Order matters
// because metrics are matched to glyphs by index.
bool SameRecords(const XqvFont& a, const XqvFont& b) {
  if (a.glyphs.size() != b.glyphs.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
    const XqvGlyph& x = a.glyphs[i];
    const XqvGlyph& y = b.glyphs[i];
    if (x.code != y.code || x.verticalOffset != y.verticalOffset || x.width != y.width ||
        x.height != y.height || x.pixels != y.pixels) {
      return false;
    }
  }
  return true;
}

}  // namespace

SourceMetrics MetricsFromSource(const XqvFont& font, const std::string& pictureName,
                                const std::string& codeListName, const SheetChoice& sheet) {
  SourceMetrics result;
  const SheetLayout& layout = *sheet.layout;
  result.ownCodes = UsesOwnCodes(sheet, FileExists(codeListName));
  const bool ownCodes = result.ownCodes;
  // With the layout's own codes the list counts as read but empty, so ReadDirectives below finds
  // nothing.
  const FileContents list = ownCodes ? FileContents{FileStatus::kOk, {}}
                                     : ReadWholeFile(codeListName, kMaxCodeListFileSize);
  if (list.status != FileStatus::kOk || !FileExists(pictureName)) {
    return result;
  }
  try {
    // The code reading's progress lines are the run's, not ours.
    std::ostringstream quiet;
    Console console(quiet, quiet, false, false);
    // Both are there: a picture its layout cannot read (a true-colour sheet
    // by the marker rows) does not give the font either, and is said so.
    result.read = true;
    const CodeListFile codes =
        ownCodes ? DefaultCodeList(layout) : ParseCodeList(list.bytes, console);
    Heap heap;
    HeapBlock picture = heap.Reserve(kPictureBufferSize, RuntimePlace::kPictureBuffer);
    Palette palette{};
    LoadPicture(pictureName, picture, palette, heap, {}, layout.zero);
    XqvOutput output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer));
    // Read before the cut, which needs the joins; the rest is used once the records match.
    const Directives directives = ReadDirectives(list.bytes);
    GlyphExtractor extractor(picture.Bytes(), codes.marker, codes.list, output, nullptr);
    CutPicture(extractor, sheet, directives.joins, palette, output);
    // Written after the cut, when the glyph count is known; only its low byte is kept, so 256
    // glyphs are written as 0.
    output.WriteHeader(kXqvByte7, kXqvByte8,
                       static_cast<std::uint8_t>(extractor.GlyphCount() & 0xFF));
    const XqvFont captured = FontFromAssembled(output.Bytes());
    // On a mismatch metrics stays empty while read is true, which tells this case from a missing
    // file.
    if (SameRecords(captured, font)) {
      result.metrics = MetricsOfCapture(extractor.Result(), directives, captured);
    }
  } catch (const Stop& stop) {
    // A break must reach the caller; another kind of stop only means there are no metrics.
    if (stop.Kind() == StopKind::kBreak) {
      throw;
    }
  }
  return result;
}

}  // namespace torlin
