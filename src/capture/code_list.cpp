// ReadValue and ReadCodeList over the DOS line rules.
#include "capture/code_list.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "codepage/code_page.h"
#include "common/messages.h"
#include "common/stop.h"
#include "platform/files.h"

namespace torlin {
namespace {

// Turns the bytes of a code list into a marker colour, up to 256 character codes and notes for
// later warnings. ReadCodeList loads the file and passes its bytes to ParseCodeList, which pulls
// values from a CodeListReader: three leading ones, then codes and ranges until a 0 ends the list.
// The reader keeps its line and position between calls. Its line number and empty-line note
// describe the latest value only, so they must be fetched before the next ReadValue.
constexpr std::uint64_t kLargestRun = 2147483647;  // a longer run of digits counts as 0
constexpr std::size_t kLeadingValues = 3;
constexpr RuntimePlace kPlace = RuntimePlace::kReadCodeList;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A "#" before one of these is quoted in a warning as it stands.
bool IsShownCharacter(char c) {
  return c > ' ' && c < '\x7F';
}

// Each character the one after the one before: "ABC", "0123".
bool InOrder(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != text[i - 1] + 1) {
      return false;
    }
  }
  return true;
}

// A run of ascending digits this long is the digits as characters, written
// together; "123" may be code 123, so three is not enough.
constexpr std::size_t kDigitsInARow = 4;
constexpr std::uint32_t kLargestCode = 255;
// Code 0 without ending the list, as xqvtool writes it: no slip.
constexpr std::string_view kCodeZeroWritten = "256";

}  // namespace

std::optional<WrittenValue> ValueAt(std::string_view text) {
  if (text.size() >= 2 && text[0] == '#' && IsShownCharacter(text[1])) {
    return WrittenValue{2, static_cast<std::uint8_t>(text[1]), true};
  }
  WrittenValue value;
  while (value.length < text.size() && IsDigit(text[value.length])) {
    if (value.number <= kLargestRun) {
      value.number = value.number * 10 + static_cast<std::uint64_t>(text[value.length] - '0');
    }
    ++value.length;
  }
  return value.length > 0 ? std::optional(value) : std::nullopt;
}

namespace {

// The value just read, as a code (or a range's first code): digits that look
// like the digits as characters, a number over one byte, and a second value
// after a dash or a spaced slash, which a person means as a range.
void NoteCodeSlips(CodeListReader& reader, std::string_view written, std::uint16_t value,
                   bool range) {
  const std::uint32_t line = reader.LineNumber();
  const auto code = static_cast<std::uint8_t>(value & 0xFF);
  // Up to three digits are the value they read as: only one over 255 is a slip.
  if (!written.empty() && IsDigit(written[0]) &&
      (written.size() >= kDigitsInARow || value > kLargestCode)) {
    const std::string_view number =
        written.substr(std::min(written.find_first_not_of('0'), written.size() - 1));
    if (written.size() >= kDigitsInARow && InOrder(written)) {
      reader.NoteSlip({CodeSlipKind::kDigitsRunTogether, line, std::string(written),
                       std::string(number), static_cast<std::uint32_t>(written.size()), code});
    } else if ((number.size() > 3 || ValueAt(number)->number > kLargestCode) &&
               number != kCodeZeroWritten) {
      reader.NoteSlip({CodeSlipKind::kOverOneByte, line, std::string(written), {}, 0, code});
    }
  }
  if (range) {
    return;
  }
  const std::optional<WrittenValue> first = ValueAt(written);
  if (!first || first->length != written.size()) {
    return;
  }
  const std::string_view rest = reader.RestOfLine();
  std::size_t at = 0;
  while (at < rest.size() && IsBlank(rest[at])) {
    ++at;
  }
  // "65/26" is a range; "65 /26" is two codes, as is "65-90".
  if (at >= rest.size() || !(rest[at] == '-' || (rest[at] == '/' && at > 0))) {
    return;
  }
  const bool slash = rest[at++] == '/';
  while (at < rest.size() && IsBlank(rest[at])) {
    ++at;
  }
  const std::optional<WrittenValue> second = ValueAt(rest.substr(at));
  if (!second) {
    return;
  }
  // After a slash a number is the count; "#Z", and anything after a dash, the last code.
  const std::uint64_t count = slash && !second->hash    ? second->number
                              : second->number >= value ? second->number - value + 1
                                                        : 0;
  if (count == 0 || count > kLargestRun) {
    return;
  }
  reader.NoteSlip({CodeSlipKind::kRangeApart, line,
                   std::string(written) + std::string(rest.substr(0, at + second->length)),
                   std::string(written), static_cast<std::uint32_t>(count)});
}

}  // namespace

