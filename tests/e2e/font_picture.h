// The small font picture most end-to-end runs convert: two rows of three
// 5 x 8 glyphs on a 320 x 40 picture, each detail of it a choice of the test.
#pragma once

#include <cstdint>
#include <string>

#include "picture/gif_fixtures.h"

namespace torlin::testing {

struct FontPictureLook {
  std::uint8_t marker = 15;
  int width = 320;
  int height = 40;
  bool cutOffInk = false;    // a dot in the last column of the first line
  bool multicolour = false;  // ink 9, 10 and 11 by place instead of ink alone
  std::uint8_t ink = 9;
  std::uint8_t background = 0;
  int colourBits = 4;  // of the colour table; 8 for colours above 15
};

inline std::string FontPicture(const FontPictureLook& look) {
  Picture picture{look.width, look.height,
                  Bytes(static_cast<std::size_t>(look.width * look.height), look.background)};
  const auto set = [&](int x, int y, int colour) {
    picture.pixels[static_cast<std::size_t>(y * look.width + x)] =
        static_cast<std::uint8_t>(colour);
  };
  for (const int top : {2, 20}) {
    set(0, top, look.marker);
    for (int y = top; y < top + 8; ++y) {
      set(1, y, 7);
      for (const int left : {4, 12, 20}) {
        for (int x = left; x < left + 5; ++x) {
          set(x, y, look.multicolour ? 9 + (x + y) % 3 : look.ink);
        }
      }
    }
  }
  if (look.cutOffInk) {
    set(look.width - 1, 0, 9);
  }
  const Bytes file = EncodeGif(picture, {.colourBits = look.colourBits});
  return {file.begin(), file.end()};
}

}  // namespace torlin::testing
