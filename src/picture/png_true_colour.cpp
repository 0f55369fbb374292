// libpng's simplified reader gives the rows as RGBA once the chunk layout has
// been checked as for an indexed file; the numbering is ours.
#include "picture/png_true_colour.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/fill_in.h"
#include "common/stop.h"
#include "common/utf8.h"
#include "picture/picture_status.h"
#include "picture/png_decoder.h"

namespace torlin {
namespace {

// Turns an 8-bit RGB or RGBA PNG into an indexed picture. The header check sends every other file
// to LoadPngPicture. libpng then decodes the whole image to RGBA, and a pass over the kept
// top-left area numbers its colours while it writes the indices. The colour of index 0 has to be
// settled before that pass, and the palette is filled from the finished numbering. Pixels outside
// the kept area are only tested for ink and add no colours.
constexpr std::size_t kChannels = 4;
// Every fully transparent pixel is this one colour, whatever its RGB.
constexpr std::uint32_t kTransparent = 0;
constexpr std::uint32_t kOpaque = 0xFF;
constexpr std::uint32_t kBlack = kOpaque;  // red, green, blue, alpha from the high byte
constexpr std::uint32_t kAllegroPink = 0xFF00FFFFU;
constexpr std::uint32_t kAllegroYellow = 0xFFFF00FFU;
constexpr std::uint8_t kAllegroYellowIndex = 255;
constexpr std::uint8_t kTopComponent = 63;  // of the 6-bit palette

// Packs a pixel with red in the high byte and alpha in the low one, so opaque black is 0x000000FF
// and stays distinct from kTransparent. Partly transparent pixels keep their alpha, so one RGB at
// two alphas counts as two colours.
std::uint32_t ColourAt(const std::vector<std::uint8_t>& rgba, std::size_t pixel) {
  const std::uint8_t* p = rgba.data() + pixel * kChannels;
  if (p[3] == 0) {
    return kTransparent;
  }
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::string Rgb(std::uint32_t colour) {
  return FillIn("({}, {}, {})", colour >> 24, colour >> 16 & 0xFF, colour >> 8 & 0xFF);
}

// The whole file as RGBA rows; empty when libpng cannot read it.
std::vector<std::uint8_t> ReadRgba(std::span<const std::uint8_t> bytes, png_uint_32& width,
                                   png_uint_32& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    png_image_free(&image);
    return {};
  }
  // Set before PNG_IMAGE_SIZE, which works from the format; RGB files get alpha 255.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  // A row stride of 0 packs the rows without padding, which the y * width + x lookups rely on.
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return {};
  }
  width = image.width;
  height = image.height;
  return rgba;
}

}  // namespace

