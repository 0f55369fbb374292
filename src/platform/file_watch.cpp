// The inotify watch: one watch per directory, events sorted by name.
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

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
constexpr std::uint32_t kDirectoryEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Room for many events at once; each is a header and a name of at most NAME_MAX.
constexpr std::size_t kEventBufferSize = std::size_t{64} * 1024;

// "dir/FONT.GIF" into "dir" and "FONT.GIF"; a bare name stands in ".".
std::pair<std::string, std::string> SplitName(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) {
    return {".", file};
  }
  return {slash == 0 ? "/" : file.substr(0, slash), file.substr(slash + 1)};
}

}  // namespace

FileWatch::FileWatch(const std::vector<std::string>& files) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    throw Stop::Tool(FillIn(messages::kCannotWatchFiles, SystemErrorText(errno)));
  }
  for (const std::string& file : files) {
    const auto [path, name] = SplitName(file);
    const int wd = ::inotify_add_watch(fd_, path.c_str(), kFileEvents | kDirectoryEvents);
    if (wd < 0) {
      const int error = errno;
      const std::string line =
          FillIn(error == ENOSPC ? messages::kCannotWatchMore : messages::kCannotWatch, path,
                 SystemErrorText(error));
      ::close(fd_);
      fd_ = -1;
      throw Stop::Tool(line);
    }
    // Two files in one directory share its watch.
    Directory& directory = directories_[wd];
    directory.path = path;
    if (std::find(directory.names.begin(), directory.names.end(), name) == directory.names.end()) {
      directory.names.push_back(name);
    }
  }
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

FileChanges FileWatch::Take() {
  FileChanges changes;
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
        changes.changed = true;
        continue;
      }
      const auto found = directories_.find(event.wd);
      if (found == directories_.end()) {
        continue;
      }
      if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
        changes.lost = found->second.path;
        continue;
      }
      if (event.len == 0) {
        continue;
      }
      const std::string changed(name, ::strnlen(name, event.len));
      const std::vector<std::string>& names = found->second.names;
      if (std::find(names.begin(), names.end(), changed) != names.end()) {
        changes.changed = true;
        changes.complete = changes.complete || (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0;
      }
    }
  }
  return changes;
}

}  // namespace torlin
