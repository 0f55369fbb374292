// xqvtool sheet from a font of another format: read by its row of the
// format table, its glyphs given codes through the code page and cut to the
// ink a capture takes, as an XQV font the sheet's layout takes as any other.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codepage/code_page.h"
#include "fontformats/bitmap_font.h"
#include "xqvtool/sheet.h"
#include "xqvtool/xqv_reader.h"

namespace torlin {

// The font a sheet is made from: an XQV font as it is, or another format's
// read through its reader, told by the first bytes (a gzip'ed file unpacked
// first), or by the name's extension for a format with no magic of its own.
struct SourceFont {
  bool foreign = false;
  XqvFont xqv;       // when not foreign
  BitmapFont other;  // when foreign
};

// Throws the refusal stop "at byte N: ..." or "line N: ...".
SourceFont ReadSourceFont(std::span<const std::uint8_t> bytes, const std::string& name);

struct ImportedFont {
  XqvFont font;                  // one record a code, in code order
  SheetExtras extras;            // the marker, the notes, the metrics
  std::vector<std::string> err;  // the same, for standard error
  std::optional<int> baseline;   // the source's baseline in the rows of the sheet, if it has one
};

// Glyphs whose character the code page lacks, glyphs with no ink and glyphs
// whose ink empty columns cut in three or more are left out and named (one
// of two pieces is kept, for the sheet's ";@join"); a later
// glyph of a code already given is passed over. With suggestPage (no code
// page was asked for), glyphs the page cannot code are followed by a line
// naming the common code page that codes the most of the font's characters.
ImportedFont ImportFont(const BitmapFont& font, const CodePage& page, bool suggestPage = false);

}  // namespace torlin
