// What one conversion captured, as a value that the reports read afterwards:
// the picture as the capture addressed it, the marker colour, and every row
// scanned and glyph emitted. The run fills it once; nothing after the
// capture needs the extractor itself.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "capture/capture_points.h"
#include "common/records.h"

namespace torlin {

// The font picture's convention: a row's marker in column 0, its bar in
// column 1, and scanning from column 2 on.
inline constexpr std::uint16_t kMarkerColumn = 0;
inline constexpr std::uint16_t kBarColumn = 1;
inline constexpr std::uint16_t kFirstGlyphColumn = 2;
// The width field of a GlyphRecord is one byte; wider ink is cut into pieces.
inline constexpr std::uint16_t kMaxGlyphWidth = 255;

// What a capture learned, for the warnings of a run and anything else that
// reports on it afterwards.
struct CapturedRow {
  std::uint16_t top = 0;
  std::uint16_t bandHeight = 0;  // 0: no bar in column 1 on the top line
};

struct CapturedGlyph {
  GlyphBox box;
  std::uint16_t number = 0;    // glyph number n of the run, from 1
  std::uint16_t row = 0;       // index into CaptureLog::rows
  std::uint16_t position = 0;  // from 1, left to right within its row
  std::uint8_t code = 0;
  bool cut = false;  // a piece of ink that ran wider than kMaxGlyphWidth
};

// What a sheet of another engine's layout holds that would break that
// engine's own cut; report/ words each kind.
enum class SheetNoteKind : std::uint8_t {
  // xna: a box that runs to the picture's right edge with no key-colour
  // column after it. Numbers: its left column, its top line.
  kNoKeyRight,
  // xna: a line of boxes that runs to the picture's last line with no
  // key-colour line below it. Numbers: its top line.
  kNoKeyBelow,
  // strip: the separator colour inside a glyph. Numbers: the first pixel's
  // column and line, the glyph's number, and how many such pixels there are.
  kSeparatorInGlyph,
  // grid: ink on the margin between cells or past the last whole cell.
  // Numbers: the first pixel's column and line, and how many there are.
  kInkAcrossCell,
  // allegro: a box of another height than the row's first. Numbers: its
  // left column, its top line, its height, the first box's.
  kOtherHeight,
};

inline constexpr std::size_t kMaxSheetNoteNumbers = 4;

struct SheetNote {
  SheetNoteKind kind = SheetNoteKind::kNoKeyRight;
  std::array<std::uint32_t, kMaxSheetNoteNumbers> numbers{};  // in the order the kind gives

  friend bool operator==(const SheetNote&, const SheetNote&) = default;
};

struct CaptureLog {
  std::vector<CapturedRow> rows;  // in scanning order
  std::vector<CapturedGlyph> glyphs;
  std::vector<SheetNote> notes;  // a layout other than the marker rows only
};

struct Capture {
  std::span<const std::uint8_t> picture;  // the PictureRecord, held by the run
  std::uint16_t rowLength = 0;  // the record's own width, so a narrow picture is found as drawn
  std::uint16_t columns = 0;    // columns scanned: the width, at most 320
  std::uint16_t lines = 0;      // lines that the record holds, at most 200
  std::uint8_t marker = 0;
  // The layout that was cut, as --sheet names it ("marker", "strip",
  // "grid:8x8+1", ...), for the report and the overlay's legend.
  std::string layout = "marker";
  CaptureLog log;

  // Colour index of pixel (x, y); 0 outside the picture.
  std::uint8_t GetPixel(std::uint16_t x, std::uint16_t y) const {
    if (x >= columns || y >= lines) {
      return 0;
    }
    return picture[kPictureHeaderSize + std::size_t{y} * rowLength + x];
  }
  // The pixels of line y (below Lines()) that the capture scans: Columns() of them.
  std::span<const std::uint8_t> Line(std::uint16_t y) const {
    return picture.subspan(kPictureHeaderSize + std::size_t{y} * rowLength, columns);
  }
  std::uint16_t Columns() const { return columns; }
  std::uint16_t Lines() const { return lines; }
  std::uint16_t RowCount() const { return static_cast<std::uint16_t>(log.rows.size()); }
  const CaptureLog& Log() const { return log; }

  // For each line of the largest picture, whether it lies in some row's band.
  std::vector<bool> LinesInBands() const {
    std::vector<bool> inBand(kMaxPictureHeight, false);
    for (const CapturedRow& row : log.rows) {
      const std::size_t end = std::min<std::size_t>(std::size_t{row.top} + row.bandHeight,
                                                    std::min<std::size_t>(lines, inBand.size()));
      for (std::size_t y = row.top; y < end; ++y) {
        inBand[y] = true;
      }
    }
    return inBand;
  }
};

}  // namespace torlin
