// Binary files: a whole file read into memory by name, up to a limit its
// reader sets, and a file written in one piece that replaces its target only
// once every byte is on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torlin {

enum class FileStatus : std::uint8_t {
  kOk,
  kCannotOpen,  // missing, a directory, a FIFO or a device, no access, a bad name
  kReadFailed,  // opened, but a read failed part way
  kTooLarge,    // a regular file larger than the reader's limit; nothing is read
  kNoMemory,    // the bytes did not fit in memory
};

// FileContents::error of an input that exists but is a FIFO, a device or a
// socket: not an errno, as no call failed.
inline constexpr int kNotRegularFile = -1;

struct FileContents {
  FileStatus status = FileStatus::kCannotOpen;
  std::vector<std::uint8_t> bytes;
  std::uint64_t size = 0;  // the file's size, also when it is too large
  int error = 0;           // the errno of a failure (or kNotRegularFile), for the detail line
};

// Reads a regular file of at most limit bytes. Opening never blocks (a FIFO
// or a device is refused as kCannotOpen), and a break request that arrives
// while the file is opened or read throws the break stop.
FileContents ReadWholeFile(const std::string& name, std::size_t limit);

// The explanation of a kTooLarge read, for the detail line under its stop.
std::string TooLargeDetail(const std::string& name, const FileContents& contents, std::size_t limit,
                           std::string_view what);

// Writes bytes to a temporary file in name's directory, then renames it over
// name and makes the rename durable. On any failure the temporary file is
// removed, an existing file of that name keeps its content, and false comes
// back; a break request before the rename removes it too and throws the break
// stop. An existing file without write permission is refused, as DOS refuses
// a read-only file. The new file takes the permission bits of the regular
// file it replaces (never set-uid, set-gid or sticky); a symbolic link to a
// regular file, or to nothing, is replaced by the new file and the file it
// pointed to is left alone; a device or FIFO, named or linked to, is written
// in place. error, when given, receives the errno of a failure.
bool WriteFileReplacing(const std::string& name, std::span<const std::uint8_t> bytes,
                        int* error = nullptr);

// Writes every byte to an open descriptor (standard output, say); false with
// the errno in error when a write fails or the reader has gone.
bool WriteToDescriptor(int fd, std::span<const std::uint8_t> bytes, int* error);

// The detail of an input that cannot be opened: "NAME: reason", and where the
// name is missing but one that differs from it only in case stands in its
// directory (font.ttt for FONT.TTT), that name too, as names are never
// changed in case. otherNames are names looked for in its place (FONT.PNG
// for FONT.GIF), whose case is looked at too.
std::string CannotOpenDetail(const std::string& name, int error,
                             std::span<const std::string> otherNames = {});
// The replacing write in two steps, for files that go together: each is
// written and synced beside its target first, and only once all of them are
// does Commit put each in place, so a failure on the way leaves every old
// file as it was. Without a Commit the temporary file goes with the object.
// The checks and the rules for links, devices and permissions are those of
// WriteFileReplacing; a device or FIFO is written, in place, at Commit.
class PreparedFile {
 public:
  // Does the write; a break request during it throws the break stop, the
  // temporary file removed.
  PreparedFile(std::string name, std::span<const std::uint8_t> bytes);
  PreparedFile(const PreparedFile&) = delete;
  PreparedFile& operator=(const PreparedFile&) = delete;
  ~PreparedFile();

  // Whether the file is written and waits for its Commit.
  bool Ready() const { return ready_; }
  // The rename over the target, made durable; false when it fails or the
  // file was not ready.
  bool Commit();
  // The errno of the failure, for the line that reports it; 0 for none.
  int Error() const { return error_; }

 private:
  void Discard();

  std::string name_;
  std::string temporary_;  // empty once renamed or removed
  std::vector<std::uint8_t> inPlaceBytes_;
  bool inPlace_ = false;
  bool ready_ = false;
  int error_ = 0;
};

// A file of several that could not be written, and the errno (0 for none known).
struct WriteFailure {
  std::string name;
  int error = 0;
};

// Files that go together, as PreparedFile writes them: all beside their
// targets before any is put in place, so any failure leaves every old file
// as it was. They go in in the order given: were a later rename alone to
// fail, its old file would still be there. A break request before the
// renames throws the break stop.
std::optional<WriteFailure> WriteFilesTogether(
    const std::vector<std::pair<std::string, std::span<const std::uint8_t>>>& files);

// The system's text for an errno value ("No such file or directory"), or
// for kNotRegularFile.
std::string SystemErrorText(int error);

bool FileExists(const std::string& name);

// Whether two names reach one file, so that writing one would replace the
// other: the same path once both are absolute and lexically normal, the same
// device and inode where both exist (hard links too), or the same place once
// symbolic links are followed, a link to a file not yet made included. Names
// in doubt count as the same: a needless refusal is better than a lost file.
bool SameFile(const std::string& a, const std::string& b);

// An existing character or block device (/dev/null), links followed.
bool IsDevice(const std::string& name);
// An existing device, FIFO or socket, links followed: no file to name others after.
bool IsSpecialFile(const std::string& name);

// Where a program's outputs meet its inputs or each other, by SameFile.
struct NameMeeting {
  std::size_t output = 0;  // the output that would overwrite
  bool input = false;      // what it would overwrite is an input; else an earlier output
  std::size_t other = 0;   // the index of that input or output
};

// Each output in turn against every input, then against the outputs before
// it; the first meeting, or none. With devicesMayMeet, two outputs to one
// device (/dev/null) pass: nothing is lost there.
std::optional<NameMeeting> FirstNameMeeting(std::span<const std::string> inputs,
                                            std::span<const std::string> outputs,
                                            bool devicesMayMeet);

// The directory the program stands in when it has been removed since (its
// path as it was, or "." when unknown); none while it is there. Every
// relative name then reaches nothing, and no two can be told apart.
std::optional<std::string> RemovedCurrentDirectory();

// For a standard stream the program was started without (xqvtool >&-):
// opens /dev/null on its number, so that no file opened later takes it and
// gets the lines meant for the stream. True when it was closed.
bool HoldClosedStream(int fd);

// Removes a regular file; false when it cannot.
bool RemoveFile(const std::string& name);

// The directory the running executable stands in, or empty when unknown.
std::string ExecutableDirectory();

// Where the program's own files are looked for: beside the executable (the
// build tree), then installed, in the prefix's subdirectory ("share/torlin").
// Empty when the executable's directory is unknown.
std::vector<std::string> BesideExecutable(std::string_view installedSubdirectory);

// The manual page the build writes beside the executable (build/release/
// man/torlin.1), for a program run from its build tree, where man does not
// look; empty when there is none, as once installed.
std::string BuiltManualPage(std::string_view page);

}  // namespace torlin
