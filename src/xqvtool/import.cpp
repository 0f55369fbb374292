// A foreign font made into XQV records as a capture would cut them from a
// picture: trimmed to their ink, whole only where no empty column splits it.
#include "xqvtool/import.h"

#include <algorithm>
#include <array>

#include "common/fill_in.h"
#include "common/stop.h"
#include "fontformats/bdf.h"
#include "fontformats/gzip.h"
#include "fontformats/psf.h"
#include "fontformats/yaff.h"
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

bool EndsWithInAnyCase(std::string_view name, std::string_view ending) {
  // Without this check the subtraction below would wrap for a short name and substr would throw.
  if (name.size() < ending.size()) {
    return false;
  }
  const std::string_view tail = name.substr(name.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(a) == lower(b);
  });
}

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
  // Offsets inside the glyph's own pixels, not on the line; ImportFont adds glyph.top to get the
  // line position.
  std::size_t left = 0;
  std::size_t top = 0;
  std::size_t width = 0;
  std::size_t height = 0;
  bool split = false;
};

std::optional<Trimmed> Trim(const FontGlyph& glyph) {
  // left and top start past the end and right and bottom at 0, so a glyph without ink, or of no
  // size, leaves left >= right. right and bottom are one past the last ink: ink in columns 2 and 4
  // gives left 2, right 5, width 3.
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
  // The outer columns hold ink by now, so an empty one found here lies between inked ones, as
  // column 3 does in the example above. Empty rows do not split a glyph.
  const bool split = std::find(columns.begin() + static_cast<std::ptrdiff_t>(left),
                               columns.begin() + static_cast<std::ptrdiff_t>(right),
                               false) != columns.begin() + static_cast<std::ptrdiff_t>(right);
  return Trimmed{left, top, right - left, bottom - top, split};
}

}  // namespace

SourceFont ReadSourceFont(std::span<const std::uint8_t> bytes, const std::string& name) {
  SourceFont source;
  // Declared outside the if because bytes views it after unpacking, until the reader is done.
  std::vector<std::uint8_t> unpacked;
  if (LooksGzipped(bytes)) {
    unpacked = Gunzip(bytes, kMaxXqvtoolInputSize);
    bytes = unpacked;
  }
  // Content goes before the name: data with this start is read as XQV even when the name ends in
  // ".yaff".
  if (StartsWith(bytes, kFontMagic)) {
    source.xqv = ParseXqv(bytes);
    return source;
  }
  source.foreign = true;
  // PSF and BDF are told by their first bytes, yaff only by its name, so it comes last. The name
  // is still that of the packed file, hence the ".yaff.gz" ending.
  if (LooksLikePsf(bytes)) {
    source.other = ReadPsf(bytes);
  } else if (StartsWith(bytes, "STARTFONT")) {
    source.other = ReadBdf(bytes);
  } else if (EndsWithInAnyCase(name, ".yaff") || EndsWithInAnyCase(name, ".yaff.gz")) {
    source.other = ReadYaff(bytes);
  } else {
    source.foreign = false;
    source.xqv = ParseXqv(bytes);  // which names what is wrong with it as an XQV font
  }
  return source;
}

