// The shapes of the answers, taken byte by byte.
#include "terminal/terminal_answers.h"

#include <algorithm>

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

constexpr char kEscape = static_cast<char>(sequences::kEscape);

bool IsFinalByte(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte >= sequences::kFirstFinalByte && byte <= sequences::kLastFinalByte;
}

}  // namespace

bool TerminalAnswers::HasAttribute(int attribute) const {
  return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
}

bool TerminalAnswers::HasReply(std::string_view reply) const {
  return std::find(replies.begin(), replies.end(), reply) != replies.end();
}

bool AnswerScanner::InAnswer() const {
  if (state_ == State::kString || state_ == State::kStringEscape) {
    return true;
  }
  if (state_ != State::kControl) {
    return false;
  }
  // No key's sequence is that long, or has the private marker; the size in
  // pixels begins as no key does but Ctrl-End's CSI 4;5~, which ends as a key.
  const std::string_view after(sequence_);
  return dropped_ || after.starts_with(sequences::kAnswerPrivate) ||
         after.starts_with(sequences::kAnswerPixels);
}

std::string AnswerScanner::TakeRest() {
  std::string rest;
  rest.swap(rest_);
  return rest;
}

void AnswerScanner::Keep(char byte) {
  if (sequence_.size() < kLongestAnswer) {
    sequence_ += byte;
  } else {
    dropped_ = true;
  }
}

void AnswerScanner::Feed(char byte) {
  switch (state_) {
    case State::kText:
      if (byte == kEscape) {
        state_ = State::kEscape;
        sequence_.clear();
        dropped_ = false;
      } else {
        rest_ += byte;
      }
      return;
    case State::kEscape:
      if (byte == sequences::kCsiIntroducer) {
        state_ = State::kControl;
        sequence_ = byte;
      } else if (byte == sequences::kApcIntroducer) {
        state_ = State::kString;
        sequence_ = byte;
        answerSeen_ = true;
      } else {
        // No answer: the Escape for the keys, and the byte read anew.
        rest_ += kEscape;
        state_ = State::kText;
        Feed(byte);
      }
      return;
    case State::kControl:
      if (IsFinalByte(byte)) {
        EndControl(byte);
        return;
      }
      Keep(byte);
      answerSeen_ = answerSeen_ || InAnswer();
      return;
    case State::kString:
      if (byte == kEscape) {
        state_ = State::kStringEscape;
      } else {
        Keep(byte);
      }
      return;
    case State::kStringEscape:
      if (byte == sequences::kStringTerminator.back()) {
        if (!dropped_) {
          answers_.replies.push_back(sequence_.substr(1));
        }
        state_ = State::kText;
        return;
      }
      // An Escape inside the string, which goes on.
      Keep(kEscape);
      state_ = State::kString;
      Feed(byte);
      return;
  }
}

void AnswerScanner::EndControl(char final) {
  state_ = State::kText;
  const std::string_view parameters = std::string_view(sequence_).substr(1);
  if (dropped_) {
    return;  // too long for any answer's, and for any key's
  }
  if (parameters.starts_with(sequences::kPrivateMarker)) {
    // Device attributes, or a report no key sends.
    answerSeen_ = true;
    if (final == sequences::kDeviceAttributesFinal) {
      answers_.attributes = Parameters(parameters.substr(1));
      answers_.answered = true;
    }
    return;
  }
  if (final == sequences::kWindowReportFinal) {
    answerSeen_ = true;
    const std::vector<int> numbers = Parameters(parameters);
    if (numbers.size() == 3 && numbers[0] == sequences::kWindowPixelsReport &&
        numbers[1] <= UINT16_MAX && numbers[2] <= UINT16_MAX) {
      answers_.pixelHeight = static_cast<std::uint16_t>(numbers[1]);
      answers_.pixelWidth = static_cast<std::uint16_t>(numbers[2]);
    }
    return;
  }
  // A key's sequence typed meanwhile, for the keys.
  rest_ += kEscape;
  rest_ += sequence_;
  rest_ += final;
}

AnswerScan ScanAnswers(std::string_view bytes) {
  AnswerScanner scanner;
  std::size_t i = 0;
  for (; i < bytes.size() && !scanner.Complete(); ++i) {
    scanner.Feed(bytes[i]);
  }
  AnswerScan scan{scanner.Answers(), scanner.TakeRest(), scanner.Complete(), scanner.Inside()};
  scan.rest.append(bytes.substr(i));  // after the attributes, nothing is an answer
  return scan;
}

}  // namespace torlin
