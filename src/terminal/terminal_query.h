// What a terminal says of itself when asked, once, before the first key
// wait: its device attributes, its replies to the graphics queries and its
// text area's size in pixels; what each means for the ways of drawing is
// the painters' table's to say. The answers come in on the keys' terminal;
// every byte of them is read and dropped, so none is taken for a key and
// none reaches the shell, and what else came meanwhile goes back to the keys.
#pragma once

#include <chrono>

#include "terminal/key_reader.h"
#include "terminal/terminal_answers.h"

namespace torlin {

// How long a terminal has to begin its answers. For the default, long
// enough for a terminal over ssh, short enough not to be noticed; a way of
// drawing asked for by name waits longer before it is refused, as the run
// would stop without it.
inline constexpr std::chrono::milliseconds kAnswerLimit{150};
inline constexpr std::chrono::milliseconds kNamedAnswerLimit{1000};
// Once the terminal has begun to answer, how long each next byte may take
// (a slow link sends an answer in pieces), and how long all may take.
inline constexpr std::chrono::milliseconds kAnswerPause{500};
inline constexpr std::chrono::milliseconds kLongestQuery{3000};

// Sends the queries on output and reads the answers from the keys'
// terminal, for at most limit unless they have begun; nothing is asked
// unless both are the same terminal. An answer not ended by then is the
// key reader's to read to its end.
TerminalAnswers QueryTerminal(KeyReader& keys, int output, std::chrono::milliseconds limit);

}  // namespace torlin