// Works in passes: sort the glyphs by code into kept, empty and split, find the shift that brings
// the highest ink onto the line, write the records in code order, then report what was left out.
ImportedFont ImportFont(const BitmapFont& font, const CodePage& page) {
  ImportedFont result;
  XqvFont& xqv = result.font;
  xqv.first = kXqvByte7;
  xqv.second = kXqvByte8;
  xqv.colourIndex = kXqvColourIndex;
  if (font.ownPalette) {
    xqv.palette = font.palette;
  } else {
    // All three components full make the ink white. The marker gets only its first component, so
    // it differs from both ink and background.
    xqv.palette[kInkAt] = xqv.palette[kInkAt + 1] = xqv.palette[kInkAt + 2] = kMaxPaletteComponent;
    xqv.palette[kMarkerAt] = kMaxPaletteComponent;
    result.extras.marker = kMarker;
  }

  // Points into font.glyphs, since the pixels are copied only after the shift is known.
  struct Kept {
    const FontGlyph* glyph;
    Trimmed trimmed;
  };
  std::array<std::optional<Kept>, kPaletteEntries> byCode{};
  std::array<bool, kPaletteEntries> given{};
  std::size_t uncoded = 0;
  std::array<std::optional<char32_t>, kPaletteEntries> emptyCodes{};
  std::array<std::optional<char32_t>, kPaletteEntries> splitCodes{};
  // Separate from the characters because a glyph may have a code and no character; emptyCodes
  // alone could not tell that from a code with nothing to report.
  std::array<bool, kPaletteEntries> empty{};
  std::array<bool, kPaletteEntries> split{};
  for (const FontGlyph& glyph : font.glyphs) {
    std::optional<std::uint8_t> code = glyph.code;
    // A code the font gives itself wins; the code page is asked only when there is none.
    if (!code && glyph.character) {
      code = page.Code(*glyph.character);
    }
    if (!code) {
      ++uncoded;
      continue;
    }
    // The first glyph of a code wins, the reverse of ExportedFont, where the last does. The code
    // is marked before trimming, so a later glyph is passed over even when the first had no ink or
    // was split.
    if (given[*code]) {
      continue;
    }
    given[*code] = true;
    const std::optional<Trimmed> trimmed = Trim(glyph);
    if (!trimmed) {
      empty[*code] = true;
      emptyCodes[*code] = glyph.character;
    } else if (trimmed->split) {
      split[*code] = true;
      splitCodes[*code] = glyph.character;
    } else {
      byCode[*code] = Kept{&glyph, *trimmed};
    }
  }

  // Lowest in number, so highest on the screen. Starting at 0 means that glyphs already below the
  // top line are not moved up. Tops of -2, 0 and 3 give a shift of 2 and end at 0, 2 and 5. Glyphs
  // left out have no say.
  int lowestTop = 0;
  for (const std::optional<Kept>& kept : byCode) {
    if (kept) {
      lowestTop = std::min(lowestTop, kept->glyph->top + static_cast<int>(kept->trimmed.top));
    }
  }
  // Ink above the line's top line moves every glyph down alike: a picture's
  // row starts at its top line.
  const int shift = -lowestTop;
  if (font.hasBaseline) {
    // The baseline moves with the glyphs, so their distance to it stays the same: 12 becomes 14
    // for a shift of 2.
    result.baseline = font.baseline + shift;
  }
  xqv.size = kXqvGlyphsOffset;
  for (std::size_t code = 0; code < byCode.size(); ++code) {
    if (!byCode[code]) {
      continue;
    }
    const FontGlyph& glyph = *byCode[code]->glyph;
    const Trimmed& trimmed = byCode[code]->trimmed;
    const int top = glyph.top + static_cast<int>(trimmed.top) + shift;
    // The shift has ruled out negative tops, so only the upper bound is left to test. It must be
    // tested before the cast to a byte below, which would cut a larger number silently.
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
        // With its own palette a font keeps its colour indices; otherwise each pixel that is not 0
        // becomes the one ink colour.
        record.pixels.push_back(font.ownPalette || pixel == 0 ? pixel : kInk);
      }
    }
    // One byte a pixel after the header, so a 5 x 7 glyph adds 35 to the header size. Added before
    // the move below, after which record.pixels can no longer be counted on.
    xqv.size += kGlyphHeaderSize + record.pixels.size();
    xqv.glyphs.push_back(std::move(record));
  }
  xqv.countByte = static_cast<std::uint8_t>(xqv.glyphs.size());

  if (uncoded > 0) {
    result.err.push_back(FillIn(text::kImportUncoded, uncoded, page.Name()));
  }
  // Named in code order, as the sheet lays the glyphs out.
  const auto names = [](const std::array<bool, kPaletteEntries>& left,
                        const std::array<std::optional<char32_t>, kPaletteEntries>& characters) {
    // left flags the codes left out, not a column as in Trim.
    std::vector<std::string> list;
    for (std::size_t code = 0; code < left.size(); ++code) {
      if (left[code]) {
        list.push_back(CodeAndCharacter(static_cast<std::uint8_t>(code), characters[code]));
      }
    }
    return list;
  };
  const std::vector<std::string> emptyNames = names(empty, emptyCodes);
  if (!emptyNames.empty()) {
    // Glyphs without ink are named only in the notes; split ones are named there and in err too.
    AddNotes(result.extras.notes, FillIn(text::kImportNoInk, emptyNames.size()), emptyNames);
  }
  const std::vector<std::string> splitNames = names(split, splitCodes);
  if (!splitNames.empty()) {
    AddNotes(result.extras.notes, FillIn(text::kImportSplit, splitNames.size()), splitNames);
    // The same names again for err, on a single line without AddNotes' line breaks.
    std::string line = FillIn(text::kImportSplit, splitNames.size());
    for (std::size_t i = 0; i < splitNames.size(); ++i) {
      line.append(i == 0 ? " " : ", ").append(splitNames[i]);
    }
    result.err.push_back(line);
  }
  return result;
}

}  // namespace torlin
