// The header's data is all static const, so it can be included in one file
// of a program without a separate object; an include guard keeps it single.
#include "fontformats/c_header.h"

#include <algorithm>

namespace torlin {
namespace {

constexpr std::size_t kValuesPerLine = 16;
// The header's fields are bytes: a bearing or advance past one is cut, a
// kerning amount past a signed one is held at its end.
constexpr std::size_t kMaxByte = 255;
constexpr int kMinKerning = -128;
constexpr int kMaxKerning = 127;

// Changes a to z alone, whatever the locale, so a valid identifier stays valid as a macro prefix:
// "font_8x8" gives "FONT_8X8".
std::string Upper(std::string_view name) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

// A comment's text never ends the comment early.
std::string CommentSafe(std::string_view text) {
  std::string safe;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    safe += byte < 0x20 || byte >= 0x7F || c == '*' ? '?' : c;
  }
  return safe;
}

}  // namespace

// Every run of other bytes is one underscore, and none leads or trails: C and
// C++ reserve names that begin with an underscore and a capital or hold two
// underscores, and a name begins with a letter (our prefix where it gives none).
std::string CIdentifier(std::string_view name) {
  std::string identifier;
  bool gap = false;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (gap && !identifier.empty()) {
        identifier += '_';
      }
      identifier += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  if (identifier.empty()) {
    return "font";
  }
  if (identifier[0] >= '0' && identifier[0] <= '9') {
    identifier.insert(0, "font_");
  }
  return identifier;
}

std::vector<CodeKerning> KerningByCode(const BitmapFont& font) {
  std::vector<CodeKerning> pairs;
  for (const FontKerning& pair : font.kerning) {
    if (pair.left < font.glyphs.size() && pair.right < font.glyphs.size() &&
        font.glyphs[pair.left].code && font.glyphs[pair.right].code) {
      pairs.push_back({*font.glyphs[pair.left].code, *font.glyphs[pair.right].code, pair.amount});
    }
  }
  return pairs;
}

std::string WriteCHeader(const BitmapFont& font, std::span<const CodeKerning> kerning,
                         std::string_view identifier, std::string_view comment, std::size_t spacing,
                         std::size_t spaceWidth) {
  const std::string name(identifier);
  const std::string macro = Upper(name);
  std::vector<const FontGlyph*> glyphs;
  for (const FontGlyph& glyph : font.glyphs) {
    if (glyph.code) {
      glyphs.push_back(&glyph);
    }
  }
  std::string out;
  out += "/* " + CommentSafe(comment) + "\n";
  out += "   Pixels are palette indices, 0 the background, row after row from the top;\n";
  out += "   a glyph's top row stands vertical_offset rows below its line's top, its\n";
  out += "   left column left_bearing columns right of the pen, and the pen moves on by\n";
  out += "   advance, and by a kerning pair's amount between its two codes. The\n";
  out += "   palette's components are 6-bit (0 to 63), as the VGA DAC takes them. */\n";
  out += "#ifndef " + macro + "_H\n#define " + macro + "_H\n\n#include <stdint.h>\n\n";
  out += "#define " + macro + "_LINE_HEIGHT " + std::to_string(font.lineHeight) + "\n";
  out += "#define " + macro + "_BASELINE " + std::to_string(font.baseline) + "\n";
  out += "#define " + macro + "_SPACING " + std::to_string(spacing) + "\n";
  out += "#define " + macro + "_SPACE_WIDTH " + std::to_string(spaceWidth) + "\n";
  out += "#define " + macro + "_GLYPH_COUNT " + std::to_string(glyphs.size()) + "\n";
  out += "#define " + macro + "_KERNING_COUNT " + std::to_string(kerning.size()) + "\n\n";
  out += "struct " + name + "_glyph {\n  uint8_t code;\n  uint8_t vertical_offset;\n";
  out += "  uint8_t width;\n  uint8_t height;\n  uint32_t pixel_offset; /* into " + name +
         "_pixels */\n";
  out += "  uint8_t left_bearing; /* empty columns before the ink */\n";
  out += "  uint8_t advance; /* columns from the bearing's start to the next glyph's */\n};\n\n";
  out += "/* Columns added between two codes, after the left one's advance; negative closer. */\n";
  out +=
      "struct " + name + "_kerning {\n  uint8_t left;\n  uint8_t right;\n  int8_t amount;\n};\n\n";
  out += "static const uint8_t " + name + "_palette[256][3] = {\n";
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    out += "  {" + std::to_string(font.palette[i * 3]) + ", " +
           std::to_string(font.palette[i * 3 + 1]) + ", " +
           std::to_string(font.palette[i * 3 + 2]) + "},\n";
  }
  out += "};\n\n";
  // Never an empty array, which C does not allow: a font of no glyphs still has a row.
  out += "static const struct " + name + "_glyph " + name + "_glyphs[" + macro +
         "_GLYPH_COUNT + 1] = {\n";
  std::size_t offset = 0;
  for (const FontGlyph* glyph : glyphs) {
    out += "  {" + std::to_string(*glyph->code) + ", " + std::to_string(std::max(0, glyph->top)) +
           ", " + std::to_string(glyph->width) + ", " + std::to_string(glyph->height) + ", " +
           std::to_string(offset) + ", " + std::to_string(std::min(glyph->left, kMaxByte)) + ", " +
           std::to_string(std::min(glyph->advance, kMaxByte)) + "},\n";
    offset += glyph->pixels.size();
  }
  out += "  {0, 0, 0, 0, " + std::to_string(offset) + ", 0, 0} /* the end */\n};\n\n";
  out += "static const struct " + name + "_kerning " + name + "_kernings[" + macro +
         "_KERNING_COUNT + 1] = {\n";
  for (const CodeKerning& pair : kerning) {
    out += "  {" + std::to_string(pair.left) + ", " + std::to_string(pair.right) + ", " +
           std::to_string(std::clamp(pair.amount, kMinKerning, kMaxKerning)) + "},\n";
  }
  out += "  {0, 0, 0} /* the end */\n};\n\n";
  out += "static const uint8_t " + name + "_pixels[" + std::to_string(offset + 1) + "] = {";
  std::size_t count = 0;
  for (const FontGlyph* glyph : glyphs) {
    for (const std::uint8_t pixel : glyph->pixels) {
      out += count % kValuesPerLine == 0 ? "\n  " : " ";
      out += std::to_string(pixel) + ",";
      ++count;
    }
  }
  out += "\n  0 /* the end */\n};\n\n#endif\n";
  return out;
}

WrittenFont WriteCHeaderFiles(const BitmapFont& font, const WriteRequest& request) {
  // The pairs by code first: leaving glyphs out moves the indices.
  const std::vector<CodeKerning> kerning = KerningByCode(font);
  BitmapFont records = font;
  records.kerning.clear();
  std::erase_if(records.glyphs, [](const FontGlyph& glyph) { return glyph.width == 0; });
  WrittenFont written;
  written.files.push_back(
      TextFile(request.output, WriteCHeader(records, kerning, CIdentifier(request.face),
                                            request.comment, request.spacing, request.spaceWidth)));
  written.glyphs = records.glyphs.size();
  return written;
}

}  // namespace torlin
