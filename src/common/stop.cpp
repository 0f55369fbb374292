// Formatting of the stop lines and their exit codes.
#include "common/stop.h"

#include <csignal>
#include <cstdio>
#include <utility>

#include "common/fill_in.h"
#include "common/messages.h"

namespace torlin {
namespace {

// Builds the Stop values that end a run and turns each into its text and exit code. The factories
// fix a kind, a number and a message through the private constructor; Line() and ExitCode() then
// switch on that kind, so a new kind has to be weighed in both. Details travel beside the stop
// line, added by WithDetail and read back by DetailLines. The assertion halts the build where
// SIGINT is not 2, because both switches compare against the number spelled out in the header.
static_assert(kInterruptSignal == SIGINT);

// The name shown beside the number for the signals that end a run.
std::string_view SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return {};
  }
}

}  // namespace

// The base is initialised before the members, so it copies the text before message_ takes it by
// move. what() therefore gives the bare message, not Line().
Stop::Stop(StopKind kind, int number, std::string message)
    : std::runtime_error(message), kind_(kind), number_(number), message_(std::move(message)) {}

Stop Stop::Fatal(std::string_view message) {
  return {StopKind::kFatal, 0, std::string(message)};
}

Stop Stop::PictureFail(int number) {
  return {StopKind::kPictureFail, number, {}};
}

Stop Stop::FontFail(std::string_view message) {
  return {StopKind::kFontFail, 0, std::string(message)};
}

Stop Stop::RuntimeError(int number, RuntimePlace place) {
  return {StopKind::kRuntimeError, number, std::string(messages::PlaceText(place))};
}

Stop Stop::Break(int signal) {
  return {StopKind::kBreak, signal, {}};
}

Stop Stop::Tool(std::string_view message) {
  return {StopKind::kTool, 0, std::string(message)};
}

Stop Stop::Refusal(std::string_view message) {
  return {StopKind::kRefusal, 0, std::string(message)};
}

std::string Stop::EndedBySignal(int signal) {
  const std::string_view name = SignalName(signal);
  return name.empty() ? FillIn(messages::kEndedBySignal, signal)
                      : FillIn(messages::kEndedBySignalNamed, signal, name);
}

std::string Stop::Line() const {
  switch (kind_) {
    case StopKind::kFatal:
      return FillIn(messages::kFatalLine, message_);
    case StopKind::kPictureFail:
      return FillIn(messages::kPictureFailLine, number_);
    case StopKind::kFontFail:
      return FillIn(messages::kFontFailLine, message_);
    case StopKind::kRuntimeError: {
      // The number always shows three digits, as the DOS run time wrote it.
      char digits[8];
      // The remainder keeps the text within three digits: 5 shows as "005" and 1203 as "203".
      // ExitCode() returns the number unreduced.
      std::snprintf(digits, sizeof digits, "%03d", number_ % 1000);
      return FillIn(messages::kRuntimeErrorLine, digits, message_);
    }
    case StopKind::kBreak:
      if (number_ == kInterruptSignal) {
        return std::string(messages::kBreakLine);
      }
      return OwnLine(EndedBySignal(number_));
    case StopKind::kTool:
      return OwnLine(message_);
    case StopKind::kRefusal:
      return message_;
  }
  return {};
}

Stop Stop::WithDetail(std::string_view detail) const {
  // Works on a copy, so a throw can chain several details onto a factory's result. An empty detail
  // adds no line.
  Stop stop = *this;
  if (!detail.empty()) {
    stop.details_.emplace_back(detail);
  }
  return stop;
}

std::vector<std::string> Stop::DetailLines() const {
  std::vector<std::string> lines;
  for (const std::string& detail : details_) {
    lines.push_back(OwnLine(detail));
  }
  return lines;
}

std::string OwnLine(std::string_view text) {
  return std::string(messages::kOwnPrefix).append(text);
}

int Stop::ExitCode() const {
  switch (kind_) {
    case StopKind::kRuntimeError:
      return number_;
    case StopKind::kBreak:
      // SIGTERM (15) gives 128 + 15 = 143, while Ctrl-C gives 255 rather than 130.
      return number_ == kInterruptSignal ? kExitBreak : kExitSignalBase + number_;
    default:
      return kExitOwnStop;
  }
}

}  // namespace torlin
