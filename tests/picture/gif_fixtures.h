// Test fixtures for the GIF loader: pictures made with giflib's encoder and
// read back with its decoder, and hand-built code streams and files.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace torlin::testing {

using Bytes = std::vector<std::uint8_t>;

// A picture as colour indices, row after row.
struct Picture {
  int width = 0;
  int height = 0;
  Bytes pixels;
};

enum class Pattern { kNoise, kFontSheet, kFlat, kStripes };

// Deterministic content of the kinds the loader meets: noise over all
// colours, glyph-like blocks on background, large flat areas, thin stripes.
inline Picture MakePicture(int width, int height, Pattern pattern, int colours,
                           std::uint32_t seed = 1) {
  Picture picture{width, height, Bytes(static_cast<std::size_t>(width * height))};
  std::uint32_t state = seed * 2654435761U + 12345U;
  auto next = [&state] {
    state = state * 1664525U + 1013904223U;
    return state >> 8;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int v = 0;
      switch (pattern) {
        case Pattern::kNoise:
          v = static_cast<int>(next() % static_cast<std::uint32_t>(colours));
          break;
        case Pattern::kFontSheet: {
          // 8 x 12 glyph cells with a 2-pixel gap, a few inks per cell.
          const int cx = x / 10;
          const int cy = y / 14;
          const int gx = x % 10;
          const int gy = y % 14;
          const std::uint32_t h = static_cast<std::uint32_t>(cx * 7919 + cy * 104729) ^ seed;
          const bool ink = gx < 8 && gy < 12 && ((h >> ((gx + gy * 3) % 24)) & 1U) != 0 &&
                           (gx + gy + static_cast<int>(h)) % 3 != 0;
          v = ink ? 1 + static_cast<int>(h % static_cast<std::uint32_t>(colours - 1)) : 0;
          break;
        }
        case Pattern::kFlat:
          v = ((x / 300) + (y / 250) * 3) % colours;
          break;
        case Pattern::kStripes:
          v = (x + y * 3) % colours;
          break;
      }
      picture.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(v);
    }
  }
  return picture;
}

struct EncodeOptions {
  int colourBits = 8;  // colour table of 2^colourBits entries
  bool interlaced = false;
  bool gif89 = false;
  bool extensions = false;        // graphic control, comment and application blocks
  bool localColourTable = false;  // the image's own table instead of the global one
  bool globalColourTable = true;  // false: written, then cut out of the file
};

// The palette a fixture uses: distinct 8-bit components per entry.
inline std::vector<GifColorType> FixtureColours(int count, int salt) {
  std::vector<GifColorType> colours(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i * 7 + salt),
                                            static_cast<GifByteType>(255 - i),
                                            static_cast<GifByteType>(i * 13 + 3 * salt)};
  }
  return colours;
}

inline int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Encodes with giflib; interlaced pictures get their rows in pass order.
inline Bytes EncodeGif(const Picture& picture, const EncodeOptions& options) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendBytes, &error);
  if (gif == nullptr) {
    throw std::runtime_error("EGifOpen");
  }
  const int count = 1 << options.colourBits;
  const auto global = FixtureColours(count, 1);
  const auto local = FixtureColours(count, 5);
  ColorMapObject* globalMap = GifMakeMapObject(count, global.data());
  ColorMapObject* localMap = GifMakeMapObject(count, local.data());
  EGifSetGifVersion(gif, options.gif89 || options.extensions);
  bool ok = EGifPutScreenDesc(gif, picture.width, picture.height, options.colourBits, 0,
                              globalMap) == GIF_OK;
  if (ok && options.extensions) {
    const GifByteType control[4] = {0x04, 10, 0, 3};
    const char comment[] = "made by the loader tests";
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
         EGifPutExtension(gif, COMMENT_EXT_FUNC_CODE, sizeof comment - 1, comment) == GIF_OK &&
         EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, "\x01\x00\x00") == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, options.interlaced,
                              options.localColourTable ? localMap : nullptr) == GIF_OK;
  auto putRow = [&](int y) {
    Bytes row(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width,
              picture.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * picture.width);
    ok = ok && EGifPutLine(gif, row.data(), picture.width) == GIF_OK;
  };
  if (options.interlaced) {
    constexpr int kFirst[4] = {0, 4, 2, 1};
    constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kFirst[pass]; y < picture.height; y += kStep[pass]) {
        putRow(y);
      }
    }
  } else {
    for (int y = 0; y < picture.height; ++y) {
      putRow(y);
    }
  }
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(globalMap);
  GifFreeMapObject(localMap);
  if (!ok) {
    throw std::runtime_error("giflib could not encode the fixture");
  }
  if (!options.globalColourTable) {
    out[10] = static_cast<std::uint8_t>(out[10] & 0x7F);
    out.erase(out.begin() + 13, out.begin() + 13 + 3 * count);
  }
  return out;
}

