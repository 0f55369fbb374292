// The XQS system font: the loader, the in-memory FontRecord and one-colour
// text drawing through the screen's masked bitmaps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/records.h"
#include "platform/heap.h"
#include "screen/screen.h"

namespace torlin {

// The file header: the magic, two bytes nobody reads, the record count.
inline constexpr std::size_t kXqsHeaderSize = 10;
inline constexpr std::size_t kXqsCountByte = 9;
inline constexpr std::string_view kSystemFontName = "system.xqs";
// Where an installed system font stands, below the installation prefix.
inline constexpr std::string_view kInstalledFontDirectory = "share/torlin";
// The largest XQS file read: the header, 255 glyph headers and a 64 KB glyph
// block. Every larger file would be refused as foreign anyway.
inline constexpr std::size_t kMaxXqsFileSize = kXqsHeaderSize + 255 * kGlyphHeaderSize + 65535;

struct GlyphHeader {
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t verticalOffset = 0;  // rows from the text's top line to the glyph's top row
};

struct FontRecord {
  HeapBlock glyphData;  // every glyph's pixels, in file order
  std::uint8_t spaceWidth = 4;
  std::uint8_t gap = 1;  // pen advance past a glyph beyond its width
  // 1-based position of a code's first pixel byte in glyphData; 0: no glyph.
  std::array<std::uint16_t, 256> offsets{};
  std::array<GlyphHeader, 256> headers{};  // meaningful where the offset is not 0
};

// Reads the XQS file name (".XQS" appended when the name has no dot) into
// font. A name without a directory part is looked up in the current directory
// first, then in each of dataDirectories in order. Throws FontFail with the
// name when no file is found, FontFail with name + " to nie XQS" for a file
// that is not a font, run-time error 100 for a file that ends inside its
// header or a record, and run-time error 203 when the heap is short. The
// stop's detail lists the places searched, or names the file read and what is
// wrong with it. Returns the name of the file read.
std::string LoadFont(std::string_view name, FontRecord& font, Heap& heap,
                     std::span<const std::string> dataDirectories = {});

// The same on a file already in memory; completed is the name the stops show,
// path the file's own name for their detail.
void LoadFontFromMemory(std::span<const std::uint8_t> file, const std::string& completed,
                        std::string_view path, FontRecord& font, Heap& heap);

// Draws text with the pen starting at x and the text's top line at y; every
// ink pixel of a glyph takes colour. Spaces move the pen by spaceWidth and
// characters without a glyph are skipped in place.
void DrawText(Screen& screen, std::uint16_t x, std::uint16_t y, std::uint8_t colour,
              std::string_view text, const FontRecord& font);

}  // namespace torlin
