// Each format's writer gets the same BitmapFont; what differs per format is
// which glyphs it can key and what it drops, said here once per run from its
// row of the format table.
#include "xqvtool/export.h"

#include <array>
#include <map>
#include <vector>

#include "common/file_names.h"
#include "common/fill_in.h"
#include "common/stop.h"
#include "common/utf8.h"
#include "xqvtool/messages.h"
#include "xqvtool/render.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

// The one code ExportedFont emits even when the font has no record for it.
constexpr std::uint8_t kSpace = 0x20;

// The output's own name for the font inside it: "out/Big.font.v2" gives
// "Big". Each format writes it on one line of its own, so a control byte in
// the name is escaped, as it is in a message.
std::string FaceName(std::string_view output) {
  const std::string stem = WithoutExtension(output.substr(LastComponentStart(output)));
  return stem.empty() ? std::string("font") : EscapeControls(stem);
}

std::size_t SpaceWidth(const ExportMetrics& metrics, std::size_t lineHeight) {
  return metrics.spaceWidth.value_or((lineHeight + 1) / 2);
}

// Codes in decimal: 7 and 200 give "7, 200", and no codes give an empty string.
std::string CodeNames(const std::vector<std::uint8_t>& codes) {
  std::string list;
  for (const std::uint8_t code : codes) {
    list += (list.empty() ? "" : ", ") + std::to_string(code);
  }
  return list;
}

// Records that a later record of their code hides: one glyph goes out a code.
void AddShadowedLoss(const XqvFont& font, std::vector<std::string>& losses) {
  std::size_t shadowed = 0;
  std::array<bool, kPaletteEntries> seen{};
  for (const XqvGlyph& glyph : font.glyphs) {
    shadowed += seen[glyph.code] ? 1U : 0U;
    seen[glyph.code] = true;
  }
  if (shadowed > 0) {
    losses.push_back(FillIn(text::kShadowedRecords, shadowed));
  }
}

// Codes the code page gives no character: left out of a format keyed by
// character, under their code alone in one keyed by either.
void AddCharacterLoss(const BitmapFont& exported, GlyphKey key, const CodePage& page,
                      std::vector<std::string>& losses) {
  std::vector<std::uint8_t> uncharactered;
  for (const FontGlyph& glyph : exported.glyphs) {
    if (!glyph.character) {
      uncharactered.push_back(*glyph.code);
    }
  }
  if (uncharactered.empty() || key == GlyphKey::kCode) {
    return;
  }
  losses.push_back(
      FillIn(key == GlyphKey::kCharacter ? text::kNoCharacterLeftOut : text::kNoCharacterKept,
             uncharactered.size(), page.Name(), CodeNames(uncharactered)));
}

void AddColourLoss(const BitmapFont& exported, bool keepsColour, std::vector<std::string>& losses) {
  const std::size_t inks = InkColourCount(exported);
  if (!keepsColour && inks > 1) {
    losses.push_back(FillIn(text::kColoursLost, inks));
  }
}

}  // namespace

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
  const std::size_t spaceWidth = SpaceWidth(metrics, result.lineHeight);
  std::array<const XqvGlyph*, kPaletteEntries> byCode{};
  for (const XqvGlyph& glyph : font.glyphs) {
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

WrittenFont ExportFont(const XqvFont& font, std::string_view fontName, const FontFormat& format,
                       const std::string& output, const ExportMetrics& metrics,
                       const CodePage& page) {
  if (font.glyphs.empty()) {
    throw Stop::Refusal(FillIn(text::kNothingToExport, fontName));
  }
  const BitmapFont exported = ExportedFont(font, metrics, page);
  std::vector<std::string> losses;
  AddShadowedLoss(font, losses);
  AddCharacterLoss(exported, format.key, page, losses);
  AddColourLoss(exported, format.keepsColour, losses);

  const std::string face = FaceName(output);
  const std::string comment = FillIn(text::kWrittenFrom, EscapeControls(fontName));
  const WriteRequest request{output, face, comment, metrics.spacing,
                             SpaceWidth(metrics, exported.lineHeight)};
  WrittenFont written = format.write(exported, request);
  for (const FontFile& file : written.files) {
    if (file.bytes.empty()) {
      throw Stop::Refusal(FillIn(text::kCannotEncode, file.name));
    }
  }
  losses.insert(losses.end(), written.losses.begin(), written.losses.end());
  written.losses = std::move(losses);
  return written;
}

}  // namespace torlin
