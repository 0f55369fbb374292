// A window on the desktop, through a small module linked with SDL2 that is
// loaded only when a window is to be opened, so runs without one never pay
// for loading SDL2 and its libraries.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

extern "C" {

// One key press as the window module reports it: character 0 for a key that
// yields none, with its PC scan code.
struct TorlinWindowKey {
  std::uint8_t character;
  std::uint8_t scanCode;
};

// Xlib's Display, by the name Xlib gives it, so that the program needs no
// X header to hand Xlib a function that takes one.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)
// Xlib's I/O error handler: called once the connection to the X server is
// broken, after which Xlib ends the process, so it must not return.
using TorlinServerLostHandler = int (*)(_XDisplay* display);

// What the module needs of the environment, as the program read it: the
// module reads no variable itself.
struct TorlinWindowSettings {
  int videoDriverChosen;  // SDL_VIDEODRIVER is set: a driver chosen by hand
  int waylandNamed;       // WAYLAND_DISPLAY is set
};

// The module's whole interface, a table of C functions so that the program
// and the module share no C++ types.
struct TorlinWindowApi {
  std::uint32_t version;
  // Connects to the display server; null, with the reason in error, when
  // none answers. When it is an X server, serverLost becomes Xlib's I/O
  // error handler.
  void* (*open)(const TorlinWindowSettings* settings, char* error, std::size_t errorSize,
                TorlinServerLostHandler serverLost);
  // Shows the window for a 320 x 200 screen; 0, with the reason, on failure.
  int (*show)(void* window, const char* title, char* error, std::size_t errorSize);
  void (*setTitle)(void* window, const char* title);
  void (*hide)(void* window);
  // Draws 64,000 colour indices through 256 6-bit DAC entries.
  void (*present)(void* window, const std::uint8_t* visible, const std::uint8_t* dac);
  // Takes the events waiting: up to capacity key presses into keys (their
  // number comes back), and *closed set to 1 once the user closed the window.
  std::size_t (*poll)(void* window, TorlinWindowKey* keys, std::size_t capacity, int* closed);
  void (*close)(void* window);
};

using TorlinWindowEntryFunction = const TorlinWindowApi* (*)();
}

namespace torlin {

inline constexpr std::uint32_t kWindowModuleVersion = 3;
inline constexpr std::size_t kWindowPixels = std::size_t{320} * 200;
inline constexpr std::size_t kWindowDacSize = std::size_t{256} * 3;
inline constexpr std::string_view kWindowModuleFile = "torlin-window.so";
inline constexpr std::string_view kWindowModuleEntry = "TorlinWindowEntry";

// Why no window opened. notable: something the user should set right (a
// module that is not safe to load, a server that does not answer), so it is
// told even where a window was only the first thing tried.
struct WindowOpenFailure {
  std::string why;
  bool notable = false;
};

// What keeps a module file from being loaded, from the fstat of the opened
// file and of the directory it stands in, for a run as user: any owner but
// root and user, write permission for its group or others, a directory that
// others may write to or that another user owns. Empty when it is safe.
std::string ModuleUnsafeReason(const struct stat& file, const struct stat& directory, uid_t user);

class NativeWindow {
 public:
  // Loads the module from the first of directories that holds it and
  // connects to the display server, the X server the environment names
  // asked first whether it answers. Null, and why, on failure; a module
  // that is not safe to load is a failure, not passed over.
  static std::unique_ptr<NativeWindow> Open(const std::vector<std::string>& directories,
                                            const Environment& environment,
                                            WindowOpenFailure& failure);
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;
  ~NativeWindow();

  bool Show(const std::string& title, std::string& why);
  void SetTitle(const std::string& title);
  void Hide();
  void Present(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac);
  // Appends the key presses waiting; true once the user closed the window.
  bool Poll(std::vector<TorlinWindowKey>& keys);

 private:
  NativeWindow(void* library, const TorlinWindowApi* api, void* window)
      : library_(library), api_(api), window_(window) {}

  void* library_;
  const TorlinWindowApi* api_;
  void* window_;
};

}  // namespace torlin
