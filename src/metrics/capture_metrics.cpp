// Resolving a font's metrics from its capture and directives.
#include "metrics/capture_metrics.h"

#include <algorithm>
#include <map>

namespace torlin {
namespace {

// The most common bottom line (lines from the top, the bottom line counted);
// of two as common, the lower, so descenders do not outvote the baseline.
template <typename Bottoms>
int MostCommonBottom(const Bottoms& bottoms) {
  std::map<int, std::size_t> counts;
  for (const int bottom : bottoms) {
    ++counts[bottom];
  }
  int best = 0;
  std::size_t bestCount = 0;
  for (const auto& [bottom, count] : counts) {
    if (count >= bestCount) {
      best = bottom;
      bestCount = count;
    }
  }
  return best;
}

// The baseline a row's bar marks: the last line of its first colour, when
// the bar changes colour once; nothing for a bar of one colour.
std::optional<int> BarBaseline(const Capture& capture, const CapturedRow& row) {
  if (row.bandHeight < 2) {
    return std::nullopt;
  }
  const std::uint8_t first = capture.GetPixel(kBarColumn, row.top);
  std::uint16_t split = 1;
  while (split < row.bandHeight &&
         capture.GetPixel(kBarColumn, static_cast<std::uint16_t>(row.top + split)) == first) {
    ++split;
  }
  if (split == row.bandHeight) {
    return std::nullopt;
  }
  const std::uint8_t second =
      capture.GetPixel(kBarColumn, static_cast<std::uint16_t>(row.top + split));
  for (std::uint16_t y = split; y < row.bandHeight; ++y) {
    if (capture.GetPixel(kBarColumn, static_cast<std::uint16_t>(row.top + y)) != second) {
      return std::nullopt;
    }
  }
  return split;
}

std::vector<RowMetrics> RowsOf(const Capture& capture, const Directives& directives,
                               const XqvFont& font) {
  std::vector<std::vector<int>> bottoms(capture.log.rows.size());
  for (std::size_t i = 0; i < capture.log.glyphs.size() && i < font.glyphs.size(); ++i) {
    const XqvGlyph& glyph = font.glyphs[i];
    bottoms[capture.log.glyphs[i].row].push_back(glyph.verticalOffset + glyph.height);
  }
  std::vector<RowMetrics> rows;
  for (std::size_t r = 0; r < capture.log.rows.size(); ++r) {
    const CapturedRow& row = capture.log.rows[r];
    RowMetrics metrics{.top = row.top, .lineHeight = row.bandHeight};
    // A sheet of another engine has no bar: column 1 is a glyph's.
    const std::optional<int> bar =
        capture.layout == "marker" ? BarBaseline(capture, row) : std::nullopt;
    if (bar) {
      metrics.baseline = *bar;
      metrics.baselineFrom = MetricSource::kBar;
    } else if (directives.baseline) {
      metrics.baseline = *directives.baseline;
      metrics.baselineFrom = MetricSource::kDirective;
    } else {
      metrics.baseline = bottoms[r].empty() ? row.bandHeight : MostCommonBottom(bottoms[r]);
    }
    rows.push_back(metrics);
  }
  return rows;
}

void ResolveKerning(const Directives& directives, const XqvFont& font, FontMetrics& metrics) {
  for (std::size_t i = 0; i < directives.kerning.size(); ++i) {
    const KerningPair& pair = directives.kerning[i];
    if (GlyphForCode(font, pair.left) == nullptr || GlyphForCode(font, pair.right) == nullptr) {
      metrics.slips.push_back(
          {DirectiveSlipKind::kNoGlyph,
           i < directives.kerningLines.size() ? directives.kerningLines[i] : 0,
           i < directives.kerningTexts.size() ? directives.kerningTexts[i] : std::string()});
    } else {
      // A later line of the same pair wins, as a later directive does.
      const auto same = std::find_if(metrics.kerning.begin(), metrics.kerning.end(),
                                     [&pair](const KerningPair& kept) {
                                       return kept.left == pair.left && kept.right == pair.right;
                                     });
      if (same == metrics.kerning.end()) {
        metrics.kerning.push_back(pair);
      } else {
        same->amount = pair.amount;
      }
    }
  }
}

// A glyph's own advance or bearing said of a code that no glyph has is a
// slip; the space has none and may be given an advance all the same.
void NoteCodesWithoutGlyphs(const Directives& directives, const XqvFont& font,
                            FontMetrics& metrics) {
  constexpr std::uint8_t kSpace = 0x20;
  for (const Directives::CodeLine& said : directives.codeLines) {
    if (said.code != kSpace && GlyphForCode(font, said.code) == nullptr) {
      metrics.slips.push_back({DirectiveSlipKind::kNoGlyphForCode, said.line, said.text});
    }
  }
}

}  // namespace

std::size_t DefaultSpaceAdvance(const FontMetrics& metrics) {
  return metrics.fixedCell ? metrics.cell : (metrics.lineHeight + 1) / 2;
}

FontMetrics DefaultMetrics(const XqvFont& font) {
  FontMetrics metrics;
  metrics.lineHeight = LineHeight(font);
  std::vector<int> bottoms;
  for (const XqvGlyph& glyph : font.glyphs) {
    bottoms.push_back(glyph.verticalOffset + glyph.height);
  }
  metrics.baseline = MostCommonBottom(bottoms);
  metrics.spaceAdvance = DefaultSpaceAdvance(metrics);
  for (const XqvGlyph& glyph : font.glyphs) {
    metrics.glyphs.push_back({.shift = 0, .bearing = 0, .advance = glyph.width + metrics.spacing});
  }
  return metrics;
}

FontMetrics MetricsOfCapture(const Capture& capture, const Directives& directives,
                             const XqvFont& font) {
  FontMetrics metrics;
  metrics.rows = RowsOf(capture, directives, font);
  std::vector<bool> rowHasGlyph(metrics.rows.size(), false);
  for (const CapturedGlyph& glyph : capture.log.glyphs) {
    rowHasGlyph[glyph.row] = true;
  }
  // Rows without a glyph say nothing of the font's line.
  int ascent = 0;
  int descent = 0;
  bool first = true;
  for (std::size_t r = 0; r < metrics.rows.size(); ++r) {
    const RowMetrics& row = metrics.rows[r];
    if (!rowHasGlyph[r]) {
      continue;
    }
    if (first || row.baseline > ascent) {
      ascent = row.baseline;
      metrics.baselineFrom = row.baselineFrom;
      first = false;
    }
    descent = std::max(descent, int{row.lineHeight} - row.baseline);
  }
  metrics.baseline = ascent;
  metrics.lineHeight = static_cast<std::size_t>(std::max(0, ascent + descent));
  // An engine's box holds the glyph's own blank columns and it advances by
  // the box, so on its sheet nothing is added unless a directive says so.
  const bool markerRows = capture.layout == "marker";
  metrics.spacing = directives.spacing.value_or(markerRows ? metrics.spacing : 0);
  metrics.fixedCell = directives.cell.has_value();
  metrics.cell = directives.cell.value_or(0);
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const XqvGlyph& glyph = font.glyphs[i];
    GlyphMetrics& placed = metrics.glyphs.emplace_back();
    if (i < capture.log.glyphs.size()) {
      placed.shift = ascent - metrics.rows[capture.log.glyphs[i].row].baseline;
    }
    placed.bearing = directives.bearings[glyph.code].value_or(0);
    placed.advance = directives.advances[glyph.code].value_or(
        directives.cell.value_or(placed.bearing + glyph.width + metrics.spacing));
    metrics.fixedCell = metrics.fixedCell && placed.advance == metrics.cell;
  }
  if (!metrics.fixedCell) {
    metrics.cell = 0;
  }
  metrics.spaceAdvance = directives.space.value_or(DefaultSpaceAdvance(metrics));
  NoteCodesWithoutGlyphs(directives, font, metrics);
  ResolveKerning(directives, font, metrics);
  if (!markerRows) {
    metrics.slips.insert(metrics.slips.end(), directives.joinLines.begin(),
                         directives.joinLines.end());
  }
  metrics.codePage = directives.codePage;
  metrics.name = directives.name;
  return metrics;
}

}  // namespace torlin
