// Finding and loading the window module with dlopen.
#include "platform/window_module.h"

#include <dlfcn.h>

#include <array>

#include "platform/files.h"

namespace torlin {
namespace {
// Room for the message the module writes when opening or showing the window fails.
constexpr std::size_t kErrorRoom = 512;
constexpr std::size_t kKeysPerPoll = 32;
}  // namespace

std::unique_ptr<NativeWindow> NativeWindow::Open(const std::vector<std::string>& directories,
                                                 std::string& why) {
  std::string path;
  // The first directory holding the file wins; if that copy then fails to load, later directories
  // are not tried.
  for (const std::string& directory : directories) {
    const std::string candidate = directory + "/" + std::string(kWindowModuleFile);
    if (FileExists(candidate)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    why = "cannot load the window display: " + std::string(kWindowModuleFile) + " not found";
    return nullptr;
  }
  // Kept loaded to the end: SDL2 and the X libraries leave exit handlers and
  // memory behind that must stay valid (and attributable) until then.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    // dlerror may return null, from which a std::string must not be built, so the path stands in.
    const char* error = ::dlerror();
    why = "cannot load the window display: " + std::string(error != nullptr ? error : path);
    return nullptr;
  }
  // dlsym gives an object pointer; the module exports a function under this name.
  void* symbol = ::dlsym(library, std::string(kWindowModuleEntry).c_str());
  // A missing symbol gives a null table instead of a call through null, and the version is
  // compared before any function in the table is called.
  const TorlinWindowApi* api =
      symbol != nullptr ? reinterpret_cast<TorlinWindowEntryFunction>(symbol)() : nullptr;
  if (api == nullptr || api->version != kWindowModuleVersion) {
    ::dlclose(library);
    why = "cannot load the window display: " + path + " is not a window module of this version";
    return nullptr;
  }
  // Zero-filled, so the text reads as an empty string if the module writes nothing.
  std::array<char, kErrorRoom> error{};
  void* window = api->open(error.data(), error.size());
  if (window == nullptr) {
    ::dlclose(library);
    why = "cannot open a window: " + std::string(error.data());
    return nullptr;
  }
  // From here the object owns both the window and the library handle; its destructor gives them
  // up.
  return std::unique_ptr<NativeWindow>(new NativeWindow(library, api, window));
}

NativeWindow::~NativeWindow() {
  // The window goes first, while the handle to the library whose code closes it is still held.
  api_->close(window_);
  ::dlclose(library_);
}

bool NativeWindow::Show(const std::string& title, std::string& why) {
  std::array<char, kErrorRoom> error{};
  // The module reports failure as 0.
  if (api_->show(window_, title.c_str(), error.data(), error.size()) == 0) {
    why = "cannot open a window: " + std::string(error.data());
    return false;
  }
  return true;
}

void NativeWindow::SetTitle(const std::string& title) {
  api_->setTitle(window_, title.c_str());
}

void NativeWindow::Hide() {
  api_->hide(window_);
}

void NativeWindow::Present(std::span<const std::uint8_t> visible,
                           std::span<const std::uint8_t> dac) {
  // Only bare pointers cross to the module, without lengths, so a frame with too short a buffer is
  // dropped here.
  if (visible.size() >= kWindowPixels && dac.size() >= kWindowDacSize) {
    api_->present(window_, visible.data(), dac.data());
  }
}

bool NativeWindow::Poll(std::vector<TorlinWindowKey>& keys) {
  std::array<TorlinWindowKey, kKeysPerPoll> batch{};
  int closed = 0;
  std::size_t count = 0;
  // A full batch may mean more keys are waiting: 40 keys take two calls, 32 and then 8, while
  // exactly 32 take a second call that returns 0.
  do {
    count = api_->poll(window_, batch.data(), batch.size(), &closed);
    // Appends, so keys already in the caller's vector stay ahead of the new ones.
    keys.insert(keys.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(count));
  } while (count == batch.size());
  return closed != 0;
}

}  // namespace torlin
