// The XQV reader: records stepped through by their width and height, and the
// count byte held against what was found.
#include "xqvtool/xqv_reader.h"

#include <algorithm>
#include <array>

#include "common/fill_in.h"
#include "common/messages.h"
#include "common/stop.h"
#include "platform/files.h"
#include "xqvtool/messages.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

constexpr std::size_t kCountModulus = 256;

[[noreturn]] void Malformed(std::size_t offset, const std::string& problem) {
  throw Stop::Refusal(FillIn(text::kAtByte, offset, problem));
}

// The whole records from the first one on: the steps of the loop below.
std::size_t WholeRecords(std::span<const std::uint8_t> bytes) {
  std::size_t records = 0;
  std::size_t position = kXqvGlyphsOffset;
  while (bytes.size() - position >= kGlyphHeaderSize) {
    const std::size_t needed =
        kGlyphHeaderSize + std::size_t{bytes[position + 2]} * bytes[position + 3];
    if (needed > bytes.size() - position) {
      break;
    }
    position += needed;
    ++records;
  }
  return records;
}

}  // namespace

XqvFont ParseXqv(std::span<const std::uint8_t> bytes) {
  XqvFont font;
  font.size = bytes.size();
  const std::size_t magicHeld = std::min(bytes.size(), kFontMagic.size());
  for (std::size_t i = 0; i < magicHeld; ++i) {
    if (bytes[i] != static_cast<std::uint8_t>(kFontMagic[i])) {
      Malformed(i, std::string(text::kNoMagic));
    }
  }
  if (bytes.size() <= kXqvCountOffset) {
    Malformed(bytes.size(), std::string(text::kEndsInHeader));
  }
  if (bytes.size() < kXqvGlyphsOffset) {
    Malformed(bytes.size(), std::string(text::kEndsInPalette));
  }
  ReadXqvHeader(bytes, font);

  // The records are counted before they are taken, so that the list is made
  // once at its size: however many a file holds, they cannot be more than
  // its bytes give room for (4 each at the least), and no growth doubles
  // what millions of them take.
  font.glyphs.reserve(WholeRecords(bytes));

  // Records are taken while whole ones follow. Every place where the number
  // taken agrees with the count byte is a place the file could rightly end.
  std::size_t position = kXqvGlyphsOffset;
  std::size_t lastAgreeing = font.countByte == 0 ? position : 0;
  std::size_t agreeingRecords = 0;
  bool broken = false;
  while (position < bytes.size()) {
    std::optional<XqvGlyph> glyph = ReadGlyphRecord(bytes, position);
    if (!glyph) {
      broken = true;
      break;
    }
    position += kGlyphHeaderSize + glyph->pixels.size();
    font.glyphs.push_back(*std::move(glyph));
    if (font.glyphs.size() % kCountModulus == font.countByte) {
      lastAgreeing = position;
      agreeingRecords = font.glyphs.size();
    }
  }
  const std::size_t records = font.glyphs.size();
  if (!broken && records % kCountModulus == font.countByte) {
    return font;
  }
  if (lastAgreeing != 0) {
    Malformed(lastAgreeing, FillIn(text::kBytesAfterLast, agreeingRecords));
  }
  if (broken) {
    Malformed(position, FillIn(text::kRecordPastEnd, records + 1));
  }
  Malformed(position, FillIn(text::kMissingRecords, records, font.countByte));
}

FileContents ReadToolFile(const std::string& name) {
  FileContents file = ReadWholeFile(name, kMaxXqvtoolInputSize);
  if (file.status == FileStatus::kNoMemory) {
    throw Stop::Refusal(FillIn(text::kInFile, name, text::kOutOfMemory));
  }
  // The reason as torlin gives it: missing (with a name that differs only
  // in case), no access, a FIFO or a device, over the size limit.
  if (file.status == FileStatus::kTooLarge) {
    throw Stop::Refusal(FillIn(text::kCannotOpenTooLarge, name, file.size, kMaxXqvtoolInputSize));
  }
  if (file.status != FileStatus::kOk) {
    throw Stop::Refusal(FillIn(text::kCannotOpen, CannotOpenDetail(name, file.error)));
  }
  return file;
}

Stop InFile(const std::string& name, const Stop& stop) {
  return Stop::Refusal(FillIn(text::kInFile, name, stop.Message()));
}

XqvFont ReadXqv(const std::string& name) {
  return ReadToolInput(name, [](std::span<const std::uint8_t> bytes) { return ParseXqv(bytes); });
}

std::vector<std::uint8_t> ColoursUsed(const XqvGlyph& glyph) {
  // Gathered as met and sorted after: info asks this of every record, and
  // most hold a colour or two, so no walk over all 256 entries each time.
  std::array<bool, kPaletteEntries> seen{};
  std::vector<std::uint8_t> colours;
  for (const std::uint8_t pixel : glyph.pixels) {
    if (pixel != 0 && !seen[pixel]) {
      seen[pixel] = true;
      colours.push_back(pixel);
    }
  }
  std::sort(colours.begin(), colours.end());
  return colours;
}

bool IsPrintableCode(std::uint8_t code) {
  return IsPrintableAscii(code);
}

}  // namespace torlin
