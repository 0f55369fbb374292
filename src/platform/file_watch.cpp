// The inotify watch: one watch per directory, events sorted by name, and an
// epoll set so that the changes Sift sets aside still wake a wait.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/fill_in.h"
#include "common/messages.h"
#include "common/stop.h"
#include "platform/files.h"

namespace torlin {
namespace {

// Whatever can make a name's content differ: written in place (truncated
// too), closed after writing, renamed over, created anew or taken away.
constexpr std::uint32_t kFileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
// The directory itself going away ends what the watch can see.
constexpr std::uint32_t kDirectoryEvents = IN_DELETE_SELF | IN_MOVE_SELF;
// In a watched directory's parent, only a name leaving matters.
constexpr std::uint32_t kParentEvents = IN_DELETE | IN_MOVED_FROM;
// The kernel keeps one watch per directory, and one directory can be a
// file's own, another's parent and a link's target at once: each watch adds
// to what the directory's watch asks for already.
constexpr std::uint32_t kAdded = IN_ONLYDIR | IN_MASK_ADD;
// Room for many events at once; each is a header and a name of at most NAME_MAX.
constexpr std::size_t kEventBufferSize = std::size_t{64} * 1024;
// As many links as the kernel follows in one name.
constexpr int kMaxLinks = 40;

// "dir/FONT.GIF" into "dir" and "FONT.GIF"; a bare name stands in ".".
std::pair<std::string, std::string> SplitName(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) {
    return {".", file};
  }
  return {slash == 0 ? "/" : file.substr(0, slash), file.substr(slash + 1)};
}

// The absolute name without links, or empty when it cannot be had.
std::string Canonical(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : std::string();
}

// The names that lead to a file's content: the name itself, then the target
// of each symbolic link in turn, a relative one from its link's directory.
std::vector<std::string> LinkChain(const std::string& file) {
  std::vector<std::string> chain{file};
  std::array<char, PATH_MAX> target{};
  for (int link = 0; link < kMaxLinks; ++link) {
    struct stat info {};
    if (::lstat(chain.back().c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      break;
    }
    const ssize_t length = ::readlink(chain.back().c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) {
      break;
    }
    std::string next(target.data(), static_cast<std::size_t>(length));
    if (next.front() != '/') {
      next.insert(0, SplitName(chain.back()).first.append("/"));
    }
    chain.push_back(next);
  }
  return chain;
}

void AddName(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    names.push_back(name);
  }
}

// The line when no inotify instance can be had. EMFILE is also this
// process's own descriptors running out: only when one is left is it the
// per-user limit of instances, which the hint names.
std::string CannotWatchFiles(int error) {
  if (error == EMFILE) {
    const int probe = ::open("/", O_PATH | O_CLOEXEC);
    if (probe >= 0) {
      ::close(probe);
      return FillIn(messages::kCannotWatchFilesMore, SystemErrorText(error));
    }
  }
  return FillIn(messages::kCannotWatchFiles, SystemErrorText(error));
}

}  // namespace

FileWatch::FileWatch(const std::vector<std::string>& files) : files_(files) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    throw Stop::Tool(CannotWatchFiles(errno));
  }
  try {
    ready_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    poll_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event inotify{};
    inotify.events = EPOLLIN;
    inotify.data.fd = fd_;
    epoll_event ready{};
    ready.events = EPOLLIN;
    ready.data.fd = ready_;
    if (ready_ < 0 || poll_ < 0 || ::epoll_ctl(poll_, EPOLL_CTL_ADD, fd_, &inotify) != 0 ||
        ::epoll_ctl(poll_, EPOLL_CTL_ADD, ready_, &ready) != 0) {
      throw Stop::Tool(FillIn(messages::kCannotWatchFiles, SystemErrorText(errno)));
    }
    for (const std::string& file : files_) {
      WatchHome(file);
    }
    FollowLinks();
  } catch (...) {
    Close();
    throw;
  }
}

FileWatch::~FileWatch() {
  Close();
}

void FileWatch::Close() noexcept {
  for (int* const fd : {&poll_, &ready_, &fd_}) {
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
  }
}

