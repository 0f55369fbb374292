// PNG fixtures written with libpng's low-level API, so a test says exactly
// what the file holds: colour type, bit depth, palette, tRNS, interlacing and
// the ancillary chunks editors add; and the chunk surgery that damages one.
#pragma once

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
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

// The image data of a file: its IDAT chunks' bytes, joined.
inline std::vector<std::uint8_t> ImageData(const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> data;
  for (const PngChunk& chunk : PngChunks(file)) {
    if (chunk.type == "IDAT") {
      const auto from = file.begin() + static_cast<std::ptrdiff_t>(chunk.offset + 8);
      data.insert(data.end(), from, from + chunk.length);
    }
  }
  return data;
}

// The file with its IDAT chunks replaced by stream, cut into chunks of at
// most chunkSize bytes, each with its CRC.
inline std::vector<std::uint8_t> WithImageData(const std::vector<std::uint8_t>& file,
                                               const std::vector<std::uint8_t>& stream,
                                               std::size_t chunkSize) {
  std::vector<std::uint8_t> out(file.begin(), file.begin() + 8);
  bool written = false;
  for (const PngChunk& chunk : PngChunks(file)) {
    if (chunk.type != "IDAT") {
      const auto from = file.begin() + static_cast<std::ptrdiff_t>(chunk.offset);
      out.insert(out.end(), from, from + 12 + chunk.length);
      continue;
    }
    for (std::size_t at = 0; !written && at < stream.size(); at += chunkSize) {
      const std::size_t length = std::min(chunkSize, stream.size() - at);
      const PngChunk piece{out.size(), static_cast<std::uint32_t>(length), "IDAT"};
      for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(length >> shift));
      }
      out.insert(out.end(), {'I', 'D', 'A', 'T'});
      const auto from = stream.begin() + static_cast<std::ptrdiff_t>(at);
      out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(length));
      out.resize(out.size() + 4);
      FixChunkCrc(out, piece);
    }
    written = true;
  }
  return out;
}

// The filtered rows a file's image data inflates to.
inline std::vector<std::uint8_t> InflatedRows(const std::vector<std::uint8_t>& file) {
  const std::vector<std::uint8_t> data = ImageData(file);
  std::vector<std::uint8_t> rows;
  z_stream stream{};
  inflateInit(&stream);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  std::array<std::uint8_t, 4096> piece{};
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = piece.data();
    stream.avail_out = piece.size();
    status = inflate(&stream, Z_NO_FLUSH);
    rows.insert(rows.end(), piece.data(), stream.next_out);
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) {
    throw std::runtime_error("InflatedRows: the image data does not inflate");
  }
  return rows;
}

// A zlib stream of rows and then surplus bytes of zeros, its Adler-32 right,
// made at once however many gigabytes the zeros are: a megabyte of zeros is
// deflated once after a flush and its bytes repeated (they copy only zeros,
// which any window of zeros gives back).
inline std::vector<std::uint8_t> ZlibWithZerosAfter(const std::vector<std::uint8_t>& rows,
                                                    std::size_t surplus) {
  constexpr std::size_t kMegabyte = std::size_t{1} << 20;
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  std::vector<std::uint8_t> out;
  const auto deflateFlushed = [&stream](const std::vector<std::uint8_t>& in) {
    std::vector<std::uint8_t> to(compressBound(static_cast<uLong>(in.size())) + 64);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = to.data();
    stream.avail_out = static_cast<uInt>(to.size());
    deflate(&stream, Z_SYNC_FLUSH);
    to.erase(to.end() - stream.avail_out, to.end());
    return to;
  };
  out = deflateFlushed(rows);
  uLong adler = adler32(1, rows.data(), static_cast<uInt>(rows.size()));
  const auto addZeros = [&](std::size_t count, std::size_t times) {
    if (times == 0) {
      return;
    }
    const std::vector<std::uint8_t> zeros(count, 0);
    const std::vector<std::uint8_t> block = deflateFlushed(zeros);
    const uLong zerosAdler = adler32(1, zeros.data(), static_cast<uInt>(count));
    for (std::size_t i = 0; i < times; ++i) {
      out.insert(out.end(), block.begin(), block.end());
      adler = adler32_combine(adler, zerosAdler, static_cast<z_off_t>(count));
    }
  };
  addZeros(kMegabyte, surplus / kMegabyte);
  addZeros(surplus % kMegabyte, surplus % kMegabyte > 0 ? 1 : 0);
  deflateEnd(&stream);
  // A final stored block of no bytes, then the Adler-32.
  out.insert(out.end(), {0x01, 0x00, 0x00, 0xFF, 0xFF});
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(adler >> shift));
  }
  return out;
}

}  // namespace torlin::testing
