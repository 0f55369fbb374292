// Which display a run gets: the one asked for, or by default the window
// when a person sits at a desktop, the terminal when at a terminal, and none
// in a script, a pipe or CI, so that no batch run ever waits on a window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "screen/display.h"
#include "terminal/key_reader.h"
#include "terminal/terminal_painter.h"
#include "window/window_module.h"

namespace torlin {

// What the choice depends on.
struct DisplaySetting {
  bool inputIsTerminal = false;   // standard input: a person at the keyboard
  bool outputIsTerminal = false;  // standard output
  bool outputUnderstandsEscapes = false;
  bool displayServerNamed = false;  // DISPLAY or WAYLAND_DISPLAY
};

// Standard input and output, and the display server the environment names.
DisplaySetting CurrentDisplaySetting(const Environment& environment);

// Opens the window display with its keys from keys, or gives null and why not.
using WindowOpener =
    std::function<std::unique_ptr<Display>(KeyReader keys, WindowOpenFailure& failure)>;

// The window display through the module found in one of directories.
WindowOpener ModuleWindowOpener(std::vector<std::string> directories,
                                const Environment& environment);

// The painter for a terminal display, chosen when one opens, the keys the
// display will read given for the terminal's answers; it may throw the stop
// that says why the way asked for cannot be drawn.
using PainterMaker = std::function<std::unique_ptr<TerminalPainter>(KeyReader& keys)>;

// The display for the run, its keys from keys; a terminal display draws on
// standard output with the painter makePainter gives. A display asked for that cannot be opened is
// the stop that says why; the default falls back to the next one instead, and adds the reason to
// notices (for main to tell) when it is notable.
std::unique_ptr<Display> OpenDisplay(std::optional<DisplayKind> requested,
                                     const DisplaySetting& setting, const KeyReader& keys,
                                     const WindowOpener& openWindow,
                                     const PainterMaker& makePainter,
                                     std::vector<std::string>& notices);

}  // namespace torlin
