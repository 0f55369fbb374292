// Watch mode: the first conversion as a normal run makes it, without key
// waits, then one more after every save of the picture or the code list,
// each shown on the display with a status line, until the user quits.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "converter/command_line.h"
#include "converter/run.h"
#include "platform/console.h"
#include "screen/display.h"

namespace torlin {

// Long enough for an editor's several writes of one save to come in as one
// change, short enough to feel immediate.
inline constexpr std::chrono::milliseconds kSettleTime{50};

struct WatchEnvironment {
  Console& console;  // the first conversion's lines, written before the display shows
  Display& display;
  std::vector<std::string> fontDirectories;  // searched for "system.xqs" after the current one
  std::function<std::string()> timeOfDay;    // the status line's clock
  std::chrono::milliseconds settle = kSettleTime;
};

// What the watch ended with: the last conversion after the first that
// completed, for main to write its summary line once the display is gone
// (the first one's lines stand on the console already).
struct WatchReport {
  std::optional<RunReport> last;
  std::string summary;  // its summary line
};

// Runs until q or Escape. A stop of the first conversion ends the watch as it
// ends a normal run; a stop of a later one is shown and the watch goes on. A
// break, a display that cannot show, and a watch that can no longer see its
// files are thrown stops.
WatchReport RunWatch(const CommandLine& line, WatchEnvironment& environment);

}  // namespace torlin
