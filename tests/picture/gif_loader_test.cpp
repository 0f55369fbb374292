// The loader against giflib: files from giflib's encoder must give the
// pixels and colours giflib's decoder reads from them, cut to 320 x 200.
#include "picture/gif_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "picture/code_stream.h"
#include "picture/gif_fixtures.h"
#include "picture/loader_harness.h"
#include "picture/reference_loader.h"
#include "platform/heap.h"
#include "support/scratch.h"

namespace torlin {
namespace {

using testing::Bytes;
using testing::EncodeGif;
using testing::EncodeOptions;
using testing::kBlockFill;
using testing::MakePicture;
using testing::Pattern;
using testing::Picture;
using testing::RunLoader;

// One row of the table below: the picture to draw and the options to encode it with. The name
// becomes the suffix of the gtest name, so it has to be unique in the table and made of letters,
// digits and underscores.
struct GiflibCase {
  const char* name;
  int width;
  int height;
  Pattern pattern;
  EncodeOptions encode;
};

// gtest finds this overload by argument lookup and prints the name in its messages, instead of the
// raw bytes of the struct.
void PrintTo(const GiflibCase& c, std::ostream* os) {
  *os << c.name;
}

EncodeOptions Bits(int bits) {
  return {.colourBits = bits};
}
EncodeOptions Interlaced(int bits) {
  return {.colourBits = bits, .interlaced = true};
}

// The sizes sit where the loader's path changes: 321 x 201 is one past the record on both sides,
// and 1024 is the largest side that loads. The interlaced heights 1 to 9 bring in the four passes
// step by step. GIF stores rows 0, 8, ... first, then 4, 12, ..., then 2, 6, ..., then the odd
// ones. Height 1 therefore has only the first pass, 2 adds the fourth, 3 the third, 5 the second,
// and 9 gives the first pass a second row.
const GiflibCase kGiflibCases[] = {
    {"one_pixel", 1, 1, Pattern::kNoise, Bits(1)},
    {"tiny_2x3", 2, 3, Pattern::kNoise, Bits(2)},
    {"odd_17x13", 17, 13, Pattern::kNoise, Bits(4)},
    {"font_sheet_320x200", 320, 200, Pattern::kFontSheet, Bits(8)},
    {"noise_321x201_cut", 321, 201, Pattern::kNoise, Bits(8)},
    {"stripes_400x150_cut_columns", 400, 150, Pattern::kStripes, Bits(8)},
    {"rows_250_cut", 100, 250, Pattern::kNoise, Bits(4)},
    {"font_sheet_1024", 1024, 1024, Pattern::kFontSheet, Bits(8)},
    {"flat_1024", 1024, 1024, Pattern::kFlat, Bits(8)},
    {"noise_1024", 1024, 1024, Pattern::kNoise, Bits(8)},
    {"one_row_1024", 1024, 1, Pattern::kNoise, Bits(8)},
    {"one_column_1024", 1, 1024, Pattern::kNoise, Bits(8)},
    {"interlaced_h1", 16, 1, Pattern::kNoise, Interlaced(3)},
    {"interlaced_h2", 16, 2, Pattern::kNoise, Interlaced(3)},
    {"interlaced_h3", 16, 3, Pattern::kNoise, Interlaced(3)},
    {"interlaced_h4", 16, 4, Pattern::kNoise, Interlaced(3)},
    {"interlaced_h5", 16, 5, Pattern::kNoise, Interlaced(3)},
    {"interlaced_h6", 16, 6, Pattern::kNoise, Interlaced(3)},
    {"interlaced_h7", 16, 7, Pattern::kNoise, Interlaced(3)},
    {"interlaced_h8", 16, 8, Pattern::kNoise, Interlaced(3)},
    {"interlaced_h9", 16, 9, Pattern::kNoise, Interlaced(3)},
    {"interlaced_h250_rows_dropped", 50, 250, Pattern::kNoise, Interlaced(8)},
    {"interlaced_font_sheet", 320, 200, Pattern::kFontSheet, Interlaced(8)},
    {"interlaced_1024", 1024, 1024, Pattern::kFontSheet, Interlaced(8)},
    {"no_global_table", 33, 21, Pattern::kNoise, {.colourBits = 5, .globalColourTable = false}},
    {"table_2", 23, 19, Pattern::kNoise, Bits(1)},
    {"table_4", 23, 19, Pattern::kNoise, Bits(2)},
    {"table_8", 23, 19, Pattern::kNoise, Bits(3)},
    {"table_16", 23, 19, Pattern::kNoise, Bits(4)},
    {"table_32", 23, 19, Pattern::kNoise, Bits(5)},
    {"table_64", 23, 19, Pattern::kNoise, Bits(6)},
    {"table_128", 23, 19, Pattern::kNoise, Bits(7)},
    {"table_256", 23, 19, Pattern::kNoise, Bits(8)},
    {"gif89a_extensions", 64, 40, Pattern::kFontSheet, {.colourBits = 8, .extensions = true}},
    {"local_table", 31, 17, Pattern::kNoise, {.colourBits = 4, .localColourTable = true}},
    {"extensions_local_interlaced",
     45,
     33,
     Pattern::kNoise,
     {.colourBits = 6, .interlaced = true, .extensions = true, .localColourTable = true}},
};

class GiflibAgreement : public ::testing::TestWithParam<GiflibCase> {};

TEST_P(GiflibAgreement, SamePixelsAndColoursAsGiflib) {
  const GiflibCase& c = GetParam();
  // The picture is drawn for as many colours as the table holds, 32 for 5 bits, so that its pixels
  // are valid indices into it.
  const int colours = 1 << c.encode.colourBits;
  const Picture source = MakePicture(c.width, c.height, c.pattern, colours);
  const Bytes file = EncodeGif(source, c.encode);
  const testing::GiflibImage oracle = testing::DecodeWithGiflib(file);
  // This has to hold before the loader is judged: when it stops the test, the cause is in the
  // fixture or in giflib's decoding, not in the loader.
  ASSERT_EQ(oracle.picture.pixels, source.pixels) << "the fixture itself did not round-trip";

  const testing::LoadResult loaded = RunLoader(file);
  ASSERT_EQ(loaded.gifFail, 0);
  // The record keeps the top left part of the picture: 321 x 201 becomes 320 x 200, while 100 x
  // 250 keeps its width and loses 50 rows.
  const int w = std::min(c.width, 320);
  const int h = std::min(c.height, 200);
  ASSERT_EQ(PictureWidth(loaded.record), w);
  ASSERT_EQ(PictureHeight(loaded.record), h);
  EXPECT_EQ(loaded.record[kPictureReservedByte], 0);
  Bytes expected;
  for (int y = 0; y < h; ++y) {
    // Rows are found with the full width of the picture, not the cut one. At width 400, row 2
    // starts at pixel 800 and gives 320 pixels; the 80 to the right of them are skipped.
    const auto row = oracle.picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * c.width;
    expected.insert(expected.end(), row, row + w);
  }
  EXPECT_EQ(testing::Difference(testing::RecordPixels(loaded.record), expected), "");
  // The index just behind the last pixel. The loader clears this one byte as well; from the next
  // byte on, the block must still hold the fill that RunLoader put there before the load. Counting
  // the fill bytes and comparing with the length of the rest shows a stray write wherever it
  // lands.
  const std::size_t end = kPictureHeaderSize + static_cast<std::size_t>(w * h);
  EXPECT_EQ(loaded.record[end], 0) << "the byte after the last pixel";
  EXPECT_EQ(std::count(loaded.record.begin() + static_cast<std::ptrdiff_t>(end) + 1,
                       loaded.record.end(), kBlockFill),
            static_cast<std::ptrdiff_t>(loaded.record.size() - end - 1))
      << "bytes past the record were written";

  // The expected palette is built in layers: the caller's start values, then the global table,
  // then the local one, so a local entry wins where both tables have it and an entry in neither
  // keeps its start value. Components go from 8 to 6 bits, so 255 becomes 63.
  Palette expectedPalette = testing::StartPalette();
  for (const auto* table : {&oracle.globalColours, &oracle.localColours}) {
    for (std::size_t i = 0; i < table->size(); ++i) {
      expectedPalette[3 * i] = static_cast<std::uint8_t>((*table)[i].Red >> 2);
      expectedPalette[3 * i + 1] = static_cast<std::uint8_t>((*table)[i].Green >> 2);
      expectedPalette[3 * i + 2] = static_cast<std::uint8_t>((*table)[i].Blue >> 2);
    }
  }
  EXPECT_EQ(loaded.palette, expectedPalette);
  // RunLoader reads the heap while its own block is still reserved, so the right amount is that
  // block's size and not zero.
  EXPECT_EQ(loaded.heapInUse, kPictureBufferSize) << "the input buffer was not given back";
}

INSTANTIATE_TEST_SUITE_P(Pictures, GiflibAgreement, ::testing::ValuesIn(kGiflibCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The same file with one more Clear code in front of its code stream.
Bytes WithLeadingClear(const Bytes& file) {
  // ReadHeader is called for the data offset and the code size only; the palette it needs is
  // thrown away.
  Palette palette{};
  const GifHeader header = ReadHeader(file, palette, {});
  Bytes data;
  // Joins the contents of the sub-blocks without their length bytes. A block of 255 bytes at
  // position p puts the next length at p + 256. The loop ends with at on the zero length that
  // closes the data, which the last insert relies on. Using at() makes a file without that end
  // throw instead of reading past the buffer.
  std::size_t at = header.dataOffset;
  for (std::size_t length = file.at(at); length != 0; length = file.at(at)) {
    data.insert(data.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 1),
                file.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
    at += 1 + length;
  }
  testing::CodeWriter codes;
  // The Clear code is 1 << minCodeSize, written one bit wider than that size: 256 in 9 bits for
  // size 8, or 4 in 3 bits for size 2. The old stream follows as plain bytes, shifted by those 9
  // or 3 bits. Its codes need no decoding, because a Clear leaves the code width at its starting
  // value, which is the width the old first code was written with.
  codes.Put(1U << header.minCodeSize, header.minCodeSize + 1);
  for (const std::uint8_t byte : data) {
    codes.Put(byte, 8);
  }
  Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(header.dataOffset));
  const Bytes blocks = testing::SubBlocks(codes.Data(), 255);
  out.insert(out.end(), blocks.begin(), blocks.end());
  // Copying resumes one past the old closing zero, so the new sub-blocks have to bring their own.
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 1), file.end());
  return out;
}

TEST(ExtraClearCode, InFrontOfAGiflibStreamChangesNoPixel) {
  // The two runs cover both starting widths, 9 and 3 bits, and both row orders. The picture is
  // exactly 320 x 200, so nothing is cut and the record can be compared with the source pixels
  // directly.
  for (const auto& [bits, interlaced] : {std::pair{8, false}, std::pair{2, true}}) {
    const Picture source = MakePicture(320, 200, Pattern::kFontSheet, 1 << bits, 9);
    const Bytes file = EncodeGif(source, {.colourBits = bits, .interlaced = interlaced});
    const Bytes cleared = WithLeadingClear(file);
    ASSERT_NE(cleared, file);
    const testing::LoadResult plain = RunLoader(file);
    const testing::LoadResult extra = RunLoader(cleared);
    ASSERT_EQ(plain.gifFail, 0);
    ASSERT_EQ(extra.gifFail, 0) << bits << " bits";
    EXPECT_EQ(testing::Difference(testing::RecordPixels(extra.record), source.pixels), "")
        << bits << " bits";
    // The reference gets the same start palette, block size and fill as RunLoader uses, so the
    // whole blocks can be compared, header and untouched tail included.
    const testing::ReferenceResult reference = testing::ReferenceLoad(
        cleared, false, testing::StartPalette(), kPictureBufferSize, kBlockFill);
    EXPECT_EQ(testing::Difference(reference.record, extra.record), "") << "the plain decoder";
  }
}

TEST(InkBeyondRecord, FindsInkOnlyInThePartTheRecordLeavesOut) {
  Heap heap;
  struct Case {
    const char* name;
    int width, height;
    int inkX, inkY;  // the only non-zero pixel; -1: none
    bool interlaced;
    bool expected;
  };
  const Case cases[] = {
      {"within_320x200", 400, 250, 319, 199, false, false},
      {"right_of_column_319", 400, 150, 320, 0, false, true},
      {"below_line_199", 100, 250, 0, 200, false, true},
      {"below_line_199_interlaced", 100, 250, 5, 221, true, true},
      {"within_interlaced", 330, 210, 10, 199, true, false},
      {"no_ink", 1024, 1024, -1, -1, false, false},
      {"small_picture", 320, 200, 319, 199, false, false},
  };
  for (const Case& c : cases) {
    Picture picture{c.width, c.height,
                    Bytes(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height))};
    if (c.inkX >= 0) {
      // 3 is the highest index two bits can hold. For ink at (0, 200) in a picture 100 wide, the
      // pixel is number 20000.
      picture.pixels[static_cast<std::size_t>(c.inkY * c.width + c.inkX)] = 3;
    }
    const Bytes file = EncodeGif(picture, {.colourBits = 2, .interlaced = c.interlaced});
    EXPECT_EQ(InkBeyondRecord(file, heap), c.expected) << c.name;
  }
  // A stream that fails counts what came before the failure.
  EXPECT_FALSE(InkBeyondRecord(Bytes{'G', 'I', 'F'}, heap));
  // Noise inside the record makes the stream long, and zeros outside it leave no ink there to
  // begin with. With 400 pixels to a row, i % 400 is the column and i / 400 the line.
  Picture noise = MakePicture(400, 300, Pattern::kNoise, 256, 4);
  for (std::size_t i = 0; i < noise.pixels.size(); ++i) {
    if (i % 400 >= 320 || i / 400 >= 200) {
      noise.pixels[i] = 0;
    }
  }
  for (const bool ink : {false, true}) {
    noise.pixels[330] = ink ? 1 : 0;
    Bytes cut = EncodeGif(noise, {.colourBits = 8});
    // Makes sure that the 100 bytes taken off are only a small tail, so that the failure comes
    // late in the stream.
    ASSERT_GT(cut.size(), 40000U);
    cut.resize(cut.size() - 100);
    EXPECT_EQ(InkBeyondRecord(cut, heap), ink);
  }
}

