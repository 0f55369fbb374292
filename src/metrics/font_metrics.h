// The metrics of one font, resolved: where its line's baseline lies, how far
// each glyph advances and where its ink starts, the space and the kerning.
// An XQV file holds none of this; the picture and its code list say it, and
// every export, render and the preview read it from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torlin {

// Where a row's baseline came from, as the report names it.
enum class MetricSource : std::uint8_t {
  kBar,        // the bar's two colours
  kDirective,  // ";@baseline N"
  kDefault,    // the most common bottom line of the glyphs
};

struct RowMetrics {
  std::uint16_t top = 0;         // the row's top line in the picture
  std::uint16_t lineHeight = 0;  // the band's height: the bar's length
  int baseline = 0;  // lines from the band's top line to its baseline line, from 1 (the ascent)
  MetricSource baselineFrom = MetricSource::kDefault;
};

struct GlyphMetrics {
  // Rows added to the record's vertical offset to stand it on the font's
  // baseline: the font's ascent less its row's.
  int shift = 0;
  std::size_t bearing = 0;  // empty columns before its ink
  std::size_t advance = 0;  // columns from its left edge (the bearing's start) to the next glyph's
};

struct KerningPair {
  std::uint8_t left = 0;  // codes
  std::uint8_t right = 0;
  int amount = 0;  // columns added between the two; negative closer
};

// A directive the reading ignored, for the warning that names its line.
enum class DirectiveSlipKind : std::uint8_t {
  kUnknown,         // no such directive (a typo)
  kBadValue,        // a value that is no number, or out of range
  kNoGlyph,         // ";@kern" naming a code the font lacks
  kNoGlyphForCode,  // ";@advance CODE N" or ";@bearing CODE N" of a code the font lacks
  // ";@join" on a sheet of another engine, whose boxes are whole already
  kNotForLayout,
};

struct DirectiveSlip {
  DirectiveSlipKind kind = DirectiveSlipKind::kUnknown;
  std::uint32_t line = 0;  // of the file, from 1
  std::string text;        // the line as written, for the warning
};

struct FontMetrics {
  std::size_t lineHeight = 0;  // the largest ascent plus the largest descent over the rows
  int baseline = 0;            // the font's ascent: lines from the line's top to its baseline line
  MetricSource baselineFrom = MetricSource::kDefault;
  std::vector<RowMetrics> rows;      // empty when no picture was read
  std::vector<GlyphMetrics> glyphs;  // one per XQV record, in file order
  std::size_t spacing = 1;           // empty columns after each glyph
  bool fixedCell = false;            // every glyph advances cell columns
  std::size_t cell = 0;
  std::size_t spaceAdvance = 0;  // the space where the font has no glyph for it
  std::vector<KerningPair> kerning;
  std::string codePage;  // what the codes mean; empty: not said
  std::string name;      // the family name; empty: not said
  // Directives that name what the font lacks (a kerning pair of a code with
  // no glyph), found as the metrics are resolved: ignored, for the warnings.
  std::vector<DirectiveSlip> slips;
};

}  // namespace torlin
