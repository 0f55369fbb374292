// BDF out and in. The writer keeps to what bdftopcf, FreeType and Pillow's
// reader all take (LF line ends, an XLFD name, properties before CHARS); the
// reader takes what real BDF files hold and names the line it cannot read.
#include "fontformats/bdf.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "codepage/code_page.h"
#include "common/fill_in.h"
#include "common/utf8.h"
#include "fontformats/format_messages.h"
#include "fontformats/hex_digit.h"

namespace torlin {
namespace {

namespace text = messages::fontformats;

// Points and resolution alike at 72, so a point is a pixel and SWIDTH is
// the advance in thousandths of the pixel size.
constexpr int kResolution = 72;
constexpr int kScalableUnits = 1000;
// Point size and average width are written in tenths: 16 pixels become 160.
constexpr int kTenths = 10;
constexpr std::size_t kHexPerByte = 2;
constexpr std::string_view kStart = "STARTFONT";

// Hyphens separate the fields of an XLFD name and quotes end a property's value, so whatever is
// not an ASCII letter or digit becomes a space: "My-Font_2" gives "My Font 2". A name with nothing
// left becomes "font".
std::string XlfdField(std::string_view name) {
  std::string field;
  for (const char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    field += plain ? c : ' ';
  }
  return field.find_first_not_of(' ') == std::string::npos ? std::string("font") : field;
}

void Line(std::string& out, std::string_view keyword, const std::vector<long>& numbers) {
  out += keyword;
  for (const long number : numbers) {
    out += ' ';
    out += std::to_string(number);
  }
  out += '\n';
}

// Writes each row as whole bytes in hex, the leftmost pixel in the highest bit and the unused low
// bits 0. A row 10 pixels wide takes 2 bytes, so 4 digits, the last 6 bits being padding.
void BitmapRows(std::string& out, const FontGlyph& glyph) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  const std::size_t bytes = (glyph.width + 7) / 8;
  for (std::size_t y = 0; y < glyph.height; ++y) {
    for (std::size_t b = 0; b < bytes; ++b) {
      unsigned byte = 0;
      for (std::size_t bit = 0; bit < 8; ++bit) {
        const std::size_t x = b * 8 + bit;
        // The width test comes first, so the padding bits never read a pixel of the next row. Any
        // colour but 0 counts as ink.
        if (x < glyph.width && glyph.Pixel(x, y) != 0) {
          byte |= 0x80U >> bit;
        }
      }
      out += kHex[byte >> 4];
      out += kHex[byte & 0xFU];
    }
    out += '\n';
  }
}

// One line of a BDF file split into its words.
struct Words {
  // The line's place in the file, counted from 1, for the messages.
  std::size_t number = 0;
  // Views into the file's text, valid only as long as the bytes being read.
  std::vector<std::string_view> words;
};

// A run of spaces or tabs separates like a single one, so a blank line yields no words at all,
// which is how the reader knows to skip it.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
      ++i;
    }
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      ++i;
    }
    if (i > start) {
      words.push_back(line.substr(start, i - start));
    }
  }
  return words;
}

// Reads the count numbers after the keyword, or stops the reading at this line. A missing word, a
// fraction such as "8.5" or a tail as in "12x" fails; words beyond the count are ignored. The line
// must have a keyword, as the message quotes it.
std::vector<long> Numbers(const Words& line, std::size_t count) {
  std::vector<long> numbers;
  if (line.words.size() >= count + 1) {
    for (std::size_t i = 1; i <= count; ++i) {
      long value = 0;
      const std::string_view word = line.words[i];
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
      if (error != std::errc() || end != word.data() + word.size()) {
        break;
      }
      numbers.push_back(value);
    }
  }
  if (numbers.size() != count) {
    MalformedAtLine(line.number, FillIn(text::kBdfNumbers, line.words[0], count));
  }
  return numbers;
}

// How far from the origin a glyph, the baseline or the next glyph may lie:
// well past any picture's size, and far inside an int.
constexpr long kMaxGlyphOffset = 1024;

// A glyph's size in pixels and the place of its lower left corner from the origin, y counting
// upwards from the baseline.
struct Box {
  long width = 0;
  long height = 0;
  long x = 0;
  long y = 0;
};

Box BoxOf(const Words& line) {
  const std::vector<long> n = Numbers(line, 4);
  return {n[0], n[1], n[2], n[3]};
}

