// LayOutEngineSheet: the boxes of each layout, its own colour, and the code
// list in record order.
#include "xqvtool/engine_sheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/fill_in.h"
#include "common/stop.h"
#include "common/utf8.h"
#include "xqvtool/messages.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

constexpr std::size_t kMostColumns = 320;  // what torlin reads of a picture
constexpr std::size_t kMostLines = 200;
constexpr std::size_t kGridAcross = 16;  // cells a grid's line holds, as font grids have them
constexpr std::uint8_t kFullComponent = 63;
constexpr std::uint8_t kAllegroBorder = 255;
constexpr unsigned kCodeZeroValue = 256;  // a code list value that gives code 0
constexpr std::size_t kShortestRange = 3;
constexpr std::size_t kCodeLineLength = 72;

// The colours each layout gives its own index: LÖVE's yellow separator,
// SFont's and raylib's magenta, Allegro's yellow border.
constexpr std::array<std::uint8_t, 3> kYellow = {kFullComponent, kFullComponent, 0};
constexpr std::array<std::uint8_t, 3> kMagenta = {kFullComponent, 0, kFullComponent};

[[noreturn]] void Refuse(const std::string& why) {
  throw Stop::Refusal(FillIn(text::kSheetRefused, why));
}

std::string GlyphName(std::size_t index, const XqvGlyph& glyph) {
  return FillIn(text::kGlyphName, index + 1, glyph.code);
}

void SetColour(Palette& palette, std::size_t entry, const std::array<std::uint8_t, 3>& colour) {
  std::copy(colour.begin(), colour.end(), palette.begin() + static_cast<std::ptrdiff_t>(entry * 3));
}

std::array<bool, kPaletteEntries> ColoursOfGlyphs(const XqvFont& font) {
  std::array<bool, kPaletteEntries> used{};
  for (const XqvGlyph& glyph : font.glyphs) {
    for (const std::uint8_t pixel : glyph.pixels) {
      used[pixel] = true;
    }
  }
  return used;
}

// The layout's own colour: the highest index no glyph uses; for SFont the
// entry it will find nearest magenta, so a glyph's colour is never a mark.
std::uint8_t OwnColour(const XqvFont& font, std::string_view layout, Palette& palette) {
  const std::array<bool, kPaletteEntries> used = ColoursOfGlyphs(font);
  if (layout == "allegro") {
    if (used[kAllegroBorder]) {
      Refuse(std::string(text::kBorderUsed));
    }
    SetColour(palette, kAllegroBorder, kYellow);
    return kAllegroBorder;
  }
  std::size_t free = kPaletteEntries;
  while (--free > 0 && used[free]) {
  }
  if (free == 0) {
    Refuse(FillIn(text::kNoFreeColour, layout));
  }
  SetColour(palette, free, layout == "strip" ? kYellow : kMagenta);
  if (layout == "sfont") {
    const std::uint8_t nearest = NearestEntry(palette, 255, 0, 255);
    if (used[nearest]) {
      Refuse(FillIn(text::kColourIsMagenta, nearest));
    }
    return nearest;
  }
  return static_cast<std::uint8_t>(free);
}

// Where each box goes: its left column and its row, lines of boxes wrapped
// at the columns torlin reads, each line's first box gap columns in.
struct BoxPlace {
  std::size_t left = 0;
  std::size_t line = 0;
};

std::vector<BoxPlace> PlaceBoxes(const std::vector<std::size_t>& widths, std::size_t gap,
                                 bool oneLine, std::size_t& columns, std::size_t& lines) {
  std::vector<BoxPlace> places;
  std::size_t x = gap;
  std::size_t line = 0;
  columns = gap;
  for (const std::size_t width : widths) {
    if (!oneLine && x > gap && x + width + gap > kMostColumns) {
      x = gap;
      ++line;
    }
    places.push_back({x, line});
    x += width + gap;
    columns = std::max(columns, x);
  }
  lines = line + 1;
  return places;
}

unsigned ListValue(std::uint8_t code) {
  return code == 0 ? kCodeZeroValue : code;
}

// The list torlin reads the codes from, in record order: runs of
// consecutive codes as ranges, DOS line ends.
std::string CodeListText(const XqvFont& font, std::string_view fontName) {
  // A line end in the name would end the comment and make the rest values.
  std::string list = "; " + FillIn(text::kListHeading, EscapeControls(fontName)) + "\r\n";
  list += "; " + std::string(text::kListLeading) + "\r\n0 0 0\r\n";
  std::string line;
  const auto value = [&list, &line](const std::string& word) {
    if (!line.empty() && line.size() + 1 + word.size() > kCodeLineLength) {
      list += line + "\r\n";
      line.clear();
    }
    line += line.empty() ? word : " " + word;
  };
  for (std::size_t i = 0; i < font.glyphs.size();) {
    std::size_t run = 1;
    while (i + run < font.glyphs.size() &&
           font.glyphs[i + run].code == static_cast<std::uint8_t>(font.glyphs[i].code + run)) {
      ++run;
    }
    const std::string first = std::to_string(ListValue(font.glyphs[i].code));
    if (run >= kShortestRange) {
      value(first + "/" + std::to_string(run));
      i += run;
    } else {
      value(first);
      ++i;
    }
  }
  if (!line.empty()) {
    list += line + "\r\n";
  }
  return list + "; " + std::string(text::kListEnd) + "\r\n0";
}

}  // namespace

