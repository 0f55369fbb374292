// Builds XQS font files for tests from glyphs drawn as text: '.' is
// background, '#' ink 1, and 'a' to 'z' other ink values (200 and up).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torlin::testing {

class XqsBuilder {
 public:
  XqsBuilder& Magic(std::string magic) {
    magic_ = std::move(magic);
    return *this;
  }
  XqsBuilder& Unused(std::uint8_t first, std::uint8_t second) {
    unused_ = {first, second};
    return *this;
  }
  // The record count written in byte 9, when it is to differ from the glyphs given.
  XqsBuilder& DeclaredCount(std::uint8_t count) {
    declared_ = count;
    return *this;
  }
  XqsBuilder& Glyph(char code, std::uint8_t offset, const std::vector<std::string>& rows) {
    const auto width = static_cast<std::uint8_t>(rows.empty() ? 0 : rows.front().size());
    std::vector<std::uint8_t> pixels;
    for (const std::string& row : rows) {
      for (const char c : row) {
        pixels.push_back(c == '.' ? 0 : c == '#' ? 1 : static_cast<std::uint8_t>(200 + (c - 'a')));
      }
    }
    return Record(static_cast<std::uint8_t>(code), offset, width,
                  static_cast<std::uint8_t>(rows.size()), pixels);
  }
  // A glyph of w x h pixels all of value ink.
  XqsBuilder& Solid(char code, std::uint8_t w, std::uint8_t h, std::uint8_t ink = 1) {
    return Record(static_cast<std::uint8_t>(code), 0, w, h,
                  std::vector<std::uint8_t>(std::size_t{w} * h, ink));
  }
  XqsBuilder& Record(std::uint8_t code, std::uint8_t offset, std::uint8_t w, std::uint8_t h,
                     const std::vector<std::uint8_t>& pixels) {
    records_.push_back(code);
    records_.push_back(offset);
    records_.push_back(w);
    records_.push_back(h);
    records_.insert(records_.end(), pixels.begin(), pixels.end());
    ++count_;
    return *this;
  }
  // Raw bytes behind the last record.
  XqsBuilder& Trailing(std::size_t count, std::uint8_t value = 0x55) {
    records_.insert(records_.end(), count, value);
    return *this;
  }
  // Cuts the finished file to its first size bytes.
  XqsBuilder& CutTo(std::size_t size) {
    cut_ = size;
    return *this;
  }

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> bytes(magic_.begin(), magic_.end());
    bytes.push_back(unused_[0]);
    bytes.push_back(unused_[1]);
    bytes.push_back(declared_.value_or(static_cast<std::uint8_t>(count_)));
    bytes.insert(bytes.end(), records_.begin(), records_.end());
    if (cut_ && *cut_ < bytes.size()) {
      bytes.resize(*cut_);
    }
    return bytes;
  }

 private:
  std::string magic_ = "QORFONT";
  std::array<std::uint8_t, 2> unused_ = {0, 0};
  std::optional<std::uint8_t> declared_;
  std::size_t count_ = 0;
  std::vector<std::uint8_t> records_;
  std::optional<std::size_t> cut_;
};

}  // namespace torlin::testing
