// PSF2 out, PSF1 and PSF2 in. Words are little-endian, as the kernel's
// own console font loader reads them.
#include "fontformats/psf.h"

#include <algorithm>
#include <array>
#include <optional>

#include "codepage/code_page.h"
#include "common/fill_in.h"
#include "common/stop.h"
#include "fontformats/format_messages.h"

namespace torlin {
namespace {

namespace text = messages::fontformats;

constexpr std::array<std::uint8_t, 4> kPsf2Magic = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::array<std::uint8_t, 2> kPsf1Magic = {0x36, 0x04};
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr std::uint32_t kPsf2HasTable = 0x01;
// Neither 0xFF nor 0xFE can occur in UTF-8, so these two marks can stand between encoded
// characters without being mistaken for part of one.
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2Sequence = 0xFE;
constexpr std::uint8_t kPsf1Has512 = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr std::uint16_t kPsf1Sequence = 0xFFFE;
// A PSF1 header has a byte for the height but none for the width, which is the same for every such
// font.
constexpr std::size_t kPsf1Width = 8;

// Lowest byte first: 32 goes out as 20 00 00 00 in hex.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// The caller must know that four bytes are there. Each byte is widened before its shift, as a
// plain byte would become a signed int and a top byte of 0x80 or more would reach its sign bit.
std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// What both headers come down to. After ReadLayout, ReadPsf needs psf1 only to choose the table
// reader, and takes glyphsAt as an offset from the start of the file.
struct Layout {
  std::size_t width = 0;
  std::size_t height = 0;
  std::size_t count = 0;
  std::size_t glyphsAt = 0;
  std::size_t rowBytes = 0;
  bool table = false;
  bool psf1 = false;
};

// Every character a glyph stands for, glyph by glyph; sequences (a base and
// its combining marks) stand for no one character and are passed over.
std::vector<std::vector<char32_t>> ReadPsf2Table(std::span<const std::uint8_t> bytes,
                                                 std::size_t at, std::size_t count) {
  std::vector<std::vector<char32_t>> table(count);
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    bool inSequence = false;
    for (;;) {
      // Each glyph's entry must be closed by a separator, even an empty one, so running out of
      // bytes before it is an error and not the end of the table.
      if (at >= bytes.size()) {
        MalformedAtByte(at, FillIn(text::kPsfTableEnds, glyph + 1, count));
      }
      const std::uint8_t lead = bytes[at];
      if (lead == kPsf2Separator) {
        ++at;
        break;
      }
      // Sequences follow the single characters of an entry, so the flag stays set up to the
      // separator: for "A, mark, e, accent" only A is kept.
      if (lead == kPsf2Sequence) {
        inSequence = true;
        ++at;
        continue;
      }
      // The lead byte gives the encoded length: 0xC3 announces two bytes, 0xE2 three. DecodeUtf8
      // then judges whether the bytes really form one character.
      std::size_t length = 1;
      if (lead >= 0xF0) {
        length = 4;
      } else if (lead >= 0xE0) {
        length = 3;
      } else if (lead >= 0xC0) {
        length = 2;
      }
      // At the end of the file fewer bytes may be left than the lead announces; the view must not
      // reach past them.
      const std::size_t available = std::min(length, bytes.size() - at);
      const Utf8Text decoded =
          DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data() + at), available));
      if (decoded.badByte || decoded.characters.size() != 1) {
        MalformedAtByte(at, text::kPsfTableNotUtf8);
      }
      if (!inSequence) {
        table[glyph].push_back(decoded.characters[0]);
      }
      at += length;
    }
  }
  return table;
}

std::vector<std::vector<char32_t>> ReadPsf1Table(std::span<const std::uint8_t> bytes,
                                                 std::size_t at, std::size_t count) {
  std::vector<std::vector<char32_t>> table(count);
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    bool inSequence = false;
    for (;;) {
      // The min keeps the unsigned subtraction from wrapping round should at lie past the end.
      if (bytes.size() - std::min(at, bytes.size()) < 2) {
        MalformedAtByte(at, FillIn(text::kPsfTableEnds, glyph + 1, count));
      }
      const std::uint16_t value = LittleEndian16(bytes, at);
      at += 2;
      if (value == kPsf1Separator) {
        break;
      }
      if (value == kPsf1Sequence) {
        inSequence = true;
        continue;
      }
      // The table has plain 16-bit values and no surrogate pairs. The position steps back by 2
      // because at has already moved past the value.
      if (value >= 0xD800 && value <= 0xDFFF) {
        MalformedAtByte(at - 2, FillIn(text::kPsfTableNotCharacter, CharacterName(value)));
      }
      if (!inSequence) {
        table[glyph].push_back(value);
      }
    }
  }
  return table;
}