std::string_view CodeListReader::ValueText() const {
  return std::string_view(line_).substr(std::min(valueStart_, line_.size()),
                                        valueEnd_ - std::min(valueStart_, valueEnd_));
}

std::string_view CodeListReader::RestOfLine() const {
  return std::string_view(line_).substr(std::min(position_, line_.size()));
}

void CodeListReader::NoteSlip(CodeSlip slip) {
  if (slipCount_++ < kKeptSlips) {
    slips_.push_back(std::move(slip));
  }
}

// A line that gives no value yet holds letters: the letters as they look.
void CodeListReader::NoteLetters() {
  if (std::any_of(line_.begin(), line_.end(), [](char c) { return IsDigit(c) || c == '#'; })) {
    return;
  }
  std::string letters;
  std::copy_if(line_.begin(), line_.end(), std::back_inserter(letters), IsLetter);
  if (letters.empty()) {
    return;
  }
  const bool inOrder = letters.size() > 1 && InOrder(letters);
  NoteSlip({CodeSlipKind::kLetters,
            lineNumber_,
            letters.substr(0, inOrder ? 2 : 1),
            {},
            static_cast<std::uint32_t>(letters.size()),
            0,
            inOrder});
}

std::uint16_t CodeListReader::ReadValue() {
  emptyLineRead_ = 0;
  for (;;) {
    if (position_ >= line_.size()) {
      valueStart_ = valueEnd_ = line_.size();
      if (file_.AtEnd()) {
        return 0;
      }
      line_ = file_.ReadLine();
      ++lineNumber_;
      position_ = 0;
      if (!line_.empty() && line_[0] == ';') {
        line_.clear();
        afterDropped_ = true;
        continue;
      }
      if (line_.empty()) {
        if (afterDropped_) {
          continue;
        }
        valueStart_ = valueEnd_ = 0;
        emptyLineRead_ = lineNumber_;
        return 0;
      }
      afterDropped_ = false;
      NoteLetters();
    }
    valueStart_ = valueEnd_ = position_;
    const char c = line_[position_];
    if (IsDigit(c)) {
      std::uint64_t value = 0;
      while (position_ < line_.size() && IsDigit(line_[position_])) {
        if (value <= kLargestRun) {
          value = value * 10 + static_cast<std::uint64_t>(line_[position_] - '0');
        }
        ++position_;
      }
      valueEnd_ = position_;
      return value > kLargestRun ? 0 : static_cast<std::uint16_t>(value & 0xFFFF);
    }
    ++position_;
    if (c == '#') {
      valueEnd_ = std::min(position_ + 1, line_.size());
      if (position_ >= line_.size()) {
        return kHashAtLineEnd;
      }
      // A multi-byte character only: a plain byte after '#' is what the rule means.
      if (const std::optional<Utf8Character> character =
              FirstUtf8Character(std::string_view(line_).substr(position_));
          character && character->length > 1 && hashUtf8Count_++ < kKeptSlips) {
        constexpr char32_t kLatin1End = 0x100;
        hashUtf8_.push_back({lineNumber_, line_.substr(position_, character->length),
                             static_cast<std::uint8_t>(line_[position_]),
                             character->character < kLatin1End
                                 ? static_cast<std::int32_t>(character->character)
                                 : -1});
      }
      return static_cast<std::uint8_t>(line_[position_++]);
    }
  }
}

