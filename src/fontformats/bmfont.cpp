// The page is packed in shelves, glyphs in the given order, one empty column
// and line between them so that no filtered lookup bleeds into a neighbour.
#include "fontformats/bmfont.h"

#include <algorithm>

#include "common/file_names.h"

namespace torlin {
namespace {

// Packs a font's glyphs into one image and describes their places in BMFont text. The first pass
// assigns positions, since the page's height is known only after the last shelf. The second copies
// the pixels, and the description is then written from the same list of places, so image and text
// agree. Glyphs without a character get no place.
constexpr std::size_t kPadding = 1;
constexpr std::size_t kPageWidth = 256;  // a power of two, as GPU loaders like

// A control byte or a quote inside a value would end its line or its
// quotes: the description's lines are read one by one, their values between
// quotes with no escape.
bool EndsValue(char c) {
  return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c == '"' ? '\'' : EndsValue(c) ? '?' : c;
  }
  return quoted + "\"";
}

}  // namespace

BmFont WriteBmFont(const BitmapFont& font, std::string_view face, std::string_view pageName) {
  struct Place {
    const FontGlyph* glyph;
    std::size_t x;
    std::size_t y;
  };
  std::vector<Place> places;
  std::size_t widest = 0;
  for (const FontGlyph& glyph : font.glyphs) {
    widest = std::max(widest, glyph.width + kPadding);
  }
  const std::size_t pageWidth = std::max(kPageWidth, widest);
  std::size_t x = 0;
  std::size_t y = 0;
  std::size_t shelf = 0;
  for (const FontGlyph& glyph : font.glyphs) {
    if (!glyph.character) {
      continue;
    }
    if (x + glyph.width + kPadding > pageWidth) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    places.push_back({&glyph, x, y});
    x += glyph.width + kPadding;
    shelf = std::max(shelf, glyph.height + kPadding);
  }
  BmFont result;
  result.page = IndexedImage(pageWidth, std::max<std::size_t>(1, y + shelf));
  for (const Place& place : places) {
    for (std::size_t gy = 0; gy < place.glyph->height; ++gy) {
      for (std::size_t gx = 0; gx < place.glyph->width; ++gx) {
        result.page.At(place.x + gx, place.y + gy) = place.glyph->Pixel(gx, gy);
      }
    }
  }
  std::string& out = result.description;
  out += "info face=" + Quoted(face) + " size=" + std::to_string(font.lineHeight) +
         " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1"
         " padding=0,0,0,0 spacing=" +
         std::to_string(kPadding) + "," + std::to_string(kPadding) + "\n";
  out += "common lineHeight=" + std::to_string(font.lineHeight) +
         " base=" + std::to_string(font.baseline) + " scaleW=" + std::to_string(result.page.width) +
         " scaleH=" + std::to_string(result.page.height) + " pages=1 packed=0\n";
  out += "page id=0 file=" + Quoted(pageName) + "\n";
  out += "chars count=" + std::to_string(places.size()) + "\n";
  for (const Place& place : places) {
    const FontGlyph& glyph = *place.glyph;
    out += "char id=" + std::to_string(static_cast<unsigned long>(*glyph.character)) +
           " x=" + std::to_string(place.x) + " y=" + std::to_string(place.y) +
           " width=" + std::to_string(glyph.width) + " height=" + std::to_string(glyph.height) +
           " xoffset=" + std::to_string(glyph.left) + " yoffset=" + std::to_string(glyph.top) +
           " xadvance=" + std::to_string(glyph.advance) + " page=0 chnl=15\n";
  }
  // Only pairs of glyphs the description holds: a reader looks their ids up.
  std::vector<const FontKerning*> kernings;
  for (const FontKerning& pair : font.kerning) {
    if (pair.left < font.glyphs.size() && pair.right < font.glyphs.size() &&
        font.glyphs[pair.left].character && font.glyphs[pair.right].character) {
      kernings.push_back(&pair);
    }
  }
  if (!kernings.empty()) {
    out += "kernings count=" + std::to_string(kernings.size()) + "\n";
    for (const FontKerning* pair : kernings) {
      out += "kerning first=" +
             std::to_string(static_cast<unsigned long>(*font.glyphs[pair->left].character)) +
             " second=" +
             std::to_string(static_cast<unsigned long>(*font.glyphs[pair->right].character)) +
             " amount=" + std::to_string(pair->amount) + "\n";
    }
  }
  return result;
}

std::string BmFontPageName(std::string_view output) {
  std::string page = WithoutExtension(output) + "_0.png";
  // Named so that file="..." can say it: "a\"b.fnt" gets the page a_b_0.png.
  std::replace_if(page.begin() + static_cast<std::ptrdiff_t>(LastComponentStart(page)), page.end(),
                  EndsValue, '_');
  return page;
}

WrittenFont WriteBmFontFiles(const BitmapFont& font, const WriteRequest& request) {
  const std::string pageName = BmFontPageName(request.output);
  const BmFont bmfont =
      WriteBmFont(font, request.face, pageName.substr(LastComponentStart(pageName)));
  WrittenFont written;
  written.files.push_back(TextFile(request.output, bmfont.description));
  written.files.push_back({pageName, EncodePng(bmfont.page, font.palette, true)});
  written.glyphs = static_cast<std::size_t>(
      std::count_if(font.glyphs.begin(), font.glyphs.end(),
                    [](const FontGlyph& glyph) { return glyph.character.has_value(); }));
  return written;
}

}  // namespace torlin
