// The line rules over a text held in memory.
#include "capture/dos_text.h"

#include <algorithm>

namespace torlin {
namespace {
// Splits a text in memory into lines and finds line feeds that stand alone. Both jobs rest on
// HasUnixLineEnds, which looks for a carriage return before the first Ctrl-Z; the reader asks it
// once, when constructed, and keeps that rule for the whole text. LinesWithLoneLineFeed steps its
// line number at the same places where ReadLine ends a DOS line, so the two numberings agree.
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

// The text a reader sees: everything before the first Ctrl-Z.
std::span<const std::uint8_t> BeforeCtrlZ(std::span<const std::uint8_t> text) {
  const auto end = std::find(text.begin(), text.end(), kCtrlZ);
  return text.first(static_cast<std::size_t>(end - text.begin()));
}

}  // namespace

bool HasUnixLineEnds(std::span<const std::uint8_t> text) {
  const auto read = BeforeCtrlZ(text);
  return std::find(read.begin(), read.end(), kCr) == read.end();
}

LoneLineFeeds LinesWithLoneLineFeed(std::span<const std::uint8_t> text, std::size_t keep) {
  LoneLineFeeds found;
  if (HasUnixLineEnds(text)) {
    return found;
  }
  const auto read = BeforeCtrlZ(text);
  std::uint32_t line = 1;
  std::uint32_t lastCounted = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (read[i] == kCr) {
      ++line;
      if (i + 1 < read.size() && read[i + 1] == kLf) {
        ++i;
      }
    } else if (read[i] == kLf && lastCounted != line) {
      lastCounted = line;
      if (found.count++ < keep) {
        found.lines.push_back(line);
      }
    }
  }
  return found;
}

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
    if (unix_ && c == kLf) {
      break;
    }
    if (c == kCr) {
      if (position_ < text_.size() && text_[position_] == kLf) {
        ++position_;
      }
      break;
    }
    // Characters past the limit are still consumed, so the next call starts on a new line.
    if (line.size() < kMaxLineLength) {
      line.push_back(static_cast<char>(c));
    }
  }
  return line;
}

}  // namespace torlin
