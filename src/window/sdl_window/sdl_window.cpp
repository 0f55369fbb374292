// The window display through SDL2: a 320 x 200 texture drawn into a window
// scaled by a whole factor, with the 4:3 look of a VGA monitor, scaled again
// to whatever size the window is given, black beside or above it, and its
// key events as characters or PC scan codes.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <new>

#include "common/records.h"
#include "platform/pc_keys.h"
#include "window/window_module.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
// 320 x 200 filled a 4:3 monitor, so its pixels were 1.2 times as tall as wide.
constexpr int kShownHeight = 240;

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool closed = false;
  TorlinServerLostHandler serverLost = nullptr;
  std::array<std::uint32_t, static_cast<std::size_t>(kWidth) * kHeight> pixels{};
};

void CopyError(char* error, std::size_t size, const char* what) {
  std::snprintf(error, size, "%s: %s", what, SDL_GetError());
}

// Keys that yield no character on the PC; their scan codes come from the
// table the terminal's escape sequences use too.
struct NoCharacterKey {
  SDL_Scancode key;
  torlin::PcKey pcKey;
};
constexpr std::array<NoCharacterKey, torlin::kPcKeyCount> kNoCharacterKeys = {{
    {SDL_SCANCODE_F1, torlin::PcKey::kF1},
    {SDL_SCANCODE_F2, torlin::PcKey::kF2},
    {SDL_SCANCODE_F3, torlin::PcKey::kF3},
    {SDL_SCANCODE_F4, torlin::PcKey::kF4},
    {SDL_SCANCODE_F5, torlin::PcKey::kF5},
    {SDL_SCANCODE_F6, torlin::PcKey::kF6},
    {SDL_SCANCODE_F7, torlin::PcKey::kF7},
    {SDL_SCANCODE_F8, torlin::PcKey::kF8},
    {SDL_SCANCODE_F9, torlin::PcKey::kF9},
    {SDL_SCANCODE_F10, torlin::PcKey::kF10},
    {SDL_SCANCODE_F11, torlin::PcKey::kF11},
    {SDL_SCANCODE_F12, torlin::PcKey::kF12},
    {SDL_SCANCODE_HOME, torlin::PcKey::kHome},
    {SDL_SCANCODE_UP, torlin::PcKey::kUp},
    {SDL_SCANCODE_PAGEUP, torlin::PcKey::kPageUp},
    {SDL_SCANCODE_LEFT, torlin::PcKey::kLeft},
    {SDL_SCANCODE_RIGHT, torlin::PcKey::kRight},
    {SDL_SCANCODE_END, torlin::PcKey::kEnd},
    {SDL_SCANCODE_DOWN, torlin::PcKey::kDown},
    {SDL_SCANCODE_PAGEDOWN, torlin::PcKey::kPageDown},
    {SDL_SCANCODE_INSERT, torlin::PcKey::kInsert},
    {SDL_SCANCODE_DELETE, torlin::PcKey::kDelete},
}};

// The character a key press yields straight from its key event: control
// keys and Ctrl with a letter. Printable characters come as text input
// instead, so the keyboard layout and Shift are honoured. 0 for neither.
std::uint8_t ControlCharacter(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return '\r';
    case SDLK_ESCAPE:
      return 27;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return '\t';
    default:
      break;
  }
  if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    return static_cast<std::uint8_t>(key.sym - SDLK_a + 1);
  }
  return 0;
}

constexpr std::uint8_t kCtrlC = 3;

// Makes serverLost Xlib's I/O error handler, in the libX11 that SDL loaded
// for itself (it links none of its own): Xlib's default one would exit() with
// its own message.
void SetServerLostHandler(TorlinServerLostHandler serverLost) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) {
    return;
  }
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) {
    return;
  }
  using SetHandler = TorlinServerLostHandler (*)(TorlinServerLostHandler);
  if (void* set = dlsym(x11, "XSetIOErrorHandler")) {
    reinterpret_cast<SetHandler>(set)(serverLost);
  }
  dlclose(x11);  // only the reference this call took
}

void* Open(const TorlinWindowSettings* settings, char* error, std::size_t errorSize,
           TorlinServerLostHandler serverLost) {
  // The program's own SIGINT handler stays in charge of Ctrl-C.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Without a Wayland display, trying Wayland only prints libwayland's complaint.
  if (settings->videoDriverChosen == 0 && settings->waylandNamed == 0) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    CopyError(error, errorSize, "no display server answers");
    return nullptr;
  }
  // SDL falls back to drawing into memory when no server answers; a window
  // nobody sees would wait for a key forever, so only a driver chosen by
  // hand (a benchmark, a test) may be one of those.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (settings->videoDriverChosen == 0 && driver != nullptr &&
      (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    SDL_Quit();
    std::snprintf(error, errorSize, "no display server answers");
    return nullptr;
  }
  auto* window = new (std::nothrow) Window;
  if (window == nullptr) {
    SDL_Quit();
    std::snprintf(error, errorSize, "out of memory");
    return nullptr;
  }
  window->serverLost = serverLost;
  SetServerLostHandler(serverLost);
  return window;
}

