// The display rules, and the real displays behind them.
#include "screen/display_choice.h"

#include <unistd.h>

#include <utility>

#include "common/messages.h"
#include "common/stop.h"
#include "platform/terminal.h"
#include "platform/window_module.h"
#include "screen/headless_display.h"
#include "screen/terminal_display.h"
#include "screen/window_display.h"

namespace torlin {

DisplaySetting CurrentDisplaySetting() {
  return DisplaySetting{IsTerminal(STDIN_FILENO), IsTerminal(STDOUT_FILENO),
                        UnderstandsEscapes(STDOUT_FILENO), DisplayServerNamed()};
}

WindowOpener ModuleWindowOpener(std::vector<std::string> directories) {
  return [directories =
              std::move(directories)](WindowOpenFailure& failure) -> std::unique_ptr<Display> {
    std::unique_ptr<NativeWindow> window = NativeWindow::Open(directories, failure);
    if (!window) {
      return nullptr;
    }
    return std::make_unique<WindowDisplay>(std::move(window));
  };
}

std::unique_ptr<Display> OpenDisplay(std::optional<DisplayKind> requested,
                                     const DisplaySetting& setting, const WindowOpener& openWindow,
                                     std::vector<std::string>& notices) {
  WindowOpenFailure failure;
  if (!requested) {
    if (!setting.inputIsTerminal) {
      return std::make_unique<HeadlessDisplay>();
    }
    if (setting.displayServerNamed) {
      if (std::unique_ptr<Display> window = openWindow(failure)) {
        return window;
      }
      if (failure.notable) {
        notices.push_back(failure.why);
      }
    }
    if (setting.outputIsTerminal && setting.outputUnderstandsEscapes) {
      return std::make_unique<TerminalDisplay>();
    }
    return std::make_unique<HeadlessDisplay>();
  }
  switch (*requested) {
    case DisplayKind::kNone:
      return std::make_unique<HeadlessDisplay>();
    case DisplayKind::kTerminal:
      if (!setting.outputIsTerminal) {
        throw Stop::Tool(messages::kTerminalNeedsOutput);
      }
      if (!setting.outputUnderstandsEscapes) {
        throw Stop::Tool(messages::kTerminalNeedsEscapes);
      }
      return std::make_unique<TerminalDisplay>();
    case DisplayKind::kWindow:
      if (!setting.displayServerNamed) {
        throw Stop::Tool(messages::kNoDisplayServer);
      }
      if (std::unique_ptr<Display> window = openWindow(failure)) {
        return window;
      }
      throw Stop::Tool(failure.why);
  }
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace torlin
