// The one way a run ends early: a Stop value thrown by any library and turned
// into its line and exit code by main alone, so tests can drive every failure.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"

namespace torlin {

enum class StopKind : std::uint8_t {
  kFatal,         // the converter's own stop: "MERVASK by QOR > " and a message
  kPictureFail,   // a picture reader's numbered stop, the GIF loader's GifFail
  kFontFail,      // the system font's stop
  kRuntimeError,  // a failure no message of the program covers (100, 203)
  kBreak,         // Ctrl-C or another ending signal, seen at a key wait, a write or a read
  kTool,          // a stop of this program's own: "torlin: " and a message
  kRefusal,       // a companion tool's own stop: its message, after the tool's name
};

// Exit codes. Every stop of the program's own reports failure (1), never 0.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitOwnStop = 1;
inline constexpr int kExitBreak = 255;  // Ctrl-C; other ending signals give 128 + the signal
inline constexpr int kExitSignalBase = 128;
// xqvtool's bad command line, as CLI11 reports it; torlin's usage stops are its own (1).
inline constexpr int kExitUsage = 2;
// A completed run that gave a warning, under --strict; the font is written.
inline constexpr int kExitWarnings = 3;
inline constexpr int kRuntimeShortRead = 100;
inline constexpr int kRuntimeOutOfMemory = 203;
// Any other failure that reaches main, so no path ends in std::terminate.
inline constexpr int kRuntimeUnexpected = 217;

// SIGINT's number, spelled out so that this header needs no signal header.
inline constexpr int kInterruptSignal = 2;

// A line of the program's own, on standard error: "torlin: " and the text.
std::string OwnLine(std::string_view text);

class Stop : public std::runtime_error {
 public:
  static Stop Fatal(std::string_view message);
  static Stop PictureFail(int number);
  static Stop FontFail(std::string_view message);
  static Stop RuntimeError(int number, RuntimePlace place);
  // signal: the one that asked for the break; SIGINT is Ctrl-C.
  static Stop Break(int signal = kInterruptSignal);
  static Stop Tool(std::string_view message);
  // The line is the message alone; the tool that catches it puts its name first.
  static Stop Refusal(std::string_view message);
  // "ended by signal 15 (SIGTERM)": how a break by a signal is told, for the
  // lines of either program.
  static std::string EndedBySignal(int signal);

  StopKind Kind() const { return kind_; }
  int Number() const { return number_; }
  // The message of a Fatal, FontFail or Tool, the place of a run-time error.
  const std::string& Message() const { return message_; }

  // The whole line the user sees, without its line end.
  std::string Line() const;
  int ExitCode() const;

  // The same stop with one more detail: the file and the system's reason, or
  // what a number means. main writes each on a line after the stop line.
  Stop WithDetail(std::string_view detail) const;
  const std::vector<std::string>& Details() const { return details_; }
  // "torlin: " and each detail, in order.
  std::vector<std::string> DetailLines() const;

 private:
  Stop(StopKind kind, int number, std::string message);

  StopKind kind_;
  int number_;
  std::string message_;
  std::vector<std::string> details_;
};

}  // namespace torlin
