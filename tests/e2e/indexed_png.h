// Small indexed PNG pictures of other engines' sheets, drawn as text lines
// in a fixed palette, for the runs of torlin --sheet.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/png_writer.h"

namespace torlin::testing {

// '.' index 0 (black), '|' 1 (yellow, a strip's separator), '#' 2 (white
// ink), 'm' 3 (SFont's magenta), 'k' 4 (an XNA key, grey), '=' 255
// (Allegro's border).
inline std::string IndexedPng(const std::vector<std::string>& lines) {
  PngFixture png;
  png.width = static_cast<std::uint32_t>(lines.front().size());
  png.height = static_cast<std::uint32_t>(lines.size());
  png.palette.assign(std::size_t{256} * 3, 0);
  const std::vector<std::uint8_t> colours = {0,   0,   0, 255, 255, 0,   255, 255,
                                             255, 255, 0, 255, 128, 128, 128};
  std::copy(colours.begin(), colours.end(), png.palette.begin());
  const std::map<char, std::uint16_t> index = {{'.', 0}, {'|', 1}, {'#', 2},
                                               {'m', 3}, {'k', 4}, {'=', 255}};
  for (const std::string& line : lines) {
    for (const char c : line) {
      png.samples.push_back(index.at(c));
    }
  }
  const std::vector<std::uint8_t> bytes = WritePng(png);
  return {bytes.begin(), bytes.end()};
}

// The same picture as RGBA, as the engines' sheets mostly come: '.' fully
// transparent, the other marks their colours above, opaque.
inline std::string RgbaPng(const std::vector<std::string>& lines) {
  PngFixture png;
  png.width = static_cast<std::uint32_t>(lines.front().size());
  png.height = static_cast<std::uint32_t>(lines.size());
  png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  const std::map<char, std::vector<std::uint16_t>> colour = {
      {'.', {0, 0, 0, 0}},       {'|', {255, 255, 0, 255}},   {'#', {255, 255, 255, 255}},
      {'m', {255, 0, 255, 255}}, {'k', {128, 128, 128, 255}}, {'=', {255, 255, 0, 255}}};
  for (const std::string& line : lines) {
    for (const char c : line) {
      const std::vector<std::uint16_t>& rgba = colour.at(c);
      png.samples.insert(png.samples.end(), rgba.begin(), rgba.end());
    }
  }
  const std::vector<std::uint8_t> bytes = WritePng(png);
  return {bytes.begin(), bytes.end()};
}

}  // namespace torlin::testing
