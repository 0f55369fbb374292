// The layouts' table, the --sheet word's reading, the default codes and what
// every cut shares.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "capture/glyph_extraction.h"
#include "capture/sheet_cuts.h"
#include "capture/sheet_layout.h"

namespace torlin {
namespace {

// The codes of the engines' own documentation: SFont begins at "!" as its
// sheets hold no space; raylib and Allegro begin at the space.
constexpr std::uint16_t kSpace = 32;
constexpr std::uint16_t kExclamation = 33;
constexpr std::uint16_t kTilde = 126;
constexpr std::uint16_t kLastCode = 255;

// The marker row has to stay first: MarkerSheet takes the front entry, and IsMarker compares a
// choice's pointer with that entry's address, so a choice points into this table and not at a copy
// of a row.
constexpr auto kLayouts = std::to_array<SheetLayout>({
    {"marker", "marker", "", CutMarkerRows, {}, false, TrueColourZero::kRefused},
    {"strip",
     "strip",
     "LÖVE's newImageFont",
     CutStrip,
     {},
     false,
     TrueColourZero::kTransparentElseBlack},
    {"sfont",
     "sfont",
     "SFont",
     CutSfont,
     {kExclamation, kTilde, false},
     false,
     TrueColourZero::kTransparentElseBlack},
    {"xna",
     "xna",
     "raylib's LoadFontFromImage",
     CutXna,
     {kSpace, kLastCode, true},
     false,
     TrueColourZero::kTransparentElseBlack},
    {"grid",
     "grid:WxH[+MARGIN]",
     "Godot's image font",
     CutGrid,
     {},
     true,
     TrueColourZero::kTransparentElseTopLeft},
    {"allegro",
     "allegro",
     "Allegro 4's grab_font_from_bitmap",
     CutAllegro,
     {kSpace, kLastCode, true},
     false,
     TrueColourZero::kAllegroPink},
});

// A whole number of digits alone, 1 to high.
std::optional<std::uint16_t> Number(std::string_view text, std::uint16_t low, std::uint16_t high) {
  std::uint16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not a digit and reports a value past 16 bits
  // as an error, so "8a" fails by its end pointer and "70000" by its error. "08" is refused for
  // its leading zero, while "0" alone passes when low is 0.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
      value > high || (text.size() > 1 && text[0] == '0')) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::span<const SheetLayout> SheetLayouts() {
  return kLayouts;
}

SheetChoice MarkerSheet() {
  return {&kLayouts.front(), {}};
}

std::optional<SheetChoice> ParseSheetChoice(std::string_view word) {
  const std::size_t colon = word.find(':');
  const std::string_view name = word.substr(0, colon);
  const auto found =
      std::find_if(kLayouts.begin(), kLayouts.end(),
                   [name](const SheetLayout& layout) { return layout.name == name; });
  // A colon has to be there exactly when the layout takes cells: "grid" alone and "strip:8x8" are
  // both refused.
  if (found == kLayouts.end() || found->takesGeometry != (colon != std::string_view::npos)) {
    return std::nullopt;
  }
  SheetChoice choice{&*found, {}};
  if (!found->takesGeometry) {
    return choice;
  }
  // WxH[+MARGIN]: a cell fits the largest picture, and so does a margin.
  const std::string_view cells = word.substr(colon + 1);
  const std::size_t times = cells.find('x');
  const std::size_t plus = cells.find('+');
  const std::optional<std::uint16_t> width = Number(cells.substr(0, times), 1, kMaxPictureWidth);
  // Without an x the whole text was read as the width, so "8" gets this far; the test has to come
  // before times + 1, which would wrap to 0. A valid width is digits alone, so a plus can only
  // stand after the x: in "8x12+1" times is 1 and plus is 4, which leaves 2 characters for the
  // height.
  if (times == std::string_view::npos || !width) {
    return std::nullopt;
  }
  const std::optional<std::uint16_t> height =
      Number(cells.substr(times + 1, plus == std::string_view::npos ? plus : plus - times - 1), 1,
             kMaxPictureHeight);
  // No plus means a margin of 0, but a plus with nothing after it is an empty number and refuses
  // the word.
  const std::optional<std::uint16_t> margin =
      plus == std::string_view::npos ? std::optional<std::uint16_t>(0)
                                     : Number(cells.substr(plus + 1), 0, kMaxPictureHeight);
  if (!height || !margin) {
    return std::nullopt;
  }
  choice.geometry = {*width, *height, *margin};
  return choice;
}

std::string SheetWord(const SheetChoice& choice) {
  std::string word(choice.layout->name);
  if (choice.layout->takesGeometry) {
    const SheetGeometry& cells = choice.geometry;
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + string for an overlapping copy.
    word.append(":").append(std::to_string(cells.cellWidth));
    word.append("x").append(std::to_string(cells.cellHeight));
    // A margin of 0 is left out, so "grid:8x12+0" comes back as "grid:8x12", which reads as the
    // same cells.
    if (cells.margin != 0) {
      word.append("+").append(std::to_string(cells.margin));
    }
  }
  return word;
}

bool UsesOwnCodes(const SheetChoice& sheet, bool listThere) {
  return !sheet.IsMarker() && sheet.layout->codes.first != 0 && !listThere;
}

void CutPicture(GlyphExtractor& extractor, const SheetChoice& sheet,
                const std::array<bool, kPaletteEntries>& joins, const Palette& palette,
                XqvOutput& output) {
  // The joins have to be set before the cut, as ScanRow looks them up for each piece of ink.
  extractor.SetJoins(joins);
  extractor.SetLayout(SheetWord(sheet));
  SheetCutter cutter(extractor, sheet.geometry, palette);
  output.StartOutput(palette);
  sheet.layout->cut(cutter);
}

CodeListFile DefaultCodeList(const SheetLayout& layout) {
  CodeListFile file;
  // A first code of 0 leaves the list empty; 33 to 126 gives 94 codes. The counter is wider than a
  // byte so that it can pass a last code of 255 and end the loop.
  for (std::uint16_t code = layout.codes.first; code != 0 && code <= layout.codes.last; ++code) {
    file.list.codes.at(file.list.count++) = static_cast<std::uint8_t>(code);
  }
  return file;
}

std::uint8_t NearestEntry(const Palette& palette, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue) {
  // The palette holds 6-bit components; compared at 8 bits, as the colour is given.
  const auto distance = [&palette, red, green, blue](std::size_t entry) {
    const auto part = [&palette, entry](std::size_t i, std::uint8_t wanted) {
      // A full 6-bit component, 63, becomes 252 and not 255, so even pure magenta is 9 + 0 + 9 =
      // 18 away from (255, 0, 255).
      const int difference = (palette[entry * 3 + i] << 2) - wanted;
      return difference * difference;
    };
    return part(0, red) + part(1, green) + part(2, blue);
  };
  std::size_t best = 0;
  for (std::size_t entry = 1; entry < kPaletteEntries; ++entry) {
    // Strictly less, so that a later entry at the same distance does not replace the lower index.
    if (distance(entry) < distance(best)) {
      best = entry;
    }
  }
  return static_cast<std::uint8_t>(best);
}

std::uint8_t SheetCutter::GetPixel(std::uint16_t x, std::uint16_t y) const {
  return extractor_.GetPixel(x, y);
}
std::uint16_t SheetCutter::Columns() const {
  return extractor_.Columns();
}
std::uint16_t SheetCutter::Lines() const {
  return extractor_.Lines();
}

void SheetCutter::Row(std::uint16_t top, std::uint16_t height) {
  extractor_.AddRow(top, height);
  // TakeBox counts up before it logs, so the first box of the row gets position 1.
  position_ = 0;
}

std::uint16_t SheetCutter::Box(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                               std::uint16_t height) {
  // A record holds the height in one byte, so lines past 255 are left out; a wide box is cut into
  // pieces instead, and the number returned is the last piece's. Row has to come first, since
  // TakeBox measures the vertical offset from the last logged row.
  return extractor_.TakeBox(
      left, top, width, static_cast<std::uint8_t>(std::min<std::uint16_t>(height, 255)), position_);
}

void SheetCutter::Note(SheetNoteKind kind,
                       std::array<std::uint32_t, kMaxSheetNoteNumbers> numbers) {
  extractor_.AddNote({kind, numbers});
}

void CutMarkerRows(SheetCutter& cutter) {
  GlyphExtractor& extractor = cutter.Extractor();
  // ScanRow logs its rows and counts positions itself, so Row and Box are not used here.
  extractor.FindRows();
  for (const std::uint16_t top : extractor.RowList()) {
    extractor.ScanRow(top);
  }
}

}  // namespace torlin
