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

// What only an answer begins with (after its Escape): a graphics reply, or
// a control sequence as the answers to the query begin.
bool StartsAnswer(std::string_view sequence) {
  return sequence == sequences::kAnswerGraphics || sequence == sequences::kAnswerPrivate ||
         sequence == sequences::kAnswerPixels;
}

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

void TerminalKeyReader::WaitEnded(ReadStatus status) {
  ended_ = status == ReadStatus::kEnded;
  woken_ = status == ReadStatus::kWoken;
}

std::optional<Key> TerminalKeyReader::Read(std::optional<std::chrono::milliseconds> timeout,
                                           WaitWake wake) {
  woken_ = false;
  for (;;) {
    if (pending_.empty() && ended_) {
      return std::nullopt;
    }
    if (pending_.empty() && answer_.InAnswer()) {
      // An answer begun is read to its end whenever its rest comes, each
      // byte awaited as a key is, and none of it becomes a key.
      const ReadResult next = Next(timeout, wake);
      if (next.status != ReadStatus::kByte) {
        WaitEnded(next.status);
        return std::nullopt;
      }
      answer_.Feed(static_cast<char>(next.byte));
      const std::string rest = answer_.TakeRest();
      if (!rest.empty()) {
        return DecodeEscapeSequence(std::string_view(rest).substr(1));  // CSI 4;5~, a key
      }
      continue;
    }
    const ReadResult result = Next(timeout, wake);
    if (result.status != ReadStatus::kByte) {
      WaitEnded(result.status);
      return std::nullopt;
    }
    if (result.byte != sequences::kEscape) {
      return Key{result.byte, 0};
    }
    const ReadResult introducer = Next(kSequencePause, {});
    if (introducer.status != ReadStatus::kByte) {
      return Key{sequences::kEscape, 0};
    }
    if (introducer.byte != sequences::kCsiIntroducer &&
        introducer.byte != sequences::kSs3Introducer &&
        introducer.byte != sequences::kApcIntroducer) {
      pending_.insert(0, 1, static_cast<char>(introducer.byte));  // Escape, then a key of its own
      return Key{sequences::kEscape, 0};
    }
    std::string sequence(1, static_cast<char>(introducer.byte));
    while (!StartsAnswer(sequence) && sequence.size() < kMaxSequence) {
      const ReadResult next = Next(kSequencePause, {});
      if (next.status != ReadStatus::kByte) {
        break;
      }
      sequence.push_back(static_cast<char>(next.byte));
      // "ESC O" takes exactly one more byte, as "ESC _" does to tell a
      // graphics reply (Alt-_ is a key of no known kind); "ESC [" runs to its
      // final byte, except the console's "ESC [ [", which takes one more.
      if (sequence != sequences::kConsoleFunctionKey &&
          (introducer.byte != sequences::kCsiIntroducer || IsFinalByte(next.byte))) {
        break;
      }
    }
    if (StartsAnswer(sequence)) {
      answer_ = AnswerScanner{};
      answer_.Feed(static_cast<char>(sequences::kEscape));
      for (const char c : sequence) {
        answer_.Feed(c);
      }
      continue;
    }
    // Another window report (CSI 8;rows;columns t), no key's.
    if (introducer.byte == sequences::kCsiIntroducer && sequence.size() > 1 &&
        sequence.back() == sequences::kWindowReportFinal) {
      continue;
    }
    return DecodeEscapeSequence(sequence);
  }
}

}  // namespace torlin
