// A small font for the tests of what its metrics lay out and export.
#pragma once

#include "font/palette_font.h"
#include "support/xqv_builder.h"

namespace torlin::testing {

// 'A' 2 wide at line 1, 'V' 3 wide at the top, 'i' 1 wide at line 2: a
// line of 4 lines, each glyph in a colour of its own.
inline XqvFont ThreeGlyphs() {
  return FontFromAssembled(XqvBuilder()
                               .Add({'A', 1, {"11", "11", "11"}})
                               .Add({'V', 0, {"2.2", "2.2", ".2."}})
                               .Add({'i', 2, {"3", "3"}})
                               .Bytes());
}

}  // namespace torlin::testing
