// POSIX file access for the whole program; no other library touches files.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace torlin {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int Get() const { return fd_; }
  // Closes now and tells whether the close succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// A device or pipe cannot be replaced by a rename (and must not be, /dev/full
// above all): it is written in place and every failure still counts.
bool WriteInPlace(const std::string& name, std::span<const std::uint8_t> bytes) {
  FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_CLOEXEC));
  return fd.Get() >= 0 && WriteAll(fd.Get(), bytes) && fd.Close();
}

}  // namespace

FileContents ReadWholeFile(const std::string& name) {
  FileContents result;
  FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    result.error = errno;
    return result;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    result.error = errno;
    return result;
  }
  if (S_ISDIR(info.st_mode)) {
    result.error = EISDIR;
    return result;
  }
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      result.status = FileStatus::kReadFailed;
      result.error = errno;
      return result;
    }
    if (n == 0) {
      break;
    }
    result.bytes.insert(result.bytes.end(), chunk, chunk + n);
  }
  result.status = FileStatus::kOk;
  return result;
}

bool WriteFileReplacing(const std::string& name, std::span<const std::uint8_t> bytes, int* error) {
  // errno of the first failure; later clean-up calls must not replace it.
  const auto fail = [error](int number) {
    if (error != nullptr) {
      *error = number;
    }
    return false;
  };
  struct stat target {};
  const bool exists = ::stat(name.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) {
    return fail(EISDIR);
  }
  if (exists && ((target.st_mode & kAnyWrite) == 0 || ::access(name.c_str(), W_OK) != 0)) {
    return fail(EACCES);
  }
  if (exists && !S_ISREG(target.st_mode)) {
    return WriteInPlace(name, bytes) || fail(errno);
  }
  std::string temporary = name + ".XXXXXX";
  FileDescriptor fd(::mkstemp(temporary.data()));
  if (fd.Get() < 0) {
    return fail(errno);
  }
  mode_t mode = 0666;
  if (exists) {
    mode = target.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  const bool written = ::fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), bytes) &&
                       ::fsync(fd.Get()) == 0 && fd.Close();
  if (!written || ::rename(temporary.c_str(), name.c_str()) != 0) {
    const int number = errno;
    ::unlink(temporary.c_str());
    return fail(number);
  }
  return true;
}

std::string SystemErrorText(int error) {
  return std::strerror(error);
}

bool FileExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RemoveFile(const std::string& name) {
  return ::unlink(name.c_str()) == 0;
}

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    return {};
  }
  std::string full(path, static_cast<std::size_t>(n));
  const std::size_t slash = full.rfind('/');
  return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

std::vector<std::string> BesideExecutable(std::string_view installedSubdirectory) {
  const std::string exe = ExecutableDirectory();
  if (exe.empty()) {
    return {};
  }
  return {exe, exe + "/../" + std::string(installedSubdirectory)};
}

}  // namespace torlin
