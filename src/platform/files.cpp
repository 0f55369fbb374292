// POSIX file access for the whole program; no other library touches files.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "common/fill_in.h"
#include "common/messages.h"
#include "common/utf8.h"
#include "platform/break_flag.h"

namespace torlin {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&&) = delete;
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

// A temporary file that goes away with this object unless it was renamed,
// and also when the run ends without unwinding.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string name) : name_(std::move(name)) {
    RememberTemporaryFile(name_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!kept_) {
      ::unlink(name_.c_str());
    }
    ForgetTemporaryFile();
  }
  const std::string& Name() const { return name_; }
  void Keep() {
    kept_ = true;
    ForgetTemporaryFile();
  }

 private:
  std::string name_;
  bool kept_ = false;
};

// O_NONBLOCK so that a FIFO without a writer (or reader) cannot hold the run
// in open(); a signal that interrupts it anyway is the break it asks for.
int OpenWithoutBlocking(const std::string& name, int flags) {
  for (;;) {
    const int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || errno != EINTR) {
      return fd;
    }
    CheckBreak();
  }
}

// Blocking again, for writes into a device or FIFO that was opened without blocking.
bool ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Every byte, or false; a break that interrupts a write becomes the break
// stop, as a file write may still be given up. The terminal's own write,
// WriteToTerminal, goes on instead.
bool WriteAllOrBreak(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      CheckBreak();
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SyncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) {
      return false;
    }
    CheckBreak();
  }
  return true;
}

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kPermissionBits = 0777;
// Short, so that a target name of any legal length leaves room for it.
constexpr const char* kTemporaryName = "torlin.XXXXXX";
constexpr std::size_t kReadChunk = 65536;

// A device or pipe cannot be replaced by a rename (and must not be, /dev/full
// above all): it is written in place and every failure still counts. A FIFO
// that nobody reads fails at once (ENXIO) instead of blocking.
bool WriteInPlace(const std::string& name, std::span<const std::uint8_t> bytes) {
  FileDescriptor fd(OpenWithoutBlocking(name, O_WRONLY));
  return fd.Get() >= 0 && ClearNonBlocking(fd.Get()) && WriteAllOrBreak(fd.Get(), bytes) &&
         fd.Close();
}

// The directory part of name with its slash, or empty for the current directory.
std::string DirectoryPart(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// After a rename, the directory entry is on disk only once the directory is.
// A file system that cannot sync a directory has nothing more to do.
void SyncDirectory(const std::string& directory) {
  FileDescriptor fd(
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) {
    ::fsync(fd.Get());
  }
}

// Deeper than any link chain the system itself follows (its ELOOP bound is 40).
constexpr int kMaxLinkSteps = 64;

// Absolute and lexically normal, without a trailing empty element, so that
// "dir/x", "./dir/x" and "dir/../dir/x/" compare equal.
std::filesystem::path NormalPath(const std::filesystem::path& path, std::error_code& error) {
  std::filesystem::path normal = std::filesystem::absolute(path, error).lexically_normal();
  if (normal.has_parent_path() && normal.filename().empty()) {
    normal = normal.parent_path();
  }
  return normal;
}

// Where a name ends up once every link on its way is followed, including a
// last link that points at nothing yet: weakly_canonical alone stops at a
// missing file and so would not follow that one.
std::filesystem::path ResolvedPath(const std::string& name, std::error_code& error) {
  std::filesystem::path path = NormalPath(name, error);
  for (int step = 0; step < kMaxLinkSteps && !error; ++step) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) {
        error.assign(errno, std::generic_category());
      }
      break;
    }
    if (!S_ISLNK(info.st_mode)) {
      break;
    }
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    path = NormalPath(target.is_absolute() ? target : path.parent_path() / target, error);
  }
  if (error) {
    return {};
  }
  return NormalPath(std::filesystem::weakly_canonical(path, error), error);
}

mode_t DefaultMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A name in name's directory that differs from it only in case, if any.
std::optional<std::string> CaseVariant(const std::string& name) {
  // A look at a bounded number of entries, so a huge directory costs little.
  constexpr std::size_t kEntriesLooked = 10000;
  const std::filesystem::path path(name);
  const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
  const std::string wanted = path.filename().string();
  const auto sameButCase = [&wanted](const std::string& other) {
    return other.size() == wanted.size() && other != wanted &&
           std::equal(other.begin(), other.end(), wanted.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  };
  std::error_code failed;
  std::filesystem::directory_iterator entries(directory, failed);
  for (std::size_t looked = 0;
       !failed && entries != std::filesystem::directory_iterator() && looked < kEntriesLooked;
       entries.increment(failed), ++looked) {
    const std::string other = entries->path().filename().string();
    if (sameButCase(other)) {
      return path.has_parent_path() ? (path.parent_path() / other).string() : other;
    }
  }
  return std::nullopt;
}

}  // namespace

