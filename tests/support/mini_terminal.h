// Just enough of a terminal to read the painters' output back: cursor
// moves, 24-bit colours, resets, clearing, blanks, the half blocks, the full
// block and the sextants. Anything else fails the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace torlin::testing {

class MiniTerminal {
 public:
  static constexpr std::uint32_t kNeverPainted = 0xFFFFFFFF;
  static constexpr std::uint32_t kOwnColour = 0xFFFFFFFE;  // the terminal's default

  struct Cell {
    char32_t character = 0;  // 0: never painted
    std::uint32_t foreground = kNeverPainted;
    std::uint32_t background = kNeverPainted;
  };

  MiniTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  void Feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<std::uint8_t>(bytes[i]);
      if (byte == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
          ++end;
        }
        ASSERT_LT(end, bytes.size());
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (byte < 0x80) {
        ASSERT_EQ(bytes[i], ' ') << "at " << i;
        Put(U' ');
        ++i;
      } else {
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        ASSERT_LE(i + length, bytes.size());
        char32_t c = byte & (length == 4 ? 0x07U : length == 3 ? 0x0FU : 0x1FU);
        for (std::size_t k = 1; k < length; ++k) {
          c = (c << 6) | (static_cast<std::uint8_t>(bytes[i + k]) & 0x3FU);
        }
        Put(c);
        i += length;
      }
    }
  }

  const Cell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  // The colour the upper (lower) half of a cell shows.
  std::uint32_t HalfColour(int column, int row, bool lower) const {
    const Cell& cell = At(column, row);
    if (cell.character == U' ') {
      return cell.background;
    }
    EXPECT_EQ(cell.character, U'\u2580') << column << "," << row;
    return lower ? cell.background : cell.foreground;
  }
  // The colour the sixth part (0 to 5, left to right, top to bottom) of a cell shows.
  std::uint32_t SixthColour(int column, int row, int part) const {
    const Cell& cell = At(column, row);
    const int mask = SextantMask(cell.character);
    EXPECT_GE(mask, 0) << "not a sextant: " << static_cast<std::uint32_t>(cell.character) << " at "
                       << column << "," << row;
    return (mask >> part & 1) != 0 ? cell.foreground : cell.background;
  }

  // Which sixths a character inks, -1 for one that is no sextant, blank or block.
  static int SextantMask(char32_t c) {
    if (c == U' ') {
      return 0;
    }
    if (c == U'\u258C') {
      return 0x15;
    }
    if (c == U'\u2590') {
      return 0x2A;
    }
    if (c == U'\u2588') {
      return 0x3F;
    }
    if (c >= 0x1FB00 && c <= 0x1FB3B) {
      int mask = static_cast<int>(c - 0x1FB00) + 1;
      mask += mask >= 0x15 ? 1 : 0;
      mask += mask >= 0x2A ? 1 : 0;
      return mask;
    }
    return -1;
  }

 private:
  static std::vector<int> Numbers(const std::string& parameters) {
    std::vector<int> numbers{0};
    for (const char c : parameters) {
      if (c == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (c - '0');
      }
    }
    return numbers;
  }
  void Control(const std::string& parameters, char final) {
    const std::vector<int> n = Numbers(parameters);
    if (final == 'H') {
      row_ = n[0] - 1;
      column_ = n.size() > 1 ? n[1] - 1 : 0;
    } else if (final == 'm') {
      for (std::size_t k = 0; k < n.size(); ++k) {
        if (n[k] == 0) {
          foreground_ = background_ = kOwnColour;
        } else if ((n[k] == 38 || n[k] == 48) && k + 4 < n.size() && n[k + 1] == 2) {
          const auto rgb =
              static_cast<std::uint32_t>((n[k + 2] << 16) | (n[k + 3] << 8) | n[k + 4]);
          (n[k] == 38 ? foreground_ : background_) = rgb;
          k += 4;
        } else if (n[k] != 2) {
          ADD_FAILURE() << "colour " << parameters;
        }
      }
    } else if (final == 'J' || final == 'K') {
      // Clearing is not used between frames in these tests.
    } else {
      ADD_FAILURE() << "sequence " << parameters << final;
    }
  }
  void Put(char32_t c) {
    ASSERT_LT(column_, columns_);
    ASSERT_LT(row_, rows_);
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = Cell{c, foreground_, background_};
    ++column_;
  }

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  int row_ = 0;
  int column_ = 0;
  std::uint32_t foreground_ = kOwnColour;
  std::uint32_t background_ = kOwnColour;
};

}  // namespace torlin::testing
