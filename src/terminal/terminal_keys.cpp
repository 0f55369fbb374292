// Escape sequences of xterm, the Linux console and their kin, read byte by
// byte with a short pause allowed inside a sequence.
#include "terminal/terminal_keys.h"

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
// More than any answer of a terminal to the queries sent.
constexpr std::size_t kMaxString = 256;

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

ReadResult TerminalKeyReader::Next(std::optional<std::chrono::milliseconds> timeout,
                                   WaitWake wake) {
  if (!pending_.empty()) {
    const auto byte = static_cast<std::uint8_t>(pending_.front());
    pending_.erase(0, 1);
    return {ReadStatus::kByte, byte};
  }
  return ReadByteWaiting(fd_, timeout, wake);
}

void TerminalKeyReader::SkipString() {
  bool escape = false;
  for (std::size_t n = 0; n < kMaxString; ++n) {
    const ReadResult next = Next(kSequencePause, {});
    if (next.status != ReadStatus::kByte) {
      return;
    }
    if (escape && next.byte == static_cast<std::uint8_t>(sequences::kStringTerminator.back())) {
      return;
    }
    escape = next.byte == sequences::kEscape;
  }
}

std::optional<Key> TerminalKeyReader::Read(std::optional<std::chrono::milliseconds> timeout,
                                           WaitWake wake) {
  woken_ = false;
  for (;;) {
    if (pending_.empty() && ended_) {
      return std::nullopt;
    }
    const ReadResult result = Next(timeout, wake);
    if (result.status != ReadStatus::kByte) {
      ended_ = result.status == ReadStatus::kEnded;
      woken_ = result.status == ReadStatus::kWoken;
      return std::nullopt;
    }
    if (result.byte != sequences::kEscape) {
      return Key{result.byte, 0};
    }
    const ReadResult introducer = Next(kSequencePause, {});
    if (introducer.status != ReadStatus::kByte) {
      return Key{sequences::kEscape, 0};
    }
    if (introducer.byte == sequences::kApcIntroducer) {
      SkipString();  // a graphics reply
      continue;
    }
    if (introducer.byte != sequences::kCsiIntroducer &&
        introducer.byte != sequences::kSs3Introducer) {
      pending_.insert(0, 1, static_cast<char>(introducer.byte));  // Escape, then a key of its own
      return Key{sequences::kEscape, 0};
    }
    std::string sequence(1, static_cast<char>(introducer.byte));
    while (sequence.size() < kMaxString) {
      const ReadResult next = Next(kSequencePause, {});
      if (next.status != ReadStatus::kByte) {
        break;
      }
      sequence.push_back(static_cast<char>(next.byte));
      // "ESC O" takes exactly one more byte; "ESC [" runs to its final byte,
      // except the console's "ESC [ [", which takes one more. No key's is
      // longer than kMaxSequence; an answer's may be.
      const bool consoleFunctionKey = sequence == sequences::kConsoleFunctionKey;
      const bool answer = sequence.size() > 1 && sequence[1] == sequences::kPrivateMarker;
      if ((!consoleFunctionKey &&
           (introducer.byte == sequences::kSs3Introducer || IsFinalByte(next.byte))) ||
          (!answer && sequence.size() >= kMaxSequence)) {
        break;
      }
    }
    // The device attributes (CSI ? ... c) and the size in pixels (CSI 4;h;w t).
    const char final = sequence.back();
    if (introducer.byte == sequences::kCsiIntroducer && sequence.size() > 1 &&
        ((sequence[1] == sequences::kPrivateMarker && final == sequences::kDeviceAttributesFinal) ||
         final == sequences::kWindowReportFinal)) {
      continue;
    }
    return DecodeEscapeSequence(sequence);
  }
}

}  // namespace torlin
