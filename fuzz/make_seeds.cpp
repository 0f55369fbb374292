// Writes the fuzzers' seed corpora: small files of each kind the GIF loader
// reads into the first directory, and of each kind the PNG reader reads or
// refuses into the second.
#include <cstdio>
#include <fstream>
#include <string>

#include "picture/gif_fixtures.h"
#include "support/png_writer.h"

// Builds each seed in memory with the test fixtures and writes it out at once under a fixed name,
// the GIFs first and the PNGs after them. Most seeds are plain pictures that differ in size, depth
// and options, while two GIFs are put together code by code and one PNG has its image data
// replaced. With no arguments everything lands in the current directory, and with one the PNGs
// join the GIFs. The directories must exist beforehand, since opening a stream creates a file but
// no directory.
int main(int argc, char** argv) {
  using namespace torlin::testing;
  const std::string dir = argc > 1 ? argv[1] : ".";
  const auto write = [&dir](const char* name, const Bytes& bytes) {
    // The stream is a temporary, so the file is flushed and closed before the next seed is built.
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  write("noise_9x7.gif", EncodeGif(MakePicture(9, 7, Pattern::kNoise, 256), {.colourBits = 8}));
  write("interlaced_5x11.gif",
        EncodeGif(MakePicture(5, 11, Pattern::kNoise, 4), {.colourBits = 2, .interlaced = true}));
  write("gif89a_extensions_local_table.gif",
        EncodeGif(MakePicture(12, 6, Pattern::kStripes, 16),
                  {.colourBits = 4, .extensions = true, .localColourTable = true}));
  write("flat_40x3.gif", EncodeGif(MakePicture(40, 3, Pattern::kFlat, 2), {.colourBits = 1}));
  write("font_sheet_64x28.gif",
        EncodeGif(MakePicture(64, 28, Pattern::kFontSheet, 16), {.colourBits = 4}));
  write("no_global_table_6x4.gif", EncodeGif(MakePicture(6, 4, Pattern::kNoise, 8),
                                             {.colourBits = 3, .globalColourTable = false}));
  // After a Clear code, a code the table does not hold yet (7 with codes of 3 bits).
  CodeWriter codes;
  // The first code after a Clear adds no table entry, so 6 and 1 fill entries 6 and 7. The next
  // free entry is 8, which is why the last two codes take 4 bits.
  codes.Put(4, 3).Put(7, 3).Put(6, 3).Put(1, 3).Put(6, 4).Put(5, 4);
  write("code_after_clear_not_in_table.gif",
        MakeFile({.width = 8, .height = 2}, SubBlocks(codes.Data(), 1)));
  // Clear codes in a row, End of Information after a Clear code, then a table code.
  CodeWriter clears;
  // What follows the first 5 matters only to a decoder that reads on past it. Counting from 2,
  // code 3 makes entry 6 (2, 3) and code 6 fills entry 7, so the last 5 takes 4 bits. The pixels
  // are then 1, 2, 3, 2, 3, the whole row of five.
  clears.Put(4, 3).Put(4, 3).Put(1, 3).Put(4, 3).Put(5, 3).Put(2, 3).Put(3, 3).Put(6, 3).Put(5, 4);
  write("clears_in_a_row.gif", MakeFile({.width = 5, .height = 1}, SubBlocks(clears.Data(), 2)));

  const std::string pngDir = argc > 2 ? argv[2] : dir;
  const auto writePngBytes = [&pngDir](const char* name, const Bytes& bytes) {
    std::ofstream(pngDir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  const auto writePng = [&writePngBytes](const char* name, const PngFixture& fixture) {
    writePngBytes(name, WritePng(fixture));
  };
  const auto fixture = [](std::uint32_t width, std::uint32_t height, int colourType, int depth,
                          int values) {
    PngFixture png;
    png.width = width;
    png.height = height;
    png.colourType = colourType;
    png.bitDepth = depth;
    const Picture picture =
        MakePicture(static_cast<int>(width), static_cast<int>(height), Pattern::kNoise, values);
    const int channels = Channels(colourType);
    for (const std::uint8_t v : picture.pixels) {
      // Each channel repeats the pixel's value, one byte a sample whatever the bit depth.
      for (int c = 0; c < channels; ++c) {
        png.samples.push_back(v);
      }
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
      // The palette gets exactly as many entries as there are values. Red and blue wrap at 256
      // (entry 29 has red 261 - 256 = 5), but green differs in every entry.
      for (int i = 0; i < values; ++i) {
        png.palette.insert(png.palette.end(),
                           {static_cast<std::uint8_t>(i * 9), static_cast<std::uint8_t>(255 - i),
                            static_cast<std::uint8_t>(i * 31)});
      }
    }
    return png;
  };
  writePng("palette_8bit_256_9x7.png", fixture(9, 7, PNG_COLOR_TYPE_PALETTE, 8, 256));
  PngFixture interlaced = fixture(13, 11, PNG_COLOR_TYPE_PALETTE, 4, 16);
  interlaced.interlaced = true;
  // Three alphas for 16 entries: PNG takes the entries past the end of tRNS as opaque.
  interlaced.alpha = {255, 0, 128};
  writePng("palette_4bit_interlaced_trns_13x11.png", interlaced);
  // At 1 bit, 17 pixels fill two bytes and one bit of a third.
  PngFixture ancillary = fixture(17, 3, PNG_COLOR_TYPE_PALETTE, 1, 2);
  ancillary.ancillary = true;
  writePng("palette_1bit_gamma_text_17x3.png", ancillary);
  writePng("palette_2bit_short_plte_6x5.png", fixture(6, 5, PNG_COLOR_TYPE_PALETTE, 2, 3));
  writePng("grey_2bit_10x4.png", fixture(10, 4, PNG_COLOR_TYPE_GRAY, 2, 4));
  writePng("grey_8bit_5x5.png", fixture(5, 5, PNG_COLOR_TYPE_GRAY, 8, 256));
  writePng("rgb_refused_4x2.png", fixture(4, 2, PNG_COLOR_TYPE_RGB, 8, 256));
  // Wider than the 320 columns png_fuzz keeps, so 20 pixels of each row are cut off.
  writePng("wide_palette_340x2.png", fixture(340, 2, PNG_COLOR_TYPE_PALETTE, 8, 4));
  // Image data that runs on past the rows: 64 KB of zeros, in two IDATs.
  const Bytes rows = WritePng(fixture(9, 7, PNG_COLOR_TYPE_PALETTE, 8, 256));
  const Bytes surplus = ZlibWithZerosAfter(InflatedRows(rows), 65536);
  // Half plus one keeps the pieces to two even for an odd size: 101 bytes split as 51 and 50.
  writePngBytes("palette_8bit_zeros_past_rows_9x7.png",
                WithImageData(rows, surplus, surplus.size() / 2 + 1));
  return 0;
}
