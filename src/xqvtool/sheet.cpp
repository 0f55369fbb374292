// LayOutSheet: the checks that make the round trip exact, the row packing and
// the code list text.
#include "xqvtool/sheet.h"

#include <algorithm>

#include "common/file_names.h"
#include "common/messages.h"
#include "common/stop.h"

namespace torlin {
namespace {

// What the converter itself writes into bytes 7 to 9.
constexpr std::uint8_t kWrittenFirst = 1;
constexpr std::uint8_t kWrittenSecond = 0;
constexpr std::uint8_t kWrittenColourIndex = 0;
constexpr std::uint8_t kMaxComponent = 63;
// The code list keeps 256 codes; later glyphs always get code 0.
constexpr std::size_t kListedGlyphs = 256;
// The largest font the converter assembles, header and palette included.
constexpr std::size_t kLargestFont = 64500;
// A code list value of 256 gives code 0 without ending the list, as 0 would.
constexpr unsigned kCodeZeroValue = 256;
constexpr std::size_t kShortestRange = 3;
constexpr std::size_t kCodeLineLength = 72;  // well inside the 255 characters a line may count

// Every glyph fits one row, so a row is never left empty.
static_assert(kSheetWidth - kSheetFirstColumn >= 255);

[[noreturn]] void Refuse(const std::string& why) {
  throw Stop::Fatal(std::string(messages::xqvtool::kSheetRefused) + why);
}

std::string GlyphName(std::size_t index, const XqvGlyph& glyph) {
  return "glyph " + std::to_string(index + 1) + " (code " + std::to_string(glyph.code) + ")";
}

// A converter capture cuts a glyph tight and splits it at every empty column,
// so only such a glyph comes back as it is.
void CheckGlyph(std::size_t index, const XqvGlyph& glyph) {
  const std::string name = GlyphName(index, glyph);
  if (glyph.width == 0 || glyph.height == 0) {
    Refuse(name + " is empty (" + std::to_string(glyph.width) + " x " +
           std::to_string(glyph.height) + ")");
  }
  if (std::size_t{glyph.verticalOffset} + glyph.height > kSheetHeight) {
    Refuse(name + " reaches below line " + std::to_string(kSheetHeight) + " (vertical offset " +
           std::to_string(glyph.verticalOffset) + ", height " + std::to_string(glyph.height) + ")");
  }
  for (std::size_t x = 0; x < glyph.width; ++x) {
    bool ink = false;
    for (std::size_t y = 0; y < glyph.height && !ink; ++y) {
      ink = glyph.Pixel(x, y) != 0;
    }
    if (!ink) {
      Refuse(name + " has an empty column " + std::to_string(x) + ", which a capture would cut at");
    }
  }
  for (const std::size_t y : {std::size_t{0}, std::size_t{glyph.height} - 1}) {
    bool ink = false;
    for (std::size_t x = 0; x < glyph.width && !ink; ++x) {
      ink = glyph.Pixel(x, y) != 0;
    }
    if (!ink) {
      Refuse(name + " has an empty " + (y == 0 ? "top" : "bottom") +
             " row, which a capture would leave out");
    }
  }
  if (index >= kListedGlyphs && glyph.code != 0) {
    Refuse(name + ": glyphs after the 256th always get code 0");
  }
}

void CheckFont(const XqvFont& font) {
  if (font.size > kLargestFont) {
    Refuse("the font has " + std::to_string(font.size) + " bytes, more than the " +
           std::to_string(kLargestFont) + " the converter writes");
  }
  if (font.first != kWrittenFirst || font.second != kWrittenSecond ||
      font.colourIndex != kWrittenColourIndex) {
    Refuse("bytes 7 to 9 hold " + std::to_string(font.first) + " " + std::to_string(font.second) +
           " " + std::to_string(font.colourIndex) + ", the converter always writes 1 0 0");
  }
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    if (font.palette[i] > kMaxComponent) {
      Refuse("palette entry " + std::to_string(i / 3) + " holds " +
             std::to_string(font.palette[i]) + ", above the 63 a picture can give");
    }
  }
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    CheckGlyph(i, font.glyphs[i]);
  }
}

