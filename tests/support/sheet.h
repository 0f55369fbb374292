// A small font picture drawn in a test: rows with their marker and bar,
// and glyphs drawn as text patterns, held as a PictureRecord.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "common/records.h"

namespace torlin::testing {

constexpr std::uint8_t kBar = 7;  // any non-zero colour makes a bar

// A font picture as a PictureRecord, drawn by rows, bars and text patterns.
class Sheet {
 public:
  Sheet(std::uint16_t width, std::uint16_t height)
      : width_(width), record_(kPictureHeaderSize + std::size_t{width} * height) {
    SetPictureSize(record_, width, height);
  }

  // A text row: the marker pixel on its top line and a bar band lines long.
  Sheet& Row(std::uint16_t top, std::uint16_t band, std::uint8_t marker) {
    Set(0, top, marker);
    for (std::uint16_t y = top; y < top + band; ++y) {
      Set(1, y, kBar);
    }
    return *this;
  }

  // One string per line from (x, y) on: '.' is 0, '1'..'9' those colours,
  // 'a'..'z' the colours from 10 on.
  Sheet& Draw(std::uint16_t x, std::uint16_t y, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
      for (std::size_t i = 0; i < line.size(); ++i) {
        Set(static_cast<std::uint16_t>(x + i), y, Colour(line[i]));
      }
      ++y;
    }
    return *this;
  }

  Sheet& Set(std::uint16_t x, std::uint16_t y, std::uint8_t colour) {
    record_.at(kPictureHeaderSize + std::size_t{y} * width_ + x) = colour;
    return *this;
  }

  std::uint8_t At(std::uint16_t x, std::uint16_t y) const {
    return record_.at(kPictureHeaderSize + std::size_t{y} * width_ + x);
  }

  std::span<const std::uint8_t> Record() const { return record_; }

 private:
  static std::uint8_t Colour(char c) {
    if (c >= '1' && c <= '9') {
      return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'z') {
      return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    return 0;
  }

  std::uint16_t width_;
  std::vector<std::uint8_t> record_;  // exactly as long as the picture, so over-reads show
};

// A picture of other engines' layouts from text lines, all as wide as the
// first: '#' is index 255 (Allegro's border), the rest as Sheet::Draw reads them.
inline Sheet DrawnSheet(std::initializer_list<std::string_view> lines) {
  const auto width = static_cast<std::uint16_t>(lines.begin()->size());
  Sheet sheet(width, static_cast<std::uint16_t>(lines.size()));
  sheet.Draw(0, 0, lines);
  std::uint16_t y = 0;
  for (const std::string_view line : lines) {
    for (std::size_t x = 0; x < line.size(); ++x) {
      if (line[x] == '#') {
        sheet.Set(static_cast<std::uint16_t>(x), y, 255);
      }
    }
    ++y;
  }
  return sheet;
}

}  // namespace torlin::testing
