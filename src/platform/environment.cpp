// The environment's variables read once, and the rules drawn from them.
#include "platform/environment.h"

namespace torlin {
namespace {

// Null must be caught here, since a std::string cannot be built from a null pointer.
std::string Value(const std::function<const char*(const char*)>& lookup, const char* name) {
  const char* value = lookup(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

Environment Environment::Read(const std::function<const char*(const char*)>& lookup) {
  // The values are matched to the members by position, and all are strings: a new or moved member
  // needs the same place here, or the compiler accepts the mix-up silently.
  return Environment{Value(lookup, "TERM"),
                     Value(lookup, "NO_COLOR"),
                     Value(lookup, "DISPLAY"),
                     Value(lookup, "WAYLAND_DISPLAY"),
                     Value(lookup, "SDL_VIDEODRIVER"),
                     Value(lookup, "XAUTHORITY"),
                     Value(lookup, "HOME"),
                     Value(lookup, "TERM_PROGRAM"),
                     Value(lookup, "KITTY_WINDOW_ID"),
                     Value(lookup, "WEZTERM_EXECUTABLE"),
                     Value(lookup, "TMUX")};
}

bool Environment::TermUnderstandsEscapes() const {
  return !term.empty() && term != "dumb";
}

bool Environment::DisplayServerNamed() const {
  return !display.empty() || !waylandDisplay.empty() || !videoDriver.empty();
}

std::string Environment::XDisplayToTry() const {
  // With DISPLAY ":0", a driver of "wayland" gives empty, while "wayland,x11" gives ":0", because
  // x11 may stand anywhere in the value.
  if (display.empty() || (!videoDriver.empty() && videoDriver.find("x11") == std::string::npos)) {
    return {};
  }
  return display;
}

std::string Environment::AuthorityFile() const {
  if (!xAuthority.empty()) {
    return xAuthority;
  }
  // Built from the name alone, so the file may not exist.
  return home.empty() ? std::string() : home + "/.Xauthority";
}

}  // namespace torlin
