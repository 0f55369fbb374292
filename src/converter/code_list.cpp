// ReadValue and ReadCodeList over the DOS line rules.
#include "converter/code_list.h"

#include <algorithm>

#include "common/messages.h"
#include "common/stop.h"
#include "platform/files.h"

namespace torlin {
namespace {

constexpr std::uint64_t kLargestRun = 2147483647;  // a longer run of digits counts as 0
constexpr std::size_t kLeadingValues = 3;
constexpr std::string_view kPlace = "ReadCodeList";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::uint16_t CodeListReader::ReadValue() {
  for (;;) {
    if (position_ >= line_.size()) {
      if (file_.AtEnd()) {
        return 0;
      }
      line_ = file_.ReadLine();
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
        return 0;
      }
      afterDropped_ = false;
    }
    const char c = line_[position_];
    if (IsDigit(c)) {
      std::uint64_t value = 0;
      while (position_ < line_.size() && IsDigit(line_[position_])) {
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
      return static_cast<std::uint8_t>(line_[position_++]);
    }
  }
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
  auto append = [&list, &stored](std::uint32_t first, std::uint32_t count) {
    const std::size_t kept = std::min<std::size_t>(count, kCodeListEntries - stored);
    for (std::size_t j = 0; j < kept; ++j) {
      list.codes[stored++] = static_cast<std::uint8_t>((first + j) & 0xFF);
    }
    list.count = static_cast<std::uint16_t>(list.count + count);
  };
  do {
    value = reader.ReadValue();
    if (reader.AtRangeSlash()) {
      const std::uint16_t count = reader.ReadValue();
      append(value, count);
      console.WriteNumber(value);
      console.Write("\\");
      console.WriteNumber(count);
      console.Write("\\");
      console.WriteNumber(list.count);
      console.EndLine();
    } else if (value != 0) {
      append(value, 1);
    }
  } while (value != 0);
  return result;
}

CodeListFile ReadCodeList(const std::string& name, Console& console) {
  const FileContents file = ReadWholeFile(name, kMaxCodeListFileSize);
  switch (file.status) {
    case FileStatus::kOk:
      break;
    case FileStatus::kCannotOpen:
      throw Stop::Fatal(messages::kTttNotFound);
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
