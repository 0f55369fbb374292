// Reads a PNG back with libpng's low-level API, keeping the palette indices
// as stored, so a screenshot can be compared with the frame buffer byte for byte.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace torlin::testing {

struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  std::vector<std::uint8_t> palette;  // red, green, blue per entry
  std::vector<std::uint8_t> pixels;   // one byte per pixel for 8-bit indexed
  std::vector<png_bytep> rows;
};

namespace detail {

struct MemorySource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

inline void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->size - source->position) {
    png_error(png, "PNG ends early");
  }
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

}  // namespace detail

// False when libpng refuses the bytes.
inline bool DecodePng(std::span<const std::uint8_t> bytes, DecodedPng& result) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  detail::MemorySource source{bytes.data(), bytes.size(), 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, detail::ReadFromMemory);
  png_read_info(png, info);
  result.width = png_get_image_width(png, info);
  result.height = png_get_image_height(png, info);
  result.bitDepth = png_get_bit_depth(png, info);
  result.colourType = png_get_color_type(png, info);
  png_colorp entries = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &entries, &count) != 0) {
    for (int i = 0; i < count; ++i) {
      result.palette.push_back(entries[i].red);
      result.palette.push_back(entries[i].green);
      result.palette.push_back(entries[i].blue);
    }
  }
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  result.pixels.resize(rowBytes * result.height);
  result.rows.resize(result.height);
  for (std::uint32_t y = 0; y < result.height; ++y) {
    result.rows[y] = result.pixels.data() + rowBytes * y;
  }
  png_read_image(png, result.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace torlin::testing