// Goes once through the text with a single cursor that Next moves on by a line. Read handles the
// lines between glyphs and hands over to ReadGlyph at STARTCHAR, which hands over to ReadBitmap at
// BITMAP; each takes its lines from the same cursor, so Read goes on right after ENDCHAR. The text
// is viewed, not copied, so the bytes must outlive the reader.
class BdfReader {
 public:
  explicit BdfReader(std::span<const std::uint8_t> bytes)
      : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  // Glyphs are gathered raw first and placed only after the last line, because their tops need the
  // baseline and their keys need the charset, and either line may stand anywhere in the file.
  // FONTBOUNDINGBOX is different: it helps only the glyphs that come after it.
  BitmapFont Read() {
    Words first = Next();
    while (!AtEnd() && first.words.empty()) {
      first = Next();
    }
    if (first.words.empty() || first.words[0] != kStart) {
      MalformedAtLine(first.number, text::kBdfNoStart);
    }
    std::optional<Box> fontBox;
    std::optional<long> ascent;
    // A file that names no charset is read as Unicode.
    bool unicode = true;
    struct Raw {
      long encoding;
      Box box;
      long advance;
      std::vector<std::uint8_t> pixels;
    };
    std::vector<Raw> raws;
    while (!AtEnd()) {
      const Words line = Next();
      if (line.words.empty()) {
        continue;
      }
      const std::string_view keyword = line.words[0];
      if (keyword == "FONTBOUNDINGBOX") {
        fontBox = BoxOf(line);
      } else if (keyword == "FONT_ASCENT") {
        ascent = Numbers(line, 1)[0];
      } else if (keyword == "CHARSET_REGISTRY" && line.words.size() > 1) {
        std::string registry(line.words[1]);
        // Quotes and letter case are levelled first, so "iso10646" in quotes counts as Unicode
        // too. With any other registry the encodings are kept as codes without characters.
        std::erase(registry, '"');
        std::transform(registry.begin(), registry.end(), registry.begin(), [](char c) {
          return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        });
        unicode = registry == "ISO10646";
      } else if (keyword == "ENDFONT") {
        // Whatever follows ENDFONT is ignored, and a file that just ends without it is accepted as
        // well.
        break;
      } else if (keyword == "STARTCHAR") {
        // Bounds the glyphs kept; those passed over do not count towards it.
        if (raws.size() >= kMaxFontGlyphs) {
          MalformedAtLine(line.number, FillIn(text::kTooManyGlyphs, kMaxFontGlyphs));
        }
        Raw raw{};
        if (ReadGlyph(line, fontBox, raw.encoding, raw.box, raw.advance, raw.pixels)) {
          raws.push_back(std::move(raw));
        }
      } else if (keyword == "ENCODING" || keyword == "BBX" || keyword == "BITMAP" ||
                 keyword == "ENDCHAR" || keyword == "DWIDTH") {
        // A glyph's keyword out here means its STARTCHAR is missing. Keywords not named in this
        // chain are passed over.
        MalformedAtLine(line.number, FillIn(text::kBdfOutsideGlyph, keyword));
      }
    }
    BitmapFont font;
    // Without FONT_ASCENT the top of the font's box serves: a height of 16 from y -4 gives 12.
    // Without either it is 0.
    const long fontAscent = ascent.value_or(fontBox ? fontBox->height + fontBox->y : 0);
    // The ascent may be any long the file holds, so it is bounded before it is cut to an int.
    font.baseline =
        static_cast<int>(std::clamp<long>(fontAscent, -kMaxGlyphOffset, kMaxGlyphOffset));
    for (Raw& raw : raws) {
      FontGlyph glyph;
      // Exactly one of character and code is set. The casts hold because ReadGlyph lets through
      // only encodings from 0 to kMaxCharacter.
      if (unicode) {
        glyph.character = static_cast<char32_t>(raw.encoding);
      } else if (raw.encoding < static_cast<long>(kPaletteEntries)) {
        glyph.code = static_cast<std::uint8_t>(raw.encoding);
      } else {
        continue;  // no code of a single-byte character set
      }
      glyph.width = static_cast<std::size_t>(raw.box.width);
      glyph.height = static_cast<std::size_t>(raw.box.height);
      // Turns BDF's upward y into rows down from the line's top: with baseline 12, a box 10 high
      // from y -2 reaches 8 above the baseline, so its top is row 4.
      glyph.top = font.baseline - static_cast<int>(raw.box.y + raw.box.height);
      // Ink left of the origin has no bearing to keep: it starts at the pen.
      glyph.left = static_cast<std::size_t>(std::max(0L, raw.box.x));
      glyph.advance = static_cast<std::size_t>(std::clamp<long>(raw.advance, 0, kMaxGlyphOffset));
      glyph.pixels = std::move(raw.pixels);
      font.glyphs.push_back(std::move(glyph));
    }
    // Taken from the placed glyphs, so it has to wait until all of them are in; FONT_DESCENT is
    // not consulted.
    font.lineHeight = LowestRow(font);
    return font;
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }

