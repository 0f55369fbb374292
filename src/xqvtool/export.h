// xqvtool export: an XQV font as a BitmapFont with the metrics the command
// line gives, handed to one format's writer, and what that format loses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/code_page.h"
#include "fontformats/bitmap_font.h"
#include "xqvtool/xqv_reader.h"

namespace torlin {

enum class ExportFormat : std::uint8_t { kBdf, kPsf, kYaff, kBmFont, kC };

struct ExportFormatRow {
  std::string_view name;       // as --format names it
  std::string_view extension;  // how an output's name tells it, in any case
  ExportFormat format;
};

inline constexpr std::array<ExportFormatRow, 5> kExportFormats = {{
    {"bdf", ".bdf", ExportFormat::kBdf},
    {"psf", ".psf", ExportFormat::kPsf},
    {"yaff", ".yaff", ExportFormat::kYaff},
    {"bmfont", ".fnt", ExportFormat::kBmFont},
    {"c", ".h", ExportFormat::kC},
}};

std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
// By the output's last extension: "font.v2.bdf" is BDF.
std::optional<ExportFormat> ExportFormatFor(std::string_view output);

struct ExportMetrics {
  std::optional<int> baseline;  // default: the most common bottom line of the glyphs
  std::size_t spacing = 1;
  std::optional<std::size_t> spaceWidth;  // default: half the line height, rounded
};

// The line's most common bottom row (vertical offset + height); of two as
// common, the lower one. 0 for a font of no glyphs.
int MostCommonBottom(const XqvFont& font);

// One glyph a code, the last record of each (as render draws it), in code
// order, with its character in the code page; a space added when the font
// has none.
BitmapFont ExportedFont(const XqvFont& font, const ExportMetrics& metrics, const CodePage& page);

struct ExportFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

struct Exported {
  std::vector<ExportFile> files;    // the output first
  std::vector<std::string> losses;  // for standard error
  std::size_t glyphs = 0;
};

// The BMFont page that goes with a description: its name without its
// extension, "_0.png" after it.
std::string BmFontPageName(std::string_view output);

// Throws the refusal stop for a font the format cannot take (PSF over 32 columns, no glyphs).
Exported ExportFont(const XqvFont& font, std::string_view fontName, ExportFormat format,
                    const std::string& output, const ExportMetrics& metrics, const CodePage& page);

}  // namespace torlin
