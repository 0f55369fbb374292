// Build step: turns the system font drawn as text (data/system_font.txt) into
// the XQS file the converter loads at start.
//
// usage: make_system_font SOURCE.txt OUTPUT.xqs
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/records.h"
#include "platform/files.h"

namespace {

// Compiles a text drawing of a font into XQS bytes in one pass over the lines. ParseSource gathers
// rows into the glyph that is open, and Finish checks and stores that glyph when a blank line, the
// next glyph line or the end of the text closes it. EncodeXqs relies on those checks for its
// byte-sized fields. A SourceError stops the run before anything is written, and main prints it
// with the file name and line.
constexpr std::uint8_t kInk = 15;
constexpr std::size_t kMaxSourceSize = std::size_t{1} << 20;  // the drawn source of 256 glyphs
constexpr unsigned kMaxTextHeight = 9;                        // the counter area's height
// The glyph count is written as a single byte, so 255 is the most it can hold.
constexpr std::size_t kMaxGlyphs = 255;

struct Glyph {
  std::uint8_t code = 0;
  unsigned offset = 0;
  std::vector<std::string> rows;
  // The line of the glyph's heading, kept because Finish finds its errors only after the rows have
  // been read.
  int line = 0;
};

class SourceError {
 public:
  SourceError(int line, std::string text) : line_(line), text_(std::move(text)) {}
  std::string Describe(const std::string& file) const {
    return file + ":" + std::to_string(line_) + ": " + text_;
  }

 private:
  int line_;
  std::string text_;
};

// Does nothing when no glyph is open, so several blank lines in a row are harmless. It guarantees
// at least one row, which EncodeXqs needs to take the width from the first.
void Finish(std::vector<Glyph>& glyphs, Glyph& current, bool& open) {
  if (!open) {
    return;
  }
  if (current.rows.empty()) {
    throw SourceError(current.line, "glyph without rows");
  }
  // Offset 2 with 7 rows just fits, since 2 + 7 = 9; an eighth row is refused.
  if (current.offset + current.rows.size() > kMaxTextHeight) {
    throw SourceError(current.line, "glyph reaches below line 9 of the text");
  }
  glyphs.push_back(current);
  open = false;
}

std::vector<Glyph> ParseSource(const std::string& text) {
  std::vector<Glyph> glyphs;
  Glyph current;
  bool open = false;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // getline removes only the LF, so the CR of a CRLF line end has to go before the line is
    // tested for being blank.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (!line.empty() && line[0] == ';') {
      continue;
    }
    if (line.empty()) {
      Finish(glyphs, current, open);
      continue;
    }
    if (line.rfind("glyph ", 0) == 0) {
      // A new heading closes the glyph before it, so the blank line between glyphs is optional.
      Finish(glyphs, current, open);
      // "glyph C offset N": the character stands alone at position 6.
      if (line.size() < 8 || line[7] != ' ') {
        throw SourceError(number, "expected \"glyph C offset N\"");
      }
      std::istringstream words(line.substr(8));
      std::string keyword;
      unsigned offset = 0;
      if (!(words >> keyword >> offset) || keyword != "offset") {
        throw SourceError(number, "expected \"glyph C offset N\"");
      }
      // Replacing the whole glyph also drops the rows left over from the one before.
      current = Glyph{static_cast<std::uint8_t>(line[6]), offset, {}, number};
      open = true;
      continue;
    }
    if (!open) {
      throw SourceError(number, "row outside a glyph");
    }
    if (line.find_first_not_of("#.") != std::string::npos) {
      throw SourceError(number, "a row holds only '#' and '.'");
    }
    // One width byte serves the whole glyph, so its rows must agree; the first row sets the width.
    if (!current.rows.empty() && line.size() != current.rows.front().size()) {
      throw SourceError(number, "rows of one glyph differ in width");
    }
    if (line.size() > 255) {
      throw SourceError(number, "row wider than 255 pixels");
    }
    current.rows.push_back(line);
  }
  // The last glyph may end with the text instead of a blank line.
  Finish(glyphs, current, open);
  if (glyphs.size() > kMaxGlyphs) {
    throw SourceError(number, "more than 255 glyphs");
  }
  return glyphs;
}

// After the magic come two zero bytes and the count, then per glyph four header bytes and one byte
// per pixel, row by row. A glyph 5 wide and 7 high takes 4 + 35 = 39 bytes.
std::vector<std::uint8_t> EncodeXqs(const std::vector<Glyph>& glyphs) {
  std::vector<std::uint8_t> bytes(torlin::kFontMagic.begin(), torlin::kFontMagic.end());
  bytes.insert(bytes.end(), {0, 0});
  bytes.push_back(static_cast<std::uint8_t>(glyphs.size()));
  for (const Glyph& glyph : glyphs) {
    bytes.push_back(glyph.code);
    bytes.push_back(static_cast<std::uint8_t>(glyph.offset));
    bytes.push_back(static_cast<std::uint8_t>(glyph.rows.front().size()));
    bytes.push_back(static_cast<std::uint8_t>(glyph.rows.size()));
    for (const std::string& row : glyph.rows) {
      for (const char pixel : row) {
        bytes.push_back(pixel == '#' ? kInk : 0);
      }
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_system_font SOURCE.txt OUTPUT.xqs\n";
    // Wrong usage exits with 2; a source that cannot be read or parsed, or an output that cannot
    // be written, exits with 1.
    return 2;
  }
  const std::string source = argv[1];
  const std::string output = argv[2];
  const torlin::FileContents contents = torlin::ReadWholeFile(source, kMaxSourceSize);
  if (contents.status != torlin::FileStatus::kOk) {
    std::cerr << source << ": cannot be read\n";
    return 1;
  }
  try {
    const std::vector<Glyph> glyphs =
        ParseSource(std::string(contents.bytes.begin(), contents.bytes.end()));
    if (!torlin::WriteFileReplacing(output, EncodeXqs(glyphs))) {
      std::cerr << output << ": cannot be written\n";
      return 1;
    }
  } catch (const SourceError& error) {
    std::cerr << error.Describe(source) << "\n";
    return 1;
  }
  return 0;
}
