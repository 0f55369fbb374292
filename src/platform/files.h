// Binary files: a whole file read into memory by name, and a file written in
// one piece that replaces its target only once every byte is on disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torlin {

enum class FileStatus : std::uint8_t {
  kOk,
  kCannotOpen,  // missing, a directory, no access, a bad name
  kReadFailed,  // opened, but a read failed part way
};

struct FileContents {
  FileStatus status = FileStatus::kCannotOpen;
  std::vector<std::uint8_t> bytes;
  int error = 0;  // the errno of a failure, for the user's detail line
};

FileContents ReadWholeFile(const std::string& name);

// Writes bytes to a temporary file beside name, then renames it over name.
// On any failure the temporary file is removed, an existing file of that name
// keeps its content, and false comes back. An existing file without write
// permission is refused, as DOS refuses a read-only file. error, when
// given, receives the errno of a failure.
bool WriteFileReplacing(const std::string& name, std::span<const std::uint8_t> bytes,
                        int* error = nullptr);

// The system's text for an errno value ("No such file or directory").
std::string SystemErrorText(int error);

bool FileExists(const std::string& name);

// Removes a regular file; false when it cannot.
bool RemoveFile(const std::string& name);

// The directory the running executable stands in, or empty when unknown.
std::string ExecutableDirectory();

// Where the program's own files are looked for: beside the executable (the
// build tree), then installed, in the prefix's subdirectory ("share/torlin").
// Empty when the executable's directory is unknown.
std::vector<std::string> BesideExecutable(std::string_view installedSubdirectory);

}  // namespace torlin
