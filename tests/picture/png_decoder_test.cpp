// The indexed PNG reader against what the fixture holds and against libpng's
// simplified reader, over each depth, palette size, tRNS and interlacing;
// and every damaged or cut file read to a clean status.
#include "picture/png_decoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/stop.h"
#include "platform/break_flag.h"
#include "support/png_writer.h"

namespace torlin {
namespace {

using testing::PngFixture;
using testing::WritePng;
using Bytes = std::vector<std::uint8_t>;

struct DecodeCase {
  std::string name;
  int colourType;
  int bitDepth;
  std::uint32_t width;
  std::uint32_t height;
  int paletteSize = 0;   // PLTE entries; 0 for greyscale
  int duplicates = 0;    // entries from this one on repeat the first ones
  int transparent = -1;  // an index made transparent by tRNS
  bool interlaced = false;
  bool ancillary = false;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

// Distinct colours, or the first ones over again from duplicates on.
Bytes PaletteOf(const DecodeCase& c) {
  Bytes palette;
  for (int i = 0; i < c.paletteSize; ++i) {
    const int k = c.duplicates > 0 && i >= c.duplicates ? i - c.duplicates : i;
    palette.push_back(static_cast<std::uint8_t>(k * 37 + 11));
    palette.push_back(static_cast<std::uint8_t>(255 - k * 13));
    palette.push_back(static_cast<std::uint8_t>(k * 101 + 3));
  }
  return palette;
}

// Every index the palette (or the depth) allows, mixed over the picture.
std::vector<std::uint16_t> SamplesOf(const DecodeCase& c) {
  const int values = c.paletteSize > 0 ? c.paletteSize : 1 << c.bitDepth;
  std::vector<std::uint16_t> samples(std::size_t{c.width} * c.height);
  for (std::uint32_t y = 0; y < c.height; ++y) {
    for (std::uint32_t x = 0; x < c.width; ++x) {
      samples[y * c.width + x] = static_cast<std::uint16_t>((x * 7 + y * 13 + (x * y) % 5) %
                                                            static_cast<unsigned>(values));
    }
  }
  return samples;
}

PngFixture SpecOf(const DecodeCase& c) {
  PngFixture fixture;
  fixture.width = c.width;
  fixture.height = c.height;
  fixture.colourType = c.colourType;
  fixture.bitDepth = c.bitDepth;
  fixture.interlaced = c.interlaced;
  fixture.palette = PaletteOf(c);
  if (c.transparent >= 0) {
    fixture.alpha.assign(static_cast<std::size_t>(c.transparent) + 1, 255);
    fixture.alpha.back() = 0;
  }
  fixture.ancillary = c.ancillary;
  fixture.samples = SamplesOf(c);
  return fixture;
}

struct Decoded {
  PngHeader header;
  PngDecodeReport report;
  Bytes pixels;
  Palette palette{};
};

Decoded Decode(const Bytes& file, std::uint32_t columns = 320, std::uint32_t rows = 200) {
  Decoded out;
  out.header = ReadPngHeader(file);
  if (out.header.status != PictureStatus::kOk) {
    return out;
  }
  out.pixels.assign(
      std::size_t{std::min(columns, out.header.width)} * std::min(rows, out.header.height), 0xA5);
  out.palette.fill(0x77);
  out.report = DecodeIndexedPng(file, out.header, columns, rows, out.pixels, out.palette);
  return out;
}

// libpng's simplified reader: the colour-map index of each pixel, and the
// colour map as 8-bit RGBA; for a greyscale file, the 8-bit grey of each.
struct Reference {
  Bytes values;
  Bytes colourMap;
};

Reference ReadWithSimplifiedApi(const Bytes& file, bool greyscale) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0) << image.message;
  image.format = greyscale ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA_COLORMAP;
  Reference reference;
  reference.values.resize(PNG_IMAGE_SIZE(image));
  reference.colourMap.resize(256 * 4);
  EXPECT_NE(png_image_finish_read(&image, nullptr, reference.values.data(), 0,
                                  greyscale ? nullptr : reference.colourMap.data()),
            0)
      << image.message;
  png_image_free(&image);
  return reference;
}

class PngAgreement : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PngAgreement, KeepsEveryIndexAndNarrowsThePalette) {
  const DecodeCase& c = GetParam();
  const PngFixture fixture = SpecOf(c);
  const Bytes file = WritePng(fixture);
  const Decoded ours = Decode(file, c.width, c.height);
  ASSERT_EQ(ours.header.status, PictureStatus::kOk) << ours.header.chunk;
  ASSERT_EQ(ours.report.status, PictureStatus::kOk);
  EXPECT_EQ(ours.header.interlaced, c.interlaced);
  EXPECT_FALSE(ours.report.indexPastPalette);
  EXPECT_FALSE(ours.report.inkCutOff);
  const Bytes stored(fixture.samples.begin(), fixture.samples.end());
  EXPECT_EQ(ours.pixels, stored);

