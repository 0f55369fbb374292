// Reading the ";@" lines of a code list: the same lines and line numbers as
// the code reading (the DOS text rules), the codes named as it names them.
#include "metrics/directives.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "capture/code_list.h"
#include "capture/dos_text.h"
#include "codepage/code_page.h"

namespace torlin {
namespace {

constexpr std::string_view kDirectiveStart = ";@";
// A count of columns or lines is a byte, as a glyph's width is.
constexpr long kLargestCount = 255;
constexpr long kLargestCode = 255;
// Code 0 as the code list writes it without ending the list, and so as xqvtool writes it.
constexpr std::uint64_t kCodeZeroWritten = 256;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The words of a directive's line after ";@", blanks between them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) {
      ++at;
    }
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) {
      ++at;
    }
    if (at > start) {
      words.push_back(text.substr(start, at - start));
    }
  }
  return words;
}

// A number of columns or lines, "-" allowed where negative is.
std::optional<long> Number(std::string_view word, long lowest, long highest) {
  long value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() || stop != end || value < lowest || value > highest) {
    return std::nullopt;
  }
  return value;
}

// A code as the code list writes it: "65" or "#A", one byte ("256" for 0).
std::optional<std::uint8_t> Code(std::string_view word) {
  const std::optional<WrittenValue> value = ValueAt(word);
  if (!value || value->length != word.size() ||
      (value->number > kLargestCode && value->number != kCodeZeroWritten)) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(value->number & 0xFF);
}

std::optional<std::size_t> Count(std::string_view word) {
  const std::optional<long> value = Number(word, 0, kLargestCount);
  return value ? std::optional<std::size_t>(static_cast<std::size_t>(*value)) : std::nullopt;
}

constexpr std::array<std::string_view, 9> kDirectiveNames = {
    "baseline", "spacing", "advance", "bearing", "space", "kern", "codepage", "name", "join"};

class DirectiveLine {
 public:
  // text: the whole line; rest: what follows its ";@".
  DirectiveLine(Directives& directives, std::uint32_t line, const std::string& text,
                std::string_view rest)
      : directives_(directives), line_(line), text_(text), words_(Words(rest)), rest_(rest) {}

  // The directive's name; empty for a line of ";@" alone.
  std::string_view Name() const { return words_.empty() ? std::string_view() : words_[0]; }

  // Takes the line into directives; false for a bad value, which leaves them as they were.
  bool Take() {
    const std::string_view name = Name();
    const std::size_t values = words_.size() - 1;
    if (name == "baseline" || name == "spacing" || name == "space") {
      const std::optional<long> value =
          values == 1 ? Number(words_[1], name == "baseline" ? 1 : 0, kLargestCount) : std::nullopt;
      if (!value) {
        return false;
      }
      if (name == "baseline") {
        directives_.baseline = static_cast<int>(*value);
      } else {
        (name == "spacing" ? directives_.spacing : directives_.space) =
            static_cast<std::size_t>(*value);
      }
      return true;
    }
    if (name == "advance" && values == 1) {
      const std::optional<std::size_t> cell = Count(words_[1]);
      directives_.cell = cell ? cell : directives_.cell;
      return cell.has_value();
    }
    if (name == "advance" || name == "bearing") {
      const std::optional<std::uint8_t> code = values == 2 ? Code(words_[1]) : std::nullopt;
      const std::optional<std::size_t> count = values == 2 ? Count(words_[2]) : std::nullopt;
      if (!code || !count) {
        return false;
      }
      (name == "advance" ? directives_.advances : directives_.bearings)[*code] = *count;
      directives_.codeLines.push_back({*code, line_, text_});
      return true;
    }
    if (name == "kern") {
      const std::optional<std::uint8_t> left = values == 3 ? Code(words_[1]) : std::nullopt;
      const std::optional<std::uint8_t> right = values == 3 ? Code(words_[2]) : std::nullopt;
      const std::optional<long> amount =
          values == 3 ? Number(words_[3], -kLargestCount, kLargestCount) : std::nullopt;
      if (!left || !right || !amount) {
        return false;
      }
      directives_.kerning.push_back({*left, *right, static_cast<int>(*amount)});
      directives_.kerningLines.push_back(line_);
      directives_.kerningTexts.push_back(text_);
      return true;
    }
    if (name == "join") {
      const std::optional<std::uint8_t> code = values == 1 ? Code(words_[1]) : std::nullopt;
      if (code) {
        directives_.joins[*code] = true;
        directives_.joinLines.push_back({DirectiveSlipKind::kNotForLayout, line_, text_});
      }
      return code.has_value();
    }
    if (name == "codepage") {
      if (values != 1 || !CodePage::Open(words_[1])) {
        return false;
      }
      directives_.codePage = std::string(words_[1]);
      return true;
    }
    // "name": the rest of the line, its own blanks kept between its words.
    if (values == 0) {
      return false;
    }
    const auto start = static_cast<std::size_t>(words_[1].data() - rest_.data());
    const std::string_view last = words_.back();
    const auto end = static_cast<std::size_t>(last.data() - rest_.data()) + last.size();
    directives_.name = std::string(rest_.substr(start, end - start));
    return true;
  }

 private:
  Directives& directives_;
  std::uint32_t line_;
  const std::string& text_;
  std::vector<std::string_view> words_;
  std::string_view rest_;
};

}  // namespace

Directives ReadDirectives(std::span<const std::uint8_t> text) {
  Directives directives;
  DosTextReader reader(text);
  std::uint32_t lineNumber = 0;
  while (!reader.AtEnd()) {
    const std::string line = reader.ReadLine();
    ++lineNumber;
    if (!line.starts_with(kDirectiveStart)) {
      continue;
    }
    const std::string_view rest = std::string_view(line).substr(kDirectiveStart.size());
    DirectiveLine directive(directives, lineNumber, line, rest);
    if (std::find(kDirectiveNames.begin(), kDirectiveNames.end(), directive.Name()) ==
        kDirectiveNames.end()) {
      directives.slips.push_back({DirectiveSlipKind::kUnknown, lineNumber, line});
    } else if (!directive.Take()) {
      directives.slips.push_back({DirectiveSlipKind::kBadValue, lineNumber, line});
    }
  }
  return directives;
}

}  // namespace torlin