bool CodeListReader::ValuesFollow() {
  const auto holdsValue = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '#'; });
  };
  if (holdsValue(std::string_view(line_).substr(std::min(position_, line_.size())))) {
    return true;
  }
  while (!file_.AtEnd()) {
    const std::string line = file_.ReadLine();
    if ((line.empty() || line[0] != ';') && holdsValue(line)) {
      return true;
    }
  }
  return false;
}

CodeListFile ParseCodeList(std::span<const std::uint8_t> text, Console& console) {
  CodeListReader reader(text);
  CodeListFile result;
  std::uint16_t value = 0;
  for (std::size_t i = 0; i < kLeadingValues; ++i) {
    value = reader.ReadValue();
  }
  result.marker = static_cast<std::uint8_t>(value & 0xFF);
  CodeList& list = result.list;
  // Codes past the 256th are counted (CodeCount is 16-bit and may wrap) but
  // never stored, so a wrapped count cannot overwrite the kept entries. A
  // range stores what still fits and only adds the rest to the count, so a
  // long list of 65,535-code ranges costs no more than its lines.
  std::size_t stored = 0;
  auto append = [&result, &list, &stored](std::uint32_t first, std::uint32_t count,
                                          std::uint32_t line) {
    const std::size_t kept = std::min<std::size_t>(count, kCodeListEntries - stored);
    for (std::size_t j = 0; j < kept; ++j) {
      result.entryLines[stored] = line;
      list.codes[stored++] = static_cast<std::uint8_t>((first + j) & 0xFF);
    }
    list.count = static_cast<std::uint16_t>(list.count + count);
  };
  std::uint32_t endingEmptyLine = 0;
  do {
    value = reader.ReadValue();
    endingEmptyLine = reader.EmptyLineRead();
    const std::uint32_t line = reader.LineNumber();
    if (reader.AtRangeSlash()) {
      NoteCodeSlips(reader, reader.ValueText(), value, true);
      const std::uint16_t count = reader.ReadValue();
      append(value, count, line);
      console.WriteNumber(value);
      console.Write("\\");
      console.WriteNumber(count);
      console.Write("\\");
      console.WriteNumber(list.count);
      console.EndLine();
    } else if (value != 0) {
      NoteCodeSlips(reader, reader.ValueText(), value, false);
      append(value, 1, line);
    }
  } while (value != 0);
  result.hashUtf8 = reader.HashUtf8Values();
  result.hashUtf8Count = reader.HashUtf8Count();
  result.slips = reader.Slips();
  result.slipCount = reader.SlipCount();
  result.loneLineFeeds = LinesWithLoneLineFeed(text, kKeptSlips);
  if (endingEmptyLine != 0 && reader.ValuesFollow()) {
    result.emptyLineEnd = endingEmptyLine;
  }
  return result;
}

std::vector<std::uint8_t> ReadCodeListText(const std::string& name) {
  FileContents file = ReadWholeFile(name, kMaxCodeListFileSize);
  switch (file.status) {
    case FileStatus::kOk:
      break;
    case FileStatus::kCannotOpen:
      throw Stop::Fatal(messages::kTttNotFound).WithDetail(CannotOpenDetail(name, file.error));
    case FileStatus::kTooLarge:
      throw Stop::Fatal(messages::kTttNotFound)
          .WithDetail(TooLargeDetail(name, file, kMaxCodeListFileSize, messages::kLimitCodeList));
    case FileStatus::kReadFailed:
      throw Stop::RuntimeError(kRuntimeShortRead, kPlace);
    case FileStatus::kNoMemory:
      throw Stop::RuntimeError(kRuntimeOutOfMemory, kPlace);
  }
  return std::move(file.bytes);
}

CodeListFile ReadCodeList(const std::string& name, Console& console) {
  return ParseCodeList(ReadCodeListText(name), console);
}

}  // namespace torlin
