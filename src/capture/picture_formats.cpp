// GIF is the first row, and so also the one that explains a file no row
// recognises ("not a GIF file").
#include "capture/picture_formats.h"

#include <algorithm>
#include <array>

#include "gif/gif_loader.h"
#include "platform/files.h"

namespace torlin {
namespace {

PictureReport LoadGifPicture(const std::string& fileName, HeapBlock& picture, Palette& palette,
                             Heap& heap) {
  const GifLoadReport report = LoadGif(fileName, picture, palette, false, false, heap);
  return {report.imageWidth, report.imageHeight, report.inkCutOff};
}

constexpr std::array<PictureFormat, 1> kFormats = {{
    {"GIF", "GIF", LoadGifPicture},
}};

// Enough of the file's start for every row's magic.
constexpr std::size_t kSniffed = 8;

}  // namespace

std::span<const PictureFormat> PictureFormats() {
  return kFormats;
}

const PictureFormat& PictureFormatOf(std::span<const std::uint8_t> start) {
  const auto found = std::find_if(kFormats.begin(), kFormats.end(), [start](const auto& format) {
    return start.size() >= format.magic.size() &&
           std::equal(format.magic.begin(), format.magic.end(), start.begin());
  });
  return found != kFormats.end() ? *found : kFormats.front();
}

PictureReport LoadPicture(const std::string& fileName, HeapBlock& picture, Palette& palette,
                          Heap& heap) {
  return PictureFormatOf(ReadFileStart(fileName, kSniffed)).load(fileName, picture, palette, heap);
}

}  // namespace torlin
