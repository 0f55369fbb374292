// The values of a sheet's code list.
#include "xqvtool/code_list_text.h"

namespace torlin {
namespace {

constexpr unsigned kCodeZeroValue = 256;
// Three codes or more in a run are shorter as a range.
constexpr std::size_t kShortestRange = 3;

}  // namespace

unsigned ListValue(std::uint8_t code) {
  return code == 0 ? kCodeZeroValue : code;
}

void ListCodes(const XqvFont& font, std::size_t first, std::size_t end, CodeListText& list) {
  std::size_t i = first;
  while (i < end) {
    std::size_t run = 1;
    while (i + run < end &&
           font.glyphs[i + run].code == static_cast<std::uint8_t>(font.glyphs[i].code + run)) {
      ++run;
    }
    const unsigned value = ListValue(font.glyphs[i].code);
    if (run >= kShortestRange) {
      list.Value(std::to_string(value) + "/" + std::to_string(run));
      i += run;
    } else {
      list.Value(std::to_string(value));
      ++i;
    }
  }
  list.EndValues();
}

}  // namespace torlin
