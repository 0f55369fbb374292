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
#include "xqvtool/code_list_text.h"
#include "xqvtool/messages.h"
#include "xqvtool/sheet.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

constexpr std::size_t kMostColumns = 320;  // what torlin reads of a picture
constexpr std::size_t kMostLines = 200;
constexpr std::size_t kGridAcross = 16;  // cells a grid's line holds, as font grids have them
constexpr std::uint8_t kFullComponent = 63;
constexpr std::uint8_t kAllegroBorder = 255;

// The colours each layout gives its own index: LÖVE's yellow separator,
// SFont's and raylib's magenta, Allegro's yellow border.
constexpr std::array<std::uint8_t, 3> kYellow = {kFullComponent, kFullComponent, 0};
constexpr std::array<std::uint8_t, 3> kMagenta = {kFullComponent, 0, kFullComponent};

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
      RefuseSheet(std::string(text::kBorderUsed));
    }
    SetColour(palette, kAllegroBorder, kYellow);
    return kAllegroBorder;
  }
  std::size_t free = kPaletteEntries;
  while (--free > 0 && used[free]) {
  }
  if (free == 0) {
    RefuseSheet(FillIn(text::kNoFreeColour, layout));
  }
  SetColour(palette, free, layout == "strip" ? kYellow : kMagenta);
  if (layout == "sfont") {
    const std::uint8_t nearest = NearestEntry(palette, 255, 0, 255);
    if (used[nearest]) {
      RefuseSheet(FillIn(text::kColourIsMagenta, nearest));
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

// The list torlin reads the codes from, in record order: runs of
// consecutive codes as ranges, DOS line ends.
std::string EngineCodeList(const XqvFont& font, std::string_view fontName) {
  // A line end in the name would end the comment and make the rest values.
  CodeListText list;
  list.Comment(FillIn(text::kListHeading, EscapeControls(fontName)));
  list.Comment(std::string(text::kListLeading));
  list.Value("0");
  list.Value("0");
  list.Value("0");
  list.EndValues();
  ListCodes(font, 0, font.glyphs.size(), list);
  list.Comment(std::string(text::kListEnd));
  list.Value("0");
  return list.Text();
}

}  // namespace

EngineSheet LayOutEngineSheet(const XqvFont& font, const SheetChoice& choice,
                              std::string_view fontName) {
  const std::string_view layout = choice.layout->name;
  if (font.glyphs.empty()) {
    RefuseSheet(std::string(text::kEngineNoGlyph));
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
      RefuseSheet(FillIn(text::kGlyphEmpty, SheetGlyphName(i, glyph), glyph.width, glyph.height));
    }
    if (grid && (glyph.width > cell.cellWidth ||
                 std::size_t{glyph.verticalOffset} + glyph.height > cell.cellHeight)) {
      RefuseSheet(FillIn(text::kGlyphOverCell, SheetGlyphName(i, glyph), glyph.width,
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
    RefuseSheet(FillIn(text::kEngineTooWide, choice.layout->usage, columns));
  }
  if (pictureHeight > kMostLines) {
    RefuseSheet(FillIn(text::kEngineTooHigh, choice.layout->usage, pictureHeight));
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
  out.sheet.codeList = EngineCodeList(font, fontName);
  return out;
}

}  // namespace torlin