// Checks every header number that ReadPsf divides by, subtracts or sizes memory with, so that
// ReadPsf can use the layout without testing it again.
Layout ReadLayout(std::span<const std::uint8_t> bytes) {
  Layout layout;
  if (bytes.size() >= kPsf1Magic.size() &&
      std::equal(kPsf1Magic.begin(), kPsf1Magic.end(), bytes.begin())) {
    if (bytes.size() < kPsf1HeaderSize) {
      MalformedAtByte(bytes.size(), FillIn(text::kPsfEndsInHeader, kPsf1HeaderSize));
    }
    const std::uint8_t mode = bytes[2];
    layout.psf1 = true;
    layout.width = kPsf1Width;
    layout.height = bytes[3];
    layout.count = (mode & kPsf1Has512) != 0 ? 512 : 256;
    // Either flag means that a table follows the glyphs; ReadPsf1Table passes over sequences
    // wherever they turn up.
    layout.table = (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0;
    layout.glyphsAt = kPsf1HeaderSize;
    layout.rowBytes = 1;
    // A height of 0 would make the glyph size 0, by which ReadPsf divides.
    if (layout.height == 0) {
      MalformedAtByte(3, FillIn(text::kPsfBadSize, layout.width, layout.height));
    }
    return layout;
  }
  if (bytes.size() < kPsf2Magic.size() ||
      !std::equal(kPsf2Magic.begin(), kPsf2Magic.end(), bytes.begin())) {
    MalformedAtByte(0, text::kPsfNoMagic);
  }
  if (bytes.size() < kPsf2HeaderSize) {
    MalformedAtByte(bytes.size(), FillIn(text::kPsfEndsInHeader, kPsf2HeaderSize));
  }
  const std::uint32_t headerSize = Word(bytes, 8);
  const std::uint32_t flags = Word(bytes, 12);
  const std::uint32_t count = Word(bytes, 16);
  const std::uint32_t charSize = Word(bytes, 20);
  const std::uint32_t height = Word(bytes, 24);
  const std::uint32_t width = Word(bytes, 28);
  // The glyphs start where the header says it ends, which may be beyond 32. The upper bound keeps
  // ReadPsf's subtraction of glyphsAt from the file size from wrapping.
  if (headerSize < kPsf2HeaderSize || headerSize > bytes.size()) {
    MalformedAtByte(8, FillIn(text::kPsfHeaderSize, headerSize));
  }
  if (count == 0 || count > kMaxFontGlyphs) {
    MalformedAtByte(16, FillIn(text::kPsfGlyphCount, count));
  }
  if (width == 0 || height == 0 || width > kMaxGlyphSide || height > kMaxGlyphSide) {
    MalformedAtByte(24, FillIn(text::kPsfBadSize, width, height));
  }
  layout.width = width;
  layout.height = height;
  layout.rowBytes = (layout.width + 7) / 8;
  if (charSize != layout.rowBytes * layout.height) {
    MalformedAtByte(
        20, FillIn(text::kPsfCharSize, charSize, width, height, layout.rowBytes * layout.height));
  }
  layout.count = count;
  layout.table = (flags & kPsf2HasTable) != 0;
  layout.glyphsAt = headerSize;
  return layout;
}

}  // namespace

bool LooksLikePsf(std::span<const std::uint8_t> bytes) {
  const auto starts = [&](std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
  };
  return starts(kPsf1Magic) || starts(kPsf2Magic);
}

std::size_t PsfCellWidth(const BitmapFont& font) {
  if (const std::optional<std::size_t> cell = FixedCell(font)) {
    return std::min(*cell, kMaxPsfWidth);
  }
  // A cell as wide as the widest ink and its bearing, and a column more, so
  // that no two glyphs touch side by side on the console.
  std::size_t widest = 0;
  for (const FontGlyph& glyph : font.glyphs) {
    widest = std::max(widest, glyph.left + glyph.width);
  }
  // A font without ink still gets one column. Ink reaching column 32 gets no spare column, since
  // 33 is cut back to 32.
  return std::clamp<std::size_t>(widest + 1, 1, kMaxPsfWidth);
}

std::vector<std::uint8_t> WritePsf2(const BitmapFont& font) {
  std::array<const FontGlyph*, kPsfSlots> slots{};
  // Where two glyphs share a code the later one takes the slot. The pointers refer into font,
  // which must outlive them.
  for (const FontGlyph& glyph : font.glyphs) {
    if (glyph.code) {
      slots[*glyph.code] = &glyph;
    }
  }
  const std::size_t width = PsfCellWidth(font);
  const std::size_t height = std::max<std::size_t>(1, font.lineHeight);
  const std::size_t rowBytes = (width + 7) / 8;
  std::vector<std::uint8_t> out(kPsf2Magic.begin(), kPsf2Magic.end());
  // The words must keep this order: version, header size, flags, glyph count, bytes per glyph,
  // height, width. ReadLayout finds them by their offsets.
  PutWord(out, 0);
  PutWord(out, kPsf2HeaderSize);
  PutWord(out, kPsf2HasTable);
  PutWord(out, kPsfSlots);
  PutWord(out, static_cast<std::uint32_t>(rowBytes * height));
  PutWord(out, static_cast<std::uint32_t>(height));
  PutWord(out, static_cast<std::uint32_t>(width));
  // Empty slots are written as blank cells, so that a glyph's place in the file is its code.
  for (const FontGlyph* glyph : slots) {
    std::vector<std::uint8_t> cell(rowBytes * height);
    if (glyph != nullptr) {
      for (std::size_t y = 0; y < glyph->height; ++y) {
        // A glyph's top may be negative, so the row is computed signed and tested before it
        // becomes an index; rows outside the line are dropped.
        const int row = glyph->top + static_cast<int>(y);
        if (row < 0 || static_cast<std::size_t>(row) >= height) {
          continue;
        }
        for (std::size_t x = 0; x < glyph->width && glyph->left + x < width; ++x) {
          const std::size_t column = glyph->left + x;
          if (glyph->Pixel(x, y) != 0) {
            // The leftmost pixel is the top bit: column 10 is in byte 1 of its row, as 0x80 >> 2 =
            // 0x20.
            cell[static_cast<std::size_t>(row) * rowBytes + column / 8] |=
                static_cast<std::uint8_t>(0x80U >> (column % 8));
          }
        }
      }
    }
    out.insert(out.end(), cell.begin(), cell.end());
  }
  // Entries are matched to glyphs by their order alone, so a slot without a character still needs
  // its separator.
  for (const FontGlyph* glyph : slots) {
    if (glyph != nullptr && glyph->character) {
      std::string utf8;
      AppendUtf8(utf8, *glyph->character);
      out.insert(out.end(), utf8.begin(), utf8.end());
    }
    out.push_back(kPsf2Separator);
  }
  return out;
}

