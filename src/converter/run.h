// One conversion from start to end: the run sequence and the run's state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/code_list.h"
#include "capture/glyph_extraction.h"
#include "common/records.h"
#include "converter/command_line.h"
#include "metrics/font_metrics.h"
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
  // The line of the stop that ended the capture early, for its report; empty: none.
  std::string stopLine;
  std::string outputName;
  // What the summary line counts.
  std::uint16_t codeCount = 0;
  std::uint16_t glyphCount = 0;
  std::uint16_t rowCount = 0;
  // For a view of the run afterwards: the font as assembled (whether
  // written or not) and the picture as captured, under --watch only; the
  // palette, the code list, and the capture (its picture span left empty:
  // see CaptureView).
  std::vector<std::uint8_t> font;
  std::vector<std::uint8_t> picture;
  Palette palette{};
  CodeList codes;
  Capture capture;
  // The font's metrics as the capture's bars and the code list's directives
  // say them: for the exports and the watch's views of the run.
  FontMetrics metrics;
  // What each export's format loses, one line each as standard error gives
  // them without the program's name: "OUT.bdf: the font's 3 ink colours ...".
  std::vector<std::string> exportLosses;

  // The capture as the run saw it, its picture the copy above.
  Capture CaptureView() const {
    Capture view = capture;
    view.picture = picture;
    return view;
  }
};

// How a conversion meets its user.
struct RunStyle {
  // Watched: no key waits, a break still stops the run once the font is
  // written, since the run goes on watching for the next conversion, and the
  // report keeps the font and the picture for the watch's views.
  bool watched = false;
  // Called once the glyphs are captured, with the report as the run will
  // hand it back, before anything is written: the watch shows the new screen
  // first, as the font's write waits for the disk.
  std::function<void(const RunReport&)> captured;
};

// The line a run that captured nothing ends with, after its summary line.
std::string NoGlyphLine(const std::string& outputName);

// The lines a completed run ends with on standard error, after its summary:
// that it wrote no font, and its warnings unless quiet.
void WriteClosingLines(Console& console, const RunReport& report, bool quiet);

// Runs the whole sequence for the positional arguments of line. Returns once
// the font is written, or once the run has found that there is nothing to
// write; every early end is a thrown Stop.
RunReport RunConverter(const CommandLine& line, RunEnvironment& environment,
                       const RunStyle& style = {});

// The banner line and the usage text, as the run writes them.
void WriteBanner(Console& console);
void WriteUsage(Console& console);

}  // namespace torlin
