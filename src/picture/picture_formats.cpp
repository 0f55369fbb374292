// GIF is the first row: a picture named without an extension is looked for
// as a GIF first. The other formats are those a pixel artist saves or is
// given in their place: JPEG and WebP from the web, BMP, TIFF and QOI from
// other tools, and the editors' own files (Aseprite, Photoshop, GIMP).
#include "picture/picture_formats.h"

#include <algorithm>
#include <array>
#include <vector>

#include "picture/gif_loader.h"
#include "picture/picture_file.h"
#include "picture/picture_status.h"
#include "picture/png_decoder.h"
#include "picture/png_true_colour.h"

namespace torlin {
namespace {

using namespace std::string_view_literals;

constexpr std::array<std::string_view, 1> kGifExtensions = {".GIF"};
constexpr std::array<std::string_view, 1> kPngExtensions = {".PNG"};

constexpr std::array<PictureFormat, 2> kFormats = {{
    {"GIF", "GIF", kGifExtensions, LoadGifPicture, nullptr},
    {"PNG", kPngSignature, kPngExtensions, LoadPngPicture, LoadPngTrueColour},
}};

// The magic of the files at their place, as each format's own description
// gives it (WebP: "WEBP" after RIFF's length; Aseprite: 0xA5E0 after the
// file's length).
constexpr auto kOtherFormats = std::to_array<OtherFormat>({
    {"a JPEG picture", 0, "\xFF\xD8\xFF"},
    {"a WebP picture", 8, "WEBP"},
    {"a BMP picture", 0, "BM"},
    {"a TIFF picture", 0, "II*\0"sv},
    {"a TIFF picture", 0, "MM\0*"sv},
    {"a QOI picture", 0, "qoif"},
    {"an Aseprite file", 4, "\xE0\xA5"},
    {"a Photoshop file", 0, "8BPS"},
    {"a GIMP file", 0, "gimp xcf "},
});

}  // namespace

std::span<const PictureFormat> PictureFormats() {
  return kFormats;
}

const PictureFormat* PictureFormatOf(std::span<const std::uint8_t> start) {
  const auto found = std::find_if(kFormats.begin(), kFormats.end(), [start](const auto& format) {
    return StartsWith(start, format.magic);
  });
  return found != kFormats.end() ? &*found : nullptr;
}

std::span<const OtherFormat> OtherFormats() {
  return kOtherFormats;
}

const OtherFormat* OtherFormatOf(std::span<const std::uint8_t> start) {
  if (PictureFormatOf(start) != nullptr) {
    return nullptr;
  }
  const auto found =
      std::find_if(kOtherFormats.begin(), kOtherFormats.end(), [start](const auto& other) {
        return start.size() >= other.at && StartsWith(start.subspan(other.at), other.magic);
      });
  return found != kOtherFormats.end() ? &*found : nullptr;
}

PictureReport LoadPicture(const std::string& fileName, HeapBlock& picture, Palette& palette,
                          Heap& heap, std::span<const std::string> otherNames,
                          TrueColourZero zero) {
  const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName, otherNames);
  if (const PictureFormat* format = PictureFormatOf(bytes)) {
    if (zero != TrueColourZero::kRefused && format->loadTrueColour != nullptr) {
      return format->loadTrueColour(bytes, fileName, picture, palette, heap, zero);
    }
    return format->load(bytes, fileName, picture, palette, heap);
  }
  if (const OtherFormat* other = OtherFormatOf(bytes)) {
    throw PictureStop(PictureStatus::kOtherFormat, fileName, other->kind);
  }
  // Too short for the first row's magic, the file may be one of its files cut
  // short: its loader says where it ends.
  if (bytes.size() < kFormats.front().magic.size()) {
    return kFormats.front().load(bytes, fileName, picture, palette, heap);
  }
  throw PictureStop(PictureStatus::kUnknownFormat, fileName);
}

}  // namespace torlin
