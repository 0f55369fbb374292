// The ways a font picture may be laid out, as rows of a table: the marker
// rows this program has always read, and the sheets other engines cut (a
// LÖVE strip, SFont, raylib's XNA-style sheet, a grid, Allegro 4). Every
// layout finds boxes and hands each to the same extractor, so the records,
// the log, the screen and every report are alike whatever the sheet.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "capture/capture.h"
#include "capture/code_list.h"
#include "common/records.h"
#include "picture/picture_reader.h"

namespace torlin {

class GlyphExtractor;
class XqvOutput;

// The cells of a grid sheet: width x height, and the margin around and
// between them; other layouts leave it at zero.
struct SheetGeometry {
  std::uint16_t cellWidth = 0;
  std::uint16_t cellHeight = 0;
  std::uint16_t margin = 0;
};

// The codes a layout numbers its glyphs with when no code list is there.
struct DefaultCodes {
  std::uint16_t first = 0;  // 0: the layout needs a code list
  std::uint16_t last = 0;   // the last code given, at most 255
  // "32 on": as many codes as there are glyphs, so their count is the
  // glyphs' and never warned of.
  bool asManyAsGlyphs = false;
};

class SheetCutter;

struct SheetLayout {
  std::string_view name;    // the word of --sheet: "strip"
  std::string_view usage;   // as the help and the manual write it: "grid:WxH[+MARGIN]"
  std::string_view engine;  // who lays sheets out so, for the default codes' line
  // Finds every box of the picture, in reading order, and hands each on.
  void (*cut)(SheetCutter& cutter);
  DefaultCodes codes;
  bool takesGeometry = false;  // "grid:WxH[+MARGIN]"
  // What index 0 is in an RGB or RGBA picture; kRefused: none is taken.
  TrueColourZero zero = TrueColourZero::kRefused;
};

// Every layout, marker first, the default.
std::span<const SheetLayout> SheetLayouts();

// A layout as --sheet names it, with its cells.
struct SheetChoice {
  const SheetLayout* layout = nullptr;
  SheetGeometry geometry;
  bool IsMarker() const { return layout == &SheetLayouts().front(); }
};

// The default: the marker rows.
SheetChoice MarkerSheet();

// "strip", "grid:8x8", "grid:8x12+1"; none for a word of no row, or a grid
// without cells of at least 1 x 1 within the largest picture.
std::optional<SheetChoice> ParseSheetChoice(std::string_view word);

// The --sheet word of a choice, as ParseSheetChoice reads it back: "strip",
// "grid:8x12", "grid:8x12+1".
std::string SheetWord(const SheetChoice& choice);

// The codes of a layout's own rule, for a run without a code list; its
// count is every code it gives (asManyAsGlyphs: the run sets it once the
// glyphs are counted).
CodeListFile DefaultCodeList(const SheetLayout& layout);

// Whether a capture takes the layout's own codes: a layout that has them,
// when no code list is there (listThere: named, or found beside the picture).
bool UsesOwnCodes(const SheetChoice& sheet, bool listThere);

// Cuts the picture by its layout: the output's palette, then each box the
// extractor turns into a record (its capture points showing it). The one
// cut of a run and of a capture made again for a font's metrics.
void CutPicture(GlyphExtractor& extractor, const SheetChoice& sheet,
                const std::array<bool, kPaletteEntries>& joins, const Palette& palette,
                XqvOutput& output);

// The palette entry nearest a colour given in 8 bits a component, by the
// sum of squared differences; the lowest index of a tie.
std::uint8_t NearestEntry(const Palette& palette, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue);

// What a layout's cut works with: the picture, the cells, and the extractor
// that turns each box into a record, a log entry and the capture points.
class SheetCutter {
 public:
  SheetCutter(GlyphExtractor& extractor, const SheetGeometry& geometry, const Palette& palette)
      : extractor_(extractor), geometry_(geometry), palette_(palette) {}

  std::uint8_t GetPixel(std::uint16_t x, std::uint16_t y) const;
  std::uint16_t Columns() const;
  std::uint16_t Lines() const;
  const SheetGeometry& Geometry() const { return geometry_; }
  const Palette& Colours() const { return palette_; }
  GlyphExtractor& Extractor() { return extractor_; }

  // A row of boxes (a strip, a line of boxes, a line of cells) from its top
  // line, height lines high; the boxes after it are its.
  void Row(std::uint16_t top, std::uint16_t height);
  // One glyph, the whole box as the layout gives it, blank parts and all:
  // an engine draws the box, so its blank columns are the glyph's spacing.
  // Returns the glyph's number.
  std::uint16_t Box(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                    std::uint16_t height);
  // What would break the engine's own cut, for a warning at its cause.
  void Note(SheetNoteKind kind, std::array<std::uint32_t, kMaxSheetNoteNumbers> numbers);

 private:
  GlyphExtractor& extractor_;
  SheetGeometry geometry_;
  const Palette& palette_;
  std::uint16_t position_ = 0;
};

}  // namespace torlin
