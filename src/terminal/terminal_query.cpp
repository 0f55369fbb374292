// The query and the shapes of its answers.
#include "terminal/terminal_query.h"

#include <algorithm>
#include <vector>

#include "platform/terminal.h"
#include "platform/terminal_sequences.h"

namespace torlin {
namespace {

// The numbers of a parameter string "62;4;22", at most kMostParameters.
constexpr std::size_t kMostParameters = 32;
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers{0};
  for (const char c : text) {
    if (c == sequences::kParameterSeparator) {
      if (numbers.size() == kMostParameters) {
        break;
      }
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// Once an answer has begun, how long its next byte may take.
constexpr std::chrono::milliseconds kAnswerByteLimit{50};

}  // namespace

bool TerminalAnswers::HasAttribute(int attribute) const {
  return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
}

bool TerminalAnswers::HasReply(std::string_view reply) const {
  return std::find(replies.begin(), replies.end(), reply) != replies.end();
}

AnswerScan ScanAnswers(std::string_view bytes) {
  AnswerScan scan;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != static_cast<char>(sequences::kEscape) || i + 1 >= bytes.size()) {
      if (bytes[i] == static_cast<char>(sequences::kEscape)) {
        scan.partial = true;  // an answer's first byte: the rest is on its way
        return scan;
      }
      scan.rest += bytes[i++];
      continue;
    }
    const char introducer = bytes[i + 1];
    if (introducer == sequences::kApcIntroducer) {
      const std::size_t end = bytes.find(sequences::kStringTerminator, i + 2);
      if (end == std::string_view::npos) {
        scan.partial = true;
        return scan;
      }
      scan.answers.replies.emplace_back(bytes.substr(i + 2, end - i - 2));
      i = end + sequences::kStringTerminator.size();
      continue;
    }
    if (introducer == sequences::kCsiIntroducer) {
      std::size_t end = i + 2;
      while (end < bytes.size() &&
             (static_cast<std::uint8_t>(bytes[end]) < sequences::kFirstFinalByte ||
              static_cast<std::uint8_t>(bytes[end]) > sequences::kLastFinalByte)) {
        ++end;
      }
      if (end >= bytes.size()) {
        scan.partial = true;
        return scan;
      }
      const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
      const char final = bytes[end];
      if (final == sequences::kDeviceAttributesFinal &&
          parameters.starts_with(sequences::kPrivateMarker)) {
        scan.answers.attributes = Parameters(parameters.substr(1));
        scan.answers.answered = true;
        scan.complete = true;
        scan.rest.append(bytes.substr(end + 1));
        return scan;
      }
      if (final == sequences::kWindowReportFinal) {
        const std::vector<int> numbers = Parameters(parameters);
        if (numbers.size() == 3 && numbers[0] == sequences::kWindowPixelsReport &&
            numbers[1] <= UINT16_MAX && numbers[2] <= UINT16_MAX) {
          scan.answers.pixelHeight = static_cast<std::uint16_t>(numbers[1]);
          scan.answers.pixelWidth = static_cast<std::uint16_t>(numbers[2]);
        }
        i = end + 1;
        continue;
      }
      // A key's sequence typed meanwhile, for the keys.
      scan.rest.append(bytes.substr(i, end + 1 - i));
      i = end + 1;
      continue;
    }
    scan.rest += bytes[i++];
  }
  return scan;
}

TerminalAnswers QueryTerminal(KeyReader& keys, int output, std::chrono::milliseconds limit) {
  // Answers to a terminal the keys do not come from would reach its shell.
  if (!SameTerminal(keys.Fd(), output)) {
    return {};
  }
  const SingleKeyMode mode(keys.Fd());  // the answers neither echoed nor held for a line end
  if (!WriteToTerminal(output, sequences::kTerminalQuery)) {
    return {};
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string read;
  AnswerScan scan;
  while (!scan.complete) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // An answer begun by the limit is read to its end, as long as its bytes
    // keep coming, so that no part of it is left for the keys.
    if (left.count() <= 0) {
      if (!scan.partial) {
        break;
      }
      left = kAnswerByteLimit;
    }
    const ReadResult result = ReadByteWaiting(keys.Fd(), left);
    if (result.status != ReadStatus::kByte) {
      break;
    }
    read += static_cast<char>(result.byte);
    scan = ScanAnswers(read);
  }
  keys.Unread(scan.rest);
  return scan.answers;
}

}  // namespace torlin
