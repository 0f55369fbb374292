// LayOutSheet: the checks that make the round trip exact, the row packing and
// the code list text.
#include "xqvtool/sheet.h"

#include <algorithm>

#include "common/file_names.h"
#include "common/fill_in.h"
#include "common/messages.h"
#include "common/stop.h"
#include "xqvtool/code_list_text.h"
#include "xqvtool/messages.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

// The code list keeps 256 codes; later glyphs always get code 0.
constexpr std::size_t kListedGlyphs = 256;

// Every glyph fits one row, so a row is never left empty.
static_assert(kSheetWidth - kSheetFirstColumn >= 255);

// A converter capture cuts a glyph tight and splits it at every empty column,
// so only such a glyph comes back as it is.
void CheckGlyph(std::size_t index, const XqvGlyph& glyph, bool joined) {
  const std::string name = SheetGlyphName(index, glyph);
  if (glyph.width == 0 || glyph.height == 0) {
    RefuseSheet(FillIn(text::kGlyphEmpty, name, glyph.width, glyph.height));
  }
  if (std::size_t{glyph.verticalOffset} + glyph.height > kSheetHeight) {
    RefuseSheet(FillIn(text::kGlyphTooLow, name, kSheetHeight, glyph.verticalOffset, glyph.height));
  }
  for (std::size_t x = 0; x < glyph.width; ++x) {
    bool ink = false;
    for (std::size_t y = 0; y < glyph.height && !ink; ++y) {
      ink = glyph.Pixel(x, y) != 0;
    }
    // A joined glyph's gap is inside it; its edges hold ink as any glyph's.
    if (!ink && (!joined || x == 0 || x + 1U == glyph.width)) {
      RefuseSheet(FillIn(text::kGlyphEmptyColumn, name, x));
    }
  }
  for (const std::size_t y : {std::size_t{0}, std::size_t{glyph.height} - 1}) {
    bool ink = false;
    for (std::size_t x = 0; x < glyph.width && !ink; ++x) {
      ink = glyph.Pixel(x, y) != 0;
    }
    if (!ink) {
      RefuseSheet(FillIn(y == 0 ? text::kGlyphEmptyTop : text::kGlyphEmptyBottom, name));
    }
  }
  if (index >= kListedGlyphs && glyph.code != 0) {
    RefuseSheet(FillIn(text::kGlyphCodedPast256, name));
  }
}

void CheckFont(const XqvFont& font, const std::optional<SheetMetrics>& metrics) {
  if (font.size > kXqvMaxSize) {
    RefuseSheet(FillIn(text::kFontTooBig, font.size, kXqvMaxSize));
  }
  if (font.first != kXqvByte7 || font.second != kXqvByte8 || font.colourIndex != kXqvColourIndex) {
    RefuseSheet(FillIn(text::kForeignHeader, font.first, font.second, font.colourIndex));
  }
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    if (font.palette[i] > kMaxPaletteComponent) {
      RefuseSheet(FillIn(text::kComponentTooHigh, i / 3, font.palette[i]));
    }
  }
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    CheckGlyph(i, font.glyphs[i], metrics && metrics->joins[font.glyphs[i].code]);
  }
}

struct RowPlan {
  std::size_t first = 0;  // index of the row's first glyph
  std::size_t end = 0;    // one past its last
  std::size_t top = 0;
  std::size_t band = 0;  // lines from the top line to the bar's last line
};

// leastBand: the line a source font's metrics give every row, its bar as long.
std::vector<RowPlan> PlanRows(const XqvFont& font, std::size_t leastBand) {
  std::vector<RowPlan> rows;
  std::size_t top = 0;
  std::size_t i = 0;
  while (i < font.glyphs.size()) {
    RowPlan row{i, i, top, 0};
    std::size_t x = kSheetFirstColumn;
    while (i < font.glyphs.size() && x + font.glyphs[i].width <= kSheetWidth) {
      const XqvGlyph& glyph = font.glyphs[i];
      row.band = std::max<std::size_t>(row.band, std::size_t{glyph.verticalOffset} + glyph.height);
      x += glyph.width + 1U;
      ++i;
    }
    row.end = i;
    row.band = std::max(row.band, leastBand);
    if (row.top + row.band > kSheetHeight) {
      RefuseSheet(FillIn(text::kRowsTooMany, SheetGlyphName(row.first, font.glyphs[row.first]),
                         kSheetHeight));
    }
    rows.push_back(row);
    top = row.top + row.band + 1;
  }
  return rows;
}

// A name in a comment line: a line end or a Ctrl-Z in it would end the
// comment and let the rest be read as values.
std::string CommentSafe(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '?';
    }
  }
  return safe;
}

// The bar in column 1: the marker colour down to the baseline line, another
// ink colour below it, so the capture reads the source's baseline off it.
void DrawBar(IndexedImage& picture, const RowPlan& row, std::uint8_t marker,
             const std::optional<SheetMetrics>& metrics) {
  const std::uint8_t below = marker == 1 ? 2 : 1;
  const std::size_t split =
      metrics && metrics->baseline > 0 ? static_cast<std::size_t>(metrics->baseline) : row.band;
  for (std::size_t y = 0; y < row.band; ++y) {
    picture.At(1, row.top + y) = y < split ? marker : below;
  }
}

// A bar of one colour cannot say a baseline on its last line or below it.
bool BarsSayTheBaseline(const SheetMetrics& metrics, const std::vector<RowPlan>& rows) {
  return metrics.baseline > 0 &&
         std::all_of(rows.begin(), rows.end(), [&metrics](const RowPlan& row) {
           return static_cast<std::size_t>(metrics.baseline) < row.band;
         });
}

