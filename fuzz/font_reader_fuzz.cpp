// Any bytes as a BDF, PSF (gzip'ed too) or yaff font, one reader a build
// (TORLIN_FUZZ_BDF, _PSF, _YAFF): the reader gives a font whose glyphs hold
// their pixels, or stops with its own line or byte stop, whatever of the file
// it quotes escaped; a font read goes on through the sheet's import and
// layout and out again through every writer, and a BDF written reads back
// with as many glyphs.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "common/stop.h"
#include "common/utf8.h"
#include "fontexport/export.h"
#include "fontformats/bdf.h"
#include "fontformats/font_formats.h"
#include "fontformats/gzip.h"
#include "fontformats/psf.h"
#include "fontformats/yaff.h"
#include "fuzz_input.h"
#include "metrics/capture_metrics.h"
#include "xqvtool/import.h"
#include "xqvtool/sheet.h"

namespace {

using torlin::fuzzing::Check;

torlin::BitmapFont Read(std::span<const std::uint8_t> bytes) {
#if defined(TORLIN_FUZZ_BDF)
  return torlin::ReadBdf(bytes);
#elif defined(TORLIN_FUZZ_PSF)
  // A bomb's unpacking is bounded well below the fuzzer's memory limit.
  constexpr std::size_t kUnpackLimit = std::size_t{1} << 20;
  if (torlin::LooksGzipped(bytes)) {
    return torlin::ReadPsf(torlin::Gunzip(bytes, kUnpackLimit));
  }
  return torlin::ReadPsf(bytes);
#else
  return torlin::ReadYaff(bytes);
#endif
}

const torlin::CodePage& Latin1() {
  static const torlin::CodePage page = *torlin::CodePage::Open(torlin::kDefaultCodePage);
  return page;
}

// Whatever of the file a stop quotes, it holds no control byte: escaping
// the message again leaves it as it is.
void CheckStop(const torlin::Stop& stop) {
  Check(stop.Kind() == torlin::StopKind::kRefusal);
  Check(!stop.Message().empty());
  Check(torlin::EscapeControls(stop.Message()) == stop.Message());
}

void ExportEveryFormat(const torlin::XqvFont& font) {
  for (const torlin::FontFormat& format : torlin::FontFormats()) {
    if (format.write == nullptr) {
      continue;
    }
    try {
      const torlin::WrittenFont exported =
          torlin::ExportFont(font, torlin::DefaultMetrics(font), format, "out", Latin1(),
                             {.fontName = "F.XQV", .comment = "F.XQV"});
      Check(!exported.files.empty() && !exported.files[0].bytes.empty());
      if (format.read == torlin::ReadBdf) {
        const torlin::BitmapFont back = torlin::ReadBdf(exported.files[0].bytes);
        Check(back.glyphs.size() == exported.glyphs);
      }
    } catch (const torlin::Stop& stop) {
      CheckStop(stop);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torlin::BitmapFont font;
  try {
    font = Read(std::span<const std::uint8_t>(data, size));
  } catch (const torlin::Stop& stop) {
    CheckStop(stop);
    return 0;
  }
  for (const torlin::FontGlyph& glyph : font.glyphs) {
    Check(glyph.pixels.size() == glyph.width * glyph.height);
    Check(glyph.width <= torlin::kMaxGlyphSide && glyph.height <= torlin::kMaxGlyphSide);
  }
  try {
    const torlin::ImportedFont imported = torlin::ImportFont(font, Latin1());
    Check(imported.font.glyphs.size() <= torlin::kPaletteEntries);
    for (const torlin::XqvGlyph& glyph : imported.font.glyphs) {
      Check(glyph.pixels.size() == std::size_t{glyph.width} * glyph.height);
    }
    try {
      const torlin::Sheet sheet = torlin::LayOutSheet(imported.font, "F", imported.extras);
      Check(sheet.picture.pixels.size() == torlin::kSheetWidth * torlin::kSheetHeight);
    } catch (const torlin::Stop& stop) {
      CheckStop(stop);
    }
    ExportEveryFormat(imported.font);
  } catch (const torlin::Stop& stop) {
    CheckStop(stop);
  }
  return 0;
}