void FileWatch::WatchHome(const std::string& file) {
  const auto [path, name] = SplitName(file);
  const int wd = ::inotify_add_watch(fd_, path.c_str(), kFileEvents | kDirectoryEvents | kAdded);
  if (wd < 0) {
    const int error = errno;
    throw Stop::Tool(FillIn(error == ENOSPC ? messages::kCannotWatchMore : messages::kCannotWatch,
                            path, SystemErrorText(error)));
  }
  // Two files in one directory share its watch.
  Directory& directory = directories_[wd];
  AddName(directory.names, name);
  if (directory.ends) {
    return;
  }
  directory.ends = true;
  // "." says nothing once it is gone: the line names it as it stood.
  const std::string canonical = path == "." ? Canonical(path) : std::string();
  directory.path = canonical.empty() ? path : canonical;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    homes_.push_back({path, directory.path, info.st_dev, info.st_ino});
  }
  WatchParent(path, directory.path);
}

// Best effort: where the parent cannot be watched (no right to read it), a
// removal is still told by the directory itself, or found by LostHome.
void FileWatch::WatchParent(const std::string& path, const std::string& shown) {
  const std::string canonical = Canonical(path);
  if (canonical.empty() || canonical == "/") {
    return;
  }
  const auto [parent, name] = SplitName(canonical);
  const int wd = ::inotify_add_watch(fd_, parent.c_str(), kParentEvents | kAdded);
  if (wd >= 0) {
    directories_[wd].children[name] = shown;
  }
}

// A save to a link's target changes what the link reads, so the directory of
// every target on the way is watched for its name. Looked at again after each
// change, as a link may then lead elsewhere; best effort, like the parents.
void FileWatch::FollowLinks() {
  for (const std::string& file : files_) {
    const std::vector<std::string> chain = LinkChain(file);
    for (std::size_t link = 1; link < chain.size(); ++link) {
      const auto [path, name] = SplitName(chain[link]);
      const int wd = ::inotify_add_watch(fd_, path.c_str(), kFileEvents | kAdded);
      if (wd >= 0) {
        AddName(directories_[wd].names, name);
      }
    }
  }
}

// A watched file's own directory that is gone, removed or another at its
// name, however its events went (none come for a directory that a process
// still holds until it lets go); empty when each still stands.
std::string FileWatch::LostHome() const {
  for (const Home& home : homes_) {
    struct stat info {};
    if (::stat(home.path.c_str(), &info) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) {
        return home.shown;
      }
      continue;
    }
    if (info.st_nlink == 0 || info.st_dev != home.device || info.st_ino != home.inode) {
      return home.shown;
    }
  }
  return {};
}

void FileWatch::Read() {
  buffer_.resize(kEventBufferSize);
  char* const buffer = buffer_.data();
  for (;;) {
    const ssize_t length = ::read(fd_, buffer, buffer_.size());
    if (length < 0 && errno == EINTR) {
      continue;
    }
    if (length <= 0) {
      break;
    }
    for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(length);) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += sizeof event + event.len;
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        // Events were lost: any of them may have been ours.
        pending_.changed = true;
        continue;
      }
      const auto found = directories_.find(event.wd);
      if (found == directories_.end()) {
        continue;
      }
      Directory& directory = found->second;
      if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
        if (directory.ends) {
          pending_.lost = directory.path;
        } else if ((event.mask & IN_IGNORED) != 0) {
          directories_.erase(found);  // a parent or a target's directory gone
        }
        continue;
      }
      if (event.len == 0) {
        continue;
      }
      const std::string changed(name, ::strnlen(name, event.len));
      if ((event.mask & IN_ISDIR) != 0 && (event.mask & kParentEvents) != 0) {
        const auto child = directory.children.find(changed);
        if (child != directory.children.end()) {
          pending_.lost = child->second;
          continue;
        }
      }
      const std::vector<std::string>& names = directory.names;
      if (std::find(names.begin(), names.end(), changed) != names.end()) {
        pending_.changed = true;
        pending_.complete = pending_.complete || (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0;
      }
    }
  }
  if (pending_.changed) {
    FollowLinks();
  }
  if (pending_.lost.empty()) {
    pending_.lost = LostHome();
  }
}

FileChanges FileWatch::Take() {
  Read();
  FileChanges changes = std::move(pending_);
  pending_ = FileChanges();
  if (readySet_) {
    std::uint64_t count = 0;
    while (::read(ready_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    readySet_ = false;
  }
  return changes;
}

void FileWatch::Sift() {
  Read();
  if (!readySet_ && (pending_.changed || !pending_.lost.empty())) {
    const std::uint64_t one = 1;
    while (::write(ready_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    readySet_ = true;
  }
}

}  // namespace torlin