WrittenFont WritePsfFiles(const BitmapFont& font, const WriteRequest& request) {
  // Done before anything is written. The message reads the glyph's code, which must therefore be
  // set.
  for (const FontGlyph& glyph : font.glyphs) {
    if (glyph.left + glyph.width > kMaxPsfWidth) {
      throw Stop::Refusal(
          FillIn(text::kPsfTooWide, *glyph.code, glyph.left + glyph.width, kMaxPsfWidth));
    }
  }
  WrittenFont written;
  if (!FixedCell(font)) {
    written.losses.push_back(FillIn(text::kWidthsLost, PsfCellWidth(font), font.lineHeight));
  }
  written.files.push_back({std::string(request.output), WritePsf2(font)});
  written.glyphs = font.glyphs.size();
  return written;
}

BitmapFont ReadPsf(std::span<const std::uint8_t> bytes) {
  const Layout layout = ReadLayout(bytes);
  const std::size_t glyphSize = layout.rowBytes * layout.height;
  // Counts the whole glyphs that fit. With room for 100 of 256, the error names glyph 101 and the
  // byte where it begins.
  const std::size_t available = (bytes.size() - layout.glyphsAt) / glyphSize;
  if (available < layout.count) {
    MalformedAtByte(layout.glyphsAt + available * glyphSize,
                    FillIn(text::kPsfGlyphsPastEnd, available + 1, layout.count));
  }
  const std::size_t tableAt = layout.glyphsAt + layout.count * glyphSize;
  std::vector<std::vector<char32_t>> table;
  if (layout.table) {
    table = layout.psf1 ? ReadPsf1Table(bytes, tableAt, layout.count)
                        : ReadPsf2Table(bytes, tableAt, layout.count);
  }
  BitmapFont font;
  font.lineHeight = layout.height;
  // The format records no baseline; the bottom of the cell stands in for it, and hasBaseline tells
  // users of the font that it was not read.
  font.baseline = static_cast<int>(layout.height);
  font.hasBaseline = false;
  std::size_t pixels = 0;
  for (std::size_t i = 0; i < layout.count; ++i) {
    FontGlyph glyph;
    glyph.width = layout.width;
    glyph.height = layout.height;
    glyph.advance = layout.width;
    glyph.pixels.resize(layout.width * layout.height);
    const std::size_t at = layout.glyphsAt + i * glyphSize;
    for (std::size_t y = 0; y < layout.height; ++y) {
      for (std::size_t x = 0; x < layout.width; ++x) {
        const std::uint8_t byte = bytes[at + y * layout.rowBytes + x / 8];
        glyph.pixels[y * layout.width + x] = (byte >> (7 - x % 8) & 1) != 0 ? 1 : 0;
      }
    }
    // Without a table the slot number is the code, and a code is one byte, so the upper half of a
    // 512-glyph font has no place here.
    if (!layout.table) {
      if (i < kPsfSlots) {
        glyph.code = static_cast<std::uint8_t>(i);
        font.glyphs.push_back(std::move(glyph));
      }
      continue;
    }
    for (const char32_t character : table[i]) {
      // Each character gets its own copy of the pixels, so a short file with many characters per
      // glyph could grow without bound. Both limits are tested before the copy is made.
      pixels += glyph.pixels.size();
      if (font.glyphs.size() >= kMaxFontGlyphs || pixels > kMaxFontPixels) {
        MalformedAtByte(tableAt, font.glyphs.size() >= kMaxFontGlyphs
                                     ? FillIn(text::kTooManyGlyphs, kMaxFontGlyphs)
                                     : FillIn(text::kTooManyPixels, kMaxFontPixels));
      }
      FontGlyph named = glyph;
      named.character = character;
      font.glyphs.push_back(std::move(named));
    }
  }
  return font;
}

}  // namespace torlin
