// Escape sequences of xterm, the Linux console and their kin, read byte by
// byte with a short pause allowed inside a sequence.
#include "screen/terminal_keys.h"

#include <array>
#include <chrono>
#include <string>

#include "platform/terminal.h"

namespace torlin {
namespace {

// A sequence's bytes come in one write from the terminal; this is long
// enough for a slow link and short enough that a lone Escape feels instant.
constexpr std::chrono::milliseconds kSequencePause{50};
// More than any key sends; a longer run is no key's.
constexpr std::size_t kMaxSequence = 16;

struct FinalEntry {
  char final;
  std::uint8_t scanCode;
};

// "ESC [ x" and "ESC O x": cursor keys, Home, End, and F1 to F4 (SS3).
constexpr std::array<FinalEntry, 10> kFinals = {{
    {'A', 0x48},  // up
    {'B', 0x50},  // down
    {'C', 0x4D},  // right
    {'D', 0x4B},  // left
    {'H', 0x47},  // home
    {'F', 0x4F},  // end
    {'P', 0x3B},  // F1
    {'Q', 0x3C},  // F2
    {'R', 0x3D},  // F3
    {'S', 0x3E},  // F4
}};

struct TildeEntry {
  int number;
  std::uint8_t scanCode;
};

// "ESC [ n ~": the editing keys and the function keys.
constexpr std::array<TildeEntry, 20> kTildes = {{
    {1, 0x47},  {2, 0x52},  {3, 0x53},  {4, 0x4F},  {5, 0x49},  {6, 0x51},  {7, 0x47},
    {8, 0x4F},  {11, 0x3B}, {12, 0x3C}, {13, 0x3D}, {14, 0x3E}, {15, 0x3F}, {17, 0x40},
    {18, 0x41}, {19, 0x42}, {20, 0x43}, {21, 0x44}, {23, 0x85}, {24, 0x86},
}};

// The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
constexpr std::uint8_t kConsoleF1 = 0x3B;

bool IsFinalByte(std::uint8_t c) {
  return c >= 0x40 && c <= 0x7E;
}

}  // namespace

Key DecodeEscapeSequence(std::string_view sequence) {
  const Key unknown{0, 0};
  if (sequence.size() < 2 || (sequence[0] != '[' && sequence[0] != 'O')) {
    return unknown;
  }
  const char final = sequence.back();
  const std::string_view parameters = sequence.substr(1, sequence.size() - 2);
  if (sequence[0] == '[' && parameters == "[" && final >= 'A' && final <= 'E') {
    return Key{0, static_cast<std::uint8_t>(kConsoleF1 + (final - 'A'))};
  }
  if (final == '~') {
    // The key's number comes first; a modifier may follow after ";".
    int number = 0;
    for (const char c : parameters) {
      if (c == ';') {
        break;
      }
      if (c < '0' || c > '9' || number > 100) {
        return unknown;
      }
      number = number * 10 + (c - '0');
    }
    for (const TildeEntry& entry : kTildes) {
      if (entry.number == number) {
        return Key{0, entry.scanCode};
      }
    }
    return unknown;
  }
  for (const FinalEntry& entry : kFinals) {
    if (entry.final == final) {
      return Key{0, entry.scanCode};
    }
  }
  return unknown;
}

std::optional<Key> TerminalKeyReader::Read(std::optional<std::chrono::milliseconds> timeout) {
  std::uint8_t first = 0;
  if (pending_) {
    first = *pending_;
    pending_.reset();
  } else {
    if (ended_) {
      return std::nullopt;
    }
    const ReadResult result = ReadByteWaiting(fd_, timeout);
    if (result.status != ReadStatus::kByte) {
      ended_ = result.status == ReadStatus::kEnded;
      return std::nullopt;
    }
    first = result.byte;
  }
  if (first != kEscape) {
    return Key{first, 0};
  }
  const ReadResult introducer = ReadByteWaiting(fd_, kSequencePause);
  if (introducer.status != ReadStatus::kByte) {
    return Key{kEscape, 0};
  }
  if (introducer.byte != '[' && introducer.byte != 'O') {
    pending_ = introducer.byte;  // Escape, then a key of its own
    return Key{kEscape, 0};
  }
  std::string sequence(1, static_cast<char>(introducer.byte));
  while (sequence.size() < kMaxSequence) {
    const ReadResult next = ReadByteWaiting(fd_, kSequencePause);
    if (next.status != ReadStatus::kByte) {
      break;
    }
    sequence.push_back(static_cast<char>(next.byte));
    // "ESC O" takes exactly one more byte; "ESC [" runs to its final byte,
    // except the console's "ESC [ [", which takes one more.
    const bool consoleFunctionKey = sequence == "[[";
    if (!consoleFunctionKey && (introducer.byte == 'O' || IsFinalByte(next.byte))) {
      break;
    }
  }
  return DecodeEscapeSequence(sequence);
}

}  // namespace torlin
