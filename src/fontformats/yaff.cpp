// yaff out and in. The reader takes the format's properties, labels and
// glyphs line by line; what it does not use (names, per-glyph kerning) it
// passes over, as monobit passes over what it does not know.
#include "fontformats/yaff.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "codepage/code_page.h"
#include "common/fill_in.h"
#include "common/utf8.h"
#include "fontformats/format_messages.h"
#include "fontformats/hex_digit.h"

namespace torlin {
namespace {

namespace text = messages::fontformats;

// The kerning lines stand two of these deep: the reader takes a line as part of a glyph's property
// only when it is indented deeper than the glyph's rows.
constexpr std::string_view kIndent = "    ";
// At this many levels a pixel takes two characters; at the other accepted counts it takes one.
constexpr std::size_t kColourLevels = 256;
constexpr std::size_t kMaxDigitLevels = 16;
constexpr long kMaxByte = 255;

// The mask keeps the number to one byte, so two digits and the closing zero fit the four
// characters: 10 gives "0A".
std::string Hex2(unsigned value) {
  std::array<char, 4> digits{};
  std::snprintf(digits.data(), digits.size(), "%02X", value & 0xFFU);
  return digits.data();
}

// A pixel at 256 levels: ".." no ink, "@@" the last index, hex between.
std::string Pixel256(unsigned value) {
  // Each branch gives two characters, so a row's text is exactly twice its width: 0 gives "..",
  // 127 gives "7F", 255 gives "@@".
  if (value == 0) {
    return "..";
  }
  return value == kColourLevels - 1 ? "@@" : Hex2(value);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// Keys are compared without case, "-" and "_" alike.
std::string KeyOf(std::string_view key) {
  // The result is used to compare property names only. Labels keep their own spelling, since "A"
  // and "a" are different characters.
  std::string normal;
  for (char c : key) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    normal += c == '_' ? '-' : c;
  }
  return normal;
}

// The word must be a number to its last character: "12x", an empty word and a number too large for
// long all give nullopt. from_chars takes a minus but no plus, hence the plus is stripped first;
// it takes no "0x" either, so callers cut the prefix and pass the base.
std::optional<long> Integer(std::string_view word, int base = 10) {
  long value = 0;
  if (word.starts_with('+')) {
    word.remove_prefix(1);
  }
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (error != std::errc() || end != word.data() + word.size() || word.empty()) {
    return std::nullopt;
  }
  return value;
}

// Both members may stay empty: such a label is valid yaff but gives the glyph neither a code nor a
// character, as with tags and sequences.
struct Label {
  std::optional<std::uint8_t> code;
  std::optional<char32_t> character;
};

// The label's meaning, or nullopt for one that is no label at all.
std::optional<Label> ParseLabel(std::string_view label) {
  Label result;
  if (label.empty()) {
    return std::nullopt;
  }
  // A leading digit makes the label a code, so 5 is code 5 and the character has to be written
  // '5'. The prefix picks the base: 0x41, 0o101 and 65 are all code 65.
  if (label.front() >= '0' && label.front() <= '9') {
    if (label.find(',') != std::string_view::npos) {
      return result;  // a multi-byte code: no code of a single-byte code page
    }
    std::optional<long> value;
    if (label.starts_with("0x") || label.starts_with("0X")) {
      value = Integer(label.substr(2), 16);
    } else if (label.starts_with("0o") || label.starts_with("0O")) {
      value = Integer(label.substr(2), 8);
    } else {
      value = Integer(label);
    }
    if (!value) {
      return std::nullopt;
    }
    // A number past one byte, such as 300, is still a label; it only leaves the code empty.
    if (*value >= 0 && *value < 256) {
      result.code = static_cast<std::uint8_t>(*value);
    }
    return result;
  }
  if (label.starts_with("u+") || label.starts_with("U+")) {
    if (label.find(',') != std::string_view::npos) {
      return result;  // a grapheme sequence
    }
    const std::optional<long> value = Integer(label.substr(2), 16);
    if (!value || *value < 0 || *value > static_cast<long>(kMaxCharacter)) {
      return std::nullopt;
    }
    result.character = static_cast<char32_t>(*value);
    return result;
  }
  std::string_view inner = label;
  // The size check lets a lone quote mark stand for itself as a character instead of being taken
  // as an opening and closing pair.
  if (label.size() >= 2 && label.front() == '\'' && label.back() == '\'') {
    inner = label.substr(1, label.size() - 2);
  } else if (label.size() >= 2 && label.front() == '"' && label.back() == '"') {
    return result;  // a tag
  }
  const Utf8Text decoded = DecodeUtf8(inner);
  // This comes before the tag test because a single letter would pass that too: A is the character
  // U+0041, while "Aacute" without quotes is a tag.
  if (!decoded.badByte && decoded.characters.size() == 1) {
    result.character = decoded.characters[0];
    return result;
  }
  const bool tag = std::all_of(inner.begin(), inner.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
  // For '' the inner text is empty, all_of is then true, and front() is not reached; swapping the
  // two conditions would read from an empty view.
  if (tag || static_cast<unsigned char>(inner.front()) >= 0x80) {
    return result;  // a tag, or a grapheme cluster of several characters
  }
  return std::nullopt;
}

// A glyph as its lines give it. Shifts and bearings are kept apart from the font-wide ones and
// added in Finish, because a font property may still follow the glyph.
struct PendingGlyph {
  std::size_t line = 0;
  std::vector<Label> labels;
  // One char a pixel holding its value, not its text, so a row's size is the glyph's width at
  // every level count.
  std::vector<std::string> rows;
  std::size_t indent = 0;
  // Set by the blank line after the picture; from then on indented lines are properties and no
  // longer rows.
  bool inProperties = false;
  long shiftUp = 0;
  long leftBearing = 0;
  long rightBearing = 0;
  bool empty = false;
  // A property of several lines under the glyph: its key while its lines go on.
  std::optional<std::string> multiKey;
  // right-kerning: the label of each glyph it kerns with, and the amount.
  std::vector<std::pair<Label, long>> kerning;
};

// Read hands each line to Take. Unindented lines ending in a colon collect in labelKeys_, and the
// first indented line after them decides whether they label a glyph or name a property of several
// lines. EndDefinition moves a finished glyph to glyphs_, and Finish places all glyphs once every
// font property is known. A reader keeps its place in the text, so it serves one Read.
class YaffReader {
 public:
  // text_ only views the bytes, so they must outlive the reader. A UTF-8 byte order mark is
  // dropped, or it would become part of the first line's key.
  explicit YaffReader(std::span<const std::uint8_t> bytes)
      : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {
    if (text_.starts_with("\xEF\xBB\xBF")) {
      text_.remove_prefix(3);
    }
  }

  BitmapFont Read() {
    while (at_ < text_.size()) {
      Take(NextLine());
    }
    // A glyph is otherwise closed by the next unindented line, and the last one has none. Labels
    // still waiting at the end have no glyph to name.
    EndDefinition();
    if (!labelKeys_.empty()) {
      MalformedAtLine(labelsLine_, text::kYaffNoGlyph);
    }
    return Finish();
  }

 private:
  std::string_view NextLine() {
    // With no line break left the line runs to the end of the text. "\r\n" counts as one break,
    // while a lone "\r" or "\n" is a break too, so the line numbers in messages hold for all three
    // endings.
    const std::size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
    const std::string_view line = text_.substr(at_, end - at_);
    at_ = end;
    if (at_ < text_.size() && text_[at_] == '\r') {
      ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '\n') {
      ++at_;
    }
    ++lineNumber_;
    return line;
  }

  void Take(std::string_view line) {
    // The check covers comments as well, as it comes before they are skipped. The byte's position
    // is reported counting from 1.
    const Utf8Text decoded = DecodeUtf8(line);
    if (decoded.badByte) {
      MalformedAtLine(lineNumber_, FillIn(text::kYaffNotUtf8, *decoded.badByte + 1));
    }
    // Only a "#" in the first column starts a comment; an indented one goes on to Indented, where
    // it may begin a colour such as #FF0000.
    if (line.starts_with('#')) {
      return;
    }
    if (Trim(line).empty()) {
      // Blank lines between a label and its picture change nothing, since glyph_ is not set until
      // the first row.
      if (glyph_ && (!glyph_->rows.empty() || glyph_->empty)) {
        glyph_->inProperties = true;
      }
      return;
    }
    if (IsBlank(line.front())) {
      Indented(line);
      return;
    }
    // This must come before the line is read as a key: Property's check for late levels relies on
    // the glyph above being in glyphs_ already.
    EndDefinition();
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      MalformedAtLine(lineNumber_, text::kYaffNoColon);
    }
    const std::string_view key = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (value.empty()) {
      // Several labels in a row name one glyph; messages about them point to the first one's line.
      // The key is stored as written, because ParseLabel depends on its case.
      if (labelKeys_.empty()) {
        labelsLine_ = lineNumber_;
      }
      labelKeys_.emplace_back(key);
      return;
    }
    // A property with a value cannot stand between a label and its glyph.
    if (!labelKeys_.empty()) {
      MalformedAtLine(labelsLine_, text::kYaffNoGlyph);
    }
    Property(KeyOf(key), value);
  }

  void Indented(std::string_view line) {
    // The indent is counted in characters, a tab as one.
    const std::size_t indent = line.find_first_not_of(" \t");
    const std::string_view content = Trim(line);
    // The order of the checks matters: an open font property takes every indented line, then an
    // open glyph does, and only when neither is open can the line start something new.
    if (multiKey_) {
      MultiValue(content);
      return;
    }
    if (glyph_) {
      if (glyph_->inProperties) {
        // With rows and "right-kerning:" at indent 4, a line at 8 is one of its pairs and a line
        // at 4 is the next property.
        if (glyph_->multiKey && indent > glyph_->indent) {
          GlyphMultiValue(content);
          return;
        }
        glyph_->multiKey.reset();
        GlyphProperty(content);
        return;
      }
      // Every row must stand at the first one's indent. A "-" takes no rows, so properties after
      // it need the blank line first.
      if (glyph_->empty || indent != glyph_->indent) {
        MalformedAtLine(lineNumber_, text::kYaffIndent);
      }
      AddRow(content);
      return;
    }
    if (labelKeys_.empty()) {
      MalformedAtLine(lineNumber_, text::kYaffNoColon);
    }
    // Tested before the glyph rows, because at more than two levels a colour such as FFFFFF
    // consists of valid pixels.
    if (labelKeys_.size() == 1 && KeyOf(labelKeys_[0]) == "rgb-table") {
      multiKey_ = "rgb-table";
      labelKeys_.clear();
      MultiValue(content);
      return;
    }
    if (!IsGlyphRow(content) && content != "-" && !MeantAsGlyph(content)) {
      // One property cannot have several names, so a run of labels followed by something that is
      // no glyph is refused.
      if (labelKeys_.size() == 1) {
        multiKey_ = KeyOf(labelKeys_[0]);  // a property of several lines: passed over
        labelKeys_.clear();
        return;
      }
      MalformedAtLine(labelsLine_, text::kYaffNoGlyph);
    }
    glyph_ = PendingGlyph{};
    glyph_->line = labelsLine_;
    glyph_->indent = indent;
    // The keys are parsed only now, since a property's name need not be a valid label.
    for (const std::string& key : labelKeys_) {
      const std::optional<Label> label = ParseLabel(key);
      if (!label) {
        MalformedAtLine(labelsLine_, FillIn(text::kYaffLabel, EscapeControls(key)));
      }
      glyph_->labels.push_back(*label);
    }
    labelKeys_.clear();
    if (content == "-") {
      glyph_->empty = true;
      return;
    }
    AddRow(content);
  }

  bool IsGlyphRow(std::string_view content) const {
    // Hex digits do not count at two levels, so a property's text such as "bad" is not taken for a
    // row there.
    if (levels_ == 2) {
      return content.find_first_not_of(".@") == std::string_view::npos;
    }
    return std::all_of(content.begin(), content.end(),
                       [](char c) { return c == '.' || c == '@' || HexDigit(c) >= 0; });
  }

  // No property's value begins with "." or "@", and a code or character
  // label names a glyph: what follows is a glyph, and a pixel it cannot
  // read is an error on its line, never a property passed over.
  bool MeantAsGlyph(std::string_view content) const {
    if (content.front() == '.' || content.front() == '@') {
      return true;
    }
    // The first label decides. A word such as "notice" parses as a tag with neither code nor
    // character, so it does not claim the lines as a glyph.
    const std::optional<Label> label = ParseLabel(labelKeys_[0]);
    return label && (label->code || label->character);
  }

  // A pixel's value: "." none, "@" full ink and the digits between (one a
  // pixel up to 16 levels, two at 256), the digits of no ink and full ink
  // taken too, as files of before wrote them; -1 for no pixel.
  int PixelValue(std::string_view pixel) const {
    // At 4 levels "@" and "3" both give 3. A digit too high for the levels, such as "7", is
    // returned as it is and refused by AddRow.
    const auto full = static_cast<int>(levels_ - 1);
    if (pixel.find_first_not_of('.') == std::string_view::npos) {
      return 0;
    }
    if (pixel.find_first_not_of('@') == std::string_view::npos) {
      return full;
    }
    int value = 0;
    for (const char c : pixel) {
      const int digit = HexDigit(c);
      if (digit < 0) {
        return -1;
      }
      value = value * 16 + digit;
    }
    return value;
  }

  void AddRow(std::string_view content) {
    std::string row;
    const std::size_t step = levels_ == kColourLevels ? 2 : 1;
    // At 256 levels an odd number of characters would leave half a pixel at the end; refusing it
    // here keeps each substr below whole.
    if (content.size() % step != 0) {
      MalformedAtLine(lineNumber_, FillIn(text::kYaffRowLength, content.size() / step,
                                          glyph_->rows.empty() ? 0 : glyph_->rows[0].size()));
    }
    for (std::size_t i = 0; i < content.size(); i += step) {
      int value = 0;
      if (levels_ == 2) {
        value = content[i] == '@' ? 1 : content[i] == '.' ? 0 : -1;
      } else {
        value = PixelValue(content.substr(i, step));
      }
      if (value < 0 || static_cast<std::size_t>(value) >= levels_) {
        MalformedAtLine(lineNumber_,
                        FillIn(text::kYaffPixel, EscapeControls(content.substr(i, step)), levels_));
      }
      row += static_cast<char>(value);
    }
    if (!glyph_->rows.empty() && row.size() != glyph_->rows[0].size()) {
      MalformedAtLine(lineNumber_,
                      FillIn(text::kYaffRowLength, row.size(), glyph_->rows[0].size()));
    }
    // The row count is tested before the row is added, so a glyph may have exactly kMaxGlyphSide
    // rows and no more.
    if (row.size() > kMaxGlyphSide || glyph_->rows.size() >= kMaxGlyphSide) {
      MalformedAtLine(lineNumber_,
                      FillIn(text::kYaffTooLarge, row.size(), glyph_->rows.size() + 1));
    }
    glyph_->rows.push_back(std::move(row));
  }

  long Number(std::string_view key, std::string_view value) const {
    const std::optional<long> number = Integer(value);
    // The bounds of -1024 and 1024 keep the sums of font-wide and glyph values in Finish small
    // enough for int.
    if (!number || *number < -1024 || *number > 1024) {
      MalformedAtLine(lineNumber_,
                      FillIn(text::kYaffNumber, EscapeControls(key), EscapeControls(value)));
    }
    return *number;
  }

  void GlyphProperty(std::string_view content) {
    const std::size_t colon = content.find(':');
    if (colon == std::string_view::npos) {
      MalformedAtLine(lineNumber_, text::kYaffNoColon);
    }
    const std::string key = KeyOf(Trim(content.substr(0, colon)));
    const std::string_view value = Trim(content.substr(colon + 1));
    // The key is noted even when it is unknown, so that its deeper lines are passed over and not
    // read as "key: value".
    if (value.empty()) {
      glyph_->multiKey = key;
    } else if (key == "shift-up") {
      glyph_->shiftUp = Number(key, value);
    } else if (key == "right-bearing" || key == "tracking") {
      glyph_->rightBearing = Number(key, value);
    } else if (key == "left-bearing") {
      glyph_->leftBearing = Number(key, value);
    } else if (key == "right-kerning" || key == "kern-to") {
      KerningValue(key, value);
    }
  }

  // One line of a glyph's property of several lines; only the kerning is read.
  void GlyphMultiValue(std::string_view content) {
    const std::string& key = *glyph_->multiKey;
    if (key == "right-kerning" || key == "kern-to") {
      KerningValue(key, content);
    }
  }

  // "u+0056 -1": the label of the glyph on the right and the amount; pairs
  // may also stand on one line, separated by commas.
  void KerningValue(std::string_view key, std::string_view value) {
    // "u+0056 -1, u+0041 -2" gives two pairs. The amount is what follows the last blank of a pair;
    // a pair without a blank has no amount and is refused, while an empty piece, as after a
    // trailing comma, is skipped.
    std::size_t start = 0;
    while (start < value.size()) {
      const std::size_t comma = std::min(value.find(',', start), value.size());
      const std::string_view pair = Trim(value.substr(start, comma - start));
      start = comma + 1;
      const std::size_t blank = pair.find_last_of(" \t");
      if (pair.empty()) {
        continue;
      }
      const std::optional<Label> label =
          blank == std::string_view::npos ? std::nullopt : ParseLabel(Trim(pair.substr(0, blank)));
      if (!label) {
        MalformedAtLine(lineNumber_,
                        FillIn(text::kYaffNumber, EscapeControls(key), EscapeControls(pair)));
      }
      glyph_->kerning.emplace_back(*label, Number(key, Trim(pair.substr(blank + 1))));
    }
  }

  void Property(const std::string& key, std::string_view value) {
    if (key == "ascent") {
      ascent_ = Number(key, value);
    } else if (key == "shift-up") {
      shiftUp_ = Number(key, value);
    } else if (key == "right-bearing" || key == "tracking") {
      rightBearing_ = Number(key, value);
    } else if (key == "left-bearing") {
      leftBearing_ = Number(key, value);
    } else if (key == "line-height") {
      lineHeight_ = Number(key, value);
    } else if (key == "levels") {
      const long levels = Number(key, value);
      // Rows are turned into values with the count in force when they are read, so it cannot
      // change after a glyph.
      if (!glyphs_.empty()) {
        MalformedAtLine(lineNumber_, text::kYaffLevelsLate);
      }
      // Accepted are 2 to 16, one digit a pixel, and 256, two digits; 17 or 128 is refused.
      if ((levels < 2 || levels > static_cast<long>(kMaxDigitLevels)) &&
          levels != static_cast<long>(kColourLevels)) {
        MalformedAtLine(lineNumber_, FillIn(text::kYaffLevels, levels));
      }
      levels_ = static_cast<std::size_t>(levels);
    } else if (key == "rgb-table") {
      MultiValue(value);
    }
  }

  // rgb-table rows are "R G B" in decimal, as monobit writes them; six hex
  // digits (with or without "#") a colour are taken too, as files of before
  // wrote them.
  void MultiValue(std::string_view content) {
    // A property the reader does not use keeps multiKey_ set, and its lines end here. An unset
    // multiKey_ means the colours stood on the key's own line.
    if (multiKey_ && *multiKey_ != "rgb-table") {
      return;
    }
    std::vector<long> components;
    std::size_t i = 0;
    while (i < content.size()) {
      while (i < content.size() && (IsBlank(content[i]) || content[i] == ',')) {
        ++i;
      }
      const std::size_t start = i;
      while (i < content.size() && !IsBlank(content[i]) && content[i] != ',') {
        ++i;
      }
      if (i == start) {
        break;
      }
      std::string_view entry = content.substr(start, i - start);
      const std::optional<long> number = Integer(entry);
      // The length check tells the two notations apart: "000000" is the number 0, but with six
      // characters it is a hex colour.
      if (number && *number >= 0 && *number <= kMaxByte && entry.size() <= 3) {
        components.push_back(*number);
        if (components.size() == 3) {
          AddColour({components[0], components[1], components[2]});
          components.clear();
        }
        continue;
      }
      if (entry.starts_with('#')) {
        entry.remove_prefix(1);
      }
      // A hex colour cannot begin inside an unfinished triple, so "255 0 FF0000" is refused, as is
      // a decimal number above 255.
      if (!components.empty() || entry.size() != 6 ||
          !std::all_of(entry.begin(), entry.end(), [](char c) { return HexDigit(c) >= 0; })) {
        MalformedAtLine(lineNumber_,
                        FillIn(text::kYaffRgb, colours_.size(), EscapeControls(entry)));
      }
      AddColour({HexDigit(entry[0]) * 16L + HexDigit(entry[1]),
                 HexDigit(entry[2]) * 16L + HexDigit(entry[3]),
                 HexDigit(entry[4]) * 16L + HexDigit(entry[5])});
    }
    // A decimal colour must be complete on its line; one or two numbers left over are not carried
    // to the next.
    if (!components.empty()) {
      MalformedAtLine(lineNumber_,
                      FillIn(text::kYaffRgb, colours_.size(), EscapeControls(Trim(content))));
    }
  }

  void AddColour(const std::array<long, 3>& rgb) {
    // The limit also keeps Finish's writes inside the palette, three components for each colour.
    if (colours_.size() >= kPaletteEntries) {
      MalformedAtLine(lineNumber_, FillIn(text::kYaffRgbCount, colours_.size() + 1));
    }
    colours_.push_back({static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                        static_cast<std::uint8_t>(rgb[2])});
  }

  void EndDefinition() {
    // labelKeys_ is left alone, since this runs before each further label and clearing it would
    // lose the ones gathered so far.
    multiKey_.reset();
    if (glyph_) {
      if (glyphs_.size() >= kMaxFontGlyphs) {
        MalformedAtLine(glyph_->line, FillIn(text::kTooManyGlyphs, kMaxFontGlyphs));
      }
      glyphs_.push_back(std::move(*glyph_));
      glyph_.reset();
    }
  }

  BitmapFont Finish() {
    BitmapFont font;
    font.ownPalette = !colours_.empty() || levels_ > 2;
    // Without a table the levels become even greys from 0 to kMaxPaletteComponent: at 4 levels
    // they are none, a third, two thirds and all of it.
    if (colours_.empty() && levels_ > 2) {
      for (std::size_t i = 0; i < levels_; ++i) {
        const auto grey = static_cast<std::uint8_t>(i * kMaxPaletteComponent / (levels_ - 1));
        font.palette[i * 3] = font.palette[i * 3 + 1] = font.palette[i * 3 + 2] = grey;
      }
    }
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      for (std::size_t c = 0; c < 3; ++c) {
        // Palette components have six bits, so the two lowest of the file's eight are dropped: 255
        // becomes 63, 128 becomes 32.
        font.palette[i * 3 + c] = static_cast<std::uint8_t>(colours_[i][c] >> 2);
      }
    }
    // Without an ascent the baseline goes below the tallest reach of any glyph: 8 rows with
    // shift-up -2 reach 6 rows above it. Starting from 0 keeps it from going negative.
    long highest = 0;
    for (const PendingGlyph& glyph : glyphs_) {
      highest = std::max(highest, shiftUp_ + glyph.shiftUp + static_cast<long>(glyph.rows.size()));
    }
    const long ascent = ascent_.value_or(highest);
    font.baseline = static_cast<int>(ascent);
    for (const PendingGlyph& pending : glyphs_) {
      FontGlyph glyph;
      // The first code and the first character win; further ones of the same glyph are dropped.
      for (const Label& label : pending.labels) {
        if (!glyph.code && label.code) {
          glyph.code = label.code;
        }
        if (!glyph.character && label.character) {
          glyph.character = label.character;
        }
      }
      glyph.height = pending.rows.size();
      glyph.width = pending.rows.empty() ? 0 : pending.rows[0].size();
      for (const std::string& row : pending.rows) {
        glyph.pixels.insert(glyph.pixels.end(), row.begin(), row.end());
      }
      // shift-up counts from the baseline to the glyph's bottom, top from the line's first row
      // down: ascent 6, shift-up -2 and 8 rows give 6 + 2 - 8 = 0.
      glyph.top =
          static_cast<int>(ascent - (shiftUp_ + pending.shiftUp) - static_cast<long>(glyph.height));
      const long left = leftBearing_ + pending.leftBearing;
      // Ink left of the origin has no bearing to keep: it starts at the pen.
      glyph.left = static_cast<std::size_t>(std::max(0L, left));
      // The advance uses the bearing before it was cut to 0: left -1, width 8 and right 1 advance
      // by 8. A negative sum becomes 0, as the cast to an unsigned size would wrap it to a huge
      // number.
      const long advance =
          left + static_cast<long>(glyph.width) + rightBearing_ + pending.rightBearing;
      glyph.advance = static_cast<std::size_t>(std::max(0L, advance));
      font.glyphs.push_back(std::move(glyph));
    }
    // LowestRow needs the glyphs in place, so the height is settled after the loop; a line height
    // of 0 or less counts as not given.
    font.lineHeight = lineHeight_ > 0 ? static_cast<std::size_t>(lineHeight_) : LowestRow(font);
    // Kerning waits for the whole font, because a label may name a glyph further down the file.
    AddKerning(font);
    return font;
  }