  const bool greyscale = c.colourType == PNG_COLOR_TYPE_GRAY;
  const Reference reference = ReadWithSimplifiedApi(file, greyscale);
  if (greyscale) {
    // The grey ramp: what the simplified reader widens each value to,
    // narrowed to 6 bits; past 2^depth, black.
    EXPECT_EQ(ours.report.paletteLength, std::size_t{1} << c.bitDepth);
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const std::uint8_t entry = ours.palette[std::size_t{stored[i]} * 3];
      ASSERT_EQ(entry, reference.values[i] >> 2) << "pixel " << i;
    }
    for (std::size_t i = ours.report.paletteLength * 3; i < kPaletteSize; ++i) {
      ASSERT_EQ(ours.palette[i], 0) << "palette byte " << i;
    }
    return;
  }
  EXPECT_EQ(ours.report.paletteLength, static_cast<std::size_t>(c.paletteSize));
  EXPECT_EQ(ours.pixels, reference.values);
  const Bytes plte = PaletteOf(c);
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    const std::uint8_t expected = i < plte.size() ? plte[i] >> 2 : 0;
    ASSERT_EQ(ours.palette[i], expected) << "palette byte " << i;
    if (i < plte.size() && !c.ancillary) {
      ASSERT_EQ(ours.palette[i], reference.colourMap[i / 3 * 4 + i % 3] >> 2) << "byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngAgreement,
    ::testing::Values(
        DecodeCase{"palette_1bit_2", PNG_COLOR_TYPE_PALETTE, 1, 37, 9, 2},
        DecodeCase{"palette_2bit_4", PNG_COLOR_TYPE_PALETTE, 2, 19, 7, 4},
        DecodeCase{"palette_4bit_16", PNG_COLOR_TYPE_PALETTE, 4, 33, 12, 16},
        DecodeCase{"palette_4bit_5_short", PNG_COLOR_TYPE_PALETTE, 4, 21, 6, 5},
        DecodeCase{"palette_8bit_20_duplicates", PNG_COLOR_TYPE_PALETTE, 8, 40, 10, 20, 10},
        DecodeCase{"palette_8bit_256", PNG_COLOR_TYPE_PALETTE, 8, 64, 64, 256},
        DecodeCase{"palette_8bit_16_trns_5", PNG_COLOR_TYPE_PALETTE, 8, 30, 8, 16, 0, 5},
        DecodeCase{"palette_8bit_256_trns_200", PNG_COLOR_TYPE_PALETTE, 8, 50, 20, 256, 0, 200},
        DecodeCase{"palette_8bit_256_interlaced", PNG_COLOR_TYPE_PALETTE, 8, 61, 23, 256, 0, -1,
                   true},
        DecodeCase{"palette_4bit_16_interlaced_3x3", PNG_COLOR_TYPE_PALETTE, 4, 3, 3, 16, 0, -1,
                   true},
        DecodeCase{"palette_1bit_2_interlaced", PNG_COLOR_TYPE_PALETTE, 1, 17, 13, 2, 0, -1, true},
        DecodeCase{"palette_8bit_20_gamma_text", PNG_COLOR_TYPE_PALETTE, 8, 16, 16, 20, 0, 3, false,
                   true},
        DecodeCase{"grey_1bit", PNG_COLOR_TYPE_GRAY, 1, 29, 5},
        DecodeCase{"grey_2bit", PNG_COLOR_TYPE_GRAY, 2, 15, 5},
        DecodeCase{"grey_4bit", PNG_COLOR_TYPE_GRAY, 4, 31, 5},
        DecodeCase{"grey_8bit", PNG_COLOR_TYPE_GRAY, 8, 64, 8},
        DecodeCase{"grey_8bit_interlaced", PNG_COLOR_TYPE_GRAY, 8, 23, 19, 0, 0, -1, true},
        DecodeCase{"grey_2bit_interlaced", PNG_COLOR_TYPE_GRAY, 2, 9, 10, 0, 0, -1, true}),
    [](const auto& test) { return test.param.name; });

