// Enlargement and the PNG and GIF encoders, both writing to memory so that
// only the platform's replacing write touches the file.
#include "image/indexed_image.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>

#include "common/messages.h"
#include "common/stop.h"
#include "image/png_encoder.h"

namespace torlin {
namespace {

constexpr int kGifColourBits = 8;

std::array<std::uint8_t, kPaletteSize> WidenedPalette(const Palette& palette) {
  std::array<std::uint8_t, kPaletteSize> widened{};
  std::transform(palette.begin(), palette.end(), widened.begin(), WidenComponent);
  return widened;
}

// giflib's write callback: UserData is the vector passed to EGifOpen. Returning the full length
// reports a complete write, as giflib takes a smaller count for a failure.
int AppendToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

}  // namespace

IndexedImage::IndexedImage(std::size_t imageWidth, std::size_t imageHeight)
    : width(imageWidth), height(imageHeight) {
  // Dividing the pixel bound by the height avoids a product that could overflow, and the zero test
  // guards that division. At a width of 30,000 a height of 2,236 passes and 2,237 is refused,
  // although both sides are within bounds.
  if (width > kMaxImageSide || height > kMaxImageSide ||
      (height != 0 && width > kMaxImagePixels / height)) {
    throw Stop::Refusal(kImageTooLarge);
  }
  pixels.assign(width * height, 0);
}

IndexedImage Enlarge(const IndexedImage& image, std::size_t scale) {
  // Tested before the multiplications so they cannot wrap: at scale 8 a side may be at most 3,750.
  // The constructor then checks the total pixel count. Scale 0 skips the divisions and gives an
  // empty image.
  if (scale != 0 && (image.width > kMaxImageSide / scale || image.height > kMaxImageSide / scale)) {
    throw Stop::Refusal(kImageTooLarge);
  }
  IndexedImage large(image.width * scale, image.height * scale);
  for (std::size_t y = 0; y < large.height; ++y) {
    for (std::size_t x = 0; x < large.width; ++x) {
      // Integer division picks the source pixel: at scale 3, columns 0 to 2 read column 0 and
      // columns 3 to 5 read column 1.
      large.At(x, y) = image.At(x / scale, y / scale);
    }
  }
  return large;
}

std::vector<std::uint8_t> EncodePng(const IndexedImage& image, const Palette& palette,
                                    bool transparentZero) {
  if (image.width > 0xFFFFFFFFU || image.height > 0xFFFFFFFFU) {
    return {};
  }
  return EncodeIndexedPng(static_cast<std::uint32_t>(image.width),
                          static_cast<std::uint32_t>(image.height), image.pixels, palette,
                          transparentZero);
}

std::vector<std::uint8_t> EncodeGif(const IndexedImage& image, const Palette& palette) {
  // GIF stores each side in 16 bits, so a larger one would be cut.
  if (image.width == 0 || image.height == 0 || image.width > 0xFFFF || image.height > 0xFFFF) {
    return {};
  }
  const auto widened = WidenedPalette(palette);
  std::array<GifColorType, kPaletteEntries> colours{};
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    colours[i] = {widened[i * 3], widened[i * 3 + 1], widened[i * 3 + 2]};
  }
  std::vector<std::uint8_t> bytes;
  int error = 0;
  // The encoder keeps the address of bytes, which must stay alive until the close has written the
  // trailer.
  GifFileType* gif = EGifOpen(&bytes, AppendToVector, &error);
  if (gif == nullptr) {
    return {};
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(kPaletteEntries), colours.data());
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  bool ok = map != nullptr &&
            EGifPutScreenDesc(gif, width, height, kGifColourBits, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  // EGifPutLine takes a non-const line, so each row of the const image is copied here first.
  std::vector<GifPixelType> line(image.width);
  for (std::size_t y = 0; ok && y < image.height; ++y) {
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * image.width), image.width,
                line.begin());
    ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
  }
  // The screen descriptor holds its own copy of the map, so this one is freed on success and
  // failure alike.
  GifFreeMapObject(map);
  // The close comes first in the condition so that it runs even after a failed step. Partial
  // output is dropped.
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) {
    return {};
  }
  return bytes;
}

std::uint8_t ContrastColour(const Palette& palette) {
  std::uint8_t best = 1;
  // Starting below zero lets entry 1 win even when every colour equals colour 0.
  int bestDistance = -1;
  for (std::size_t i = 1; i < kPaletteEntries; ++i) {
    int distance = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      const int d = palette[i * 3 + c] - palette[c];
      distance += d * d;
    }
    // Squared RGB distance decides, and a tie keeps the lower index. Against black, (63, 63, 63)
    // scores 11,907 and (63, 0, 0) only 3,969.
    if (distance > bestDistance) {
      best = static_cast<std::uint8_t>(i);
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace torlin
