// Changes of a few named files, seen through inotify on their directories:
// editors save by writing a new file and renaming it over the old one, or by
// truncating and writing in place, and a watch on the file itself would lose
// the first kind with the old inode.
#pragma once

#include <sys/types.h>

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
  // Watches the directories of files for changes of those names, and where a
  // name is a symbolic link, the directory of each link's target for the
  // target's name too. Throws the tool stop naming the directory and the
  // system's reason when a watch cannot be set (too many watches or inotify
  // instances, no such directory).
  explicit FileWatch(const std::vector<std::string>& files);
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch();

  // Readable when events wait or Sift set some aside: a wait may poll it
  // beside the keys.
  int Descriptor() const { return poll_; }
  // Reads every event waiting, without blocking, with those Sift set aside.
  FileChanges Take();
  // Reads the events waiting and keeps those about the watched files (or a
  // lost directory) for the next Take; the others, the program's own writes
  // beside the files above all, are dropped, so that a wait after them sleeps
  // unless a save came meanwhile.
  void Sift();

 private:
  struct Directory {
    std::string path;                // a watched file's own directory as the lost line names it
    std::vector<std::string> names;  // the files here whose change is a save
    // The watched files' own directories that stand here, by name: their
    // removal is told here, as the kernel tells a directory itself only once
    // nobody holds it (the watch's current directory is held).
    std::map<std::string, std::string> children;
    bool ends = false;  // a watched file's own directory: its going ends the watch
  };
  // A watched file's own directory, to look whether it still stands.
  struct Home {
    std::string path;   // as given
    std::string shown;  // as the lost line names it
    dev_t device = 0;
    ino_t inode = 0;
  };

  void Close() noexcept;
  void WatchHome(const std::string& file);
  void WatchParent(const std::string& path, const std::string& shown);
  void FollowLinks();
  void Read();
  std::string LostHome() const;

  int fd_ = -1;     // the inotify instance
  int ready_ = -1;  // an eventfd, readable while pending_ holds changes
  int poll_ = -1;   // an epoll set of both, for the waits
  std::vector<std::string> files_;
  std::map<int, Directory> directories_;  // by watch descriptor
  std::vector<Home> homes_;
  std::vector<char> buffer_;  // the events as read
  FileChanges pending_;       // read, not taken yet
  bool readySet_ = false;
};

}  // namespace torlin
