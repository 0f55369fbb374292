// Escape sequences of xterm, the Linux console and their kin, read byte by
// byte with a short pause allowed inside a sequence.
#include "screen/terminal_keys.h"

#include <chrono>
#include <string>

#include "platform/pc_keys.h"
#include "platform/terminal.h"
#include "platform/terminal_sequences.h"

namespace torlin {
namespace {

// A sequence's bytes come in one write from the terminal; this is long
// enough for a slow link and short enough that a lone Escape feels instant.
constexpr std::chrono::milliseconds kSequencePause{50};
// More than any key sends; a longer run is no key's.
constexpr std::size_t kMaxSequence = 16;

bool IsFinalByte(std::uint8_t c) {
  return c >= sequences::kFirstFinalByte && c <= sequences::kLastFinalByte;
}

Key NoCharacter(PcKey key) {
  return Key{0, ScanCodeOf(key)};
}

}  // namespace

Key DecodeEscapeSequence(std::string_view sequence) {
  const Key unknown{0, 0};
  if (sequence.size() < 2 ||
      (sequence[0] != sequences::kCsiIntroducer && sequence[0] != sequences::kSs3Introducer)) {
    return unknown;
  }
  const char final = sequence.back();
  const std::string_view parameters = sequence.substr(1, sequence.size() - 2);
  if (sequence.substr(0, sequence.size() - 1) == sequences::kConsoleFunctionKey) {
    for (const sequences::FinalKey& entry : sequences::kConsoleFunctionKeys) {
      if (entry.final == final) {
        return NoCharacter(entry.key);
      }
    }
  }
  if (final == sequences::kNumberedKeyFinal) {
    // The key's number comes first; a modifier may follow after ";".
    int number = 0;
    for (const char c : parameters) {
      if (c == sequences::kParameterSeparator) {
        break;
      }
      if (c < '0' || c > '9' || number > 100) {
        return unknown;
      }
      number = number * 10 + (c - '0');
    }
    for (const sequences::NumberedKey& entry : sequences::kNumberedKeys) {
      if (entry.number == number) {
        return NoCharacter(entry.key);
      }
    }
    return unknown;
  }
  for (const sequences::FinalKey& entry : sequences::kFinalKeys) {
    if (entry.final == final) {
      return NoCharacter(entry.key);
    }
  }
  return unknown;
}

std::optional<Key> TerminalKeyReader::Read(std::optional<std::chrono::milliseconds> timeout,
                                           bool wake) {
  std::uint8_t first = 0;
  if (pending_) {
    first = *pending_;
    pending_.reset();
  } else {
    if (ended_) {
      return std::nullopt;
    }
    const ReadResult result = ReadByteWaiting(fd_, timeout, wake);
    if (result.status != ReadStatus::kByte) {
      ended_ = result.status == ReadStatus::kEnded;
      return std::nullopt;
    }
    first = result.byte;
  }
  if (first != sequences::kEscape) {
    return Key{first, 0};
  }
  const ReadResult introducer = ReadByteWaiting(fd_, kSequencePause);
  if (introducer.status != ReadStatus::kByte) {
    return Key{sequences::kEscape, 0};
  }
  if (introducer.byte != sequences::kCsiIntroducer &&
      introducer.byte != sequences::kSs3Introducer) {
    pending_ = introducer.byte;  // Escape, then a key of its own
    return Key{sequences::kEscape, 0};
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
    const bool consoleFunctionKey = sequence == sequences::kConsoleFunctionKey;
    if (!consoleFunctionKey &&
        (introducer.byte == sequences::kSs3Introducer || IsFinalByte(next.byte))) {
      break;
    }
  }
  return DecodeEscapeSequence(sequence);
}

}  // namespace torlin
