// The EBDT glyphs are image format 1 (small metrics, rows of whole bytes,
// the leftmost pixel the top bit), as fonttosfnt writes them and every
// reader of the table takes; the strike's metrics are bytes, so a font that
// reaches past them is refused rather than cut.
#include "fontformats/otb.h"

#include <algorithm>

#include "fontformats/sfnt.h"

namespace torlin {
namespace {

constexpr std::uint32_t kEbdtVersion = 0x00020000;
constexpr std::uint8_t kOneBit = 1;
// Image format 1: small metrics, then rows of whole bytes.
constexpr std::uint16_t kImageFormat = 1;

std::vector<std::uint8_t> EbdtTable(const SfntFont& font, std::vector<std::uint32_t>& offsets) {
  SfntBytes out;
  out.U32(kEbdtVersion);
  for (const FontGlyph& glyph : font.glyphs) {
    offsets.push_back(static_cast<std::uint32_t>(out.Size() - 4));
    SmallMetrics(out, font, glyph);
    for (std::size_t y = 0; y < glyph.height; ++y) {
      for (std::size_t x = 0; x < glyph.width; x += 8) {
        unsigned byte = 0;
        for (std::size_t bit = 0; bit < 8 && x + bit < glyph.width; ++bit) {
          byte |= glyph.Pixel(x + bit, y) != 0 ? 0x80U >> bit : 0U;
        }
        out.U8(byte);
      }
    }
  }
  offsets.push_back(static_cast<std::uint32_t>(out.Size() - 4));
  return out.Take();
}

}  // namespace

WrittenFont WriteOtbFiles(const BitmapFont& font, const WriteRequest& request) {
  const SfntFont sfnt = LayOutSfnt(font, request.spacing);
  CheckStrike(sfnt);
  std::vector<SfntGlyphBox> boxes;
  for (const FontGlyph& glyph : sfnt.glyphs) {
    boxes.push_back(BitmapBox(sfnt, glyph));
  }
  std::vector<SfntTable> tables = SharedTables(sfnt, boxes, request, std::nullopt);
  std::vector<std::uint32_t> offsets;
  tables.push_back({"EBDT", EbdtTable(sfnt, offsets)});
  tables.push_back({"EBLC", StrikeLocations(sfnt, kEbdtVersion, kOneBit, kImageFormat, offsets)});
  WrittenFont written;
  written.files.push_back({std::string(request.output), SfntFile(std::move(tables))});
  written.glyphs = SfntGlyphCount(sfnt);
  return written;
}

}  // namespace torlin