  // Takes LF, CR or CR LF as one line end. Blank lines are counted too, so the number in a message
  // matches what an editor shows.
  Words Next() {
    const std::size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
    Words line{++lineNumber_, Split(text_.substr(at_, end - at_))};
    at_ = end;
    if (at_ < text_.size() && text_[at_] == '\r') {
      ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '\n') {
      ++at_;
    }
    return line;
  }

  // False for a glyph passed over: unencoded, or outside Unicode.
  bool ReadGlyph(const Words& start, const std::optional<Box>& fontBox, long& encoding, Box& box,
                 long& advance, std::vector<std::uint8_t>& pixels) {
    // Its name as the lines about it quote it, a control byte escaped.
    const std::string name =
        start.words.size() > 1 ? EscapeControls(start.words[1]) : std::to_string(start.number);
    std::optional<long> code;
    std::optional<Box> own;
    // A glyph without DWIDTH keeps an advance of 0.
    advance = 0;
    while (!AtEnd()) {
      const Words line = Next();
      if (line.words.empty()) {
        continue;
      }
      const std::string_view keyword = line.words[0];
      if (keyword == "ENCODING") {
        code = Numbers(line, 1)[0];
      } else if (keyword == "DWIDTH") {
        advance = Numbers(line, 1)[0];
      } else if (keyword == "BBX") {
        own = BoxOf(line);
      } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
        // The glyph before was never closed, so it is the one named.
        MalformedAtLine(line.number, FillIn(text::kBdfNestedGlyph, name));
      } else if (keyword == "ENDCHAR") {
        // ENDCHAR can only arrive here when no BITMAP came, hence the 0 rows in the message.
        MalformedAtLine(line.number, FillIn(text::kBdfFewRows, name, 0, own ? own->height : 0));
      } else if (keyword == "BITMAP") {
        // From BITMAP on, lines are pixel rows, so the encoding and a box must be known by now.
        // The glyph's own BBX wins over the font's box.
        if (!code) {
          MalformedAtLine(line.number, FillIn(text::kBdfNoEncoding, name));
        }
        if (!own && !fontBox) {
          MalformedAtLine(line.number, FillIn(text::kBdfNoBox, name));
        }
        box = own ? *own : *fontBox;
        if (box.width < 0 || box.height < 0) {
          MalformedAtLine(line.number, FillIn(text::kBdfNegative, name));
        }
        // Checked before ReadBitmap reserves width x height bytes, so a huge box in the file
        // cannot ask for huge memory.
        if (box.width > static_cast<long>(kMaxGlyphSide) ||
            box.height > static_cast<long>(kMaxGlyphSide)) {
          MalformedAtLine(line.number, FillIn(text::kBdfTooLarge, name, box.width, box.height));
        }
        // Offsets past any picture's size are no font's: bounding them keeps
        // the baseline and tops they give well inside an int.
        if (box.x < -kMaxGlyphOffset || box.x > kMaxGlyphOffset || box.y < -kMaxGlyphOffset ||
            box.y > kMaxGlyphOffset) {
          MalformedAtLine(line.number,
                          FillIn(text::kBdfFarOffset, name, box.x, box.y, kMaxGlyphOffset));
        }
        // The rows are read even for a glyph that will be passed over, such as one encoded -1;
        // otherwise the cursor would stop inside it and Read would trip on its lines.
        ReadBitmap(name, box, pixels);
        encoding = *code;
        return encoding >= 0 && encoding <= static_cast<long>(kMaxCharacter);
      }
    }
    // The text ran out, so the line after the last one read is named.
    MalformedAtLine(lineNumber_ + 1, FillIn(text::kBdfEndsInGlyph, name));
  }

  void ReadBitmap(const std::string& name, const Box& box, std::vector<std::uint8_t>& pixels) {
    const auto width = static_cast<std::size_t>(box.width);
    const auto height = static_cast<std::size_t>(box.height);
    // Rows are padded to whole bytes: 10 pixels need 2 bytes, so 4 digits.
    const std::size_t digits = (width + 7) / 8 * kHexPerByte;
    pixels.assign(width * height, 0);
    std::size_t row = 0;
    while (!AtEnd()) {
      const Words line = Next();
      if (line.words.empty()) {
        continue;
      }
      if (line.words[0] == "ENDCHAR") {
        // Reaching ENDCHAR is the only way out without a stop, and it requires every row the box
        // promised.
        if (row < height) {
          MalformedAtLine(line.number, FillIn(text::kBdfFewRows, name, row, height));
        }
        return;
      }
      if (row >= height) {
        // A missing ENDCHAR would otherwise take the next glyph for bitmap lines.
        MalformedAtLine(line.number,
                        FillIn(text::kBdfNoEndChar, name, EscapeControls(line.words[0]), height));
      }
      const std::string_view hex = line.words[0];
      for (const char c : hex) {
        if (HexDigit(c) < 0) {
          MalformedAtLine(line.number,
                          FillIn(text::kBdfNotHex, name, EscapeControls(std::string(1, c))));
        }
      }
      // Makes sure hex[x / 4] below exists for every x. A longer row is taken and its extra digits
      // ignored.
      if (hex.size() < digits) {
        MalformedAtLine(line.number, FillIn(text::kBdfShortRow, name, hex.size(), width, digits));
      }
      for (std::size_t x = 0; x < width; ++x) {
        // Four pixels a digit, highest bit first: x 5 is bit 2 of the second digit.
        const int nibble = HexDigit(hex[x / 4]);
        pixels[row * width + x] = (nibble >> (3 - x % 4) & 1) != 0 ? 1 : 0;
      }
      ++row;
    }
    MalformedAtLine(lineNumber_ + 1, FillIn(text::kBdfEndsInGlyph, name));
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t lineNumber_ = 0;
};

}  // namespace

