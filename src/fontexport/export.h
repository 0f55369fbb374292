// An XQV font as a BitmapFont by its metrics, handed to one format's writer,
// and what that format loses: the one export both torlin --export and
// xqvtool export go through.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/code_page.h"
#include "font/palette_font.h"
#include "fontformats/bitmap_font.h"
#include "fontformats/font_format.h"
#include "metrics/font_metrics.h"

namespace torlin {

// One glyph a code, the last record of each (as render draws it), in code
// order, with its character in the code page: its top the record's offset
// plus its shift, its bearing and advance from the metrics; a space added
// when the font has none; the kerning pairs between the glyphs they name.
BitmapFont ExportedFont(const XqvFont& font, const FontMetrics& metrics, const CodePage& page);

// Where a font comes from, for the lines and the file's own comment.
struct ExportSource {
  std::string_view fontName;  // as the refusal of an empty font names it
  std::string_view comment;   // for a format that keeps a comment: "written by ... from ..."
};

// The format's files, the output first, and every loss for standard error.
// The face inside is the metrics' name where one is said, else the output's.
// Throws the refusal stop for a font the format cannot take (no glyphs, or
// what its writer refuses) and for a file that cannot be encoded.
WrittenFont ExportFont(const XqvFont& font, const FontMetrics& metrics, const FontFormat& format,
                       const std::string& output, const CodePage& page, const ExportSource& source);

// Each loss of the export written to output, a line for standard error (the
// program puts its name in front): "OUT.bdf: the font's 3 ink colours ...".
std::vector<std::string> LossLines(const WrittenFont& written, std::string_view output);

// One export a command line asks for: a file and its format.
struct ExportTarget {
  const FontFormat* format = nullptr;
  std::string file;
};

// "FORMAT:FILE" where FORMAT is a written format's word ("bdf:out/font"),
// else the whole value a file told by its extension as xqvtool export tells
// it ("font.bdf", "a:b.psf"); none when neither names a format.
std::optional<ExportTarget> ExportTargetOf(std::string_view value);

// The files a target writes, the output first, then the files its format
// writes beside it.
std::vector<std::string> FilesOf(const ExportTarget& target);

}  // namespace torlin

namespace torlin {

// One of several fonts written as one: its metrics and code page its own.
struct ExportPart {
  const XqvFont* font = nullptr;
  const FontMetrics* metrics = nullptr;
  const CodePage* page = nullptr;
  std::string_view fontName;
};

// Several fonts as one font of a format keyed by character, the first font
// winning a character two give; the losses name the font they are of, and
// a line counts the characters a later font also gave. The face is the
// first font's. Refused for a format keyed by code, and as MergeFonts
// refuses fonts that cannot be one.
WrittenFont ExportSeveral(std::span<const ExportPart> parts, const FontFormat& format,
                          const std::string& output, std::string_view comment);

}  // namespace torlin