// What giflib reads from a file: the first image and the colour table it uses.
struct GiflibImage {
  Picture picture;
  std::vector<GifColorType> globalColours;
  std::vector<GifColorType> localColours;
};

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

inline int ReadFromMemory(GifFileType* gif, GifByteType* data, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t n =
      std::min(static_cast<std::size_t>(length), reader->bytes.size() - reader->pos);
  std::memcpy(data, reader->bytes.data() + reader->pos, n);
  reader->pos += n;
  return static_cast<int>(n);
}

inline GiflibImage DecodeWithGiflib(std::span<const std::uint8_t> file) {
  MemoryReader reader{file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (gif == nullptr) {
    throw std::runtime_error("DGifOpen");
  }
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    DGifCloseFile(gif, &error);
    throw std::runtime_error("DGifSlurp");
  }
  const SavedImage& image = gif->SavedImages[0];
  GiflibImage result;
  result.picture.width = image.ImageDesc.Width;
  result.picture.height = image.ImageDesc.Height;
  result.picture.pixels.assign(
      image.RasterBits,
      image.RasterBits + static_cast<std::size_t>(image.ImageDesc.Width * image.ImageDesc.Height));
  if (gif->SColorMap != nullptr) {
    result.globalColours.assign(gif->SColorMap->Colors,
                                gif->SColorMap->Colors + gif->SColorMap->ColorCount);
  }
  if (image.ImageDesc.ColorMap != nullptr) {
    result.localColours.assign(
        image.ImageDesc.ColorMap->Colors,
        image.ImageDesc.ColorMap->Colors + image.ImageDesc.ColorMap->ColorCount);
  }
  DGifCloseFile(gif, &error);
  return result;
}

// Codes packed least significant bit first, each with the width given.
class CodeWriter {
 public:
  CodeWriter& Put(unsigned code, int width) {
    for (int i = 0; i < width; ++i) {
      if (bit_ == 0) {
        bytes_.push_back(0);
      }
      if (((code >> i) & 1U) != 0) {
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (1U << bit_));
      }
      bit_ = (bit_ + 1) % 8;
    }
    return *this;
  }
  const Bytes& Data() const { return bytes_; }

 private:
  Bytes bytes_;
  int bit_ = 0;
};

// Splits data into sub-blocks of blockSize bytes (the last may be shorter),
// with or without the zero-length block that ends them.
inline Bytes SubBlocks(std::span<const std::uint8_t> data, std::size_t blockSize,
                       bool terminated = true) {
  Bytes out;
  for (std::size_t pos = 0; pos < data.size(); pos += blockSize) {
    const std::size_t n = std::min(blockSize, data.size() - pos);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
               data.begin() + static_cast<std::ptrdiff_t>(pos + n));
  }
  if (terminated) {
    out.push_back(0);
  }
  return out;
}

struct FileLayout {
  std::string signature = "GIF87a";
  int width = 4;
  int height = 1;
  int colourBits = 2;  // 0: no global colour table
  bool interlaced = false;
  int minCodeSize = 2;
};

// A file of the plain subset: screen descriptor, global colour table (entry
// i = {4i, 4i + 1, 4i + 2} & 0xFF), image descriptor, code size, then blocks.
inline Bytes MakeFile(const FileLayout& layout, std::span<const std::uint8_t> blocks) {
  Bytes out(layout.signature.begin(), layout.signature.end());
  const auto word = [&out](int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  word(layout.width);
  word(layout.height);
  out.push_back(layout.colourBits > 0 ? static_cast<std::uint8_t>(0x80 | (layout.colourBits - 1))
                                      : std::uint8_t{0});
  out.push_back(0);
  out.push_back(0);
  if (layout.colourBits > 0) {
    for (int i = 0; i < (1 << layout.colourBits); ++i) {
      for (int c = 0; c < 3; ++c) {
        out.push_back(static_cast<std::uint8_t>((4 * i + c) & 0xFF));
      }
    }
  }
  out.push_back(0x2C);
  word(0);
  word(0);
  word(layout.width);
  word(layout.height);
  out.push_back(layout.interlaced ? std::uint8_t{0x40} : std::uint8_t{0});
  out.push_back(static_cast<std::uint8_t>(layout.minCodeSize));
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

}  // namespace torlin::testing
