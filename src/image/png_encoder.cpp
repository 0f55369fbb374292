// PNG encoding through libpng's simplified writer, which reports failures by
// return value, so no setjmp crosses our C++ frames.
#include "image/png_encoder.h"

#include <png.h>

#include <array>
#include <new>
#include <string_view>

#include "common/records.h"

namespace torlin {
namespace {

// libpng's own allocation failing is memory running out like any other, so
// its caller can say so rather than blame the image.
void Failed(png_image& image) {
  // The message text tells the two kinds of failure apart: one that mentions memory becomes an
  // exception, while any other returns normally, so that Encode hands back an empty vector.
  const bool memory = std::string_view(image.message).find("memory") != std::string_view::npos;
  png_image_free(&image);
  if (memory) {
    throw std::bad_alloc();
  }
}

// Sizes the PNG first, then writes it into a buffer of that size.
std::vector<std::uint8_t> Encode(png_image& image, const void* pixels, png_int_32 stride,
                                 const void* colourMap) {
  png_alloc_size_t size = 0;
  // With a null buffer libpng stores nothing and only reports the byte count in size. Both calls
  // need the same arguments for that count to fit the second.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, colourMap) == 0) {
    Failed(image);
    return {};
  }
  std::vector<std::uint8_t> bytes(size);
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, stride, colourMap) == 0) {
    Failed(image);
    return {};
  }
  // The second call sets size to the bytes it really wrote, so the vector ends where the PNG does.
  bytes.resize(size);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> EncodeIndexedPng(std::uint32_t width, std::uint32_t height,
                                           std::span<const std::uint8_t> pixels,
                                           std::span<const std::uint8_t> palette,
                                           bool transparentZero) {
  // Zero sides are refused before the division. Dividing also avoids a 32-bit width * height that
  // could wrap: 64,000 pixels at width 320 make 200 full rows, 63,999 only 199.
  if (width == 0 || height == 0 || pixels.size() / width < height ||
      palette.size() < kPaletteSize) {
    return {};
  }
  // Red, green, blue and, used only with transparentZero, alpha.
  constexpr std::size_t kRgba = 4;
  constexpr std::uint8_t kOpaque = 255;
  std::array<std::uint8_t, kPaletteEntries * kRgba> colourMap{};
  // Entries are packed to match the format chosen below: entry 5 starts at byte 15 without alpha
  // and at byte 20 with it.
  const std::size_t channels = transparentZero ? kRgba : 3;
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      colourMap[i * channels + c] = WidenComponent(palette[i * 3 + c]);
    }
    if (transparentZero) {
      colourMap[i * channels + 3] = i == 0 ? 0 : kOpaque;
    }
  }

  // Zeroing leaves the opaque pointer null, as libpng requires of a new image, and flags at 0.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = transparentZero ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = kPaletteEntries;
  // The stride counts components, here one index byte per pixel; being positive, it puts the top
  // row first.
  return Encode(image, pixels.data(), static_cast<png_int_32>(width), colourMap.data());
}

std::vector<std::uint8_t> EncodeColourMapPng(std::uint32_t width, std::uint32_t height,
                                             std::span<const std::uint8_t> pixels,
                                             std::span<const std::uint32_t> colours) {
  // More than 256 colours would overrun colourMap.
  if (width == 0 || height == 0 || pixels.size() / width < height || colours.empty() ||
      colours.size() > kPaletteEntries) {
    return {};
  }
  std::array<std::uint8_t, kPaletteEntries * 3> colourMap{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // 0x123456 becomes the bytes 0x12, 0x34, 0x56; the casts drop the higher bits.
    colourMap[i * 3] = static_cast<std::uint8_t>(colours[i] >> 16);
    colourMap[i * 3 + 1] = static_cast<std::uint8_t>(colours[i] >> 8);
    colourMap[i * 3 + 2] = static_cast<std::uint8_t>(colours[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.flags = PNG_IMAGE_FLAG_FAST;
  // libpng picks the bit depth from this count: 5 colours take 4 bits a pixel, 17 take 8.
  image.colormap_entries = static_cast<png_uint_32>(colours.size());
  return Encode(image, pixels.data(), static_cast<png_int_32>(width), colourMap.data());
}

namespace {

// channels must agree with format: the length check and the stride rely on the former, libpng's
// reading on the latter.
std::vector<std::uint8_t> EncodeTrueColour(std::uint32_t width, std::uint32_t height,
                                           std::span<const std::uint8_t> pixels,
                                           std::uint32_t channels, png_uint_32 format) {
  // Whole pixels, then whole rows: for 10 x 2 RGB, 60 bytes give 20 pixels and 2 rows, but 59 give
  // 19 and 1, which is refused.
  if (width == 0 || height == 0 || pixels.size() / channels / width < height) {
    return {};
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  return Encode(image, pixels.data(), static_cast<png_int_32>(width * channels), nullptr);
}

}  // namespace

std::vector<std::uint8_t> EncodeRgbPng(std::uint32_t width, std::uint32_t height,
                                       std::span<const std::uint8_t> rgb) {
  return EncodeTrueColour(width, height, rgb, 3, PNG_FORMAT_RGB);
}

std::vector<std::uint8_t> EncodeRgbaPng(std::uint32_t width, std::uint32_t height,
                                        std::span<const std::uint8_t> rgba) {
  return EncodeTrueColour(width, height, rgba, 4, PNG_FORMAT_RGBA);
}

}  // namespace torlin
