// PNG fixtures written with libpng's low-level API, so a test says exactly
// what the file holds: colour type, bit depth, palette, tRNS, interlacing and
// the ancillary chunks editors add; and the chunk surgery that damages one.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace torlin::testing {

struct PngFixture {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int colourType = PNG_COLOR_TYPE_PALETTE;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> palette;  // red, green, blue per PLTE entry
  std::vector<std::uint8_t> alpha;    // tRNS entries of a palette file
  bool ancillary = false;             // gAMA, sRGB, pHYs and a tEXt chunk
  // width x height x channels samples, row after row; 16-bit ones as values.
  std::vector<std::uint16_t> samples;
};

namespace detail {

inline void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
inline void FlushNothing(png_structp /*png*/) {}

// The libpng calls, with nothing here that a longjmp could skip a destructor of.
inline int WriteGuarded(png_structp png, png_infop info, const PngFixture* fixture,
                        png_colorp palette, png_textp text, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)) != 0) {
    return 0;
  }
  png_set_IHDR(png, info, fixture->width, fixture->height, fixture->bitDepth, fixture->colourType,
               fixture->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!fixture->palette.empty()) {
    png_set_PLTE(png, info, palette, static_cast<int>(fixture->palette.size() / 3));
  }
  if (!fixture->alpha.empty()) {
    png_set_tRNS(png, info, fixture->alpha.data(), static_cast<int>(fixture->alpha.size()),
                 nullptr);
  }
  if (fixture->ancillary) {
    png_set_gAMA(png, info, 0.45455);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
    png_set_text(png, info, text, 1);
  }
  png_write_info(png, info);
  if (fixture->bitDepth < 8) {
    png_set_packing(png);
  }
  if (fixture->bitDepth == 16) {
    png_set_swap(png);  // the samples are host (little-endian) words
  }
  png_write_image(png, rows);
  png_write_end(png, info);
  return 1;
}

}  // namespace detail

inline int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

inline std::vector<std::uint8_t> WritePng(const PngFixture& fixture) {
  const std::size_t rowSamples =
      std::size_t{fixture.width} * static_cast<std::size_t>(Channels(fixture.colourType));
  const std::size_t sampleBytes = fixture.bitDepth == 16 ? 2 : 1;
  if (fixture.samples.size() != rowSamples * fixture.height) {
    throw std::invalid_argument("WritePng: samples do not fill the picture");
  }
  std::vector<std::uint8_t> data(fixture.samples.size() * sampleBytes);
  for (std::size_t i = 0; i < fixture.samples.size(); ++i) {
    if (sampleBytes == 2) {
      std::memcpy(&data[i * 2], &fixture.samples[i], 2);
    } else {
      data[i] = static_cast<std::uint8_t>(fixture.samples[i]);
    }
  }
  std::vector<png_bytep> rows(fixture.height);
  for (std::uint32_t y = 0; y < fixture.height; ++y) {
    rows[y] = data.data() + y * rowSamples * sampleBytes;
  }
  std::vector<png_color> palette(fixture.palette.size() / 3);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {fixture.palette[i * 3], fixture.palette[i * 3 + 1], fixture.palette[i * 3 + 2]};
  }
  std::string key = "Comment";
  std::string value = "drawn for a test";
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = key.data();
  text.text = value.data();
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, detail::AppendToBytes, detail::FlushNothing);
  // Fixtures may hold indices past their palette on purpose.
  png_set_check_for_invalid_index(png, 0);
  const int written = detail::WriteGuarded(png, info, &fixture, palette.data(), &text, rows.data());
  png_destroy_write_struct(&png, &info);
  if (written == 0) {
    throw std::runtime_error("WritePng: libpng refused the picture");
  }
  return out;
}

// Where each chunk starts (its length field), in file order.
struct PngChunk {
  std::size_t offset;
  std::uint32_t length;
  std::string type;
};

inline std::uint32_t ChunkWord(const std::vector<std::uint8_t>& file, std::size_t at) {
  return (std::uint32_t{file[at]} << 24) | (std::uint32_t{file[at + 1]} << 16) |
         (std::uint32_t{file[at + 2]} << 8) | file[at + 3];
}

inline std::vector<PngChunk> PngChunks(const std::vector<std::uint8_t>& file) {
  std::vector<PngChunk> chunks;
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const std::uint32_t length = ChunkWord(file, at);
    const auto type = file.begin() + static_cast<std::ptrdiff_t>(at) + 4;
    chunks.push_back({at, length, std::string(type, type + 4)});
    at += 12 + length;
  }
  return chunks;
}

// Writes the CRC the chunk's type and data call for.
inline void FixChunkCrc(std::vector<std::uint8_t>& file, const PngChunk& chunk) {
  const std::uint32_t crc =
      static_cast<std::uint32_t>(::crc32(0, file.data() + chunk.offset + 4, chunk.length + 4));
  const std::size_t at = chunk.offset + 8 + chunk.length;
  for (int i = 0; i < 4; ++i) {
    file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  }
}

}  // namespace torlin::testing
