// The rows of the font-format table, and the lookups over them.
#include "fontformats/font_formats.h"

#include <algorithm>
#include <array>

#include "common/file_names.h"
#include "fontformats/bdf.h"
#include "fontformats/bmfont.h"
#include "fontformats/c_header.h"
#include "fontformats/cbdt.h"
#include "fontformats/colr.h"
#include "fontformats/otb.h"
#include "fontformats/psf.h"
#include "fontformats/yaff.h"

namespace torlin {
namespace {

// The bmfont row keeps a span over this array rather than a copy, so the array has to live as long
// as the table does; a constant at namespace scope lives for the whole run.
constexpr std::array<ExtraFile, 1> kBmFontFiles = {{
    {"page", BmFontPageName, "a BMFont's page goes beside it as NAME_0.png"},
}};

// In the order the help lists them.
constexpr std::array<FontFormat, 8> kFormats = {{
    {.name = "bdf",
     .title = "BDF",
     .writtenAs = "BDF",
     .readAs = "BDF",
     .extension = ".bdf",
     .looks = LooksLikeBdf,
     .read = ReadBdf,
     .write = WriteBdfFiles,
     .key = GlyphKey::kCharacter,
     .keepsColour = false,
     .extraFiles = {}},
    {.name = "psf",
     .title = "PSF",
     .writtenAs = "PSF2",
     .readAs = "PSF (.psf.gz too)",
     .extension = ".psf",
     .looks = LooksLikePsf,
     .read = ReadPsf,
     .write = WritePsfFiles,
     .key = GlyphKey::kCodeOrCharacter,
     .keepsColour = false,
     .extraFiles = {}},
    // No magic of its own: told by its name.
    {.name = "yaff",
     .title = "yaff",
     .writtenAs = "yaff",
     .readAs = "yaff",
     .extension = ".yaff",
     .looks = nullptr,
     .read = ReadYaff,
     .write = WriteYaffFiles,
     .key = GlyphKey::kCodeOrCharacter,
     .keepsColour = true,
     .extraFiles = {}},
    {.name = "bmfont",
     .title = "BMFont",
     .writtenAs = "BMFont",
     .readAs = "BMFont",
     .extension = ".fnt",
     .looks = nullptr,
     .read = nullptr,
     .write = WriteBmFontFiles,
     .key = GlyphKey::kCharacter,
     .keepsColour = true,
     .extraFiles = kBmFontFiles},
    {.name = "c",
     .title = "C",
     .writtenAs = "a C header",
     .readAs = "C",
     .extension = ".h",
     .looks = nullptr,
     .read = nullptr,
     .write = WriteCHeaderFiles,
     .key = GlyphKey::kCode,
     .keepsColour = true,
     .extraFiles = {}},
    {.name = "otb",
     .title = "OTB",
     .writtenAs = "bitmap OpenType",
     .readAs = "OTB",
     .extension = ".otb",
     .looks = nullptr,
     .read = nullptr,
     .write = WriteOtbFiles,
     .key = GlyphKey::kCharacter,
     .keepsColour = false,
     .extraFiles = {}},
    // Two colour formats in the file programs take for OpenType: the
    // layers, which scale, are what .ttf tells.
    {.name = "colr",
     .title = "COLR",
     .writtenAs = "colour OpenType (COLR layers)",
     .readAs = "COLR",
     .extension = ".ttf",
     .looks = nullptr,
     .read = nullptr,
     .write = WriteColrFiles,
     .key = GlyphKey::kCharacter,
     .keepsColour = true,
     .extraFiles = {}},
    {.name = "cbdt",
     .title = "CBDT",
     .writtenAs = "colour OpenType (CBDT bitmaps)",
     .readAs = "CBDT",
     .extension = ".ttf",
     .looks = nullptr,
     .read = nullptr,
     .write = WriteCbdtFiles,
     .key = GlyphKey::kCharacter,
     .keepsColour = true,
     .extraFiles = {}},
}};

// Put after a row's own extension when an input is told by its name, so "font.yaff.gz" matches the
// yaff row just as "font.yaff" does.
constexpr std::string_view kGzipExtension = ".gz";

// Changes only ASCII A to Z, so the result does not depend on the locale and a byte outside that
// range compares as it stands.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size test has to come first: without it, a name shorter than the ending would put the start
// of the comparison before the name's own beginning. A name equal to the ending matches too.
bool EndsWithInAnyCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(),
                    name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char a, char b) { return Lower(a) == Lower(b); });
}