// A picture larger than the kept part, in row order and interlaced: the
// top-left part is kept, and ink in the rest is told, wherever it lies.
TEST(PngDecoder, KeepsTheTopLeftPartAndTellsInkBeyondIt) {
  for (const bool interlaced : {false, true}) {
    for (const auto& [x, y] : {std::pair{399U, 0U}, {0U, 249U}, {330U, 210U}, {0U, 0U}}) {
      PngFixture fixture;
      fixture.width = 400;
      fixture.height = 250;
      fixture.bitDepth = 8;
      fixture.interlaced = interlaced;
      fixture.palette = Bytes(3 * 16, 40);
      fixture.samples.assign(std::size_t{fixture.width} * fixture.height, 0);
      for (std::uint32_t i = 0; i < 200; ++i) {
        fixture.samples[i * fixture.width + i] =
            static_cast<std::uint16_t>(1 + i % 15);  // a diagonal inside the kept part
      }
      const bool beyond = x >= 320 || y >= 200;
      fixture.samples[y * fixture.width + x] = 7;
      const Decoded decoded = Decode(WritePng(fixture));
      ASSERT_EQ(decoded.report.status, PictureStatus::kOk);
      EXPECT_EQ(decoded.report.inkCutOff, beyond) << x << "," << y << " " << interlaced;
      ASSERT_EQ(decoded.pixels.size(), 320U * 200U);
      for (std::uint32_t row = 0; row < 200; ++row) {
        for (std::uint32_t column = 0; column < 320; ++column) {
          ASSERT_EQ(decoded.pixels[row * 320 + column],
                    fixture.samples[row * fixture.width + column])
              << column << "," << row;
        }
      }
    }
  }
}

// The first pixel past the palette in reading order, also where an
// interlaced file delivers a later one first.
TEST(PngDecoder, TellsTheFirstIndexPastThePalette) {
  for (const bool interlaced : {false, true}) {
    PngFixture fixture;
    fixture.width = 300;
    fixture.height = 260;
    fixture.interlaced = interlaced;
    fixture.palette = Bytes(3 * 20, 90);
    fixture.samples.assign(std::size_t{fixture.width} * fixture.height, 3);
    fixture.samples[0 * fixture.width + 17] = 19;    // the last entry: fine
    fixture.samples[5 * fixture.width + 250] = 200;  // row 5 only comes in pass 6
    fixture.samples[8 * fixture.width + 0] = 31;     // row 8 comes in pass 1
    fixture.samples[230 * fixture.width + 1] = 21;
    const Decoded decoded = Decode(WritePng(fixture));
    ASSERT_EQ(decoded.report.status, PictureStatus::kOk);
    EXPECT_TRUE(decoded.report.indexPastPalette);
    EXPECT_EQ(decoded.report.pastX, 250U) << interlaced;
    EXPECT_EQ(decoded.report.pastY, 5U);
    EXPECT_EQ(decoded.report.pastIndex, 200);
    EXPECT_EQ(decoded.report.paletteLength, 20U);
    EXPECT_EQ(decoded.pixels[5 * 300 + 250], 200);  // kept as it stands
  }
}

// At every depth, a palette one entry short of what the depth can store
// leaves its top index past it; a full one leaves none to look for.
TEST(PngDecoder, TellsAnIndexPastAPaletteShortOfItsDepth) {
  for (const int depth : {1, 2, 4, 8}) {
    for (const int missing : {1, 0}) {
      const int entries = (1 << depth) - missing;
      PngFixture fixture;
      fixture.width = 40;
      fixture.height = 3;
      fixture.bitDepth = depth;
      fixture.palette = Bytes(3 * static_cast<std::size_t>(entries), 50);
      fixture.samples.assign(120, 0);
      fixture.samples[1 * 40 + 33] = static_cast<std::uint16_t>((1 << depth) - 1);
      const Decoded decoded = Decode(WritePng(fixture));
      ASSERT_EQ(decoded.report.status, PictureStatus::kOk);
      EXPECT_EQ(decoded.report.indexPastPalette, missing == 1) << depth << " bits, " << entries;
      EXPECT_EQ(decoded.report.pastX, missing == 1 ? 33U : 0U);
      EXPECT_EQ(decoded.report.pastY, missing == 1 ? 1U : 0U);
    }
  }
}

