// What every format asks of a font, and the two ways a reader stops.
#include "fontformats/bitmap_font.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/fill_in.h"
#include "common/stop.h"
#include "fontformats/format_messages.h"

namespace torlin {

std::size_t InkColourCount(const BitmapFont& font) {
  // Pixels index this array unchecked, so it needs an entry for every value a byte can hold.
  std::array<bool, kPaletteEntries> used{};
  for (const FontGlyph& glyph : font.glyphs) {
    for (const std::uint8_t pixel : glyph.pixels) {
      used[pixel] = true;
    }
  }
  // Counting starts at entry 1 to leave out the background: pixels 0, 3, 3, 7 give 2.
  return static_cast<std::size_t>(std::count(used.begin() + 1, used.end(), true));
}

std::size_t LowestRow(const BitmapFont& font) {
  std::size_t lowest = 0;
  for (const FontGlyph& glyph : font.glyphs) {
    const int bottom = glyph.top + static_cast<int>(glyph.height);
    // A glyph may end above the line's top: top -5 and height 3 give bottom -2, which counts as 0,
    // since casting it unsigned would wrap to a huge row.
    lowest = std::max<std::size_t>(lowest, bottom > 0 ? static_cast<std::size_t>(bottom) : 0);
  }
  return lowest;
}

std::optional<std::size_t> FixedCell(const BitmapFont& font) {
  if (font.glyphs.empty()) {
    return std::nullopt;
  }
  const std::size_t cell = font.glyphs.front().advance;
  for (const FontGlyph& glyph : font.glyphs) {
    // A blank glyph, such as a space, has only its advance checked.
    const bool inked = glyph.width > 0 && glyph.height > 0;
    // The test for a negative top must come before the cast, which would wrap it. With a cell of
    // 8, left 1 and width 8 reach 9 and fail.
    if (glyph.advance != cell ||
        (inked && (glyph.left + glyph.width > cell || glyph.top < 0 ||
                   static_cast<std::size_t>(glyph.top) + glyph.height > font.lineHeight))) {
      return std::nullopt;
    }
  }
  // Glyphs that all advance by 0 agree, yet make no cell.
  return cell > 0 ? std::optional<std::size_t>(cell) : std::nullopt;
}

void MalformedAtLine(std::size_t line, std::string_view problem) {
  throw Stop::Refusal(FillIn(messages::fontformats::kAtLine, line, problem));
}

void MalformedAtByte(std::size_t offset, std::string_view problem) {
  throw Stop::Refusal(FillIn(messages::fontformats::kAtByte, offset, problem));
}

std::string CharacterName(char32_t character) {
  // Room for "U+", eight hex digits and the terminating null.
  std::array<char, 16> text{};
  // Four digits are the minimum, not a limit: 0x1F600 gives "U+1F600".
  std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(character));
  return text.data();
}

}  // namespace torlin
