// Merging fonts by character, their palettes into one.
#include "fontformats/font_merge.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "common/fill_in.h"
#include "common/stop.h"
#include "fontformats/format_messages.h"

namespace torlin {
namespace {

namespace text = messages::fontformats;

using Colour = std::array<std::uint8_t, 3>;

// A palette is a flat run of three components an entry, so index 2 is read from positions 6, 7 and
// 8.
Colour ColourAt(const Palette& palette, std::size_t index) {
  return {palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]};
}

// Pixels are used as array positions unchecked, so each must be below kPaletteEntries. Glyphs
// without a character count here too, although the merge leaves them out.
std::array<bool, kPaletteEntries> IndicesUsed(const BitmapFont& font) {
  std::array<bool, kPaletteEntries> used{};
  for (const FontGlyph& glyph : font.glyphs) {
    for (const std::uint8_t pixel : glyph.pixels) {
      used[pixel] = true;
    }
  }
  return used;
}

// One palette for all: where each font's index goes in it.
class PaletteMerge {
 public:
  // The first font's palette is the starting point, and the entries it does not use are free to be
  // overwritten. Index 0 is marked taken even if unused, since it stands for no ink and must not
  // be given to a colour.
  explicit PaletteMerge(const BitmapFont& first) : palette_(first.palette) {
    taken_ = IndicesUsed(first);
    taken_[0] = true;
  }

  // The index in the merged palette of each index the font uses.
  std::array<std::uint8_t, kPaletteEntries> Map(const BitmapFont& font, std::string_view name) {
    // Index 0 and indices the font does not use stay mapped to 0. If a font uses one colour at
    // both 2 and 5, both map to the same merged entry.
    std::array<std::uint8_t, kPaletteEntries> map{};
    const std::array<bool, kPaletteEntries> used = IndicesUsed(font);
    for (std::size_t index = 1; index < kPaletteEntries; ++index) {
      if (used[index]) {
        map[index] = Place(ColourAt(font.palette, index), name);
      }
    }
    return map;
  }

  const Palette& Result() const { return palette_; }

 private:
  std::uint8_t Place(const Colour& colour, std::string_view name) {
    for (std::size_t index = 1; index < kPaletteEntries; ++index) {
      // Only taken entries may match: a free one can hold the same colour by chance, but a later
      // colour could still overwrite it. With 1 and 2 taken, a colour equal to entry 2 returns 2,
      // and a new one goes into 3.
      if (taken_[index] && ColourAt(palette_, index) == colour) {
        return static_cast<std::uint8_t>(index);
      }
    }
    const auto* free = std::find(taken_.begin() + 1, taken_.end(), false);
    if (free == taken_.end()) {
      // The limit named is one less than the palette's size because index 0 holds no colour.
      throw Stop::Refusal(FillIn(text::kMergeTooManyColours, name, kPaletteEntries - 1));
    }
    const auto index = static_cast<std::size_t>(free - taken_.begin());
    taken_[index] = true;
    std::copy(colour.begin(), colour.end(),
              palette_.begin() + static_cast<std::ptrdiff_t>(index * 3));
    return static_cast<std::uint8_t>(index);
  }

  Palette palette_;
  std::array<bool, kPaletteEntries> taken_{};
};

// Needs at least one font, which MergeFonts makes sure of before the call. Comparing each with the
// first is enough to make all equal, and the result can then take its metrics from the first.
void RefuseOtherMetrics(std::span<const NamedFont> fonts) {
  const BitmapFont& first = *fonts.front().font;
  for (const NamedFont& other : fonts.subspan(1)) {
    if (other.font->lineHeight != first.lineHeight) {
      throw Stop::Refusal(FillIn(text::kMergeLineHeights, fonts.front().name, first.lineHeight,
                                 other.name, other.font->lineHeight));
    }
    if (other.font->baseline != first.baseline) {
      throw Stop::Refusal(FillIn(text::kMergeBaselines, fonts.front().name, first.baseline,
                                 other.name, other.font->baseline));
    }
  }
}

}  // namespace

// Fonts are taken in the order given, and the first to supply a character keeps it. No fonts give
// a default MergedFont.
MergedFont MergeFonts(std::span<const NamedFont> fonts) {
  MergedFont merged;
  if (fonts.empty()) {
    return merged;
  }
  RefuseOtherMetrics(fonts);
  const BitmapFont& first = *fonts.front().font;
  BitmapFont& result = merged.font;
  result.ownPalette = first.ownPalette;
  result.lineHeight = first.lineHeight;
  result.baseline = first.baseline;
  result.hasBaseline = first.hasBaseline;
  // Shared by all the fonts in turn. A taken entry never changes afterwards, so pixels already
  // rewritten for earlier fonts keep their colours as more are added.
  PaletteMerge palette(first);
  std::map<char32_t, std::size_t> placed;  // character to its index in the result
  for (const NamedFont& named : fonts) {
    const BitmapFont& font = *named.font;
    const std::array<std::uint8_t, kPaletteEntries> map = palette.Map(font, named.name);
    // From a glyph's index in this font to its index in the result; empty for a glyph that was
    // left out.
    std::vector<std::optional<std::size_t>> kept(font.glyphs.size());
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
      const FontGlyph& glyph = font.glyphs[i];
      if (!glyph.character) {
        continue;
      }
      // This also catches a character that occurs twice within one font. A repeat is dropped
      // either way, but counts as an overlap only if it has ink.
      if (placed.contains(*glyph.character)) {
        // The space every font gets is no overlap of the fonts' own glyphs.
        merged.overlaps += std::any_of(glyph.pixels.begin(), glyph.pixels.end(),
                                       [](std::uint8_t pixel) { return pixel != 0; })
                               ? 1U
                               : 0U;
        continue;
      }
      FontGlyph copy = glyph;
      for (std::uint8_t& pixel : copy.pixels) {
        pixel = map[pixel];
      }
      // The size is read before the push_back, while it is still the index the copy is about to
      // get.
      placed.emplace(*glyph.character, result.glyphs.size());
      kept[i] = result.glyphs.size();
      result.glyphs.push_back(std::move(copy));
    }
    // A pair stays with the font that gave both its glyphs.
    for (const FontKerning& pair : font.kerning) {
      // The range tests must precede the lookups in kept, as a pair may name a glyph the font
      // lacks. If glyphs 3 and 5 went to 40 and 41, the pair 3, 5 goes out as 40, 41.
      if (pair.left < kept.size() && pair.right < kept.size() && kept[pair.left] &&
          kept[pair.right]) {
        result.kerning.push_back({*kept[pair.left], *kept[pair.right], pair.amount});
      }
    }
  }
  // Taken only after the loop, because each font's Map call may have added colours.
  result.palette = palette.Result();
  return merged;
}

}  // namespace torlin
