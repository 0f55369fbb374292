// Changes of a few named files, seen through inotify on their directories:
// editors save by writing a new file and renaming it over the old one, or by
// truncating and writing in place, and a watch on the file itself would lose
// the first kind with the old inode.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace torlin {

// What the events read so far say.
struct FileChanges {
  bool changed = false;  // a watched file was written, replaced, created or removed
  // One of them was closed after writing or renamed over: that save is whole.
  bool complete = false;
  // Why nothing more can be seen (a watched directory removed or moved
  // away); empty while the watch holds.
  std::string lost;
};

class FileWatch {
 public:
  // Watches the directories of files for changes of those names. Throws the
  // tool stop naming the directory and the system's reason when a watch
  // cannot be set (too many watches or inotify instances, no such directory).
  explicit FileWatch(const std::vector<std::string>& files);
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch();

  // Readable when events wait: a wait may poll it beside the keys.
  int Descriptor() const { return fd_; }
  // Reads every event waiting, without blocking.
  FileChanges Take();

 private:
  struct Directory {
    std::string path;                // as the user's names give it ("." for none)
    std::vector<std::string> names;  // the watched files' last components
  };

  int fd_ = -1;
  std::map<int, Directory> directories_;  // by watch descriptor
  std::vector<char> buffer_;              // the events as read
};

}  // namespace torlin
