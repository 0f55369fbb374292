// ReadValue and ReadCodeList over the DOS line rules.
#include "capture/code_list.h"

#include <algorithm>
#include <string_view>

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

}  // namespace

// Skips characters until a digit or '#' turns up, fetching lines as needed, so spaces, commas and
// letters all separate values. An empty line gives 0, but after a comment line empty lines are
// dropped until one with text comes.
std::uint16_t CodeListReader::ReadValue() {
  emptyLineRead_ = 0;
  for (;;) {
    if (position_ >= line_.size()) {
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
        emptyLineRead_ = lineNumber_;
        return 0;
      }
      afterDropped_ = false;
    }
    const char c = line_[position_];
    if (IsDigit(c)) {
      std::uint64_t value = 0;
      while (position_ < line_.size() && IsDigit(line_[position_])) {
        // Past the limit no more digits are added, which keeps the value within 64 bits, but the
        // whole run is still consumed so its tail is not read as another value. A run of 70000
        // comes out as 4464, its low 16 bits.
        if (value <= kLargestRun) {
          value = value * 10 + static_cast<std::uint64_t>(line_[position_] - '0');
        }
        ++position_;
      }
      return value > kLargestRun ? 0 : static_cast<std::uint16_t>(value & 0xFFFF);
    }
    ++position_;
    if (c == '#') {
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
      // Even a digit is taken as a plain byte here: "#5" gives 53. The later bytes of a multi-byte
      // character are neither digits nor '#', so the next call steps over them.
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
  // Each pass overwrites value, so only the third one survives; an empty line among them can count
  // as a 0.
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
    // stored never exceeds 256, so the subtraction cannot wrap. With 250 stored, a range of 10
    // keeps 6 codes while the count still grows by 10.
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
      // ReadValue skips the '/' like any other separator. As the first entry, "65/3" stores 65, 66
      // and 67 and prints 65\3\3.
      const std::uint16_t count = reader.ReadValue();
      append(value, count, line);
      console.WriteNumber(value);
      console.Write("\\");
      console.WriteNumber(count);
      console.Write("\\");
      console.WriteNumber(list.count);
      console.EndLine();
    } else if (value != 0) {
      append(value, 1, line);
    }
  } while (value != 0);
  result.hashUtf8 = reader.HashUtf8Values();
  result.hashUtf8Count = reader.HashUtf8Count();
  result.loneLineFeeds = LinesWithLoneLineFeed(text, kKeptSlips);
  // Asked last, because ValuesFollow uses up the rest of the file to find its answer.
  if (endingEmptyLine != 0 && reader.ValuesFollow()) {
    result.emptyLineEnd = endingEmptyLine;
  }
  return result;
}

CodeListFile ReadCodeList(const std::string& name, Console& console) {
  const FileContents file = ReadWholeFile(name, kMaxCodeListFileSize);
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
  return ParseCodeList(file.bytes, console);
}

}  // namespace torlin
