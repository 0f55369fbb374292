// The query, and the wait for its answers.
#include "terminal/terminal_query.h"

#include <algorithm>

#include "platform/terminal.h"
#include "platform/terminal_sequences.h"

namespace torlin {

TerminalAnswers QueryTerminal(KeyReader& keys, int output, std::chrono::milliseconds limit) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  // Answers to a terminal the keys do not come from would reach its shell.
  if (!SameTerminal(keys.Fd(), output)) {
    return {};
  }
  const SingleKeyMode mode(keys.Fd());  // the answers neither echoed nor held for a line end
  if (!WriteToTerminal(output, sequences::kTerminalQuery)) {
    return {};
  }
  const auto start = std::chrono::steady_clock::now();
  AnswerScanner scanner;
  while (!scanner.Complete()) {
    const auto now = std::chrono::steady_clock::now();
    milliseconds left = duration_cast<milliseconds>(start + limit - now);
    // A terminal that has begun to answer answers the rest, if need be in
    // pieces: they are awaited as long as they keep coming.
    if (scanner.Begun()) {
      left = std::min(std::max(left, kAnswerPause),
                      duration_cast<milliseconds>(start + kLongestQuery - now));
    }
    if (left.count() <= 0) {
      break;
    }
    const ReadResult result = ReadByteWaiting(keys.Fd(), left);
    if (result.status != ReadStatus::kByte) {
      break;
    }
    scanner.Feed(static_cast<char>(result.byte));
  }
  keys.Unread(scanner.TakeRest());
  if (scanner.InAnswer()) {
    keys.ReadAnswerOn(scanner);
  }
  return scanner.Answers();
}

}  // namespace torlin
