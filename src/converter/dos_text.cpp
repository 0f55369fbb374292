// The DOS line rules over a text held in memory.
#include "converter/dos_text.h"

namespace torlin {
namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
}  // namespace

bool DosTextReader::AtEnd() const {
  return position_ >= text_.size() || text_[position_] == kCtrlZ;
}

std::string DosTextReader::ReadLine() {
  std::string line;
  while (position_ < text_.size()) {
    const std::uint8_t c = text_[position_];
    if (c == kCtrlZ) {
      break;  // left unread, so AtEnd holds from here on
    }
    ++position_;
    if (c == kCr) {
      if (position_ < text_.size() && text_[position_] == kLf) {
        ++position_;
      }
      break;
    }
    if (line.size() < kMaxLineLength) {
      line.push_back(static_cast<char>(c));
    }
  }
  return line;
}

}  // namespace torlin