TEST(PngDecoder, TellsWhatAFileWithoutIndicesIs) {
  const struct {
    int colourType;
    int bitDepth;
    std::string kind;
  } cases[] = {
      {PNG_COLOR_TYPE_RGB, 8, "an RGB PNG"},
      {PNG_COLOR_TYPE_RGB_ALPHA, 8, "an RGBA PNG"},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, "a greyscale PNG with alpha"},
      {PNG_COLOR_TYPE_GRAY, 16, "a 16-bit greyscale PNG"},
      {PNG_COLOR_TYPE_RGB, 16, "a 16-bit RGB PNG"},
  };
  for (const auto& c : cases) {
    PngFixture fixture;
    fixture.width = 4;
    fixture.height = 3;
    fixture.colourType = c.colourType;
    fixture.bitDepth = c.bitDepth;
    fixture.samples.assign(12U * static_cast<std::size_t>(testing::Channels(c.colourType)), 1000);
    const PngHeader header = ReadPngHeader(WritePng(fixture));
    EXPECT_EQ(header.status, PictureStatus::kNotIndexed) << c.kind;
    EXPECT_EQ(PngKind(header), c.kind);
  }
}

// A 320 x 200 picture as a font sheet is one, its image data in one chunk.
Bytes SheetFile(bool interlaced) {
  PngFixture fixture;
  fixture.width = 320;
  fixture.height = 200;
  fixture.interlaced = interlaced;
  fixture.palette = Bytes(3 * 16, 120);
  fixture.samples.resize(std::size_t{320} * 200);
  for (std::size_t i = 0; i < fixture.samples.size(); ++i) {
    // Cells of ink 6 wide and 9 high, 9 and 12 apart, as glyphs stand.
    fixture.samples[i] =
        static_cast<std::uint16_t>(i % 320 % 9 < 6 && i / 320 % 12 < 9 ? i % 13 : 0);
  }
  return WritePng(fixture);
}

// The sheet's rows deflated again with surplus zeros after them, the stream
// in chunks of chunkSize bytes; changed by change, when there is one.
Bytes WithSurplus(bool interlaced, std::size_t surplus, std::size_t chunkSize,
                  void (*change)(Bytes& stream) = nullptr) {
  const Bytes sheet = SheetFile(interlaced);
  Bytes stream = testing::ZlibWithZerosAfter(testing::InflatedRows(sheet), surplus);
  if (change != nullptr) {
    change(stream);
  }
  return testing::WithImageData(sheet, stream, chunkSize);
}

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

struct TailCase {
  std::string name;
  Bytes file;
  PictureStatus status;
};

void PrintTo(const TailCase& c, std::ostream* out) {
  *out << c.name;
}

class PngImageDataTail : public ::testing::TestWithParam<TailCase> {};