// A file and how its load must end. The expected size is looked at only when expectedFail is 0, so
// the refused rows leave it out.
struct HeaderCase {
  const char* name;
  Bytes file;
  GifOptions options;
  int expectedFail;
  int expectedWidth = 0;
  int expectedHeight = 0;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

// By default the image data is a single zero-length block, which holds no codes at all. Passing
// empty blocks leaves out even that, as the rows with a side of 0 do: they must load without any
// data.
Bytes Plain(const testing::FileLayout& layout, const Bytes& blocks = {0}) {
  return testing::MakeFile(layout, blocks);
}

Bytes Cut(Bytes file, std::size_t size) {
  file.resize(size);
  return file;
}

// An extension block before the image descriptor, cut inside its sub-blocks.
Bytes CutExtension() {
  // The first 19 bytes are kept: 13 of signature and screen descriptor, then two colours of 3
  // bytes. The extension added after them announces a sub-block of 5 bytes, but only 3 follow.
  Bytes file = Plain({.colourBits = 1});
  const Bytes extension = {0x21, 0xFE, 5, 'h', 'e', 'l'};
  file.erase(file.begin() + 19, file.end());
  file.insert(file.end(), extension.begin(), extension.end());
  return file;
}

// The cuts aim at one part each: without a colour table, 13 bytes of header and 10 of image
// descriptor make 23, so the code size is the first byte missing. The limits are tested from both
// sides: code sizes 2 and 11 load while 1 and 12 give number 3, and side 1024 loads while 1025
// gives 5. A strict signature changes the number of a short file too: "GIF" alone is 1 with it and
// 2 without.
const HeaderCase kHeaderCases[] = {
    {"ends_inside_the_header", Cut(Plain({}), 20), {}, 2},
    {"ends_before_the_code_size", Cut(Plain({.colourBits = 0}), 23), {}, 2},
    {"colour_table_cut_short", Cut(Plain({.colourBits = 8}), 200), {}, 2},
    {"extension_cut_short", CutExtension(), {}, 2},
    {"width_1025", Plain({.width = 1025}), {}, 5},
    {"height_1025", Plain({.height = 1025}), {}, 5},
    {"side_1024", Plain({.width = 1024, .height = 1024}), {}, 0, 320, 200},
    {"min_code_size_12", Plain({.minCodeSize = 12}), {}, 3},
    {"min_code_size_11", Plain({.minCodeSize = 11}), {}, 0, 4, 1},
    {"min_code_size_1", Plain({.minCodeSize = 1}), {}, 3},
    {"min_code_size_0", Plain({.minCodeSize = 0}), {}, 3},
    {"min_code_size_2", Plain({.minCodeSize = 2}), {}, 0, 4, 1},
    {"width_0_is_empty", Plain({.width = 0, .height = 7}, {}), {}, 0, 0, 7},
    {"height_0_is_empty", Plain({.width = 9, .height = 0}, {}), {}, 0, 9, 0},
    {"strict_refuses_gif89a", Plain({.signature = "GIF89a"}), {.strictSignature = true}, 1},
    {"strict_refuses_a_short_file", Bytes{'G', 'I', 'F'}, {.strictSignature = true}, 1},
    {"strict_accepts_gif87a", Plain({}), {.strictSignature = true}, 0, 4, 1},
    {"any_version_otherwise", Plain({.signature = "GIF99z"}), {}, 0, 4, 1},
    {"gif89a_otherwise", Plain({.signature = "GIF89a"}), {}, 0, 4, 1},
    // Files of other kinds named ".GIF": number 1 when the first three bytes
    // are not "GIF", number 2 when the file is too short to tell.
    {"not_gif_bytes", Plain({.signature = "ABCDEF"}), {}, 1},
    {"lower_case_gif89a", Plain({.signature = "gif89a"}), {}, 1},
    {"png",
     Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
     {},
     1},
    {"zip",
     Bytes{'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0, 0x21, 0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {},
     1},
    {"tga", Bytes(1000, 0), {}, 1},
    {"three_bytes_not_gif", Bytes{'P', 'N', 'G'}, {}, 1},
    {"empty", Bytes{}, {}, 2},
    {"two_bytes", Bytes{'G', 'X'}, {}, 2},
    {"gif_alone", Bytes{'G', 'I', 'F'}, {}, 2},
    {"gif89a_alone", Bytes{'G', 'I', 'F', '8', '9', 'a'}, {}, 2},
};

class HeaderCheck : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderCheck, StopsWithItsNumberOrGivesTheRecordSize) {
  const HeaderCase& c = GetParam();
  const testing::LoadResult loaded = RunLoader(c.file, false, kPictureBufferSize, c.options);
  ASSERT_EQ(loaded.gifFail, c.expectedFail);
  if (c.expectedFail == 0) {
    EXPECT_EQ(PictureWidth(loaded.record), c.expectedWidth);
    EXPECT_EQ(PictureHeight(loaded.record), c.expectedHeight);
    // The end of the cleared part. A 4 x 1 picture adds 4 bytes to the slack; with a side of 0 the
    // product is 0 and only the slack itself is cleared.
    const auto end = static_cast<std::ptrdiff_t>(
        kPictureSlack + static_cast<std::size_t>(c.expectedWidth * c.expectedHeight));
    // The data is one zero-length block: every pixel is the padding code 0.
    EXPECT_EQ(
        std::count(loaded.record.begin() + kPictureReservedByte, loaded.record.begin() + end, 0),
        end - static_cast<std::ptrdiff_t>(kPictureReservedByte))
        << "the record starts cleared";
    EXPECT_EQ(std::count(loaded.record.begin() + end, loaded.record.end(), kBlockFill),
              static_cast<std::ptrdiff_t>(loaded.record.size()) - end)
        << "bytes past the record were written";
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, HeaderCheck, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ColourTable, ReplacesOnlyTheEntriesItHas) {
  for (const int bits : {0, 1, 8}) {
    const testing::LoadResult loaded = RunLoader(Plain({.colourBits = bits}));
    ASSERT_EQ(loaded.gifFail, 0);
    Palette expected = testing::StartPalette();
    // Zero bits stands for no table, so it is handled apart: 1 << 0 would count one entry. One bit
    // replaces 2 entries, or 6 bytes, and eight bits replace the whole palette.
    const std::size_t entries = bits == 0 ? 0 : std::size_t{1} << bits;
    // Byte 7 is the green of entry 2: 4 * 2 + 1 = 9, which shifts down to 2. The mask matters from
    // entry 64 on, where 4i no longer fits a byte: entry 70 gives 280, cut to 24, and so 6.
    for (std::size_t i = 0; i < 3 * entries; ++i) {
      // The file's entry i is {4i, 4i + 1, 4i + 2}: i itself once shifted.
      expected[i] = static_cast<std::uint8_t>(((4 * (i / 3) + i % 3) & 0xFF) >> 2);
    }
    EXPECT_EQ(loaded.palette, expected) << bits << " bits";
  }
}

// Scale mode picks columns and rows; it decodes every row of the picture.
TEST(ScaleMode, HalvesA640x400PictureFromTheFirstColumnAndRow) {
  for (const bool interlaced : {false, true}) {
    const Picture source = MakePicture(640, 400, Pattern::kNoise, 256, 7);
    const Bytes file = EncodeGif(source, {.colourBits = 8, .interlaced = interlaced});
    const testing::LoadResult loaded = RunLoader(file, true);
    ASSERT_EQ(loaded.gifFail, 0);
    ASSERT_EQ(PictureWidth(loaded.record), 320);
    ASSERT_EQ(PictureHeight(loaded.record), 200);
    Bytes expected;
    // Both sides halve exactly, so the even columns of the even rows are expected. Source pixel
    // (2, 2), number 1282, becomes record pixel (1, 1), number 321. Interlacing must not change
    // which rows are picked.
    for (int y = 0; y < 400; y += 2) {
      for (int x = 0; x < 640; x += 2) {
        expected.push_back(
            source.pixels[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)]);
      }
    }
    EXPECT_EQ(testing::Difference(testing::RecordPixels(loaded.record), expected), "")
        << "interlaced " << interlaced;
  }
}

TEST(ScaleMode, UnevenSizesFillTheWholeRecordAsThePlainDecoderDoes) {
  struct Size {
    int width, height;
    bool interlaced;
  };
  // Here the sides do not shrink by a whole factor, or only one of them is over its limit, as with
  // 700 x 150 and 200 x 900. No simple rule gives the expected pixels, so the reference loader
  // supplies them, and the comparison takes in the whole block with its fill.
  for (const Size size : {Size{1024, 1024, false}, Size{1000, 333, true}, Size{321, 201, false},
                          Size{700, 150, true}, Size{200, 900, false}}) {
    const Picture source = MakePicture(size.width, size.height, Pattern::kFontSheet, 256, 3);
    const Bytes file = EncodeGif(source, {.colourBits = 8, .interlaced = size.interlaced});
    const testing::LoadResult loaded = RunLoader(file, true);
    const testing::ReferenceResult reference =
        testing::ReferenceLoad(file, true, testing::StartPalette(), kPictureBufferSize, kBlockFill);
    ASSERT_EQ(loaded.gifFail, 0);
    EXPECT_EQ(testing::Difference(loaded.record, reference.record), "")
        << size.width << " x " << size.height;
  }
}

TEST(ScaleMode, APictureWithin320x200LoadsTheSameInBothModes) {
  for (const bool interlaced : {false, true}) {
    // Nothing needs shrinking at these sizes, the full 320 x 200 included, so scale mode has to
    // give the same block byte for byte.
    for (const auto& [width, height] : {std::pair{320, 200}, std::pair{17, 9}, std::pair{1, 200}}) {
      const Picture source = MakePicture(width, height, Pattern::kNoise, 16, 11);
      const Bytes file = EncodeGif(source, {.colourBits = 4, .interlaced = interlaced});
      const testing::LoadResult plain = RunLoader(file, false);
      const testing::LoadResult scaled = RunLoader(file, true);
      ASSERT_EQ(plain.gifFail, 0);
      EXPECT_EQ(testing::Difference(plain.record, scaled.record), "") << width << " x " << height;
    }
  }
}

TEST(Allocate, ReservesTheRecordWithTwentyBytesOfSlack) {
  const Picture source = MakePicture(400, 150, Pattern::kFontSheet, 256);
  const Bytes file = EncodeGif(source, {.colourBits = 8});
  Heap heap;
  HeapBlock picture;
  Palette palette{};
  // The last two flags are scale off and allocate on. The block passed in is still empty, and the
  // loader reserves it once it knows the size: 320 x 150 after the cut, plus 20, is 48020 bytes.
  LoadGifFromMemory(file, picture, palette, false, true, heap);
  ASSERT_EQ(picture.Size(), 320U * 150 + 20);
  EXPECT_EQ(heap.InUse(), picture.Size()) << "only the picture stays reserved";
  // Only the pixels are compared, since RunLoader loads into a block of another size.
  EXPECT_EQ(testing::RecordPixels({picture.Bytes().begin(), picture.Bytes().end()}),
            testing::RecordPixels(RunLoader(file).record));
}

TEST(Allocate, AHeapTooSmallForTheInputBufferStopsWithRuntimeError203) {
  const Bytes file = EncodeGif(MakePicture(8, 8, Pattern::kNoise, 4), {.colourBits = 2});
  // Room for the record of 84 bytes and the input buffer, less one byte: the two cannot both be
  // reserved.
  Heap heap(8 * 8 + 20 + kInputBufferSize - 1);
  HeapBlock picture;
  Palette palette{};
  try {
    LoadGifFromMemory(file, picture, palette, false, true, heap);
    // Reached only when nothing was thrown; without it, a load that succeeds would pass the test.
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Kind(), StopKind::kRuntimeError);
    EXPECT_EQ(stop.Number(), kRuntimeOutOfMemory);
  }
}

TEST(LoadGif, ReadsTheFileByNameAndStopsWith4WhenItIsMissing) {
  const Bytes file = EncodeGif(MakePicture(20, 10, Pattern::kNoise, 16), {.colourBits = 4});
  const testing::ScratchDirectory dir;
  const std::string name = dir / "FONT.GIF";
  testing::WriteText(name, std::string(file.begin(), file.end()));
  Heap heap;
  // Allocate is off in both calls below, so the block has to be reserved here first. It is not
  // filled as in RunLoader, which is why only the pixels are compared.
  HeapBlock picture = heap.Reserve(kPictureBufferSize, RuntimePlace::kPicture);
  Palette palette = testing::StartPalette();
  LoadGif(name, picture, palette, false, false, heap);
  EXPECT_EQ(
      testing::Difference(testing::RecordPixels({picture.Bytes().begin(), picture.Bytes().end()}),
                          testing::RecordPixels(RunLoader(file).record)),
      "");
  // The second load uses the same name, block and palette, so the missing file is the only thing
  // that differs from the load that worked.
  std::remove(name.c_str());
  try {
    LoadGif(name, picture, palette, false, false, heap);
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(), "Error while reading file #4");
  }
}

}  // namespace
}  // namespace torlin
