// What the console, the displays and the display server probe take from the
// process environment, read once by main (tests build their own), so no
// code below it asks getenv and a test never has to change the process's.
#pragma once

#include <functional>
#include <string>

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
  // What tells the terminal: the one a program runs in, and tmux between them.
  std::string termProgram;        // TERM_PROGRAM: WezTerm, ghostty, tmux, ...
  std::string kittyWindowId;      // KITTY_WINDOW_ID: set by kitty
  std::string weztermExecutable;  // WEZTERM_EXECUTABLE: set by WezTerm
  std::string tmux;               // TMUX: inside tmux, which passes no kitty graphics

  // The variables through lookup, which gives null for one that is unset.
  static Environment Read(const std::function<const char*(const char*)>& lookup);

  // Escape sequences mean something to a terminal of this TERM: set and not "dumb".
  bool TermUnderstandsEscapes() const;
  // TERM names the Linux console, whose font has no sextants.
  bool IsLinuxConsole() const { return term == "linux"; }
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
