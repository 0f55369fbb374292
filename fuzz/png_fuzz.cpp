// Any bytes into the indexed PNG reader: no crash, no hang, no access out of
// bounds (the pixel block is exactly the kept part), only its own statuses;
// a file it reads gives the indices libpng's simplified reader gives, where
// that one reads it too.
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/records.h"
#include "fuzz_input.h"
#include "picture/png_decoder.h"

namespace {

using torlin::fuzzing::Check;

constexpr std::uint32_t kColumns = 320;
constexpr std::uint32_t kRows = 200;
constexpr std::uint32_t kLargestSide = 1024;  // as the picture row refuses larger ones

// The simplified reader's colour-map indices, or empty when it refuses.
std::vector<std::uint8_t> SimplifiedIndices(std::span<const std::uint8_t> file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
    return {};
  }
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  std::vector<std::uint8_t> colourMap(PNG_IMAGE_COLORMAP_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, colourMap.data()) == 0) {
    png_image_free(&image);
    return {};
  }
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const torlin::PngHeader header = torlin::ReadPngHeader(file);
  if (header.status != torlin::PictureStatus::kOk) {
    Check(torlin::FindPictureFailure(header.status) != nullptr);
    return 0;
  }
  Check(header.bitDepth <= 8 && (header.colourType == 0 || header.colourType == 3));
  if (header.width > kLargestSide || header.height > kLargestSide) {
    return 0;
  }
  const std::uint32_t columns = std::min(header.width, kColumns);
  const std::uint32_t rows = std::min(header.height, kRows);
  std::vector<std::uint8_t> pixels(std::size_t{columns} * rows);
  torlin::Palette palette{};
  const torlin::PngDecodeReport report =
      torlin::DecodeIndexedPng(file, header, kColumns, kRows, pixels, palette);
  if (report.status != torlin::PictureStatus::kOk) {
    Check(report.status == torlin::PictureStatus::kCorruptData);
    return 0;
  }
  const unsigned largest = (1U << header.bitDepth) - 1;
  Check(std::all_of(pixels.begin(), pixels.end(),
                    [largest](std::uint8_t v) { return v <= largest; }));
  Check(std::all_of(palette.begin(), palette.end(),
                    [](std::uint8_t v) { return v <= torlin::kMaxPaletteComponent; }));
  if (header.colourType == 3 && !report.indexPastPalette && header.width <= kColumns &&
      header.height <= kRows) {
    const std::vector<std::uint8_t> reference = SimplifiedIndices(file);
    Check(reference.empty() || reference == pixels);
  }
  return 0;
}
