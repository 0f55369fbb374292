// One font format as the format table holds it: its names, how a file of it
// is told, its reader and writer, and what it keeps of a font. Each format's
// own file gives the functions its row points to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fontformats/bitmap_font.h"

namespace torlin {

// What a format keys its glyphs by, and so what becomes of a glyph whose code
// has no character in the code page.
enum class GlyphKey : std::uint8_t {
  kCharacter,        // the glyph is left out
  kCodeOrCharacter,  // it goes out under its code alone
  kCode,             // characters play no part
};

// What a writer is given besides the font.
struct WriteRequest {
  std::string_view output;     // the file's name as given; its extra files are named after it
  std::string_view face;       // the font's own name inside the file
  std::string_view comment;    // where the font came from, for a format that keeps a comment
  std::size_t spacing = 1;     // empty columns after each glyph
  std::size_t spaceWidth = 0;  // the advance of the space
};

struct FontFile {
  std::string name;
  std::vector<std::uint8_t> bytes;  // empty: the file could not be encoded
};

struct WrittenFont {
  std::vector<FontFile> files;      // the output first, then its extra files in its row's order
  std::vector<std::string> losses;  // what this format drops beyond what its row says
  std::size_t glyphs = 0;           // how many glyphs went in
};

// Each file's name and bytes, as the platform writes files together.
inline std::vector<std::pair<std::string, std::span<const std::uint8_t>>> NamedBytes(
    const WrittenFont& written) {
  std::vector<std::pair<std::string, std::span<const std::uint8_t>>> files;
  for (const FontFile& file : written.files) {
    files.emplace_back(file.name, file.bytes);
  }
  return files;
}

// A file a format writes beside its output.
struct ExtraFile {
  std::string_view kind;                         // as lines name it: "the page X", "its page X"
  std::string (*name)(std::string_view output);  // its name, from the output's
  std::string_view help;                         // for the help of the output's option
};

struct FontFormat {
  std::string_view name;       // as --format names it: "bdf"
  std::string_view title;      // as the help lists the formats: "PSF"
  std::string_view writtenAs;  // as the help says what is written: "PSF2"
  std::string_view readAs;     // as the help says what is read: "PSF (.psf.gz too)"
  // Lower case, from its "."; tells an output's format in any case (two
  // formats of one kind of file may share it: the first row is told).
  std::string_view extension;
  // Whether bytes begin as a file of the format does; null for a format told
  // by its extension alone.
  bool (*looks)(std::span<const std::uint8_t> bytes);
  BitmapFont (*read)(std::span<const std::uint8_t> bytes);                    // null: not read
  WrittenFont (*write)(const BitmapFont& font, const WriteRequest& request);  // null: not written
  GlyphKey key;
  bool keepsColour;  // false: every index but 0 is one ink
  std::span<const ExtraFile> extraFiles;
};

// A text format's output as the bytes of its file.
inline FontFile TextFile(std::string_view name, const std::string& text) {
  return {std::string(name), {text.begin(), text.end()}};
}

}  // namespace torlin