// A regular file opened for reading, or -1 with the reason in error. A device
// is refused before it is opened, since opening some has effects of its own;
// the fstat catches a name that changed in between.
FileDescriptor OpenRegularFile(const std::string& name, int& error, struct stat& info) {
  struct stat named {};
  if (::stat(name.c_str(), &named) != 0) {
    error = errno;
    return FileDescriptor(-1);
  }
  if (!S_ISREG(named.st_mode)) {
    error = S_ISDIR(named.st_mode) ? EISDIR : kNotRegularFile;
    return FileDescriptor(-1);
  }
  FileDescriptor fd(OpenWithoutBlocking(name, O_RDONLY));
  if (fd.Get() < 0) {
    error = errno;
    return fd;
  }
  if (::fstat(fd.Get(), &info) != 0) {
    error = errno;
    return FileDescriptor(-1);
  }
  if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
    return FileDescriptor(-1);
  }
  return fd;
}

FileContents ReadWholeFile(const std::string& name, std::size_t limit) {
  FileContents result;
  struct stat info {};
  FileDescriptor fd = OpenRegularFile(name, result.error, info);
  if (fd.Get() < 0) {
    return result;
  }
  result.size = static_cast<std::uint64_t>(info.st_size);
  if (result.size > limit) {
    result.status = FileStatus::kTooLarge;
    return result;
  }
  try {
    result.bytes.reserve(static_cast<std::size_t>(result.size));
    // Not zero-filled: every run reads three files, and clearing a chunk
    // for each cost more than reading them.
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kReadChunk);
    for (;;) {
      CheckBreak();
      const ssize_t n = ::read(fd.Get(), chunk.get(), kReadChunk);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        continue;  // the break check above sees what interrupted it
      }
      if (n < 0) {
        result.error = errno;
        result.status = FileStatus::kReadFailed;
        return result;
      }
      if (n == 0) {
        break;
      }
      // A file that grows while it is read is held to the same limit.
      if (static_cast<std::size_t>(n) > limit - result.bytes.size()) {
        result.size = result.bytes.size() + static_cast<std::size_t>(n);
        result.bytes.clear();
        result.status = FileStatus::kTooLarge;
        return result;
      }
      result.bytes.insert(result.bytes.end(), chunk.get(), chunk.get() + n);
    }
  } catch (const std::bad_alloc&) {
    result.bytes = {};
    result.status = FileStatus::kNoMemory;
    return result;
  }
  result.size = result.bytes.size();
  result.status = FileStatus::kOk;
  return result;
}

std::string TooLargeDetail(const std::string& name, const FileContents& contents, std::size_t limit,
                           std::string_view what) {
  return FillIn(messages::kTooLarge, name, contents.size, limit, what);
}

PreparedFile::PreparedFile(std::string name, std::span<const std::uint8_t> bytes)
    : name_(std::move(name)) {
  struct stat target {};
  mode_t mode = DefaultMode();
  if (::lstat(name_.c_str(), &target) == 0) {
    bool inPlace = false;
    if (S_ISLNK(target.st_mode)) {
      struct stat linked {};
      if (::stat(name_.c_str(), &linked) == 0) {
        if (S_ISDIR(linked.st_mode)) {
          error_ = EISDIR;
          return;
        }
        inPlace = !S_ISREG(linked.st_mode);
      }
    } else if (S_ISDIR(target.st_mode)) {
      error_ = EISDIR;
      return;
    } else if (!S_ISREG(target.st_mode)) {
      inPlace = true;
    } else {
      if ((target.st_mode & kAnyWrite) == 0 || ::access(name_.c_str(), W_OK) != 0) {
        error_ = EACCES;
        return;
      }
      mode = target.st_mode & kPermissionBits;
    }
    if (inPlace) {
      // Nothing of a device's can be kept, so its write waits for Commit.
      inPlaceBytes_.assign(bytes.begin(), bytes.end());
      inPlace_ = true;
      ready_ = true;
      return;
    }
  }
  std::string pattern = DirectoryPart(name_) + kTemporaryName;
  FileDescriptor fd(::mkstemp(pattern.data()));
  if (fd.Get() < 0) {
    error_ = errno;
    return;
  }
  temporary_ = pattern;
  // A constructor that throws gets no destructor: the break stop removes the
  // temporary file here.
  try {
    if (::fchmod(fd.Get(), mode) != 0 || !WriteAllOrBreak(fd.Get(), bytes) || !SyncFile(fd.Get()) ||
        !fd.Close()) {
      error_ = errno;
      Discard();
      return;
    }
  } catch (...) {
    Discard();
    throw;
  }
  ready_ = true;
}

PreparedFile::~PreparedFile() {
  Discard();
}

