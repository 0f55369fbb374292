// One conversion from start to end: the run sequence and the run's state.
#pragma once

#include <string>
#include <vector>

#include "converter/command_line.h"
#include "converter/glyph_extraction.h"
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

// What a completed run hands back: its warnings, for main to write (or not)
// and to turn into the exit code, and what the capture learned.
struct RunReport {
  std::vector<std::string> warnings;  // whole lines, each beginning "torlin: "
  CaptureLog capture;
  bool reportWritten = true;  // false: --report named a file that could not be written
};

// Runs the whole sequence for the positional arguments of line. Returns on
// success, once the font is written; every early end is a thrown Stop.
RunReport RunConverter(const CommandLine& line, RunEnvironment& environment);

// The banner line and the usage text, as the run writes them.
void WriteBanner(Console& console);
void WriteUsage(Console& console);

}  // namespace torlin
