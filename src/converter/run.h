// One conversion from start to end: the run sequence and the run's state.
#pragma once

#include <string>
#include <vector>

#include "converter/command_line.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "screen/screen.h"

namespace torlin {

// What a run gets from outside: the platform's services, the screen with the
// display main chose, and the settings of the command line's options.
struct RunEnvironment {
  Console& console;
  Heap& heap;
  Screen& screen;
  std::vector<std::string> fontDirectories;  // searched for "system.xqs" after the current one
  std::string screenshot;                    // empty: no screenshot
};

// Runs the whole sequence for the positional arguments of line. Returns on
// success; every early end is a thrown Stop.
void RunConverter(const CommandLine& line, RunEnvironment& environment);

// The banner line and the usage text, as the run writes them.
void WriteBanner(Console& console);
void WriteUsage(Console& console);

}  // namespace torlin
