// Just enough of a terminal to read the painters' output back: cursor
// moves, 24-bit colours, resets, clearing, blanks, the half blocks, the full
// block and the sextants, and images in sixel and kitty graphics (PNG, read
// by libpng's simplified reader) on a canvas of pixels behind the cells.
// Anything else fails the test.
#pragma once

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace torlin::testing {

// Replays a byte stream into two separate pictures, a grid of character cells and a canvas of
// pixels, which tests then query by position. Feed splits the stream into items: control sequences
// move the cursor or set the current colours, characters store those colours in the cell at the
// cursor, and images start at the cursor's cell without moving it. State lasts between Feed calls,
// so a frame or a chunked image may span several, as long as no single sequence or character is
// split. ASSERT_ macros need a void function, so value-returning functions check with EXPECT_ and
// still return something.
class MiniTerminal {
 public:
  // Both markers lie above 0xFFFFFF, so no 24-bit colour can equal them, and they differ so that a
  // blank painted in default colours can be told from an untouched cell.
  static constexpr std::uint32_t kNeverPainted = 0xFFFFFFFF;
  static constexpr std::uint32_t kOwnColour = 0xFFFFFFFE;  // the terminal's default

  struct Cell {
    char32_t character = 0;  // 0: never painted
    std::uint32_t foreground = kNeverPainted;
    std::uint32_t background = kNeverPainted;
  };

  // A cell is cellWidth x cellHeight pixels on the canvas.
  MiniTerminal(int columns, int rows, int cellWidth = 10, int cellHeight = 20)
      : columns_(columns),
        rows_(rows),
        cellWidth_(cellWidth),
        cellHeight_(cellHeight),
        cells_(static_cast<std::size_t>(columns * rows)),
        canvas_(static_cast<std::size_t>(columns * cellWidth * rows * cellHeight), kNeverPainted) {}

  void Feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      // Where char is signed, bytes from 0x80 up would be negative and pass for ASCII below
      // without this cast.
      const auto byte = static_cast<std::uint8_t>(bytes[i]);
      // These two introducers must be tested before the general escape branch, which accepts only
      // '['.
      if (byte == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == 'P' || bytes[i + 1] == '_')) {
        const std::size_t end = bytes.find("\x1b\\", i + 2);
        ASSERT_NE(end, std::string::npos) << "an unended string at " << i;
        if (bytes[i + 1] == 'P') {
          Sixel(bytes.substr(i + 2, end - i - 2));
        } else {
          Kitty(bytes.substr(i + 2, end - i - 2));
        }
        i = end + 2;
      } else if (byte == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
        // Digits and ';' lie below 0x40, so the scan stops at the final byte: "\x1b[3;5H" gives
        // parameters "3;5" and final 'H'.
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
        // The UTF-8 lead byte tells the length and holds the top bits. For E2 96 80 the length is
        // 3, and c goes 0x2, 0x96, 0x2580.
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

  // Columns and rows count from 0; the caller keeps them in range.
  const Cell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  // The colour the upper (lower) half of a cell shows.
  std::uint32_t HalfColour(int column, int row, bool lower) const {
    const Cell& cell = At(column, row);
    // A blank has no ink, so both halves show the background.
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
    // Part 0 is the lowest bit. Mask 0x15 has bits 0, 2 and 4 set, so the left column shows the
    // foreground and the right one the background.
    return (mask >> part & 1) != 0 ? cell.foreground : cell.background;
  }

  // The canvas's pixel: 24-bit colour from kitty graphics, the colour in
  // percent (0xRRGGBB of 0 to 100 each) from sixel, or kNeverPainted.
  std::uint32_t Pixel(int x, int y) const {
    return canvas_[static_cast<std::size_t>(y * columns_ * cellWidth_ + x)];
  }
  // Deleting images clears the canvas but does not lower this count.
  int Images() const { return images_; }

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
      // The range leaves out the masks of the blank, the two half blocks and the full block, so
      // the offset skips them. The second test needs the mask already raised by the first: U+1FB28
      // goes 0x29, 0x2A, 0x2B.
      int mask = static_cast<int>(c - 0x1FB00) + 1;
      mask += mask >= 0x15 ? 1 : 0;
      mask += mask >= 0x2A ? 1 : 0;
      return mask;
    }
    return -1;
  }

 private:
  static std::vector<int> Numbers(const std::string& parameters) {
    // Starting with one zero means that empty parameters yield {0}, so n[0] exists and a bare
    // "\x1b[m" is a reset.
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
      // The sequence counts from 1, the members from 0: "3;5H" gives row_ 2 and column_ 4.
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
          // Skips the mode and the three components, which would otherwise be read as codes of
          // their own; one sequence can thus hold a reset and both colours.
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
  void Paint(int x, int y, std::uint32_t colour) {
    ASSERT_GE(x, 0);
    ASSERT_LT(x, columns_ * cellWidth_) << "an image past the right edge";
    ASSERT_LT(y, (rows_ - 1) * cellHeight_) << "an image on the status line or below";
    canvas_[static_cast<std::size_t>(y * columns_ * cellWidth_ + x)] = colour;
  }

  // "0;1;0q", raster attributes, colours, sixels: drawn at the cursor's
  // cell, bits not set leave the canvas as it was.
  void Sixel(const std::string& data) {
    ASSERT_TRUE(data.starts_with("0;1;0q")) << data.substr(0, 10);
    ++images_;
    std::map<int, std::uint32_t> colours;
    // No colour is selected yet, so a sixel ahead of any '#' fails the lookup; the -1 width
    // likewise catches missing raster attributes.
    int colour = -1;
    const int left = column_ * cellWidth_;
    int x = left;
    int y = row_ * cellHeight_;
    int width = -1;
    int height = -1;
    std::size_t i = 6;
    // Shares i with the loop: it stops at the first non-digit and gives 0 when there are no
    // digits.
    auto number = [&] {
      int n = 0;
      while (i < data.size() && data[i] >= '0' && data[i] <= '9') {
        n = n * 10 + (data[i++] - '0');
      }
      return n;
    };
    while (i < data.size()) {
      const char c = data[i++];
      if (c == '"') {
        const int pan = number();
        // Indexing a string at its size yields a null character, so data cut short here fails the
        // check.
        ASSERT_EQ(data[i++], ';');
        const int pad = number();
        ASSERT_EQ(data[i++], ';');
        width = number();
        ASSERT_EQ(data[i++], ';');
        height = number();
        ASSERT_EQ(pan, 1);
        ASSERT_EQ(pad, 1);
      } else if (c == '#') {
        // "#5" only selects a colour; "#5;2;100;0;0" also defines it, as 0x640000.
        colour = number();
        if (i < data.size() && data[i] == ';') {
          ++i;
          ASSERT_EQ(number(), 2) << "RGB colours only";
          std::uint32_t rgb = 0;
          for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(data[i++], ';');
            const int part = number();
            ASSERT_LE(part, 100);
            rgb = (rgb << 8) | static_cast<std::uint32_t>(part);
          }
          colours[colour] = rgb;
        }
      } else if (c == '$') {
        // Back to the left edge in the same band, so another colour can be drawn over it; '-'
        // moves on to the next band, six pixels down.
        x = left;
      } else if (c == '-') {
        x = left;
        y += 6;
      } else if (c == '!' || (c >= '?' && c <= '~')) {
        int count = 1;
        char sixel = c;
        if (c == '!') {
          count = number();
          sixel = data[i++];
        }
        ASSERT_TRUE(sixel >= '?' && sixel <= '~');
        ASSERT_TRUE(colours.count(colour) == 1) << "a colour used before it is defined";
        ASSERT_GE(width, 0) << "no raster attributes";
        // x advances for columns without ink too, so these also count against the width.
        for (int k = 0; k < count; ++k, ++x) {
          ASSERT_LT(x - left, width) << "a sixel past the raster's width";
          for (int bit = 0; bit < 6; ++bit) {
            // The lowest bit is the top pixel: 'A' minus '?' is 2, which inks the second row
            // alone.
            if (((sixel - '?') >> bit & 1) != 0) {
              // Tested for set bits only, since the last band may overhang: a height of 20 takes
              // four bands, 24 rows, whose last four must stay clear.
              ASSERT_LT(y + bit - row_ * cellHeight_, height) << "a sixel below the raster";
              Paint(x, y + bit, colours[colour]);
            }
          }
        }
      } else {
        FAIL() << "sixel data " << c;
      }
    }
  }

  static std::vector<std::uint8_t> Unbase64(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
      const std::string_view alphabet =
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      if (c == '=') {
        break;
      }
      const std::size_t value = alphabet.find(c);
      EXPECT_NE(value, std::string_view::npos) << "base64 " << c;
      group = (group << 6) | static_cast<std::uint32_t>(value);
      bits += 6;
      // At most one byte is ready per character. "TQ==" gives 19 and 16, so group is 1232 with 12
      // bits; shifted by 4 it yields 0x4D, and the four bits left over are dropped.
      if (bits >= 8) {
        bits -= 8;
        out.push_back(static_cast<std::uint8_t>(group >> bits));
      }
    }
    return out;
  }

  // "G" keys ";" payload, chunks gathered until m=0.
  void Kitty(const std::string& data) {
    ASSERT_TRUE(data.starts_with("G"));
    const std::size_t semicolon = data.find(';');
    const std::string keys =
        data.substr(1, semicolon == std::string::npos ? std::string::npos : semicolon - 1);
    std::map<std::string, std::string> values;
    for (std::size_t at = 0; at < keys.size();) {
      const std::size_t comma = keys.find(',', at);
      // After the last pair comma is npos, and the huge length makes substr take the rest.
      const std::string pair = keys.substr(at, comma - at);
      const std::size_t equals = pair.find('=');
      ASSERT_NE(equals, std::string::npos) << keys;
      values[pair.substr(0, equals)] = pair.substr(equals + 1);
      at = comma == std::string::npos ? keys.size() : comma + 1;
    }
    const auto value = [&values](const char* key) {
      const auto found = values.find(key);
      return found == values.end() ? std::string() : found->second;
    };
    if (value("a") == "d") {
      std::fill(canvas_.begin(), canvas_.end(), kNeverPainted);  // every image let go
      return;
    }
    // Stored keys mark an image in progress. Only its first chunk describes it, so those keys are
    // kept until the last chunk arrives.
    if (!kittyKeys_.empty()) {
      ASSERT_EQ(values.size(), 1U) << "a later chunk carries m alone: " << keys;
    } else {
      kittyKeys_ = values;
    }
    kittyPayload_ += semicolon == std::string::npos ? "" : data.substr(semicolon + 1);
    // A missing m reads as an empty string, so an image sent in one piece goes straight on to
    // decoding.
    if (value("m") == "1") {
      return;
    }
    // Copied and cleared before the checks, so that a failed one leaves no keys or payload behind
    // for the next image.
    std::map<std::string, std::string> image = kittyKeys_;
    kittyKeys_.clear();
    const std::vector<std::uint8_t> sent = Unbase64(kittyPayload_);
    kittyPayload_.clear();
    ASSERT_EQ(image["a"], "T");
    ASSERT_EQ(image["f"], "100") << "a PNG";
    ASSERT_EQ(image["q"], "2") << "an answer would be taken for a key";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&png, sent.data(), sent.size()), 0) << png.message;
    // Must come before the next assignment, which replaces the file's own format with the one
    // wanted for output.
    EXPECT_NE(png.format & PNG_FORMAT_FLAG_COLORMAP, 0U)
        << "a palette PNG: a frame has 256 colours";
    png.format = PNG_FORMAT_RGB;
    const int width = static_cast<int>(png.width);
    const int height = static_cast<int>(png.height);
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, which the index (y * width + x) * 3 below
    // relies on.
    ASSERT_NE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr), 0) << png.message;
    ++images_;
    const int left = column_ * cellWidth_;
    const int top = row_ * cellHeight_;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t at = static_cast<std::size_t>((y * width + x) * 3);
        Paint(left + x, top + y,
              (std::uint32_t{rgb[at]} << 16) | (std::uint32_t{rgb[at + 1]} << 8) | rgb[at + 2]);
      }
    }
  }

  // There is no wrapping: after the last column the cursor rests at columns_, and only a further
  // character fails.
  void Put(char32_t c) {
    ASSERT_LT(column_, columns_);
    ASSERT_LT(row_, rows_);
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = Cell{c, foreground_, background_};
    ++column_;
  }

  int columns_;
  int rows_;
  int cellWidth_;
  int cellHeight_;
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> canvas_;
  int images_ = 0;
  std::map<std::string, std::string> kittyKeys_;  // of the image whose chunks come in
  std::string kittyPayload_;
  int row_ = 0;
  int column_ = 0;
  std::uint32_t foreground_ = kOwnColour;
  std::uint32_t background_ = kOwnColour;
};

}  // namespace torlin::testing