struct RowPlan {
  std::size_t first = 0;  // index of the row's first glyph
  std::size_t end = 0;    // one past its last
  std::size_t top = 0;
  std::size_t band = 0;  // lines from the top line to the bar's last line
};

std::vector<RowPlan> PlanRows(const XqvFont& font) {
  std::vector<RowPlan> rows;
  std::size_t top = 0;
  std::size_t i = 0;
  while (i < font.glyphs.size()) {
    RowPlan row{i, i, top, 0};
    std::size_t x = kSheetFirstColumn;
    while (i < font.glyphs.size() && x + font.glyphs[i].width <= kSheetWidth) {
      const XqvGlyph& glyph = font.glyphs[i];
      row.band = std::max<std::size_t>(row.band, std::size_t{glyph.verticalOffset} + glyph.height);
      x += glyph.width + 1U;
      ++i;
    }
    row.end = i;
    if (row.top + row.band > kSheetHeight) {
      Refuse(GlyphName(row.first, font.glyphs[row.first]) + " and those after it do not fit: " +
             "the rows need more than " + std::to_string(kSheetHeight) + " lines");
    }
    rows.push_back(row);
    top = row.top + row.band + 1;
  }
  return rows;
}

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

// A name in a comment line: a line end or a Ctrl-Z in it would end the
// comment and let the rest be read as values.
std::string CommentSafe(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '?';
    }
  }
  return safe;
}

unsigned ListValue(std::uint8_t code) {
  return code == 0 ? kCodeZeroValue : code;
}

// The codes of glyphs first to end - 1, runs of consecutive codes as ranges.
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

}  // namespace

Sheet LayOutSheet(const XqvFont& font, std::string_view fontName) {
  CheckFont(font);
  const std::vector<RowPlan> rows = PlanRows(font);
  Sheet sheet;
  sheet.picture = IndexedImage(kSheetWidth, kSheetHeight);
  sheet.marker = ContrastColour(font.palette);
  sheet.rows = rows.size();

  CodeListText list;
  list.Comment("code list written by xqvtool sheet from " + CommentSafe(fontName));
  list.Comment("two values without effect, then the marker colour");
  list.Value("0");
  list.Value("0");
  list.Value(std::to_string(sheet.marker));
  list.EndValues();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowPlan& row = rows[r];
    sheet.picture.At(0, row.top) = sheet.marker;
    for (std::size_t y = row.top; y < row.top + row.band; ++y) {
      sheet.picture.At(1, y) = sheet.marker;
    }
    std::size_t x = kSheetFirstColumn;
    for (std::size_t i = row.first; i < row.end; ++i) {
      const XqvGlyph& glyph = font.glyphs[i];
      for (std::size_t gy = 0; gy < glyph.height; ++gy) {
        for (std::size_t gx = 0; gx < glyph.width; ++gx) {
          sheet.picture.At(x + gx, row.top + glyph.verticalOffset + gy) = glyph.Pixel(gx, gy);
        }
      }
      x += glyph.width + 1U;
    }
    const std::size_t listedEnd = std::min(row.end, kListedGlyphs);
    if (row.first < listedEnd) {
      list.Comment("row " + std::to_string(r + 1) + ": glyphs " + std::to_string(row.first + 1) +
                   " to " + std::to_string(listedEnd));
      ListCodes(font, row.first, listedEnd, list);
    }
  }
  list.Comment("the end of the list");
  list.Value("0");
  sheet.codeList = list.Text();
  return sheet;
}

std::string CodeListNameFor(std::string_view pictureName) {
  const std::size_t slash = pictureName.rfind('/');
  const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = pictureName.rfind('.');
  std::string name(pictureName);
  if (dot != std::string_view::npos && dot >= base) {
    name.erase(dot);
  }
  return name + std::string(kExtensionTtt);
}

}  // namespace torlin