// The switch has no default label, so a compiler can warn when a new FormatUse has no case here;
// until it gets one, it would fall through to the final return and take every row, as kAny does.
bool Uses(const FontFormat& format, FormatUse use) {
  switch (use) {
    case FormatUse::kRead:
      return format.read != nullptr;
    case FormatUse::kWritten:
      return format.write != nullptr;
    // The key must be exactly kCharacter, so psf and yaff, which also let a glyph out under its
    // code alone, are not taken.
    case FormatUse::kByCharacter:
      return format.write != nullptr && format.key == GlyphKey::kCharacter;
    case FormatUse::kAny:
      break;
  }
  return true;
}

}  // namespace

// The span and the row pointers the lookups return refer to the constant table itself, so they
// stay valid for the whole run and are never freed.
std::span<const FontFormat> FontFormats() {
  return kFormats;
}

// The word must match in case as well: "bdf" finds its row, "BDF" finds none.
const FontFormat* FontFormatNamed(std::string_view name) {
  for (const FontFormat& format : kFormats) {
    if (format.write != nullptr && format.name == name) {
      return &format;
    }
  }
  return nullptr;
}

const FontFormat* FontFormatOfOutput(std::string_view output) {
  // The dot is looked for in the last component alone, so a dot in a directory's name, as in
  // "fonts.d/main", is not taken for the start of an extension.
  const std::string_view last = output.substr(LastComponentStart(output));
  const std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) {
    return nullptr;
  }
  const std::string_view extension = last.substr(dot);
  for (const FontFormat& format : kFormats) {
    // Equal sizes make the ending test a comparison of the whole extension. ".TTF" meets the colr
    // row before the cbdt row and so returns colr; cbdt can be had only by its word.
    if (format.write != nullptr && extension.size() == format.extension.size() &&
        EndsWithInAnyCase(extension, format.extension)) {
      return &format;
    }
  }
  return nullptr;
}

// Content goes before the name: a file called "x.yaff" whose bytes pass an earlier row's looks is
// read as that row's format.
const FontFormat* FontFormatOfInput(std::span<const std::uint8_t> bytes, std::string_view name) {
  for (const FontFormat& format : kFormats) {
    if (format.read != nullptr && format.looks != nullptr && format.looks(bytes)) {
      return &format;
    }
  }
  // Only rows with a reader but no looks are tried by name. A file called "font.bdf" whose bytes
  // no looks accepts therefore ends as null, not as BDF.
  for (const FontFormat& format : kFormats) {
    if (format.read != nullptr && format.looks == nullptr &&
        (EndsWithInAnyCase(name, format.extension) ||
         EndsWithInAnyCase(name, std::string(format.extension) + std::string(kGzipExtension)))) {
      return &format;
    }
  }
  return nullptr;
}

// The field is a pointer to member, so one loop serves names, titles and extensions alike. With
// the extension and kWritten, the eight rows give seven words, as colr and cbdt share ".ttf".
std::vector<std::string_view> FormatWords(std::string_view FontFormat::*field, FormatUse use) {
  std::vector<std::string_view> words;
  for (const FontFormat& format : kFormats) {
    if (Uses(format, use) && std::find(words.begin(), words.end(), format.*field) == words.end()) {
      words.push_back(format.*field);
    }
  }
  return words;
}

std::string WordList(std::span<const std::string_view> words, std::string_view conjunction) {
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Testing i > 0 first keeps the conjunction away from a lone word, which is also the last.
    // Three words with "or" give "a", then ", b", then " or c"; two give "a or b", and no words
    // give an empty string.
    if (i > 0 && i + 1 == words.size()) {
      list.append(" ").append(conjunction).append(" ");
    } else if (i > 0) {
      list.append(", ");
    }
    list.append(words[i]);
  }
  return list;
}

}  // namespace torlin
