// The text console: text, numbers and line ends on standard output, coloured
// by a PC text attribute byte, and the stop lines on standard error.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "platform/environment.h"

namespace torlin {

class Console {
 public:
  // The console's own colours: light grey on black, the attribute DOS starts with.
  static constexpr std::uint8_t kDefaultAttribute = 0x07;

  // ansi: colour with escape sequences (a terminal without NO_COLOR);
  // terminal: standard output is a terminal that understands escape
  // sequences, so clearing it makes sense.
  // outFd and errFd, when known, are the streams' descriptors: a break then
  // skips what a terminal stopped by Ctrl-S would hold up.
  Console(std::ostream& out, std::ostream& err, bool ansi, bool terminal, int outFd = -1,
          int errFd = -1);

  // Decides ansi and terminal from the real stream and the environment's
  // TERM and NO_COLOR. With linesToError, the program's lines go to standard
  // error too, so that standard output carries nothing but what the run
  // writes there itself.
  static Console ForStandardStreams(bool linesToError, const Environment& environment);

  void Clear();
  void Write(std::string_view text);
  void WriteNumber(std::uint32_t value);
  void EndLine();
  std::uint8_t Attribute() const { return attribute_; }
  void SetAttribute(std::uint8_t attribute);

  // A whole line on standard error: stop lines and warnings. No break check,
  // so the break line itself can be written; but after a break, a terminal
  // that takes no output (Ctrl-S) is passed over, so the run still ends.
  void WriteErrorLine(std::string_view line);
  // Brings the terminal's colours back before the program ends.
  void Restore();

 private:
  void ApplyAttribute();
  // Not after a break to a terminal whose output is stopped.
  bool Writable(int fd) const;

  std::ostream& out_;
  std::ostream& err_;
  bool ansi_;
  bool terminal_;
  int outFd_;
  int errFd_;
  std::uint8_t attribute_ = kDefaultAttribute;
  std::uint8_t shown_ = kDefaultAttribute;  // the attribute the terminal has now
};

}  // namespace torlin
