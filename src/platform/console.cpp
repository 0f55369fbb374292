// Console writes with break checks and the PC attribute mapped to ANSI colours.
#include "platform/console.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <iostream>
#include <string>

#include "common/utf8.h"
#include "platform/break_flag.h"
#include "platform/terminal.h"
#include "platform/terminal_sequences.h"

namespace torlin {
namespace {

// PC colour numbers (blue is bit 0, red bit 2) to ANSI colour numbers (red is bit 0).
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Attribute 0x1E splits into foreground 14 and background 1: 14 is bright, so the bright base plus
// kPcToAnsi[6] = 3, and the background base plus kPcToAnsi[1] = 4.
std::string AnsiFor(std::uint8_t attribute) {
  if (attribute == Console::kDefaultAttribute) {
    // The terminal's own colours, whatever its theme.
    return std::string(sequences::kResetAttributes);
  }
  const int fg = attribute & 0x0F;
  // The mask drops bit 7, so 0x9E gives the same colours as 0x1E and the table index stays within
  // 0 to 7.
  const int bg = (attribute >> 4) & 0x07;
  const int fgCode = (fg >= 8 ? sequences::kBrightForegroundBase : sequences::kForegroundBase) +
                     kPcToAnsi[static_cast<std::size_t>(fg & 7)];
  const int bgCode = sequences::kBackgroundBase + kPcToAnsi[static_cast<std::size_t>(bg)];
  std::string out(sequences::kCsi);
  out += sequences::kResetParameter;
  out += std::to_string(fgCode);
  out += sequences::kParameterSeparator;
  out += std::to_string(bgCode);
  out += sequences::kSgrFinal;
  return out;
}

}  // namespace

Console::Console(std::ostream& out, std::ostream& err, bool ansi, bool terminal, int outFd,
                 int errFd)
    : out_(out), err_(err), ansi_(ansi), terminal_(terminal), outFd_(outFd), errFd_(errFd) {}

bool Console::Writable(int fd) const {
  return fd < 0 || !BreakRequested() || TerminalTakesOutput(fd, kOutputWaitOnBreak);
}

Console Console::ForStandardStreams(bool linesToError, const Environment& environment) {
  // A dumb terminal would print the sequences as they are.
  const bool terminal =
      UnderstandsEscapes(linesToError ? STDERR_FILENO : STDOUT_FILENO, environment);
  const bool ansi = terminal && environment.ColoursWanted();
  return Console(linesToError ? std::cerr : std::cout, std::cerr, ansi, terminal,
                 linesToError ? STDERR_FILENO : STDOUT_FILENO, STDERR_FILENO);
}

void Console::Clear() {
  CheckBreak();
  // Depends on terminal_, not ansi_, so NO_COLOR does not stop the clearing.
  if (terminal_) {
    out_ << sequences::kCursorHome << sequences::kClearScreen;
    out_.flush();
  }
}

void Console::Write(std::string_view text) {
  // Comes first, so a pending break throws before either a colour sequence or text goes out.
  CheckBreak();
  ApplyAttribute();
  out_ << text;
}

void Console::WriteNumber(std::uint32_t value) {
  Write(std::to_string(value));
}

void Console::EndLine() {
  CheckBreak();
  out_ << '\n';
  out_.flush();
}

// Only stores the value; the next Write sends it, so several changes between two writes cost one
// sequence at most.
void Console::SetAttribute(std::uint8_t attribute) {
  attribute_ = attribute;
}

void Console::ApplyAttribute() {
  if (ansi_ && shown_ != attribute_) {
    out_ << AnsiFor(attribute_);
    shown_ = attribute_;
  }
}

void Console::WriteErrorLine(std::string_view line) {
  if (Writable(outFd_)) {
    out_.flush();
  }
  if (Writable(errFd_)) {
    // Escaped as a whole too: a name given on the command line may come from
    // a directory's listing (torlin *), and what a line quotes from a file
    // is escaped already, which escaping again leaves as it is.
    err_ << EscapeControls(line) << '\n';
    err_.flush();
  }
}

void Console::Restore() {
  if (!Writable(outFd_)) {
    return;
  }
  if (ansi_ && shown_ != kDefaultAttribute) {
    out_ << AnsiFor(kDefaultAttribute);
    shown_ = kDefaultAttribute;
  }
  out_.flush();
}

}  // namespace torlin
