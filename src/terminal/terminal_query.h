// What a terminal says of itself when asked, once, before the first key
// wait: its device attributes, its replies to the graphics queries and its
// text area's size in pixels; what each means for the ways of drawing is
// the painters' table's to say. The answers come in on the keys' terminal;
// every byte of them is read and dropped, so none is taken for a key and
// none reaches the shell, and what else came meanwhile goes back to the keys.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_reader.h"

namespace torlin {

// Long enough for a terminal over ssh, short enough not to be noticed.
inline constexpr std::chrono::milliseconds kAnswerLimit{150};

struct TerminalAnswers {
  bool answered = false;             // the device attributes came back in time
  std::vector<int> attributes;       // the device attributes
  std::vector<std::string> replies;  // the graphics replies: each command between ESC _ and ST
  std::uint16_t pixelWidth = 0;      // the text area, from CSI 14 t; 0 when not told
  std::uint16_t pixelHeight = 0;

  bool HasAttribute(int attribute) const;
  bool HasReply(std::string_view reply) const;
};

// The answers among the bytes read so far, and the bytes that are no
// answer's, in order. Complete once the device attributes came, as every
// terminal answers the queries in the order they were sent.
struct AnswerScan {
  TerminalAnswers answers;
  std::string rest;
  bool complete = false;
  bool partial = false;  // the bytes end inside an answer
};
AnswerScan ScanAnswers(std::string_view bytes);

// Sends the queries on output and reads the answers from the keys'
// terminal, for at most limit; nothing is asked unless both are the same
// terminal.
TerminalAnswers QueryTerminal(KeyReader& keys, int output, std::chrono::milliseconds limit);

}  // namespace torlin
