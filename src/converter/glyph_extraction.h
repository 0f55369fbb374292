// Glyph extraction: the marked rows of the font picture and every glyph in
// them, cut as a tight box and appended to the XQV output with its code.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/records.h"
#include "converter/capture_points.h"
#include "converter/code_list.h"
#include "converter/xqv_file.h"

namespace torlin {

// Scanning starts right of the marker column (0) and the bar column (1).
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

struct CaptureLog {
  std::vector<CapturedRow> rows;  // in scanning order
  std::vector<CapturedGlyph> glyphs;
};

class GlyphExtractor {
 public:
  // picture: the PictureRecord the loader filled. It is read only, never the
  // screen, so what points paints cannot change what is captured. points may
  // be null when nothing is shown.
  GlyphExtractor(std::span<const std::uint8_t> picture, std::uint8_t marker, const CodeList& codes,
                 XqvOutput& output, CapturePoints* points);

  // Colour index of pixel (x, y); 0 outside the picture.
  std::uint8_t GetPixel(std::uint16_t x, std::uint16_t y) const;
  // Records every line whose column-0 pixel is exactly the marker colour.
  void FindRows();
  // Captures the glyphs of the row whose top line is top, left to right.
  void ScanRow(std::uint16_t top);
  // Appends one GlyphRecord for the box and calls the two capture points.
  void EmitGlyph(std::uint8_t code, std::uint16_t left, std::uint16_t top, std::uint8_t width,
                 std::uint8_t height, std::uint8_t verticalOffset);

  std::uint16_t GlyphCount() const { return glyphCount_; }
  std::uint16_t RowCount() const { return rowCount_; }
  // The top lines of the marked rows, in increasing y.
  std::span<const std::uint16_t> RowList() const { return {rowList_.data(), rowCount_}; }
  // The columns scanned (the width, at most 320) and the lines read.
  std::uint16_t Columns() const { return columns_; }
  std::uint16_t Lines() const { return lines_; }
  // Every row scanned and every glyph emitted so far.
  const CaptureLog& Log() const { return log_; }

 private:
  bool ColumnHasInk(std::uint16_t x, std::uint16_t bandTop, std::uint16_t bandEnd) const;
  bool LineHasInk(std::uint16_t y, std::uint16_t left, std::uint16_t right) const;

  std::span<const std::uint8_t> picture_;
  std::uint16_t rowLength_;  // the record's own width, so a narrow picture is found as drawn
  std::uint16_t columns_;    // columns scanned: the width, at most 320
  std::uint16_t lines_;      // lines that the record holds, at most 200
  std::uint8_t marker_;
  const CodeList& codes_;
  XqvOutput& output_;
  CapturePoints* points_;
  // Room for one row per picture line, so no marked line is ever dropped.
  std::array<std::uint16_t, kMaxPictureHeight> rowList_{};
  std::uint16_t rowCount_ = 0;
  std::uint16_t glyphCount_ = 0;
  CaptureLog log_;
};

}  // namespace torlin