EngineSheet LayOutEngineSheet(const XqvFont& font, const SheetChoice& choice,
                              std::string_view fontName) {
  const std::string_view layout = choice.layout->name;
  if (font.glyphs.empty()) {
    Refuse(std::string(text::kEngineNoGlyph));
  }
  std::size_t height = 1;
  for (const XqvGlyph& glyph : font.glyphs) {
    height = std::max<std::size_t>(height, std::size_t{glyph.verticalOffset} + glyph.height);
  }
  const bool grid = choice.layout->takesGeometry;
  const SheetGeometry& cell = choice.geometry;
  std::vector<std::size_t> widths;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const XqvGlyph& glyph = font.glyphs[i];
    if (glyph.width == 0) {
      Refuse(FillIn(text::kGlyphEmpty, GlyphName(i, glyph), glyph.width, glyph.height));
    }
    if (grid && (glyph.width > cell.cellWidth ||
                 std::size_t{glyph.verticalOffset} + glyph.height > cell.cellHeight)) {
      Refuse(FillIn(text::kGlyphOverCell, GlyphName(i, glyph), glyph.width,
                    glyph.verticalOffset + glyph.height, cell.cellWidth, cell.cellHeight));
    }
    widths.push_back(grid ? cell.cellWidth : glyph.width);
  }
  EngineSheet out;
  out.palette = font.palette;
  const std::uint8_t own = grid ? 0 : OwnColour(font, layout, out.palette);
  // Strip and SFont are one line; SFont's marks take a line above it; the
  // boxes of the others stand one line of their colour apart, a grid's its
  // margin apart.
  const bool oneLine = layout == "strip" || layout == "sfont";
  const std::size_t gap = grid ? cell.margin : 1;
  const std::size_t boxHeight = grid ? cell.cellHeight : height;
  std::size_t columns = 0;
  std::size_t lines = 0;
  std::vector<BoxPlace> places;
  if (grid) {
    const std::size_t across = std::max<std::size_t>(
        1, std::min(kGridAcross, (kMostColumns - gap) / (cell.cellWidth + gap)));
    for (std::size_t i = 0; i < widths.size(); ++i) {
      places.push_back({gap + i % across * (cell.cellWidth + gap), i / across});
    }
    columns = gap + std::min(across, widths.size()) * (cell.cellWidth + gap);
    lines = places.back().line + 1;
  } else {
    places = PlaceBoxes(widths, gap, oneLine, columns, lines);
  }
  const std::size_t firstTop = layout == "strip" ? 0 : 1;
  const std::size_t pitch = boxHeight + (layout == "strip" || layout == "sfont" ? 0 : gap);
  const std::size_t pictureHeight = layout == "strip"   ? height
                                    : layout == "sfont" ? height + 1
                                    : grid              ? gap + lines * pitch
                                                        : 1 + lines * pitch;
  if (columns > kMostColumns) {
    Refuse(FillIn(text::kEngineTooWide, choice.layout->usage, columns));
  }
  if (pictureHeight > kMostLines) {
    Refuse(FillIn(text::kEngineTooHigh, choice.layout->usage, pictureHeight));
  }
  IndexedImage& picture = out.sheet.picture;
  picture = IndexedImage(columns, pictureHeight);
  // The layout's colour fills all but the boxes; SFont's only marks the top line.
  if (layout != "sfont") {
    std::fill(picture.pixels.begin(), picture.pixels.end(), own);
  } else {
    std::fill_n(picture.pixels.begin(), columns, own);
  }
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const XqvGlyph& glyph = font.glyphs[i];
    const std::size_t top = (grid ? gap : firstTop) + places[i].line * pitch;
    for (std::size_t y = layout == "sfont" ? 0 : top; y < top + boxHeight; ++y) {
      for (std::size_t x = 0; x < widths[i]; ++x) {
        picture.At(places[i].left + x, y) = 0;
      }
    }
    for (std::size_t y = 0; y < glyph.height; ++y) {
      for (std::size_t x = 0; x < glyph.width; ++x) {
        picture.At(places[i].left + x, top + glyph.verticalOffset + y) = glyph.Pixel(x, y);
      }
    }
  }
  out.sheet.marker = own;
  out.sheet.rows = lines;
  out.sheet.codeList = CodeListText(font, fontName);
  return out;
}

}  // namespace torlin
