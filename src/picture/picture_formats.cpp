// GIF is the first row, and so also the one that explains a file no row
// recognises ("not a GIF file"). A PNG takes the GIF loader's numbers and
// limits, so a picture fails alike whatever its format.
#include "picture/picture_formats.h"

#include <algorithm>
#include <array>

#include <new>

#include "common/messages.h"
#include "common/stop.h"
#include "picture/gif_loader.h"
#include "picture/png_decoder.h"
#include "platform/files.h"

namespace torlin {
namespace {

PictureReport LoadGifPicture(std::span<const std::uint8_t> bytes, const std::string& fileName,
                             HeapBlock& picture, Palette& palette, Heap& heap) {
  const GifLoadReport report = LoadGifFile(bytes, fileName, picture, palette, false, false, heap);
  return {report.imageWidth, report.imageHeight, report.inkCutOff};
}

// The number of "Error while reading file #N" for a PNG that cannot be read.
constexpr int kNumberNotIndexed = 1;
constexpr int kNumberEndsEarly = 2;
constexpr int kNumberCorrupt = 3;
constexpr int kNumberTooLarge = 5;

PictureReport LoadPngPicture(std::span<const std::uint8_t> bytes, const std::string& fileName,
                             HeapBlock& picture, Palette& palette, Heap& /*heap*/) {
  const PngHeader header = ReadPngHeader(bytes);
  if (header.status == PngStatus::kNotIndexed) {
    std::string detail = fileName;
    detail.append(" is ").append(PngKind(header)).append(messages::kPngNotIndexed);
    detail.append(fileName).append(")");
    throw Stop::GifFail(kNumberNotIndexed).WithDetail(detail);
  }
  if (header.width > kMaxGifSide || header.height > kMaxGifSide) {
    throw Stop::GifFail(kNumberTooLarge)
        .WithDetail(fileName + ": " + std::string(messages::kGifTooLarge));
  }
  if (header.status != PngStatus::kOk) {
    throw Stop::GifFail(header.status == PngStatus::kEndsEarly ? kNumberEndsEarly : kNumberCorrupt)
        .WithDetail(fileName + ": " + header.detail);
  }
  const auto storedWidth =
      static_cast<std::uint16_t>(std::min<std::uint32_t>(header.width, kMaxPictureWidth));
  const auto storedHeight =
      static_cast<std::uint16_t>(std::min<std::uint32_t>(header.height, kMaxPictureHeight));
  const std::size_t pixelCount = std::size_t{storedWidth} * storedHeight;
  if (picture.Size() < pixelCount + kPictureSlack) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kPicture);
  }
  const std::span<std::uint8_t> record = picture.Bytes();
  std::fill_n(record.data(), kPictureHeaderSize, std::uint8_t{0});
  record[kPictureHeaderSize + pixelCount] = 0;
  PngDecodeReport decoded;
  try {
    decoded = DecodeIndexedPng(bytes, header, kMaxPictureWidth, kMaxPictureHeight,
                               record.subspan(kPictureHeaderSize, pixelCount), palette);
  } catch (const std::bad_alloc&) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kPicture);
  }
  if (decoded.status != PngStatus::kOk) {
    throw Stop::GifFail(kNumberCorrupt)
        .WithDetail(fileName + ": " + std::string(messages::kGifCorruptData));
  }
  SetPictureSize(record, storedWidth, storedHeight);
  PictureReport report;
  report.imageWidth = static_cast<std::uint16_t>(header.width);
  report.imageHeight = static_cast<std::uint16_t>(header.height);
  report.inkCutOff = decoded.inkCutOff;
  report.indexPastPalette = decoded.indexPastPalette;
  report.pastX = static_cast<std::uint16_t>(decoded.pastX);
  report.pastY = static_cast<std::uint16_t>(decoded.pastY);
  report.pastIndex = decoded.pastIndex;
  report.paletteLength = static_cast<std::uint16_t>(decoded.paletteLength);
  return report;
}

constexpr std::array<PictureFormat, 2> kFormats = {{
    {"GIF", "GIF", LoadGifPicture},
    {"PNG", kPngSignature, LoadPngPicture},
}};

}  // namespace

std::span<const PictureFormat> PictureFormats() {
  return kFormats;
}

const PictureFormat& PictureFormatOf(std::span<const std::uint8_t> start) {
  const auto found = std::find_if(kFormats.begin(), kFormats.end(), [start](const auto& format) {
    // As bytes: a PNG's first one is 0x89, a negative char.
    return start.size() >= format.magic.size() &&
           std::equal(format.magic.begin(), format.magic.end(), start.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
  });
  return found != kFormats.end() ? *found : kFormats.front();
}

PictureReport LoadPicture(const std::string& fileName, HeapBlock& picture, Palette& palette,
                          Heap& heap, std::span<const std::string> otherNames) {
  const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName, otherNames);
  return PictureFormatOf(bytes).load(bytes, fileName, picture, palette, heap);
}

}  // namespace torlin
