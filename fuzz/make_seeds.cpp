// Writes the fuzzer's seed corpus: small files of each kind the loader reads.
#include <cstdio>
#include <fstream>
#include <string>

#include "gif/gif_fixtures.h"

int main(int argc, char** argv) {
  using namespace torlin::testing;
  const std::string dir = argc > 1 ? argv[1] : ".";
  const auto write = [&dir](const char* name, const Bytes& bytes) {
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
  codes.Put(4, 3).Put(7, 3).Put(6, 3).Put(1, 3).Put(6, 4).Put(5, 4);
  write("code_after_clear_not_in_table.gif",
        MakeFile({.width = 8, .height = 2}, SubBlocks(codes.Data(), 1)));
  // Clear codes in a row, End of Information after a Clear code, then a table code.
  CodeWriter clears;
  clears.Put(4, 3).Put(4, 3).Put(1, 3).Put(4, 3).Put(5, 3).Put(2, 3).Put(3, 3).Put(6, 3).Put(5, 4);
  write("clears_in_a_row.gif", MakeFile({.width = 5, .height = 1}, SubBlocks(clears.Data(), 2)));
  return 0;
}
