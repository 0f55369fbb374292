// Each format's writer gets the same BitmapFont; what differs per format is
// which glyphs it can key and what it drops, said here once per run.
#include "xqvtool/export.h"

#include <algorithm>
#include <map>

#include "common/file_names.h"
#include "common/fill_in.h"
#include "common/stop.h"
#include "fontformats/bdf.h"
#include "fontformats/bmfont.h"
#include "fontformats/c_header.h"
#include "fontformats/psf.h"
#include "fontformats/yaff.h"
#include "image/indexed_image.h"
#include "xqvtool/messages.h"
#include "xqvtool/render.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

// The one code ExportedFont emits even when the font has no record for it.
constexpr std::uint8_t kSpace = 0x20;

// Changes only A to Z and passes other bytes through, whatever the locale. ExportFormatFor relies
// on it because the extensions in kExportFormats are in small letters.
std::string Lower(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

std::string_view LastComponent(std::string_view name) {
  return name.substr(LastComponentStart(name));
}

// The output's own name for the font inside it: "out/Big.font.bdf" gives "Big".
std::string FaceName(std::string_view output) {
  // The directory is cut off first, so a dot in a directory's name is not taken for an extension.
  // A name with nothing left becomes "font", so no writer gets an empty face.
  const std::string stem = WithoutExtension(LastComponent(output));
  return stem.empty() ? std::string("font") : stem;
}

std::vector<std::uint8_t> AsBytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Codes in decimal: 7 and 200 give "7, 200", and no codes give an empty string.
std::string CodeNames(const std::vector<std::uint8_t>& codes) {
  std::string list;
  for (const std::uint8_t code : codes) {
    list += (list.empty() ? "" : ", ") + std::to_string(code);
  }
  return list;
}

}  // namespace

// The match is exact, capitals included, unlike the extension match in ExportFormatFor.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  for (const ExportFormatRow& row : kExportFormats) {
    if (row.name == name) {
      return row.format;
    }
  }
  return std::nullopt;
}

std::optional<ExportFormat> ExportFormatFor(std::string_view output) {
  const std::string_view last = LastComponent(output);
  // Sought in the last component only: "out.bdf/font" has no extension and gives nullopt, while
  // "out/FONT.BDF" is lowered to ".bdf" and found.
  const std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string extension = Lower(last.substr(dot));
  for (const ExportFormatRow& row : kExportFormats) {
    if (row.extension == extension) {
      return row.format;
    }
  }
  return std::nullopt;
}

int MostCommonBottom(const XqvFont& font) {
  std::map<int, std::size_t> counts;
  // Records are counted, not codes: a code recorded twice counts twice here, though ExportedFont
  // keeps only its last record.
  for (const XqvGlyph& glyph : font.glyphs) {
    ++counts[glyph.verticalOffset + glyph.height];
  }
  int best = 0;
  std::size_t bestCount = 0;
  for (const auto& [bottom, count] : counts) {
    // The map runs from the smallest bottom to the largest, so >= settles a tie for the lower
    // line: bottoms 12, 12, 14, 14 give 14, where > would give 12.
    if (count >= bestCount) {
      best = bottom;
      bestCount = count;
    }
  }
  return best;
}

BitmapFont ExportedFont(const XqvFont& font, const ExportMetrics& metrics, const CodePage& page) {
  BitmapFont result;
  result.palette = font.palette;
  result.ownPalette = true;
  result.lineHeight = LineHeight(font);
  result.baseline = metrics.baseline.value_or(MostCommonBottom(font));
  // An odd line height rounds up: 15 gives 8, as 16 does. A width of 0 given by the caller is
  // kept, since value_or looks only at whether a value is there.
  const std::size_t spaceWidth = metrics.spaceWidth.value_or((result.lineHeight + 1) / 2);
  std::array<const XqvGlyph*, kPaletteEntries> byCode{};
  for (const XqvGlyph& glyph : font.glyphs) {
    // A later record of the same code replaces the earlier one. The pointers lead into
    // font.glyphs, which stays unchanged during the call.
    byCode[glyph.code] = &glyph;
  }
  for (std::size_t code = 0; code < byCode.size(); ++code) {
    const XqvGlyph* glyph = byCode[code];
    if (glyph == nullptr && code != kSpace) {
      continue;
    }
    FontGlyph exported;
    exported.code = static_cast<std::uint8_t>(code);
    exported.character = page.Character(static_cast<std::uint8_t>(code));
    if (glyph == nullptr) {
      // Spacing is not added here. With line height 16 and spacing 1 this space advances 8, while
      // a glyph 5 columns wide advances 6.
      exported.advance = spaceWidth;  // the space a picture cannot hold
    } else {
      exported.top = glyph->verticalOffset;
      exported.width = glyph->width;
      exported.height = glyph->height;
      exported.pixels = glyph->pixels;
      exported.advance = glyph->width + metrics.spacing;
    }
    result.glyphs.push_back(std::move(exported));
  }
  return result;
}

// The directory stays in the name, so the page is written beside the description.
std::string BmFontPageName(std::string_view output) {
  return WithoutExtension(output) + "_0.png";
}

