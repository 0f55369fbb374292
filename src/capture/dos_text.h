// Text files read line by line: under the DOS rules (CR ends a line, CR LF is
// one line end, a lone LF is an ordinary character), or, for a file that holds
// no CR at all, under the Unix rule that every LF ends a line. Either way a
// Ctrl-Z ends the file and only the first 255 characters of a line count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace torlin {

inline constexpr std::size_t kMaxLineLength = 255;
inline constexpr std::uint8_t kCtrlZ = 0x1A;

// No carriage return before the end of the text (or its Ctrl-Z): a file
// written on Linux, whose lines a DOS reader would run into one.
bool HasUnixLineEnds(std::span<const std::uint8_t> text);

// The lines, numbered from 1 under the DOS rules, that hold a line feed not
// directly after a carriage return; none for a text with Unix line ends.
struct LoneLineFeeds {
  std::vector<std::uint32_t> lines;  // the first ones, up to the limit asked for
  std::size_t count = 0;             // all of them
};
LoneLineFeeds LinesWithLoneLineFeed(std::span<const std::uint8_t> text, std::size_t keep);

class DosTextReader {
 public:
  explicit DosTextReader(std::span<const std::uint8_t> text)
      : text_(text), unix_(HasUnixLineEnds(text)) {}

  // No character left, or the next one is Ctrl-Z.
  bool AtEnd() const;
  // The next line without its line end; the rest of a long line is skipped.
  std::string ReadLine();
  bool UnixLineEnds() const { return unix_; }

 private:
  std::span<const std::uint8_t> text_;
  std::size_t position_ = 0;
  bool unix_;
};

}  // namespace torlin