// The name a font's directive gives when its metrics name none: the file's
// name up to its first ".", without its directory.
std::string FamilyName(std::string_view fontName) {
  const std::size_t slash = fontName.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? fontName : fontName.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  constexpr std::size_t kLongestName = 128;  // well inside a line's 255 characters
  return CommentSafe(name.substr(0, kLongestName));
}

// torlin takes a directive's count of lines or columns up to one byte, as
// a glyph's width; a source's larger one is left to the defaults.
constexpr std::size_t kLargestDirectiveCount = 255;

// The source's metrics that the bars do not say, as ";@" lines.
void ListMetrics(const SheetMetrics& metrics, bool barsSayTheBaseline, std::string_view fontName,
                 CodeListText& list) {
  if (!barsSayTheBaseline && metrics.baseline > 0 &&
      static_cast<std::size_t>(metrics.baseline) <= kLargestDirectiveCount) {
    list.Directive("baseline " + std::to_string(metrics.baseline));
  }
  if (metrics.cell && *metrics.cell <= kLargestDirectiveCount) {
    list.Directive("advance " + std::to_string(*metrics.cell));
  }
  for (std::size_t code = 0; code < metrics.advances.size(); ++code) {
    if (metrics.advances[code] && *metrics.advances[code] <= kLargestDirectiveCount) {
      list.Directive("advance " + std::to_string(code) + " " +
                     std::to_string(*metrics.advances[code]));
    }
  }
  for (std::size_t code = 0; code < metrics.bearings.size(); ++code) {
    if (metrics.bearings[code] > 0 && metrics.bearings[code] <= kLargestDirectiveCount) {
      list.Directive("bearing " + std::to_string(code) + " " +
                     std::to_string(metrics.bearings[code]));
    }
  }
  if (metrics.space && *metrics.space <= kLargestDirectiveCount) {
    list.Directive("space " + std::to_string(*metrics.space));
  }
  if (!metrics.codePage.empty()) {
    list.Directive("codepage " + metrics.codePage);
  }
  const std::string name = metrics.name.empty() ? FamilyName(fontName) : CommentSafe(metrics.name);
  // A name of blanks alone is none: torlin would take it for a bad value.
  if (name.find_first_not_of(" \t") != std::string::npos) {
    list.Directive("name " + name);
  }
  for (std::size_t code = 0; code < metrics.joins.size(); ++code) {
    if (metrics.joins[code]) {
      list.Directive("join " + std::to_string(code));
    }
  }
}

}  // namespace

[[noreturn]] void RefuseSheet(const std::string& why) {
  throw Stop::Refusal(FillIn(text::kSheetRefused, why));
}

std::string SheetGlyphName(std::size_t index, const XqvGlyph& glyph) {
  return FillIn(text::kGlyphName, index + 1, glyph.code);
}

Sheet LayOutSheet(const XqvFont& font, std::string_view fontName, const SheetExtras& extras) {
  CheckFont(font, extras.metrics);
  const std::vector<RowPlan> rows = PlanRows(font, extras.metrics ? extras.metrics->lineHeight : 0);
  const bool barsSayTheBaseline = extras.metrics && BarsSayTheBaseline(*extras.metrics, rows);
  Sheet sheet;
  sheet.picture = IndexedImage(kSheetWidth, kSheetHeight);
  sheet.marker = extras.marker.value_or(ContrastColour(font.palette));
  sheet.rows = rows.size();

  CodeListText list;
  list.Comment(FillIn(text::kListHeading, CommentSafe(fontName)));
  for (const std::string& note : extras.notes) {
    list.Comment(CommentSafe(note));
  }
  if (extras.metrics) {
    ListMetrics(*extras.metrics, barsSayTheBaseline, fontName, list);
  }
  list.Comment(std::string(text::kListLeading));
  list.Value("0");
  list.Value("0");
  list.Value(std::to_string(sheet.marker));
  list.EndValues();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowPlan& row = rows[r];
    sheet.picture.At(0, row.top) = sheet.marker;
    DrawBar(sheet.picture, row, sheet.marker,
            barsSayTheBaseline ? extras.metrics : std::optional<SheetMetrics>());
    std::size_t x = kSheetFirstColumn;
    for (std::size_t i = row.first; i < row.end; ++i) {
      const XqvGlyph& glyph = font.glyphs[i];
      for (std::size_t gy = 0; gy < glyph.height; ++gy) {
        for (std::size_t gx = 0; gx < glyph.width; ++gx) {
          sheet.picture.At(x + gx, row.top + glyph.verticalOffset + gy) = glyph.Pixel(gx, gy);
        }
      }
      x += glyph.width + 1U;
    }
    const std::size_t listedEnd = std::min(row.end, kListedGlyphs);
    if (row.first < listedEnd) {
      list.Comment(FillIn(text::kListRow, r + 1, row.first + 1, listedEnd));
      ListCodes(font, row.first, listedEnd, list);
    }
  }
  list.Comment(std::string(text::kListEnd));
  list.Value("0");
  sheet.codeList = list.Text();
  return sheet;
}

// torlin's own rule, so that "torlin NAME.v2.GIF" finds the list written here.
std::string CodeListNameFor(std::string_view pictureName) {
  return WithoutExtension(pictureName) + std::string(kExtensionTtt);
}

}  // namespace torlin