void PreparedFile::Discard() {
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool PreparedFile::Commit() {
  if (!ready_) {
    return false;
  }
  ready_ = false;
  if (inPlace_) {
    if (!WriteInPlace(name_, inPlaceBytes_)) {
      error_ = errno;
      return false;
    }
    return true;
  }
  if (::rename(temporary_.c_str(), name_.c_str()) != 0) {
    error_ = errno;
    Discard();
    return false;
  }
  temporary_.clear();
  SyncDirectory(DirectoryPart(name_));
  return true;
}

bool WriteFileReplacing(const std::string& name, std::span<const std::uint8_t> bytes, int* error) {
  PreparedFile file(name, bytes);
  // The last moment a break can still keep the old file; from the rename on
  // the new one is what is on disk.
  if (file.Ready()) {
    CheckBreak();
  }
  if (!file.Ready() || !file.Commit()) {
    if (error != nullptr) {
      *error = file.Error();
    }
    return false;
  }
  return true;
}

bool WriteToDescriptor(int fd, std::span<const std::uint8_t> bytes, int* error) {
  errno = 0;
  if (WriteAllOrBreak(fd, bytes)) {
    return true;
  }
  if (error != nullptr) {
    *error = errno != 0 ? errno : EIO;
  }
  return false;
}

std::string CannotOpenDetail(const std::string& name, int error,
                             std::span<const std::string> otherNames) {
  const std::string reason = SystemErrorText(error);
  std::optional<std::string> variant;
  if (error == ENOENT) {
    variant = CaseVariant(name);
    for (std::size_t i = 0; !variant && i < otherNames.size(); ++i) {
      variant = CaseVariant(otherNames[i]);
    }
  }
  // The name found is a directory's entry, shown with its control bytes escaped.
  return variant ? FillIn(messages::kDiffersInCase, name, reason, EscapeControls(*variant))
                 : FillIn(messages::kFileReason, name, reason);
}

std::string SystemErrorText(int error) {
  return error == kNotRegularFile ? std::string(messages::kNotRegularFile) : std::strerror(error);
}

bool FileExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsDevice(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode));
}

bool IsSpecialFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::optional<NameMeeting> FirstNameMeeting(std::span<const std::string> inputs,
                                            std::span<const std::string> outputs,
                                            bool devicesMayMeet) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = 0; j < inputs.size(); ++j) {
      if (SameFile(outputs[i], inputs[j])) {
        return NameMeeting{i, true, j};
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (SameFile(outputs[i], outputs[j]) && !(devicesMayMeet && IsDevice(outputs[i]))) {
        return NameMeeting{i, false, j};
      }
    }
  }
  return std::nullopt;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ignored;
  if (a == b || NormalPath(a, ignored) == NormalPath(b, ignored)) {
    return true;
  }
  struct stat first {};
  struct stat second {};
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  std::error_code errorA;
  std::error_code errorB;
  const std::filesystem::path resolvedA = ResolvedPath(a, errorA);
  const std::filesystem::path resolvedB = ResolvedPath(b, errorB);
  // A name that cannot be followed (a loop, no access) cannot be shown apart.
  return errorA || errorB || resolvedA == resolvedB;
}

std::optional<std::string> RemovedCurrentDirectory() {
  std::error_code error;
  if (!std::filesystem::current_path(error).empty() || error.value() != ENOENT) {
    return std::nullopt;
  }
  // The kernel still knows where it was, and says so after the path.
  constexpr std::string_view kDeleted = " (deleted)";
  std::string path = std::filesystem::read_symlink("/proc/self/cwd", error).string();
  if (path.ends_with(kDeleted)) {
    path.resize(path.size() - kDeleted.size());
  }
  return error || path.empty() ? std::string(".") : path;
}

bool HoldClosedStream(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
    return false;
  }
  // open() takes the lowest free number: fd itself, once those below are open.
  const int held = ::open("/dev/null", O_RDWR);
  if (held >= 0 && held != fd) {
    ::dup2(held, fd);
    ::close(held);
  }
  return true;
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

std::string BuiltManualPage(std::string_view page) {
  const std::string exe = ExecutableDirectory();
  if (exe.empty()) {
    return {};
  }
  std::string path = exe + "/man/" + std::string(page);
  return FileExists(path) ? path : std::string();
}

std::vector<std::string> BesideExecutable(std::string_view installedSubdirectory) {
  const std::string exe = ExecutableDirectory();
  if (exe.empty()) {
    return {};
  }
  return {exe, exe + "/../" + std::string(installedSubdirectory)};
}

std::optional<WriteFailure> WriteFilesTogether(
    const std::vector<std::pair<std::string, std::span<const std::uint8_t>>>& files) {
  std::vector<std::unique_ptr<PreparedFile>> prepared;
  prepared.reserve(files.size());
  for (const auto& [name, bytes] : files) {
    prepared.push_back(std::make_unique<PreparedFile>(name, bytes));
    if (!prepared.back()->Ready()) {
      return WriteFailure{name, prepared.back()->Error()};
    }
  }
  CheckBreak();
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!prepared[i]->Commit()) {
      return WriteFailure{files[i].first, prepared[i]->Error()};
    }
  }
  return std::nullopt;
}

}  // namespace torlin
