// The display rules, and the real displays behind them.
#include "screen/display_choice.h"

#include <unistd.h>

#include <utility>

#include "common/messages.h"
#include "common/stop.h"
#include "platform/terminal.h"
#include "screen/headless_display.h"
#include "screen/terminal_display.h"
#include "screen/window_display.h"
#include "window/window_module.h"

namespace torlin {
namespace {

// Gives the terminal display a key reader of its own, copied from the caller's, which stays as it
// was.
std::unique_ptr<Display> OpenTerminal(const KeyReader& keys, const PainterMaker& makePainter) {
  KeyReader own = keys;
  // The painter must be made before own is moved away: makePainter may read the terminal's answers
  // through own, and key bytes it puts back there are then the first the display reads.
  std::unique_ptr<TerminalPainter> painter = makePainter(own);
  return std::make_unique<TerminalDisplay>(std::move(own), STDOUT_FILENO, std::move(painter));
}

}  // namespace

DisplaySetting CurrentDisplaySetting(const Environment& environment) {
  return DisplaySetting{IsTerminal(STDIN_FILENO), IsTerminal(STDOUT_FILENO),
                        UnderstandsEscapes(STDOUT_FILENO, environment),
                        environment.DisplayServerNamed()};
}

WindowOpener ModuleWindowOpener(std::vector<std::string> directories,
                                const Environment& environment) {
  // The opener keeps its own copies of the directories and the environment, so it can be called
  // after the arguments of this call are gone.
  return [directories = std::move(directories), environment](
             KeyReader keys, WindowOpenFailure& failure) -> std::unique_ptr<Display> {
    std::unique_ptr<NativeWindow> window = NativeWindow::Open(directories, environment, failure);
    // A null result passes straight on, and the reason is whatever Open left in failure, which
    // OpenDisplay then reads.
    if (!window) {
      return nullptr;
    }
    return std::make_unique<WindowDisplay>(std::move(window), std::move(keys));
  };
}

std::unique_ptr<Display> OpenDisplay(std::optional<DisplayKind> requested,
                                     const DisplaySetting& setting, const KeyReader& keys,
                                     const WindowOpener& openWindow,
                                     const PainterMaker& makePainter,
                                     std::vector<std::string>& notices) {
  WindowOpenFailure failure;
  if (!requested) {
    // Tested before the display server, so a run whose keys are piped in on a desktop still gets
    // no window.
    if (!setting.inputIsTerminal) {
      return std::make_unique<HeadlessDisplay>(keys);
    }
    if (setting.displayServerNamed) {
      if (std::unique_ptr<Display> window = openWindow(keys, failure)) {
        return window;
      }
      // A failure that is not notable is dropped without a word; either way the terminal is tried
      // next.
      if (failure.notable) {
        notices.push_back(failure.why);
      }
    }
    if (setting.outputIsTerminal && setting.outputUnderstandsEscapes) {
      return OpenTerminal(keys, makePainter);
    }
    // Reached with a person at the keyboard but output sent to a file, say: nothing is drawn, yet
    // keys still come from the terminal.
    return std::make_unique<HeadlessDisplay>(keys);
  }
  // A display asked for by name never falls back to another, and whether input is a terminal is
  // not looked at, so keys may be piped into a window.
  switch (*requested) {
    case DisplayKind::kNone:
      return std::make_unique<HeadlessDisplay>(keys);
    case DisplayKind::kTerminal:
      if (!setting.outputIsTerminal) {
        throw Stop::Tool(messages::kTerminalNeedsOutput);
      }
      if (!setting.outputUnderstandsEscapes) {
        throw Stop::Tool(messages::kTerminalNeedsEscapes);
      }
      return OpenTerminal(keys, makePainter);
    case DisplayKind::kWindow:
      if (!setting.displayServerNamed) {
        throw Stop::Tool(messages::kNoDisplayServer);
      }
      if (std::unique_ptr<Display> window = openWindow(keys, failure)) {
        return window;
      }
      throw Stop::Tool(failure.why);
  }
  // Every case above returns or throws, so only a value outside the enumerators gets here.
  return std::make_unique<HeadlessDisplay>(keys);
}

}  // namespace torlin