std::string WriteBdf(const BitmapFont& font, std::string_view family) {
  std::vector<const FontGlyph*> glyphs;
  // FixedCell must judge only the glyphs that go out: one without a character, which BDF leaves
  // out here, could otherwise spoil a fixed cell.
  BitmapFont written;  // the glyphs that go in, for the cell they keep to
  written.lineHeight = font.lineHeight;
  for (const FontGlyph& glyph : font.glyphs) {
    if (glyph.character) {
      glyphs.push_back(&glyph);
      written.glyphs.push_back(glyph);
    }
  }
  // A font of one cell is a character-cell font ("C"), whose average width is
  // the cell's: bdf2psf and the console take no other.
  const std::optional<std::size_t> cell = FixedCell(written);
  // At least 1, since SWIDTH divides by it.
  const long pixelSize = std::max<long>(1, static_cast<long>(font.lineHeight));
  const long ascent = font.baseline;
  const long descent = std::max<long>(0, static_cast<long>(font.lineHeight) - font.baseline);
  long maxRight = 0;
  long lowest = 0;
  long highest = 0;
  // The first glyph with rows sets both bounds instead of being compared with 0. Otherwise a font
  // lying wholly above the baseline would get a box stretched down to it.
  bool inked = false;
  std::size_t advances = 0;
  for (const FontGlyph* glyph : glyphs) {
    advances += glyph->advance;
    maxRight = std::max(maxRight, static_cast<long>(glyph->left + glyph->width));
    // A glyph without rows, such as an added space, counts for the advances but says nothing about
    // height.
    if (glyph->height == 0) {
      continue;
    }
    // The reverse of what the reader does: baseline 12, top 4 and height 10 give a bottom of -2
    // and a top of 8.
    const long bottom = font.baseline - glyph->top - static_cast<long>(glyph->height);
    const long top = bottom + static_cast<long>(glyph->height);
    lowest = inked ? std::min(lowest, bottom) : bottom;
    highest = inked ? std::max(highest, top) : top;
    inked = true;
  }
  // The mean advance in tenths, rounded to the nearest: advances of 25 over 3 glyphs give 251 / 3
  // = 83, which is 8.3 pixels.
  long averageWidth =
      glyphs.empty() ? 0
                     : static_cast<long>((advances * kTenths + glyphs.size() / 2) / glyphs.size());
  const std::string spacing = cell ? "C" : "P";
  // For a fixed cell the box is the cell itself, from descent to ascent, and not the ink found
  // above.
  if (cell) {
    averageWidth = static_cast<long>(*cell) * kTenths;
    maxRight = static_cast<long>(*cell);
    lowest = -descent;
    highest = ascent;
  }
  const std::string name = XlfdField(family);

  const std::string pixels = std::to_string(pixelSize);
  const std::string points = std::to_string(pixelSize * kTenths);
  const std::string resolution = std::to_string(kResolution);
  const std::string average = std::to_string(averageWidth);
  // The XLFD's fields, each also a property: FreeType and fontconfig read the
  // properties, not the name, and find no character map without the charset.
  const std::vector<std::pair<std::string_view, std::string>> properties = {
      {"FOUNDRY", "\"xqvtool\""},
      {"FAMILY_NAME", "\"" + name + "\""},
      {"WEIGHT_NAME", "\"Medium\""},
      {"SLANT", "\"R\""},
      {"SETWIDTH_NAME", "\"Normal\""},
      {"ADD_STYLE_NAME", "\"\""},
      {"PIXEL_SIZE", pixels},
      {"POINT_SIZE", points},
      {"RESOLUTION_X", resolution},
      {"RESOLUTION_Y", resolution},
      {"SPACING", "\"" + spacing + "\""},
      {"AVERAGE_WIDTH", average},
      {"CHARSET_REGISTRY", "\"ISO10646\""},
      {"CHARSET_ENCODING", "\"1\""},
      {"FONT_ASCENT", std::to_string(ascent)},
      {"FONT_DESCENT", std::to_string(descent)},
  };

  std::string out;
  out += "STARTFONT 2.1\n";
  // Repeats the property values above in the XLFD's fixed order, so a change to one has to be made
  // in both.
  out += "FONT -xqvtool-" + name + "-Medium-R-Normal--" + pixels + "-" + points + "-" + resolution +
         "-" + resolution + "-" + spacing + "-" + average + "-ISO10646-1\n";
  Line(out, "SIZE", {pixelSize, kResolution, kResolution});
  Line(out, "FONTBOUNDINGBOX", {maxRight, highest - lowest, 0, lowest});
  Line(out, "STARTPROPERTIES", {static_cast<long>(properties.size())});
  for (const auto& [key, value] : properties) {
    out += key;
    out += ' ';
    out += value;
    out += '\n';
  }
  out += "ENDPROPERTIES\n";
  // Counts the glyphs written, not all in the font, as the number must match the STARTCHAR blocks
  // below.
  Line(out, "CHARS", {static_cast<long>(glyphs.size())});
  for (const FontGlyph* glyph : glyphs) {
    const auto advance = static_cast<long>(glyph->advance);
    const auto height = static_cast<long>(glyph->height);
    out += "STARTCHAR " + CharacterName(*glyph->character) + "\n";
    Line(out, "ENCODING", {static_cast<long>(*glyph->character)});
    // An advance of 8 at pixel size 16 gives 500.
    Line(out, "SWIDTH", {advance * kScalableUnits / pixelSize, 0});
    Line(out, "DWIDTH", {advance, 0});
    // The last number is the box's bottom from the baseline, negative below it; a glyph without
    // rows gets 0.
    Line(out, "BBX",
         {static_cast<long>(glyph->width), height, static_cast<long>(glyph->left),
          height == 0 ? 0 : font.baseline - glyph->top - height});
    out += "BITMAP\n";
    BitmapRows(out, *glyph);
    out += "ENDCHAR\n";
  }
  out += "ENDFONT\n";
  return out;
}

WrittenFont WriteBdfFiles(const BitmapFont& font, const WriteRequest& request) {
  WrittenFont written;
  written.files.push_back(TextFile(request.output, WriteBdf(font, request.face)));
  // Must use the same test as WriteBdf's filter, so that the count reported is the count in the
  // file.
  written.glyphs = static_cast<std::size_t>(
      std::count_if(font.glyphs.begin(), font.glyphs.end(),
                    [](const FontGlyph& glyph) { return glyph.character.has_value(); }));
  return written;
}

BitmapFont ReadBdf(std::span<const std::uint8_t> bytes) {
  return BdfReader(bytes).Read();
}

// Looks only at the first bytes, so a true answer does not promise that ReadBdf will take the
// file. The size test comes first, so the comparison never runs past a short file's end.
bool LooksLikeBdf(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kStart.size() &&
         std::equal(kStart.begin(), kStart.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace torlin
