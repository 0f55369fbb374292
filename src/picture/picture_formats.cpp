// GIF is the first row: a picture named without an extension is looked for
// as a GIF first, and its loader explains a file no row recognises ("not a
// GIF file").
#include "picture/picture_formats.h"

#include <algorithm>
#include <array>
#include <vector>

#include "picture/gif_loader.h"
#include "picture/picture_file.h"
#include "picture/png_decoder.h"

namespace torlin {
namespace {

constexpr std::array<std::string_view, 1> kGifExtensions = {".GIF"};
constexpr std::array<std::string_view, 1> kPngExtensions = {".PNG"};

constexpr std::array<PictureFormat, 2> kFormats = {{
    {"GIF", "GIF", kGifExtensions, LoadGifPicture},
    {"PNG", kPngSignature, kPngExtensions, LoadPngPicture},
}};

}  // namespace

std::span<const PictureFormat> PictureFormats() {
  return kFormats;
}

const PictureFormat& PictureFormatOf(std::span<const std::uint8_t> start) {
  const auto found = std::find_if(kFormats.begin(), kFormats.end(), [start](const auto& format) {
    return StartsWith(start, format.magic);
  });
  return found != kFormats.end() ? *found : kFormats.front();
}

PictureReport LoadPicture(const std::string& fileName, HeapBlock& picture, Palette& palette,
                          Heap& heap, std::span<const std::string> otherNames) {
  const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName, otherNames);
  return PictureFormatOf(bytes).load(bytes, fileName, picture, palette, heap);
}

}  // namespace torlin