void Hide(void* handle) {
  auto* w = static_cast<Window*>(handle);
  if (w->texture != nullptr) {
    SDL_DestroyTexture(w->texture);
  }
  if (w->renderer != nullptr) {
    SDL_DestroyRenderer(w->renderer);
  }
  if (w->window != nullptr) {
    SDL_DestroyWindow(w->window);
  }
  w->texture = nullptr;
  w->renderer = nullptr;
  w->window = nullptr;
  // Lets the window system see the window go now, not at exit.
  SDL_PumpEvents();
}

int Show(void* handle, const char* title, char* error, std::size_t errorSize) {
  auto* w = static_cast<Window*>(handle);
  SDL_Rect usable{0, 0, kWidth, kShownHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    usable = SDL_Rect{0, 0, kWidth, kShownHeight};
  }
  const int scale = std::max(1, std::min(usable.w / kWidth, usable.h / kShownHeight));
  w->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth * scale, kShownHeight * scale, SDL_WINDOW_RESIZABLE);
  if (w->window == nullptr) {
    CopyError(error, errorSize, "no window");
    return 0;
  }
  w->renderer = SDL_CreateRenderer(w->window, -1, 0);
  if (w->renderer == nullptr) {
    CopyError(error, errorSize, "no renderer");
    Hide(handle);
    return 0;
  }
  // The renderer keeps the 4:3 shape in a window of any size, centred, the
  // rest cleared to black; never cropped.
  SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  if (SDL_RenderSetLogicalSize(w->renderer, kWidth, kShownHeight) != 0) {
    CopyError(error, errorSize, "no scaling");
    Hide(handle);
    return 0;
  }
  w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
  if (w->texture == nullptr) {
    CopyError(error, errorSize, "no texture");
    Hide(handle);
    return 0;
  }
  SDL_RaiseWindow(w->window);
  SDL_StartTextInput();
  // Again, in case SDL set one of its own while it made the window.
  SetServerLostHandler(w->serverLost);
  return 1;
}

void SetTitle(void* handle, const char* title) {
  auto* w = static_cast<Window*>(handle);
  if (w->window != nullptr) {
    SDL_SetWindowTitle(w->window, title);
    SDL_PumpEvents();
  }
}

std::uint32_t Widen(std::uint8_t component) {
  return torlin::WidenComponent(component);
}

// The last frame drawn again, for the window's size now.
void Redraw(Window& w) {
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
}

void Present(void* handle, const std::uint8_t* visible, const std::uint8_t* dac) {
  auto* w = static_cast<Window*>(handle);
  if (w->texture == nullptr) {
    return;
  }
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF000000U | (Widen(dac[i * 3]) << 16) | (Widen(dac[i * 3 + 1]) << 8) |
                 Widen(dac[i * 3 + 2]);
  }
  for (std::size_t i = 0; i < w->pixels.size(); ++i) {
    w->pixels[i] = colours[visible[i]];
  }
  SDL_UpdateTexture(w->texture, nullptr, w->pixels.data(), kWidth * 4);
  Redraw(*w);
}

std::size_t Poll(void* handle, TorlinWindowKey* keys, std::size_t capacity, int* closed) {
  auto* w = static_cast<Window*>(handle);
  std::size_t count = 0;
  SDL_Event event;
  while (count < capacity && SDL_PollEvent(&event) == 1) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      w->closed = true;
    } else if (event.type == SDL_WINDOWEVENT &&
               (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_EXPOSED) &&
               w->texture != nullptr) {
      Redraw(*w);
    } else if (event.type == SDL_KEYDOWN) {
      const SDL_Keysym& key = event.key.keysym;
      const auto* entry =
          std::find_if(kNoCharacterKeys.begin(), kNoCharacterKeys.end(),
                       [&key](const NoCharacterKey& e) { return e.key == key.scancode; });
      const std::uint8_t character = ControlCharacter(key);
      if (character == kCtrlC) {
        w->closed = true;  // Ctrl-C in the window is a break, as in the terminal
      } else if (entry != kNoCharacterKeys.end()) {
        keys[count++] = TorlinWindowKey{0, torlin::ScanCodeOf(entry->pcKey)};
      } else if (character != 0) {
        keys[count++] = TorlinWindowKey{character, 0};
      }
    } else if (event.type == SDL_TEXTINPUT && event.text.text[0] != '\0' &&
               (SDL_GetModState() & KMOD_CTRL) == 0) {
      keys[count++] = TorlinWindowKey{static_cast<std::uint8_t>(event.text.text[0]), 0};
    }
  }
  *closed = w->closed ? 1 : 0;
  return count;
}

void Close(void* handle) {
  Hide(handle);
  delete static_cast<Window*>(handle);
  // No SDL_Quit: it would unload the X libraries SDL opened itself, leaving
  // what they still hold unreachable; the window is gone already, and the
  // connection closes as the program ends right after.
}

constexpr TorlinWindowApi kApi = {
    torlin::kWindowModuleVersion, Open, Show, SetTitle, Hide, Present, Poll, Close,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TorlinWindowApi* TorlinWindowEntry() {
  return &kApi;
}
