// The code list text xqvtool writes beside a sheet, for torlin to read:
// comment lines, ";@" lines and values, the values wrapped and their runs of
// consecutive codes written as ranges, DOS line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "font/palette_font.h"

namespace torlin {

// Well inside the 255 characters a line may count.
inline constexpr std::size_t kCodeLineLength = 72;

class CodeListText {
 public:
  void Comment(const std::string& text) {
    EndValues();
    text_ += "; " + text + "\r\n";
  }
  void Value(const std::string& value) {
    if (!line_.empty() && line_.size() + 1 + value.size() > kCodeLineLength) {
      EndValues();
    }
    line_ += line_.empty() ? value : " " + value;
  }
  // A ";@" line: a comment to the code reading, a metric to torlin.
  void Directive(const std::string& text) {
    EndValues();
    text_ += ";@" + text + "\r\n";
  }
  void EndValues() {
    if (!line_.empty()) {
      text_ += line_ + "\r\n";
      line_.clear();
    }
  }
  const std::string& Text() {
    EndValues();
    return text_;
  }

 private:
  std::string text_;
  std::string line_;
};

// A code as a value of the list: 0 as 256, which gives code 0 without ending
// the list as 0 would.
unsigned ListValue(std::uint8_t code);

// The codes of glyphs first to end - 1, runs of consecutive codes as ranges.
void ListCodes(const XqvFont& font, std::size_t first, std::size_t end, CodeListText& list);

}  // namespace torlin