PictureReport LoadPngTrueColour(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                HeapBlock& picture, Palette& palette, Heap& heap,
                                TrueColourZero zero) {
  const PngHeader header = ReadTrueColourPngHeader(bytes);
  if (!IsTrueColour(header) || header.status != PictureStatus::kOk) {
    return LoadPngPicture(bytes, fileName, picture, palette, heap);
  }
  // Checked on the header, so an oversized picture is refused before its RGBA buffer is allocated.
  if (header.width > kMaxPictureSide || header.height > kMaxPictureSide) {
    throw PictureStop(PictureStatus::kTooLarge, fileName);
  }
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<std::uint8_t> rgba;
  try {
    rgba = ReadRgba(bytes, width, height);
  } catch (const std::bad_alloc&) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kPicture);
  }
  if (rgba.empty()) {
    throw PictureStop(PictureStatus::kCorruptData, fileName);
  }
  const auto columns = static_cast<std::uint16_t>(std::min<png_uint_32>(width, kMaxPictureWidth));
  const auto rows = static_cast<std::uint16_t>(std::min<png_uint_32>(height, kMaxPictureHeight));
  const std::size_t pixelCount = std::size_t{columns} * rows;
  // The slack has to cover the picture header and the zero byte written after the last pixel.
  if (picture.Size() < pixelCount + kPictureSlack) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kPicture);
  }

  // Index 0 first, whether the picture has that colour or not.
  bool transparent = false;
  for (std::size_t y = 0; y < rows && !transparent; ++y) {
    for (std::size_t x = 0; x < columns && !transparent; ++x) {
      transparent = ColourAt(rgba, y * width + x) == kTransparent;
    }
  }
  TrueColourTaken taken{PngKind(header), 0, {}, false};
  std::uint32_t zeroColour = kTransparent;
  if (zero == TrueColourZero::kAllegroPink) {
    zeroColour = kAllegroPink;
    taken.zero = "Allegro's pink (255, 0, 255)";
    taken.allegroYellow = true;
  } else if (transparent) {
    taken.zero = "the transparent colour";
  } else if (zero == TrueColourZero::kTransparentElseTopLeft) {
    // No kept pixel is fully transparent here, so this is never kTransparent.
    zeroColour = ColourAt(rgba, 0);
    taken.zero = FillIn("the top-left pixel's colour {}", Rgb(zeroColour));
  } else {
    zeroColour = kBlack;
    taken.zero = "black (0, 0, 0)";
  }
  std::unordered_map<std::uint32_t, std::uint8_t> indices{{zeroColour, 0}};
  // order[i] is the colour of index i. Allegro's yellow goes into indices alone, as its fixed
  // entry 255 lies outside this run.
  std::vector<std::uint32_t> order{zeroColour};
  if (taken.allegroYellow) {
    indices.emplace(kAllegroYellow, kAllegroYellowIndex);
  }
  // Counted past what a palette holds, so that the refusal names them all.
  std::unordered_set<std::uint32_t> seen;
  const std::span<std::uint8_t> record = picture.Bytes();
  std::fill_n(record.data(), kPictureHeaderSize, std::uint8_t{0});
  record[kPictureHeaderSize + pixelCount] = 0;
  // Counts index 0 too: with yellow reserved, room is 255 and the other colours get 1 to 254.
  const std::size_t room = taken.allegroYellow ? kPaletteEntries - 1 : kPaletteEntries;
  for (std::size_t y = 0; y < rows; ++y) {
    for (std::size_t x = 0; x < columns; ++x) {
      const std::uint32_t colour = ColourAt(rgba, y * width + x);
      seen.insert(colour);
      auto found = indices.find(colour);
      if (found == indices.end() && order.size() < room) {
        found = indices.emplace(colour, static_cast<std::uint8_t>(order.size())).first;
        order.push_back(colour);
      }
      // A colour that found no room gets 0 as a filler; the count below then refuses the picture.
      record[kPictureHeaderSize + y * columns + x] = found != indices.end() ? found->second : 0;
    }
  }
  // Index 0 and Allegro's yellow are held whether the picture has them or not.
  std::size_t others = seen.size() - (seen.contains(zeroColour) ? 1 : 0);
  if (taken.allegroYellow && seen.contains(kAllegroYellow)) {
    --others;
  }
  // Index 0 takes one place of room, so with 256 places 255 other colours fit and 256 are refused.
  if (others >= room) {
    throw PictureStop(PictureStatus::kTooManyColours, fileName, taken.kind, seen.size(),
                      kPaletteEntries);
  }
  palette.fill(0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] != kTransparent) {
      // Dropping two bits takes 8-bit components to 6: 255 becomes 63, 128 becomes 32. Colours
      // that fall together here, such as 252 and 255, still keep separate indices.
      palette[i * 3] = static_cast<std::uint8_t>(order[i] >> 24 >> 2);
      palette[i * 3 + 1] = static_cast<std::uint8_t>((order[i] >> 16 & 0xFF) >> 2);
      palette[i * 3 + 2] = static_cast<std::uint8_t>((order[i] >> 8 & 0xFF) >> 2);
    }
  }
  if (taken.allegroYellow) {
    // Blue stays 0 from the fill.
    constexpr std::size_t kYellowAt = std::size_t{kAllegroYellowIndex} * 3;
    palette[kYellowAt] = kTopComponent;
    palette[kYellowAt + 1] = kTopComponent;
  }
  SetPictureSize(record, columns, rows);
  PictureReport report;
  report.imageWidth = static_cast<std::uint16_t>(width);
  report.imageHeight = static_cast<std::uint16_t>(height);
  for (std::size_t y = 0; y < height && !report.inkCutOff; ++y) {
    // Rows within the kept height start right of the kept columns, lower rows at 0. A 400 x 100
    // picture has only columns 320 to 399 tested.
    for (std::size_t x = y < rows ? columns : 0; x < width; ++x) {
      if (ColourAt(rgba, y * width + x) != zeroColour) {
        report.inkCutOff = true;
        break;
      }
    }
  }
  taken.colours = seen.size();
  report.trueColour = std::move(taken);
  return report;
}

}  // namespace torlin
