// Text files read line by line under the DOS rules: CR ends a line, CR LF is
// one line end, a lone LF is an ordinary character, Ctrl-Z ends the file, and
// only the first 255 characters of a line count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace torlin {

inline constexpr std::size_t kMaxLineLength = 255;
inline constexpr std::uint8_t kCtrlZ = 0x1A;

class DosTextReader {
 public:
  explicit DosTextReader(std::span<const std::uint8_t> text) : text_(text) {}

  // No character left, or the next one is Ctrl-Z.
  bool AtEnd() const;
  // The next line without its line end; the rest of a long line is skipped.
  std::string ReadLine();

 private:
  std::span<const std::uint8_t> text_;
  std::size_t position_ = 0;
};

}  // namespace torlin
