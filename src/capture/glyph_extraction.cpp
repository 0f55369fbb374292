// FindRows, ScanRow and EmitGlyph over the picture buffer.
#include "capture/glyph_extraction.h"

#include <algorithm>

namespace torlin {
GlyphExtractor::GlyphExtractor(std::span<const std::uint8_t> picture, std::uint8_t marker,
                               const CodeList& codes, XqvOutput& output, CapturePoints* points)
    : codes_(codes), output_(output), points_(points) {
  capture_.picture = picture;
  capture_.marker = marker;
  capture_.rowLength = picture.size() >= kPictureHeaderSize ? PictureWidth(picture) : 0;
  capture_.columns = std::min(capture_.rowLength, kMaxPictureWidth);
  if (capture_.rowLength > 0) {
    // Only lines the buffer really holds are read, whatever the height field says.
    const std::size_t held = (picture.size() - kPictureHeaderSize) / capture_.rowLength;
    capture_.lines = static_cast<std::uint16_t>(
        std::min<std::size_t>({PictureHeight(picture), kMaxPictureHeight, held}));
  }
}

void GlyphExtractor::FindRows() {
  rowCount_ = 0;
  if (capture_.columns == 0) {
    return;
  }
  for (std::uint16_t y = 0; y < capture_.lines; ++y) {
    if (GetPixel(kMarkerColumn, y) == capture_.marker) {
      rowList_[rowCount_++] = y;
    }
  }
}

bool GlyphExtractor::ColumnHasInk(std::uint16_t x, std::uint16_t bandTop,
                                  std::uint16_t bandEnd) const {
  for (std::uint16_t y = bandTop; y < bandEnd; ++y) {
    if (GetPixel(x, y) != 0) {
      return true;
    }
  }
  return false;
}

bool GlyphExtractor::LineHasInk(std::uint16_t y, std::uint16_t left, std::uint16_t right) const {
  for (std::uint16_t x = left; x < right; ++x) {
    if (GetPixel(x, y) != 0) {
      return true;
    }
  }
  return false;
}

// The end of the next piece of ink after end, however far, when the glyph
// from left to it still fits a record; else end, and the pieces stay apart.
std::uint16_t GlyphExtractor::JoinedEnd(std::uint16_t left, std::uint16_t end,
                                        std::uint16_t bandTop, std::uint16_t bandEnd) const {
  std::uint16_t next = end;
  while (next < capture_.columns && !ColumnHasInk(next, bandTop, bandEnd)) {
    ++next;
  }
  if (next >= capture_.columns) {
    return end;
  }
  while (next < capture_.columns && ColumnHasInk(next, bandTop, bandEnd)) {
    ++next;
  }
  return next - left <= kMaxGlyphWidth ? next : end;
}

void GlyphExtractor::ScanRow(std::uint16_t top) {
  // The band runs down the bar; a bar that reaches the last line ends there.
  std::uint16_t bandEnd = top;
  while (bandEnd < capture_.lines && GetPixel(kBarColumn, bandEnd) != 0) {
    ++bandEnd;
  }
  const auto rowIndex = static_cast<std::uint16_t>(capture_.log.rows.size());
  capture_.log.rows.push_back({top, static_cast<std::uint16_t>(bandEnd - top)});
  if (bandEnd == top) {
    return;
  }
  std::uint16_t position = 0;
  std::uint16_t x = kFirstGlyphColumn;
  for (;;) {
    while (x < capture_.columns && !ColumnHasInk(x, top, bandEnd)) {
      ++x;
    }
    if (x >= capture_.columns) {
      return;
    }
    std::uint16_t width = 1;
    while (x + width < capture_.columns &&
           ColumnHasInk(static_cast<std::uint16_t>(x + width), top, bandEnd)) {
      ++width;
    }
    std::uint16_t end = static_cast<std::uint16_t>(x + width);
    const bool cut = width > kMaxGlyphWidth;
    if (!cut && joins_[codes_.Entry(glyphCount_ + 1U)]) {
      end = JoinedEnd(x, end, top, bandEnd);
    }
    // Ink running wider than a record can say is cut into pieces, each a glyph
    // with its own code and its own tight lines; every column of the run holds
    // ink, so each piece is tight at its sides too.
    for (std::uint16_t left = x; left < end;) {
      const std::uint16_t right =
          static_cast<std::uint16_t>(std::min<unsigned>(left + kMaxGlyphWidth, end));
      std::uint16_t first = top;
      while (!LineHasInk(first, left, right)) {
        ++first;
      }
      std::uint16_t last = static_cast<std::uint16_t>(bandEnd - 1);
      while (!LineHasInk(last, left, right)) {
        --last;
      }
      ++glyphCount_;
      const GlyphBox box{left, first, static_cast<std::uint8_t>(right - left),
                         static_cast<std::uint8_t>(last - first + 1),
                         static_cast<std::uint8_t>(first - top)};
      const std::uint8_t code = codes_.Entry(glyphCount_);
      EmitGlyph(code, box.left, box.top, box.width, box.height, box.verticalOffset);
      capture_.log.glyphs.push_back({box, glyphCount_, rowIndex, ++position, code, cut});
      left = right;
    }
    x = end;
  }
}

void GlyphExtractor::AddRow(std::uint16_t top, std::uint16_t height) {
  capture_.log.rows.push_back({top, height});
  ++rowCount_;
}

std::uint16_t GlyphExtractor::TakeBox(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                                      std::uint8_t height, std::uint16_t& position) {
  const auto rowIndex = static_cast<std::uint16_t>(capture_.log.rows.size() - 1);
  const std::uint16_t rowTop = capture_.log.rows.back().top;
  const auto end = static_cast<std::uint16_t>(left + width);
  for (std::uint16_t x = left; x < end;) {
    const auto right = static_cast<std::uint16_t>(std::min<unsigned>(x + kMaxGlyphWidth, end));
    ++glyphCount_;
    const GlyphBox box{x, top, static_cast<std::uint8_t>(right - x), height,
                       static_cast<std::uint8_t>(top - rowTop)};
    const std::uint8_t code = codes_.Entry(glyphCount_);
    EmitGlyph(code, box.left, box.top, box.width, box.height, box.verticalOffset);
    capture_.log.glyphs.push_back(
        {box, glyphCount_, rowIndex, ++position, code, width > kMaxGlyphWidth});
    x = right;
  }
  return glyphCount_;
}

void GlyphExtractor::EmitGlyph(std::uint8_t code, std::uint16_t left, std::uint16_t top,
                               std::uint8_t width, std::uint8_t height,
                               std::uint8_t verticalOffset) {
  // A record that cannot fit stops the run before any of it is stored.
  const std::span<std::uint8_t> record =
      output_.Claim(kGlyphHeaderSize + std::size_t{width} * height);
  record[0] = code;
  record[1] = verticalOffset;
  record[2] = width;
  record[3] = height;
  std::size_t at = kGlyphHeaderSize;
  for (std::uint16_t j = 0; j < height; ++j) {
    for (std::uint16_t i = 0; i < width; ++i) {
      const auto x = static_cast<std::uint16_t>(left + i);
      const auto y = static_cast<std::uint16_t>(top + j);
      if (points_ != nullptr) {
        points_->BeforePixel(x, y);
      }
      record[at++] = GetPixel(x, y);
    }
  }
  if (points_ != nullptr) {
    points_->AfterGlyph(GlyphBox{left, top, width, height, verticalOffset}, glyphCount_);
  }
}

}  // namespace torlin