// What follows the last row decides as it always did: nothing more loads,
// and any image data past the rows, a wrong Adler-32 or a stream that ends
// before the rows is corrupt data, however the stream is cut into chunks.
TEST_P(PngImageDataTail, DecidesTheLoad) {
  const Decoded decoded = Decode(GetParam().file);
  ASSERT_EQ(decoded.header.status, PictureStatus::kOk);
  EXPECT_EQ(decoded.report.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngImageDataTail,
    ::testing::Values(
        TailCase{"rows_only", WithSurplus(false, 0, 1 << 20), PictureStatus::kOk},
        TailCase{"rows_only_interlaced", WithSurplus(true, 0, 1 << 20), PictureStatus::kOk},
        TailCase{"rows_only_in_100_byte_chunks", WithSurplus(false, 0, 100), PictureStatus::kOk},
        TailCase{"rows_only_in_1_byte_chunks", WithSurplus(false, 0, 1), PictureStatus::kOk},
        TailCase{"wrong_adler32", WithSurplus(false, 0, 1 << 20, [](Bytes& s) { s.back() ^= 1; }),
                 PictureStatus::kCorruptData},
        TailCase{"ends_before_the_last_row",
                 WithSurplus(false, 0, 1 << 20, [](Bytes& s) { s.resize(s.size() / 2); }),
                 PictureStatus::kCorruptData},
        TailCase{"one_byte_past_the_rows", WithSurplus(false, 1, 1 << 20),
                 PictureStatus::kCorruptData},
        TailCase{"one_byte_past_the_rows_interlaced", WithSurplus(true, 1, 1 << 20),
                 PictureStatus::kCorruptData},
        TailCase{"a_kilobyte_past_the_rows", WithSurplus(false, 1024, 1 << 20),
                 PictureStatus::kCorruptData},
        TailCase{"stream_over_then_an_idat_of_junk",
                 [] {
                   const Bytes sheet = SheetFile(false);
                   Bytes stream = testing::ZlibWithZerosAfter(testing::InflatedRows(sheet), 0);
                   const std::size_t length = stream.size();
                   stream.insert(stream.end(), 5000, 0x5A);
                   return testing::WithImageData(sheet, stream, length);
                 }(),
                 PictureStatus::kOk}),
    [](const auto& test) { return test.param.name; });

// A zlib bomb: a good sheet whose image data runs on into 3 GB of zeros,
// 3 MB deflated, whole in one IDAT or in 64 KB chunks.
TEST(PngDecoder, AZlibBombAfterTheRowsIsCorruptData) {
  for (const std::size_t chunkSize : {4 * kMegabyte, std::size_t{65536}}) {
    const Bytes bomb = WithSurplus(false, 3000 * kMegabyte, chunkSize);
    ASSERT_GT(bomb.size(), 2 * kMegabyte);
    ASSERT_LT(bomb.size(), 4 * kMegabyte);
    const Decoded decoded = Decode(bomb);
    EXPECT_EQ(decoded.report.status, PictureStatus::kCorruptData);
    // The file up to its rows and a few kilobytes more, not the 3 MB that
    // inflate to gigabytes.
    EXPECT_LT(decoded.report.bytesRead, SheetFile(false).size() + 4096) << chunkSize;
  }
}

// A break request reaches libpng's reads, and the read ends in the break
// stop, the picture's data good or a bomb; one that no longer stops the run
// lets the read go on to its own end.
TEST(PngDecoder, ABreakDuringTheReadIsTheBreakStop) {
  for (const Bytes& file : {SheetFile(false), WithSurplus(true, 3000 * kMegabyte, 65536)}) {
    SetBreakRequested(true);
    try {
      (void)Decode(file);
      ADD_FAILURE() << "no stop";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Kind(), StopKind::kBreak);
    }
    DisarmBreak();
    const PictureStatus status = Decode(file).report.status;
    SetBreakRequested(false);
    EXPECT_EQ(status, file.size() > kMegabyte ? PictureStatus::kCorruptData : PictureStatus::kOk);
  }
}

Bytes SmallFile(bool interlaced) {
  PngFixture fixture;
  fixture.width = 11;
  fixture.height = 9;
  fixture.bitDepth = 4;
  fixture.interlaced = interlaced;
  fixture.palette = Bytes(3 * 16, 200);
  fixture.alpha = {255, 0};
  fixture.ancillary = true;
  fixture.samples.resize(99);
  for (std::size_t i = 0; i < fixture.samples.size(); ++i) {
    fixture.samples[i] = static_cast<std::uint16_t>(i * 5 % 16);
  }
  return WritePng(fixture);
}

// Every cut and every single changed byte reads to a status, never past the
// buffers (the sanitizers watch): damage the chunk check misses, once the CRC
// is made to match, is the inflater's to find.
TEST(PngDecoder, EveryCutAndChangedByteEndsCleanly) {
  for (const bool interlaced : {false, true}) {
    const Bytes good = SmallFile(interlaced);
    for (std::size_t size = 0; size < good.size(); ++size) {
      const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
      const Decoded decoded = Decode(cut);
      ASSERT_NE(decoded.header.status, PictureStatus::kOk) << "cut at " << size;
    }
    const auto chunks = testing::PngChunks(good);
    for (std::size_t at = 8; at < good.size(); ++at) {
      for (const std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
        Bytes changed = good;
        changed[at] ^= flip;
        (void)Decode(changed);
        for (const auto& chunk : chunks) {
          if (at >= chunk.offset + 8 && at < chunk.offset + 8 + chunk.length) {
            testing::FixChunkCrc(changed, chunk);
            (void)Decode(changed);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace torlin
