// Binary files: a whole file read into memory by name, up to a limit its
// reader sets, and a file written in one piece that replaces its target only
// once every byte is on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torlin {

enum class FileStatus : std::uint8_t {
  kOk,
  kCannotOpen,  // missing, a directory, a FIFO or a device, no access, a bad name
  kReadFailed,  // opened, but a read failed part way
  kTooLarge,    // a regular file larger than the reader's limit; nothing is read
  kNoMemory,    // the bytes did not fit in memory
};

struct FileContents {
  FileStatus status = FileStatus::kCannotOpen;
  std::vector<std::uint8_t> bytes;
  std::uint64_t size = 0;  // the file's size, also when it is too large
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
// in place.
bool WriteFileReplacing(const std::string& name, std::span<const std::uint8_t> bytes);

bool FileExists(const std::string& name);

// The directory the running executable stands in, or empty when unknown.
std::string ExecutableDirectory();

}  // namespace torlin
