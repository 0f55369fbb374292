// XQS loading and text drawing. The loader walks the records once before it
// reserves anything, so a file that would make pixels run past the glyph
// block is refused whole and no byte is ever written outside it.
#include "font/font.h"

#include <algorithm>

#include "common/file_names.h"
#include "common/fill_in.h"
#include "common/messages.h"
#include "common/records.h"
#include "common/stop.h"
#include "platform/byte_reader.h"
#include "platform/files.h"

namespace torlin {
namespace {

constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kGlyphDataSpare = 20;
constexpr std::size_t kMaxGlyphData = 65535;
constexpr std::uint8_t kSpace = 32;
constexpr RuntimePlace kPlace = RuntimePlace::kLoadFont;

std::string CompleteName(std::string_view name) {
  std::string completed = WithExtension(std::string(name), kExtensionXqs);
  if (!HasDot(name)) {
    completed.resize(std::min(completed.size(), kMaxNameLength));  // as DOS cut the string
  }
  return completed;
}

struct FoundFont {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// The first file that exists under name. Throws FontFail, with the places
// searched as its detail, when there is none.
FoundFont FindFontFile(const std::string& name, std::span<const std::string> dataDirectories) {
  std::vector<std::string> candidates{name};
  if (name.find('/') == std::string::npos) {
    for (const std::string& directory : dataDirectories) {
      if (!directory.empty()) {
        candidates.push_back(directory);
        candidates.back().append("/").append(name);
      }
    }
  }
  for (const std::string& candidate : candidates) {
    FileContents contents = ReadWholeFile(candidate, kMaxXqsFileSize);
    switch (contents.status) {
      case FileStatus::kOk:
        return {candidate, std::move(contents.bytes)};
      case FileStatus::kCannotOpen:
        break;  // not here (or not a regular file): the next place
      case FileStatus::kTooLarge:
        throw Stop::FontFail(FillIn(messages::kNotXqs, name))
            .WithDetail(
                TooLargeDetail(candidate, contents, kMaxXqsFileSize, messages::kLimitSystemFont));
      case FileStatus::kReadFailed:
        throw Stop::RuntimeError(kRuntimeShortRead, kPlace);
      case FileStatus::kNoMemory:
        throw Stop::RuntimeError(kRuntimeOutOfMemory, kPlace);
    }
  }
  std::string places;
  for (const std::string& candidate : candidates) {
    places += (places.empty() ? "" : ", ") + candidate;
  }
  throw Stop::FontFail(name).WithDetail(FillIn(messages::kFontLookedFor, name, places));
}

Stop NotXqs(const std::string& name, std::string_view path, std::string_view reason) {
  return Stop::FontFail(FillIn(messages::kNotXqs, name))
      .WithDetail(FillIn(messages::kFileReason, path, reason));
}

// Walks the n records as the loader will read them: run-time error 100 for a
// file that ends inside a record, FontFail for one that holds fewer records
// than it declares or whose glyph block would pass 64 KB.
std::size_t CheckedBlockSize(std::span<const std::uint8_t> file, std::size_t count,
                             const std::string& name, std::string_view path) {
  ByteReader reader(file.subspan(kXqsHeaderSize), kPlace);
  for (std::size_t i = 0; i < count; ++i) {
    if (reader.Remaining() == 0) {
      throw NotXqs(name, path, messages::kFontFewerRecords);
    }
    const auto header = reader.Read(kGlyphHeaderSize);
    reader.Read(std::size_t{header[2]} * header[3]);
  }
  // The block size a well-formed file gives: its pixel bytes plus 20 spare.
  const std::size_t blockSize =
      file.size() - kXqsHeaderSize - kGlyphHeaderSize * count + kGlyphDataSpare;
  if (blockSize > kMaxGlyphData) {
    throw NotXqs(name, path, messages::kFontBlockTooLarge);
  }
  return blockSize;
}

}  // namespace

std::string LoadFont(std::string_view name, FontRecord& font, Heap& heap,
                     std::span<const std::string> dataDirectories) {
  font.offsets.fill(0);
  font.spaceWidth = 4;
  font.gap = 1;

  const std::string completed = CompleteName(name);
  const FoundFont file = FindFontFile(completed, dataDirectories);
  LoadFontFromMemory(file.bytes, completed, file.path, font, heap);
  return file.path;
}

void LoadFontFromMemory(std::span<const std::uint8_t> file, const std::string& completed,
                        std::string_view path, FontRecord& font, Heap& heap) {
  font.offsets.fill(0);
  font.spaceWidth = 4;
  font.gap = 1;
  ByteReader reader(file, kPlace);
  const auto header = reader.Read(kXqsHeaderSize);
  if (!std::equal(kFontMagic.begin(), kFontMagic.end(), header.begin())) {
    throw NotXqs(completed, path, messages::kFontNoMagic);
  }
  const std::size_t count = header[kXqsCountByte];
  const std::size_t blockSize = CheckedBlockSize(file, count, completed, path);

  font.glyphData = heap.Reserve(blockSize, RuntimePlace::kSystemFont);
  const std::span<std::uint8_t> block = font.glyphData.Bytes();
  std::uint16_t position = 1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t code = reader.ReadByte();
    GlyphHeader& glyph = font.headers[code];
    glyph.verticalOffset = reader.ReadByte();
    glyph.width = reader.ReadByte();
    glyph.height = reader.ReadByte();
    const std::size_t size = std::size_t{glyph.width} * glyph.height;
    const auto pixels = reader.Read(size);
    std::copy(pixels.begin(), pixels.end(), block.begin() + (position - 1));
    font.offsets[code] = position;
    position = static_cast<std::uint16_t>(position + size);
  }
}

void DrawText(Screen& screen, std::uint16_t x, std::uint16_t y, std::uint8_t colour,
              std::string_view text, const FontRecord& font) {
  const std::span<const std::uint8_t> block = font.glyphData.Bytes();
  for (const char character : text) {
    const auto code = static_cast<std::uint8_t>(character);
    if (code == kSpace) {
      x = static_cast<std::uint16_t>(x + font.spaceWidth);
      continue;
    }
    const std::uint16_t offset = font.offsets[code];
    if (offset == 0) {
      continue;
    }
    const GlyphHeader& glyph = font.headers[code];
    const std::size_t size = std::size_t{glyph.width} * glyph.height;
    const std::size_t start = std::min<std::size_t>(offset - 1u, block.size());
    const auto bitmap = block.subspan(start, std::min(size, block.size() - start));
    screen.DrawMasked(x, static_cast<std::uint16_t>(y + glyph.verticalOffset), glyph.width,
                      glyph.height, bitmap, 0, colour);
    x = static_cast<std::uint16_t>(x + glyph.width + font.gap);
  }
}

}  // namespace torlin