// Losses common to several formats are gathered first, then the switch runs one writer. A refusal
// is thrown before the result is returned, so the caller gets either all the files or none.
Exported ExportFont(const XqvFont& font, std::string_view fontName, ExportFormat format,
                    const std::string& output, const ExportMetrics& metrics, const CodePage& page) {
  // This must look at the font itself and come before ExportedFont, which adds a space even to a
  // font of no glyphs and so never gives an empty list.
  if (font.glyphs.empty()) {
    throw Stop::Refusal(FillIn(text::kNothingToExport, fontName));
  }
  const BitmapFont exported = ExportedFont(font, metrics, page);
  Exported result;
  const std::string face = FaceName(output);
  const std::string comment = FillIn(text::kWrittenFrom, fontName);

  std::size_t shadowed = 0;
  std::array<bool, kPaletteEntries> seen{};
  for (const XqvGlyph& glyph : font.glyphs) {
    // Counts the records beyond the first of each code: three records of code 65 count as 2.
    shadowed += seen[glyph.code] ? 1U : 0U;
    seen[glyph.code] = true;
  }
  if (shadowed > 0) {
    result.losses.push_back(FillIn(text::kShadowedRecords, shadowed));
  }
  std::vector<std::uint8_t> uncharactered;
  for (const FontGlyph& glyph : exported.glyphs) {
    if (!glyph.character) {
      // The code can be read unchecked because ExportedFont sets it on each glyph, the added space
      // included.
      uncharactered.push_back(*glyph.code);
    }
  }
  // These two formats leave out a glyph without a character; PSF and yaff keep it, so the message
  // differs. A C header reports no such loss.
  const bool byCharacter = format == ExportFormat::kBdf || format == ExportFormat::kBmFont;
  if (!uncharactered.empty() && format != ExportFormat::kC) {
    result.losses.push_back(FillIn(byCharacter ? text::kNoCharacterLeftOut : text::kNoCharacterKept,
                                   uncharactered.size(), page.Name(), CodeNames(uncharactered)));
  }
  const std::size_t inks = InkColourCount(exported);
  if ((format == ExportFormat::kBdf || format == ExportFormat::kPsf) && inks > 1) {
    result.losses.push_back(FillIn(text::kColoursLost, inks));
  }
  // Of 100 glyphs with 3 lacking a character, BDF and BMFont count 97 and PSF and yaff 100. The C
  // case below sets its own count.
  result.glyphs = exported.glyphs.size() - (byCharacter ? uncharactered.size() : 0);

  switch (format) {
    case ExportFormat::kBdf:
      result.files.push_back({output, AsBytes(WriteBdf(exported, face))});
      break;
    case ExportFormat::kPsf: {
      // The cell is as wide as the widest glyph, and at least 1 column even when each glyph has
      // width 0.
      std::size_t width = 1;
      for (const FontGlyph& glyph : exported.glyphs) {
        if (glyph.width > kMaxPsfWidth) {
          throw Stop::Refusal(FillIn(text::kPsfTooWide, *glyph.code, glyph.width, kMaxPsfWidth));
        }
        width = std::max(width, glyph.width);
      }
      // One glyph narrower than the cell is enough: widths 8, 8 and 7 give a cell of 8 and a
      // reported loss.
      const bool proportional =
          std::any_of(exported.glyphs.begin(), exported.glyphs.end(),
                      [&](const FontGlyph& glyph) { return glyph.width != width; });
      if (proportional) {
        result.losses.push_back(FillIn(text::kWidthsLost, width, exported.lineHeight));
      }
      result.files.push_back({output, WritePsf2(exported)});
      break;
    }
    case ExportFormat::kYaff:
      result.files.push_back({output, AsBytes(WriteYaff(exported, face, comment))});
      break;
    case ExportFormat::kBmFont: {
      const std::string pageName = BmFontPageName(output);
      // The description names its page without the directory: "out/big.fnt" goes with
      // "out/big_0.png" but refers to "big_0.png", so the pair can be moved together.
      const BmFont bmfont = WriteBmFont(exported, face, std::string(LastComponent(pageName)));
      std::vector<std::uint8_t> png = EncodePng(bmfont.page, exported.palette, true);
      // An empty result means the encoding failed. It is checked before either file is added, so
      // no description goes out without its page.
      if (png.empty()) {
        throw Stop::Refusal(FillIn(text::kCannotEncode, pageName));
      }
      result.files.push_back({output, AsBytes(bmfont.description)});
      result.files.push_back({pageName, std::move(png)});
      break;
    }
    case ExportFormat::kC: {
      BitmapFont records = exported;
      // Works on a copy, as exported is const. Glyphs without columns get no record, so the count
      // is taken again after they are gone.
      std::erase_if(records.glyphs, [](const FontGlyph& glyph) { return glyph.width == 0; });
      result.glyphs = records.glyphs.size();
      // The same default as in ExportedFont; the two must stay equal, or the space would be wider
      // in one format than in another.
      const std::size_t spaceWidth = metrics.spaceWidth.value_or((exported.lineHeight + 1) / 2);
      result.files.push_back({output, AsBytes(WriteCHeader(records, CIdentifier(face), comment,
                                                           metrics.spacing, spaceWidth))});
      break;
    }
  }
  return result;
}

}  // namespace torlin
