// Glyph extraction: the marked rows of the font picture and every glyph in
// them, cut as a tight box and appended to the XQV output with its code.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "capture/capture.h"
#include "capture/capture_points.h"
#include "capture/code_list.h"
#include "capture/xqv_file.h"
#include "common/records.h"

namespace torlin {

class GlyphExtractor {
 public:
  // picture: the PictureRecord the loader filled. It is read only, never the
  // screen, so what points paints cannot change what is captured. points may
  // be null when nothing is shown.
  GlyphExtractor(std::span<const std::uint8_t> picture, std::uint8_t marker, const CodeList& codes,
                 XqvOutput& output, CapturePoints* points);

  // Colour index of pixel (x, y); 0 outside the picture.
  std::uint8_t GetPixel(std::uint16_t x, std::uint16_t y) const { return capture_.GetPixel(x, y); }
  // The codes whose glyph is its piece of ink and the next piece of its row,
  // however many empty columns apart (";@join CODE" in the code list).
  void SetJoins(const std::array<bool, kCodeListEntries>& joins) { joins_ = joins; }
  // Records every line whose column-0 pixel is exactly the marker colour.
  void FindRows();
  // Captures the glyphs of the row whose top line is top, left to right.
  void ScanRow(std::uint16_t top);
  // Appends one GlyphRecord for the box and calls the two capture points.
  void EmitGlyph(std::uint8_t code, std::uint16_t left, std::uint16_t top, std::uint8_t width,
                 std::uint8_t height, std::uint8_t verticalOffset);

  // For the layouts of other engines: a row of boxes from top, height lines
  // high; one box of it as a glyph, its code the next of the list; a note
  // for the warnings. A box wider than a record can say is cut into pieces,
  // each its own glyph at the next position.
  void AddRow(std::uint16_t top, std::uint16_t height);
  std::uint16_t TakeBox(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                        std::uint8_t height, std::uint16_t& position);
  void AddNote(const SheetNote& note) { capture_.log.notes.push_back(note); }
  void SetLayout(std::string_view word) { capture_.layout = word; }

  std::uint16_t GlyphCount() const { return glyphCount_; }
  std::uint16_t RowCount() const { return rowCount_; }
  // The top lines of the marked rows, in increasing y.
  std::span<const std::uint16_t> RowList() const { return {rowList_.data(), rowCount_}; }
  // The columns scanned (the width, at most 320) and the lines read.
  std::uint16_t Columns() const { return capture_.Columns(); }
  std::uint16_t Lines() const { return capture_.Lines(); }
  // Every row scanned and every glyph emitted so far.
  const CaptureLog& Log() const { return capture_.log; }
  // What was captured, for everything that reports on it afterwards.
  const Capture& Result() const { return capture_; }

 private:
  bool ColumnHasInk(std::uint16_t x, std::uint16_t bandTop, std::uint16_t bandEnd) const;
  bool LineHasInk(std::uint16_t y, std::uint16_t left, std::uint16_t right) const;
  std::uint16_t JoinedEnd(std::uint16_t left, std::uint16_t end, std::uint16_t bandTop,
                          std::uint16_t bandEnd) const;

  Capture capture_;
  const CodeList& codes_;
  XqvOutput& output_;
  CapturePoints* points_;
  // Room for one row per picture line, so no marked line is ever dropped.
  std::array<std::uint16_t, kMaxPictureHeight> rowList_{};
  std::uint16_t rowCount_ = 0;
  std::uint16_t glyphCount_ = 0;
  std::array<bool, kCodeListEntries> joins_{};
};

}  // namespace torlin
