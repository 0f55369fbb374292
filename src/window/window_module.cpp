// Finding and loading the window module with dlopen.
#include "window/window_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "common/messages.h"
#include "common/stop.h"
#include "platform/break_flag.h"
#include "window/display_server.h"

namespace torlin {
namespace {
constexpr std::size_t kErrorRoom = 512;
constexpr std::size_t kKeysPerPoll = 32;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

void AddReason(std::string& reasons, const std::string& reason) {
  reasons += (reasons.empty() ? "" : ", ") + reason;
}

bool OwnedByRootOr(const struct stat& info, uid_t user) {
  return info.st_uid == 0 || info.st_uid == user;
}

std::string UnsafeMessage(const std::string& path, const std::string& reason) {
  return "window module " + path + " is not safe to load (" + reason + ")";
}

// The module in directory, opened and checked, as a descriptor that dlopen
// takes through /proc: what was checked is what is loaded, even when the
// name is swapped in between. -1 when directory holds none; -1 and a reason
// when the one it holds may not be loaded.
int OpenModuleFile(const std::string& directory, std::string& unsafe) {
  const Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    return -1;
  }
  const std::string name(kWindowModuleFile);
  const int fd = ::openat(folder.Get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // A link could point anywhere, a place anyone may write to included.
    if (errno == ELOOP) {
      unsafe = "a symbolic link";
    }
    return -1;
  }
  struct stat file {};
  struct stat folderInfo {};
  if (::fstat(fd, &file) != 0 || ::fstat(folder.Get(), &folderInfo) != 0) {
    ::close(fd);
    return -1;
  }
  unsafe = ModuleUnsafeReason(file, folderInfo, ::geteuid());
  if (!unsafe.empty()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Xlib found the X server gone (killed, or the window destroyed with the
// connection). Xlib ends the process once this returns, and no throw may
// cross its C frames, so the run ends here, as a break would: the terminal
// and the hint undone, no temporary file left, no font written.
extern "C" int OnDisplayServerLost(_XDisplay* /*display*/) {
  EndAbruptly(messages::kDisplayServerGone, kExitOwnStop);
}

}  // namespace

std::string ModuleUnsafeReason(const struct stat& file, const struct stat& directory, uid_t user) {
  std::string reasons;
  if (!S_ISREG(file.st_mode)) {
    AddReason(reasons, "not a regular file");
  }
  if (!OwnedByRootOr(file, user)) {
    AddReason(reasons, "owned by user " + std::to_string(file.st_uid));
  }
  if ((file.st_mode & S_IWGRP) != 0) {
    AddReason(reasons, "writable by its group");
  }
  if ((file.st_mode & S_IWOTH) != 0) {
    AddReason(reasons, "writable by others");
  }
  if (!OwnedByRootOr(directory, user)) {
    AddReason(reasons, "its directory owned by user " + std::to_string(directory.st_uid));
  }
  // Sticky or not: anyone may put a module of their own there.
  if ((directory.st_mode & S_IWOTH) != 0) {
    AddReason(reasons, "its directory writable by others");
  }
  return reasons;
}

std::unique_ptr<NativeWindow> NativeWindow::Open(const std::vector<std::string>& directories,
                                                 const Environment& environment,
                                                 WindowOpenFailure& failure) {
  std::string& why = failure.why;
  int fd = -1;
  std::string path;
  for (const std::string& directory : directories) {
    std::string unsafe;
    fd = OpenModuleFile(directory, unsafe);
    path = directory + "/" + std::string(kWindowModuleFile);
    if (!unsafe.empty()) {
      why = UnsafeMessage(path, unsafe);
      failure.notable = true;
      return nullptr;
    }
    if (fd >= 0) {
      break;
    }
  }
  if (fd < 0) {
    why = "cannot load the window display: " + std::string(kWindowModuleFile) + " not found";
    return nullptr;
  }
  const Descriptor module(fd);
  int probeConnection = -1;
  if (const std::string display = environment.XDisplayToTry();
      !display.empty() && ProbeXServer(display, environment.AuthorityFile(), kServerAnswerTimeout,
                                       &probeConnection) == ServerAnswer::kSilent) {
    why = "the display server at " + display + " does not answer";
    failure.notable = true;
    return nullptr;
  }
  const Descriptor probe(probeConnection);  // open until SDL has connected too
  const std::string loaded = "/proc/self/fd/" + std::to_string(fd);
  // Kept loaded to the end: SDL2 and the X libraries leave exit handlers and
  // memory behind that must stay valid (and attributable) until then.
  void* library = ::dlopen(loaded.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    const char* error = ::dlerror();
    why = "cannot load the window display: " + std::string(error != nullptr ? error : path);
    return nullptr;
  }
  // dlsym gives an object pointer; the module exports a function under this name.
  void* symbol = ::dlsym(library, std::string(kWindowModuleEntry).c_str());
  const TorlinWindowApi* api =
      symbol != nullptr ? reinterpret_cast<TorlinWindowEntryFunction>(symbol)() : nullptr;
  if (api == nullptr || api->version != kWindowModuleVersion) {
    ::dlclose(library);
    why = "cannot load the window display: " + path + " is not a window module of this version";
    return nullptr;
  }
  std::array<char, kErrorRoom> error{};
  const TorlinWindowSettings settings{static_cast<int>(!environment.videoDriver.empty()),
                                      static_cast<int>(!environment.waylandDisplay.empty())};
  void* window = api->open(&settings, error.data(), error.size(), OnDisplayServerLost);
  if (window == nullptr) {
    ::dlclose(library);
    why = "cannot open a window: " + std::string(error.data());
    return nullptr;
  }
  std::unique_ptr<NativeWindow> opened(new NativeWindow(library, api, window));
  // A break while the server was connected to ends the run now, not at the first key wait.
  CheckBreak();
  return opened;
}

NativeWindow::~NativeWindow() {
  api_->close(window_);
  ::dlclose(library_);
}

bool NativeWindow::Show(const std::string& title, std::string& why) {
  std::array<char, kErrorRoom> error{};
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
  if (visible.size() >= kWindowPixels && dac.size() >= kWindowDacSize) {
    api_->present(window_, visible.data(), dac.data());
  }
}

bool NativeWindow::Poll(std::vector<TorlinWindowKey>& keys) {
  std::array<TorlinWindowKey, kKeysPerPoll> batch{};
  int closed = 0;
  std::size_t count = 0;
  do {
    count = api_->poll(window_, batch.data(), batch.size(), &closed);
    keys.insert(keys.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(count));
  } while (count == batch.size());
  return closed != 0;
}

}  // namespace torlin
