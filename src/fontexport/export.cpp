// Each format's writer gets the same BitmapFont, placed by the font's
// metrics; what differs per format is which glyphs it can key and what it
// drops, said here once per export from its row of the format table.
#include "fontexport/export.h"

#include <array>
#include <optional>
#include <vector>

#include "common/file_names.h"
#include "common/fill_in.h"
#include "common/stop.h"
#include "common/utf8.h"
#include "fontexport/export_messages.h"
#include "fontformats/font_formats.h"
#include "fontformats/font_merge.h"
#include "metrics/line_layout.h"

namespace torlin {
namespace {

namespace text = messages::fontexport;

constexpr std::uint8_t kSpace = 0x20;

// The name for the font inside its file: the metrics' where said, else the
// output's own, "out/Big.font.v2" giving "Big". Each format writes it on
// one line of its own, so a control byte in it is escaped, as it is in a
// message.
std::string FaceName(const FontMetrics& metrics, std::string_view output) {
  if (!metrics.name.empty()) {
    return EscapeControls(metrics.name);
  }
  const std::string stem = WithoutExtension(output.substr(LastComponentStart(output)));
  // A stem that comes out empty would leave the font nameless, so it becomes "font".
  return stem.empty() ? std::string("font") : EscapeControls(stem);
}

std::string CodeNames(const std::vector<std::uint8_t>& codes) {
  std::string list;
  for (const std::uint8_t code : codes) {
    list += (list.empty() ? "" : ", ") + std::to_string(code);
  }
  return list;
}

// Records that a later record of their code hides: one glyph goes out a code.
void AddShadowedLoss(const XqvFont& font, std::vector<std::string>& losses) {
  // Counts every record after the first of its code, which equals the number hidden: three records
  // of code 65 count 2, and only the third goes out.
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
  // Expects a font straight from ExportedFont, which sets a code on every glyph; the dereference
  // below rests on that.
  std::vector<std::uint8_t> uncharactered;
  for (const FontGlyph& glyph : exported.glyphs) {
    if (!glyph.character) {
      uncharactered.push_back(*glyph.code);
    }
  }
  // A format keyed by code alone never asks for the character, so nothing is lost there.
  if (uncharactered.empty() || key == GlyphKey::kCode) {
    return;
  }
  losses.push_back(
      FillIn(key == GlyphKey::kCharacter ? text::kNoCharacterLeftOut : text::kNoCharacterKept,
             uncharactered.size(), page.Name(), CodeNames(uncharactered)));
}

void AddColourLoss(const BitmapFont& exported, bool keepsColour, std::vector<std::string>& losses) {
  // One ink or none survives a format without colour as it is, so only two or more count as a
  // loss.
  const std::size_t inks = InkColourCount(exported);
  if (!keepsColour && inks > 1) {
    losses.push_back(FillIn(text::kColoursLost, inks));
  }
}

// The format's files, refused when one could not be encoded, with the
// losses found before the writer's own.
WrittenFont Written(const FontFormat& format, const BitmapFont& font, const WriteRequest& request,
                    std::vector<std::string> losses) {
  // A writer hands back a file with no bytes when it could not encode it. One such file refuses
  // the whole export, so the caller never gets part of a set.
  WrittenFont written = format.write(font, request);
  for (const FontFile& file : written.files) {
    if (file.bytes.empty()) {
      throw Stop::Refusal(FillIn(text::kCannotEncode, file.name));
    }
  }
  // The writer's losses go behind the ones found earlier, and the joined list then replaces the
  // writer's own.
  losses.insert(losses.end(), written.losses.begin(), written.losses.end());
  written.losses = std::move(losses);
  return written;
}

}  // namespace

// Works in two passes: the first picks one record per code, the second walks the codes upwards, so
// the glyphs come out sorted whatever the file's order. Pixels are copied, so the result does not
// depend on the font afterwards.
BitmapFont ExportedFont(const XqvFont& font, const FontMetrics& metrics, const CodePage& page) {
  BitmapFont result;
  result.palette = font.palette;
  result.ownPalette = true;
  result.lineHeight = metrics.lineHeight;
  result.baseline = metrics.baseline;
  // A later record overwrites the pointer of an earlier one with the same code, the same choice
  // GlyphForCode makes.
  std::array<const XqvGlyph*, kPaletteEntries> byCode{};
  for (const XqvGlyph& glyph : font.glyphs) {
    byCode[glyph.code] = &glyph;
  }
  // Kerning in the metrics names codes, while the exported pairs hold positions in result.glyphs;
  // this maps one to the other and stays empty for a code that has no glyph.
  std::array<std::optional<std::size_t>, kPaletteEntries> indexOfCode{};
  for (std::size_t code = 0; code < byCode.size(); ++code) {
    const XqvGlyph* glyph = byCode[code];
    // The space passes even without a record, as a glyph with an advance and no pixels, so text
    // keeps its word gaps.
    if (glyph == nullptr && code != kSpace) {
      continue;
    }
    FontGlyph exported;
    exported.code = static_cast<std::uint8_t>(code);
    exported.character = page.Character(static_cast<std::uint8_t>(code));
    if (glyph == nullptr) {
      exported.advance = metrics.spaceAdvance;  // the space a picture cannot hold
    } else {
      const GlyphMetrics own = MetricsOfRecord(font, metrics, *glyph);
      // A record 2 rows down with a shift of 1 has its top at row 3.
      exported.top = glyph->verticalOffset + own.shift;
      exported.width = glyph->width;
      exported.height = glyph->height;
      exported.pixels = glyph->pixels;
      exported.left = own.bearing;
      exported.advance = own.advance;
    }
    // Taken before the push, when the size is still the index the new glyph will get.
    indexOfCode[code] = result.glyphs.size();
    result.glyphs.push_back(std::move(exported));
  }
  for (const KerningPair& pair : metrics.kerning) {
    // A pair is dropped when either side has no glyph or when it moves nothing. Pairs with the
    // space survive, since it is always in the map.
    if (indexOfCode[pair.left] && indexOfCode[pair.right] && pair.amount != 0) {
      result.kerning.push_back({*indexOfCode[pair.left], *indexOfCode[pair.right], pair.amount});
    }
  }
  return result;
}

WrittenFont ExportFont(const XqvFont& font, const FontMetrics& metrics, const FontFormat& format,
                       const std::string& output, const CodePage& page,
                       const ExportSource& source) {
  // Must come before ExportedFont, which adds a space and so never returns a font without glyphs.
  if (font.glyphs.empty()) {
    throw Stop::Refusal(FillIn(text::kNothingToExport, source.fontName));
  }
  const BitmapFont exported = ExportedFont(font, metrics, page);
  std::vector<std::string> losses;
  // The order of these calls is the order of the lines the user reads: hidden records, missing
  // characters, colours, then whatever the writer adds.
  AddShadowedLoss(font, losses);
  AddCharacterLoss(exported, format.key, page, losses);
  AddColourLoss(exported, format.keepsColour, losses);

  const std::string face = FaceName(metrics, output);
  const WriteRequest request{output, face, source.comment, metrics.spacing, metrics.spaceAdvance};
  return Written(format, exported, request, std::move(losses));
}

std::vector<std::string> LossLines(const WrittenFont& written, std::string_view output) {
  std::vector<std::string> lines;
  lines.reserve(written.losses.size());
  for (const std::string& loss : written.losses) {
    lines.push_back(FillIn(text::kLossOfFile, output, loss));
  }
  return lines;
}

std::optional<ExportTarget> ExportTargetOf(std::string_view value) {
  // Only the first colon splits, so "bdf:a:b" is the file "a:b" in BDF. A prefix that names no
  // format, or nothing after the colon, sends the whole value on to the extension test below.
  const std::size_t colon = value.find(':');
  if (colon != std::string_view::npos && colon + 1 < value.size()) {
    if (const FontFormat* named = FontFormatNamed(value.substr(0, colon))) {
      return ExportTarget{named, std::string(value.substr(colon + 1))};
    }
  }
  if (const FontFormat* told = FontFormatOfOutput(value)) {
    return ExportTarget{told, std::string(value)};
  }
  return std::nullopt;
}

// Reads through target.format, so it takes a target that ExportTargetOf filled in, not a default
// one.
std::vector<std::string> FilesOf(const ExportTarget& target) {
  std::vector<std::string> files = {target.file};
  for (const ExtraFile& extra : target.format->extraFiles) {
    files.push_back(extra.name(target.file));
  }
  return files;
}

// Each part is first exported by its own metrics and code page, then the results are merged by
// character, so the same code may stand for different characters in two parts.
WrittenFont ExportSeveral(std::span<const ExportPart> parts, const FontFormat& format,
                          const std::string& output, std::string_view comment) {
  if (format.key != GlyphKey::kCharacter) {
    throw Stop::Refusal(
        FillIn(text::kSeveralByCode, format.name,
               WordList(FormatWords(&FontFormat::name, FormatUse::kByCharacter), "or")));
  }
  std::vector<BitmapFont> exported;
  std::vector<std::string> losses;
  exported.reserve(parts.size());
  for (const ExportPart& part : parts) {
    if (part.font->glyphs.empty()) {
      throw Stop::Refusal(FillIn(text::kNothingToExport, part.fontName));
    }
    exported.push_back(ExportedFont(*part.font, *part.metrics, *part.page));
    // Collected apart for each font, so that every line can be given that font's name.
    std::vector<std::string> own;
    AddShadowedLoss(*part.font, own);
    AddCharacterLoss(exported.back(), format.key, *part.page, own);
    for (const std::string& loss : own) {
      losses.push_back(FillIn(text::kLossOfFont, part.fontName, loss));
    }
  }
  // Holds pointers into exported, so it is built only once that vector has stopped growing.
  std::vector<NamedFont> named;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    named.push_back({parts[i].fontName, &exported[i]});
  }
  const MergedFont merged = MergeFonts(named);
  if (merged.overlaps > 0) {
    losses.push_back(FillIn(text::kOverlaps, merged.overlaps));
  }
  // Counted once, on the merged font, because the file holds all the parts' inks together.
  AddColourLoss(merged.font, format.keepsColour, losses);

  // One file has room for one face, spacing and space advance, so the first part's stand for all
  // of them.
  const FontMetrics& first = *parts.front().metrics;
  const std::string face = FaceName(first, output);
  const WriteRequest request{output, face, comment, first.spacing, first.spaceAdvance};
  return Written(format, merged.font, request, std::move(losses));
}

}  // namespace torlin
