// The CBDT glyphs are image format 17: small metrics, the PNG's length and
// the PNG. A glyph with no pixels (the space) still needs an image for its
// advance to be read, so it gets one transparent pixel.
#include "fontformats/cbdt.h"

#include "fontformats/sfnt.h"
#include "image/png_encoder.h"

namespace torlin {
namespace {

constexpr std::uint32_t kCbdtVersion = 0x00030000;
constexpr std::uint8_t kRgba = 32;
// Image format 17: small metrics, then a PNG.
constexpr std::uint16_t kImageFormat = 17;
constexpr std::uint8_t kOpaque = 255;

// The glyph as its PNG shows it, one transparent pixel for an empty one.
FontGlyph Drawn(const SfntFont& font, const FontGlyph& glyph) {
  if (glyph.width > 0 && glyph.height > 0) {
    return glyph;
  }
  FontGlyph blank = glyph;
  blank.width = 1;
  blank.height = 1;
  blank.top = font.ascent - 1;
  blank.pixels = {0};
  return blank;
}

std::vector<std::uint8_t> Png(const SfntFont& font, const FontGlyph& glyph) {
  std::vector<std::uint8_t> rgba;
  for (const std::uint8_t pixel : glyph.pixels) {
    for (std::size_t c = 0; c < 3; ++c) {
      rgba.push_back(pixel == 0 ? 0 : WidenComponent(font.palette[std::size_t{pixel} * 3 + c]));
    }
    rgba.push_back(pixel == 0 ? 0 : kOpaque);
  }
  return EncodeRgbaPng(static_cast<std::uint32_t>(glyph.width),
                       static_cast<std::uint32_t>(glyph.height), rgba);
}

}  // namespace

WrittenFont WriteCbdtFiles(const BitmapFont& font, const WriteRequest& request) {
  SfntFont sfnt = LayOutSfnt(font, request.spacing);
  CheckStrike(sfnt);
  std::vector<SfntGlyphBox> boxes;
  for (FontGlyph& glyph : sfnt.glyphs) {
    boxes.push_back(BitmapBox(sfnt, glyph));
    glyph = Drawn(sfnt, glyph);
  }
  WrittenFont written;
  SfntBytes cbdt;
  cbdt.U32(kCbdtVersion);
  std::vector<std::uint32_t> offsets;
  for (const FontGlyph& glyph : sfnt.glyphs) {
    const std::vector<std::uint8_t> png = Png(sfnt, glyph);
    if (png.empty()) {
      written.files.push_back({std::string(request.output), {}});
      return written;
    }
    offsets.push_back(static_cast<std::uint32_t>(cbdt.Size() - 4));
    SmallMetrics(cbdt, sfnt, glyph);
    cbdt.U32(static_cast<std::uint32_t>(png.size()));
    cbdt.Append(png);
  }
  offsets.push_back(static_cast<std::uint32_t>(cbdt.Size() - 4));
  std::vector<SfntTable> tables = SharedTables(sfnt, boxes, request, std::nullopt);
  tables.push_back({"CBDT", cbdt.Take()});
  tables.push_back({"CBLC", StrikeLocations(sfnt, kCbdtVersion, kRgba, kImageFormat, offsets)});
  written.files.push_back({std::string(request.output), SfntFile(std::move(tables))});
  written.glyphs = SfntGlyphCount(sfnt);
  return written;
}

}  // namespace torlin
