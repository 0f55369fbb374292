// What the console, the displays and the display server probe take from the
// process environment, read once by main (tests build their own), so no
// code below it asks getenv and a test never has to change the process's.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace torlin {

struct Environment {
  // Each is the variable's value, empty when it is unset: no rule here tells
  // an empty value from a missing one.
  std::string term;            // TERM
  std::string noColor;         // NO_COLOR
  std::string display;         // DISPLAY: an X server
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string videoDriver;     // SDL_VIDEODRIVER: a driver chosen by hand
  std::string xAuthority;      // XAUTHORITY: the X cookies' file
  std::string home;            // HOME
  // The other variables read, by the names the caller gave: those that tell
  // which terminal this is come from the terminal's table of known ones.
  std::map<std::string, std::string, std::less<>> others;

  // The variables through lookup, which gives null for one that is unset:
  // the fields' and, into others, those of names.
  static Environment Read(const std::function<const char*(const char*)>& lookup,
                          std::span<const std::string_view> names = {});

  // A variable's value by its name ("TERM", "TMUX"), whether one of the
  // fields above or among the others; empty when unset or not read.
  std::string_view Variable(std::string_view name) const;

  // Escape sequences mean something to a terminal of this TERM: set and not "dumb".
  bool TermUnderstandsEscapes() const;
  // Colours are wanted: NO_COLOR is not set.
  bool ColoursWanted() const { return noColor.empty(); }
  // A display server is named (X11, Wayland, or a video driver chosen by
  // hand), so that loading a window library has a chance at all.
  bool DisplayServerNamed() const;
  // The X server SDL is about to connect to, or empty when it will not try
  // X11: it does whenever DISPLAY is set, unless a driver without it is chosen.
  std::string XDisplayToTry() const;
  // The file that holds the X cookies, or empty when none is named.
  std::string AuthorityFile() const;
};

}  // namespace torlin