  // Each glyph's right-kerning, to the glyph its label names: by code, else
  // by character; a label no glyph has is passed over.
  void AddKerning(BitmapFont& font) const {
    const auto named = [&](const Label& label) -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const FontGlyph& glyph = font.glyphs[i];
        // The tests for a set code or character keep an empty label from matching a glyph that
        // lacks them too. Where several glyphs match, the first is taken.
        if ((label.code && glyph.code == label.code) ||
            (label.character && glyph.character == label.character)) {
          return i;
        }
      }
      return std::nullopt;
    };
    // glyphs_ and font.glyphs run in step, one for one, so the index into one serves for the
    // other.
    for (std::size_t left = 0; left < glyphs_.size(); ++left) {
      for (const auto& [label, amount] : glyphs_[left].kerning) {
        if (const std::optional<std::size_t> right = named(label)) {
          font.kerning.push_back({left, *right, static_cast<int>(amount)});
        }
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t lineNumber_ = 0;
  std::vector<std::string> labelKeys_;
  std::size_t labelsLine_ = 0;
  std::optional<PendingGlyph> glyph_;
  // For a font property of several lines; a glyph's own is kept in its PendingGlyph.
  std::optional<std::string> multiKey_;
  std::vector<PendingGlyph> glyphs_;
  // Kept in full eight bits until Finish.
  std::vector<std::array<std::uint8_t, 3>> colours_;
  std::size_t levels_ = 2;
  // Optional, so that an ascent of 0 in the file differs from none, which is worked out from the
  // glyphs.
  std::optional<long> ascent_;
  long shiftUp_ = 0;
  long leftBearing_ = 0;
  long rightBearing_ = 0;
  long lineHeight_ = 0;
};

}  // namespace

namespace {

// A glyph as a label names it: its character ("u+0041"), else its code ("0x41").
std::string YaffLabel(const FontGlyph& glyph) {
  if (glyph.character) {
    std::string label = CharacterName(*glyph.character);
    label[0] = 'u';
    return label;
  }
  return "0x" + Hex2(glyph.code.value_or(0));
}

}  // namespace

// The picture is written at 256 levels with the whole palette, whatever the font uses, so pixel
// values go out as palette indices and ReadYaff takes them back unchanged.
std::string WriteYaff(const BitmapFont& font, std::string_view name, std::string_view comment) {
  std::string out;
  out += "# ";
  out += comment;
  out += "\n\nname: ";
  out += name;
  out += FixedCell(font) ? "\nspacing: character-cell" : "\nspacing: proportional";
  out += "\nline-height: " + std::to_string(font.lineHeight);
  out += "\nascent: " + std::to_string(font.baseline);
  // The descent is what the line height leaves below the baseline, at least 0; the reader passes
  // it over.
  out += "\ndescent: " +
         std::to_string(std::max<long>(0, static_cast<long>(font.lineHeight) - font.baseline));
  out += "\nlevels: 256\nrgb-table:\n";
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    out += kIndent;
    for (std::size_t c = 0; c < 3; ++c) {
      if (c > 0) {
        out += ' ';
      }
      out += std::to_string(WidenComponent(font.palette[i * 3 + c]));
    }
    out += '\n';
  }
  for (const FontGlyph& glyph : font.glyphs) {
    out += '\n';
    if (glyph.code) {
      out += "0x" + Hex2(*glyph.code) + ":\n";
    }
    if (glyph.character) {
      out += YaffLabel(glyph) + ":\n";
    }
    // A glyph without pixels still needs a line under its labels, or they would name nothing. The
    // row loop's width test keeps a glyph of height but no width from adding blank rows.
    if (glyph.width == 0 || glyph.height == 0) {
      out += kIndent;
      out += "-\n";
    }
    for (std::size_t y = 0; y < glyph.height && glyph.width > 0; ++y) {
      out += kIndent;
      for (std::size_t x = 0; x < glyph.width; ++x) {
        out += Pixel256(glyph.Pixel(x, y));
      }
      out += '\n';
    }
    // The reverse of the reader's sum: baseline 6, top 0 and 8 rows give -2.
    const long shiftUp = glyph.height == 0 ? 0
                                           : static_cast<long>(font.baseline) - glyph.top -
                                                 static_cast<long>(glyph.height);
    // The advance is the bearings and the width between them.
    const long rightBearing = static_cast<long>(glyph.advance) - static_cast<long>(glyph.left) -
                              static_cast<long>(glyph.width);
    // The blank line is what moves the reader from rows to properties; without it "shift-up" would
    // be read as pixels.
    out += '\n';
    out += kIndent;
    out += "shift-up: " + std::to_string(shiftUp) + "\n";
    if (glyph.left > 0) {
      out += kIndent;
      out += "left-bearing: " + std::to_string(glyph.left) + "\n";
    }
    out += kIndent;
    out += "right-bearing: " + std::to_string(rightBearing) + "\n";
    // The index comes from the glyph's address, so the loop must go by reference; a copy would
    // give a meaningless number.
    const std::size_t index = static_cast<std::size_t>(&glyph - font.glyphs.data());
    std::string kerning;
    for (const FontKerning& pair : font.kerning) {
      // A pair whose right glyph is out of range is left out before it is used as an index.
      if (pair.left == index && pair.right < font.glyphs.size()) {
        kerning.append(kIndent).append(kIndent).append(YaffLabel(font.glyphs[pair.right]));
        kerning.append(" ").append(std::to_string(pair.amount)).append("\n");
      }
    }
    // The key is written only when pairs follow, as an empty value opens a property of several
    // lines.
    if (!kerning.empty()) {
      out += kIndent;
      out += "right-kerning:\n" + kerning;
    }
  }
  return out;
}

WrittenFont WriteYaffFiles(const BitmapFont& font, const WriteRequest& request) {
  WrittenFont written;
  written.files.push_back(TextFile(request.output, WriteYaff(font, request.face, request.comment)));
  written.glyphs = font.glyphs.size();
  return written;
}

BitmapFont ReadYaff(std::span<const std::uint8_t> bytes) {
  // The reader is made for this call alone and views bytes without copying them, so they need to
  // last only until Read returns.
  return YaffReader(bytes).Read();
}

}  // namespace torlin
