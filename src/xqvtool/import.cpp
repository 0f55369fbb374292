// A foreign font made into XQV records as a capture would cut them from a
// picture: trimmed to their ink, whole only where no empty column splits it.
// The steps: the palette, one glyph a code, the shift that puts the highest
// ink on the top line, the records, and the notes of what was left out.
#include "xqvtool/import.h"

#include <algorithm>
#include <array>

#include "common/fill_in.h"
#include "common/stop.h"
#include "fontformats/font_formats.h"
#include "fontformats/gzip.h"
#include "image/indexed_image.h"
#include "xqvtool/messages.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

// A 1-bit font's colours: the ink white on black, the marker a colour of its own.
constexpr std::uint8_t kInk = 1;
constexpr std::uint8_t kMarker = 2;
// The palette holds three components a colour, one after another, so colour 1 starts at 3 and
// colour 2 at 6.
constexpr std::size_t kInkAt = std::size_t{kInk} * 3;
constexpr std::size_t kMarkerAt = std::size_t{kMarker} * 3;
constexpr std::size_t kNoteLength = 72;  // well inside the 255 characters a code list line counts

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view start) {
  // The length is tested first, so a short input is never read past its end. The cast lets bytes
  // above 127 compare by value where char is signed.
  return bytes.size() >= start.size() &&
         std::equal(start.begin(), start.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::string CodeAndCharacter(std::uint8_t code, std::optional<char32_t> character) {
  std::string name = std::to_string(code);
  if (character) {
    name.append(" (").append(CharacterName(*character)).append(")");
  }
  return name;
}

// A heading, then its names in lines of a readable length.
void AddNotes(std::vector<std::string>& notes, const std::string& heading,
              const std::vector<std::string>& names) {
  notes.push_back(heading);
  std::string line("  ");
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The 2 added stands for the comma and space: a line of 65 takes a name of 5 (72 in all), a
    // line of 66 does not. A line still holding only its indent is never pushed, so an overlong
    // name gets a line to itself.
    if (line.size() > 2 && line.size() + names[i].size() + 2 > kNoteLength) {
      notes.push_back(line);
      line = "  ";
    }
    line.append(names[i]).append(i + 1 < names.size() ? ", " : "");
  }
  // Pushed unconditionally, so names must not be empty, or a line of bare indent would follow the
  // heading. ImportFont checks that before each call.
  notes.push_back(line);
}

// The glyph cut to its ink; nullopt when it has none. split tells whether
// an empty column stands inside the ink.
struct Trimmed {
  std::size_t left = 0;
  std::size_t top = 0;
  std::size_t width = 0;
  std::size_t height = 0;
  bool split = false;
  std::size_t pieces = 0;  // runs of ink columns an empty column apart
};

std::optional<Trimmed> Trim(const FontGlyph& glyph) {
  std::size_t left = glyph.width;
  std::size_t right = 0;
  std::size_t top = glyph.height;
  std::size_t bottom = 0;
  std::vector<bool> columns(glyph.width);
  for (std::size_t y = 0; y < glyph.height; ++y) {
    for (std::size_t x = 0; x < glyph.width; ++x) {
      if (glyph.Pixel(x, y) != 0) {
        columns[x] = true;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  if (left >= right) {
    return std::nullopt;
  }
  std::size_t pieces = 0;
  for (std::size_t x = left; x < right; ++x) {
    if (columns[x] && (x == left || !columns[x - 1])) {
      ++pieces;
    }
  }
  return Trimmed{left, top, right - left, bottom - top, pieces > 1, pieces};
}

// The font's own palette, or for a 1-bit font its ink white on black and
// the marker a colour of its own.
XqvFont StartFont(const BitmapFont& font, SheetExtras& extras) {
  XqvFont xqv;
  xqv.first = kXqvByte7;
  xqv.second = kXqvByte8;
  xqv.colourIndex = kXqvColourIndex;
  if (font.ownPalette) {
    xqv.palette = font.palette;
  } else {
    xqv.palette[kInkAt] = xqv.palette[kInkAt + 1] = xqv.palette[kInkAt + 2] = kMaxPaletteComponent;
    xqv.palette[kMarkerAt] = kMaxPaletteComponent;
    extras.marker = kMarker;
  }
  return xqv;
}

struct Kept {
  const FontGlyph* glyph;
  Trimmed trimmed;
};

// The first glyph of each code, and what became of those that cannot go in.
struct Chosen {
  std::array<std::optional<Kept>, kPaletteEntries> byCode{};
  std::size_t uncoded = 0;  // glyphs whose character the code page lacks
  std::array<bool, kPaletteEntries> empty{};
  std::array<std::optional<char32_t>, kPaletteEntries> emptyCharacters{};
  std::array<bool, kPaletteEntries> split{};
  std::array<std::optional<char32_t>, kPaletteEntries> splitCharacters{};
  // Every glyph given a code, with ink or without, for the metrics; the
  // kept glyphs of two pieces that a join takes whole; whether some code
  // came from the code page.
  std::array<const FontGlyph*, kPaletteEntries> coded{};
  std::array<bool, kPaletteEntries> joined{};
  bool paged = false;
};

Chosen ChooseByCode(const BitmapFont& font, const CodePage& page) {
  Chosen chosen;
  std::array<bool, kPaletteEntries> given{};
  for (const FontGlyph& glyph : font.glyphs) {
    std::optional<std::uint8_t> code = glyph.code;
    if (!code && glyph.character) {
      code = page.Code(*glyph.character);
      chosen.paged = chosen.paged || code.has_value();
    }
    if (!code) {
      ++chosen.uncoded;
      continue;
    }
    if (given[*code]) {
      continue;
    }
    given[*code] = true;
    chosen.coded[*code] = &glyph;
    const std::optional<Trimmed> trimmed = Trim(glyph);
    if (!trimmed) {
      chosen.empty[*code] = true;
      chosen.emptyCharacters[*code] = glyph.character;
    } else if (trimmed->pieces == 2) {
      // '"', '\u00A8': one ";@join" makes the capture take both pieces as one.
      chosen.byCode[*code] = Kept{&glyph, *trimmed};
      chosen.joined[*code] = true;
    } else if (trimmed->split) {
      chosen.split[*code] = true;
      chosen.splitCharacters[*code] = glyph.character;
    } else {
      chosen.byCode[*code] = Kept{&glyph, *trimmed};
    }
  }
  return chosen;
}

// Ink above the line's top line moves every glyph down alike: a picture's
// row starts at its top line.
int DownShift(const Chosen& chosen) {
  int lowestTop = 0;
  for (const std::optional<Kept>& kept : chosen.byCode) {
    if (kept) {
      lowestTop = std::min(lowestTop, kept->glyph->top + static_cast<int>(kept->trimmed.top));
    }
  }
  return -lowestTop;
}

// One record a kept glyph, in code order, its pixels ink 1 where the font has no palette.
void AddRecords(const Chosen& chosen, bool ownPalette, int shift, XqvFont& xqv) {
  xqv.size = kXqvGlyphsOffset;
  for (std::size_t code = 0; code < chosen.byCode.size(); ++code) {
    if (!chosen.byCode[code]) {
      continue;
    }
    const FontGlyph& glyph = *chosen.byCode[code]->glyph;
    const Trimmed& trimmed = chosen.byCode[code]->trimmed;
    const int top = glyph.top + static_cast<int>(trimmed.top) + shift;
    if (top > static_cast<int>(kMaxGlyphSide)) {
      throw Stop::Refusal(
          FillIn(text::kSheetRefused, FillIn(text::kImportTooLow, code, top, kMaxGlyphSide)));
    }
    XqvGlyph record;
    record.code = static_cast<std::uint8_t>(code);
    record.verticalOffset = static_cast<std::uint8_t>(top);
    record.width = static_cast<std::uint8_t>(trimmed.width);
    record.height = static_cast<std::uint8_t>(trimmed.height);
    record.pixels.reserve(trimmed.width * trimmed.height);
    for (std::size_t y = 0; y < trimmed.height; ++y) {
      for (std::size_t x = 0; x < trimmed.width; ++x) {
        const std::uint8_t pixel = glyph.Pixel(trimmed.left + x, trimmed.top + y);
        record.pixels.push_back(ownPalette || pixel == 0 ? pixel : kInk);
      }
    }
    xqv.size += kGlyphHeaderSize + record.pixels.size();
    xqv.glyphs.push_back(std::move(record));
  }
  xqv.countByte = static_cast<std::uint8_t>(xqv.glyphs.size());
}

// The glyphs left out, named in code order as the sheet lays the glyphs out.
std::vector<std::string> LeftOutNames(
    const std::array<bool, kPaletteEntries>& left,
    const std::array<std::optional<char32_t>, kPaletteEntries>& characters) {
  std::vector<std::string> list;
  for (std::size_t code = 0; code < left.size(); ++code) {
    if (left[code]) {
      list.push_back(CodeAndCharacter(static_cast<std::uint8_t>(code), characters[code]));
    }
  }
  return list;
}

// The single-byte code pages a console or bitmap font is most often made
// for, which iconv knows under these names: a font for another script
// finds its own among them.
constexpr std::array<std::string_view, 24> kCommonCodePages = {
    "CP437",       "CP850",       "CP852",       "CP866",       "CP1250",      "CP1251",
    "CP1252",      "ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5",
    "ISO-8859-6",  "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11",
    "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16", "KOI8-R",      "KOI8-U",
};

// The font's characters, each once: those a code page is asked to code.
std::vector<char32_t> CharactersOf(const BitmapFont& font) {
  std::vector<char32_t> characters;
  for (const FontGlyph& glyph : font.glyphs) {
    if (!glyph.code && glyph.character) {
      characters.push_back(*glyph.character);
    }
  }
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
  return characters;
}

std::size_t CharactersHeld(const std::vector<char32_t>& characters, const CodePage& page) {
  return static_cast<std::size_t>(
      std::count_if(characters.begin(), characters.end(),
                    [&page](char32_t character) { return page.Code(character).has_value(); }));
}

// The line that points at the common code page holding more of the font's
// characters than page does, the first of the best; none when no such page.
std::optional<std::string> BetterCodePage(const BitmapFont& font, const CodePage& page) {
  const std::vector<char32_t> characters = CharactersOf(font);
  const std::size_t held = CharactersHeld(characters, page);
  std::size_t bestHeld = held;
  std::optional<CodePage> best;
  for (const std::string_view name : kCommonCodePages) {
    std::optional<CodePage> candidate = CodePage::Open(name);
    if (!candidate) {
      continue;  // an iconv built without it
    }
    const std::size_t candidateHeld = CharactersHeld(characters, *candidate);
    if (candidateHeld > bestHeld) {
      bestHeld = candidateHeld;
      best = std::move(candidate);
    }
  }
  if (!best) {
    return std::nullopt;
  }
  return FillIn(text::kImportBestCodePage, best->Name(), bestHeld, characters.size(), page.Name(),
                held, best->Name());
}

// What was left out: counted or named on standard error, and named in the
// code list's notes; with suggestPage, glyphs the code page cannot code
// point at the common one that codes the most.
void AddLeftOutNotes(const BitmapFont& font, const Chosen& chosen, const CodePage& page,
                     bool suggestPage, ImportedFont& result) {
  if (chosen.uncoded > 0) {
    result.err.push_back(FillIn(text::kImportUncoded, chosen.uncoded, page.Name()));
    if (const std::optional<std::string> better =
            suggestPage ? BetterCodePage(font, page) : std::nullopt) {
      result.err.push_back(*better);
    }
  }
  const std::vector<std::string> emptyNames = LeftOutNames(chosen.empty, chosen.emptyCharacters);
  if (!emptyNames.empty()) {
    AddNotes(result.extras.notes, FillIn(text::kImportNoInk, emptyNames.size()), emptyNames);
  }
  const std::vector<std::string> splitNames = LeftOutNames(chosen.split, chosen.splitCharacters);
  if (!splitNames.empty()) {
    AddNotes(result.extras.notes, FillIn(text::kImportSplit, splitNames.size()), splitNames);
    std::string line = FillIn(text::kImportSplit, splitNames.size());
    for (std::size_t i = 0; i < splitNames.size(); ++i) {
      line.append(i == 0 ? " " : ", ").append(splitNames[i]);
    }
    result.err.push_back(line);
  }
}

// The source's cells as the sheet says them: the line and its baseline in
// the rows of the sheet, the advances (one cell when all share it), the
// bearings, the space, the code page that gave the codes and the joins.
SheetMetrics MetricsOf(const BitmapFont& font, const Chosen& chosen, const CodePage& page,
                       int shift) {
  SheetMetrics metrics;
  metrics.lineHeight = font.lineHeight + static_cast<std::size_t>(shift);
  metrics.baseline = font.baseline + shift;
  std::optional<std::size_t> cell;
  bool oneCell = true;
  for (const FontGlyph* glyph : chosen.coded) {
    if (glyph != nullptr) {
      oneCell = oneCell && (!cell || *cell == glyph->advance);
      cell = glyph->advance;
    }
  }
  if (oneCell) {
    metrics.cell = cell;
  }
  for (std::size_t code = 0; code < chosen.byCode.size(); ++code) {
    if (!chosen.byCode[code]) {
      continue;
    }
    const FontGlyph& glyph = *chosen.byCode[code]->glyph;
    const Trimmed& trimmed = chosen.byCode[code]->trimmed;
    metrics.bearings[code] = glyph.left + trimmed.left;
    if (!metrics.cell && glyph.advance != metrics.bearings[code] + trimmed.width + 1) {
      metrics.advances[code] = glyph.advance;
    }
    metrics.joins[code] = chosen.joined[code];
  }
  constexpr std::size_t kSpace = 0x20;
  if (chosen.coded[kSpace] != nullptr) {
    metrics.space = chosen.coded[kSpace]->advance;
  }
  if (chosen.paged) {
    metrics.codePage = page.Name();
  }
  return metrics;
}

}  // namespace

SourceFont ReadSourceFont(std::span<const std::uint8_t> bytes, const std::string& name) {
  SourceFont source;
  std::vector<std::uint8_t> unpacked;
  if (LooksGzipped(bytes)) {
    unpacked = Gunzip(bytes, kMaxXqvtoolInputSize);
    bytes = unpacked;
  }
  if (!StartsWith(bytes, kFontMagic)) {
    if (const FontFormat* format = FontFormatOfInput(bytes, name)) {
      source.foreign = true;
      source.other = format->read(bytes);
      return source;
    }
  }
  source.xqv = ParseXqv(bytes);  // an XQV font, or what is wrong with it as one
  return source;
}

ImportedFont ImportFont(const BitmapFont& font, const CodePage& page, bool suggestPage) {
  ImportedFont result;
  result.font = StartFont(font, result.extras);
  const Chosen chosen = ChooseByCode(font, page);
  const int shift = DownShift(chosen);
  if (font.hasBaseline) {
    result.baseline = font.baseline + shift;
  }
  AddRecords(chosen, font.ownPalette, shift, result.font);
  AddLeftOutNotes(font, chosen, page, suggestPage, result);
  result.extras.metrics = MetricsOf(font, chosen, page, shift);
  return result;
}

}  // namespace torlin
