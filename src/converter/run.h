// One conversion from start to end: the run sequence and the run's state.
#pragma once

#include <string>
#include <vector>

#include "capture/glyph_extraction.h"
#include "converter/command_line.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "report/warning.h"
#include "screen/screen.h"

namespace torlin {

// What a run gets from outside: the platform's services and the screen with
// the display main chose; the options' settings come with the CommandLine.
struct RunEnvironment {
  Console& console;
  Heap& heap;
  Screen& screen;
  std::vector<std::string> fontDirectories;  // searched for "system.xqs" after the current one
};

// What a completed run hands back: its warnings, for main to write (or not)
// and to turn into the exit code, and what the capture learned.
struct RunReport {
  std::vector<Warning> warnings;
  // false: the screenshot, the overlay or the report could not be written
  // (the font is written all the same).
  bool extrasWritten = true;
  // false: no glyph was captured, so no font was written and an old one stands.
  bool fontWritten = true;
  std::string outputName;
};

// The line a run that captured nothing ends with, after its summary line.
std::string NoGlyphLine(const std::string& outputName);

// Runs the whole sequence for the positional arguments of line. Returns once
// the font is written, or once the run has found that there is nothing to
// write; every early end is a thrown Stop.
RunReport RunConverter(const CommandLine& line, RunEnvironment& environment);

// The banner line and the usage text, as the run writes them.
void WriteBanner(Console& console);
void WriteUsage(Console& console);

}  // namespace torlin
