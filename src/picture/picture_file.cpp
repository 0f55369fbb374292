// The one read of the picture file, through platform/; every reader works on its bytes.
#include "picture/picture_file.h"

#include <utility>

#include "common/messages.h"
#include "common/stop.h"
#include "picture/picture_status.h"
#include "platform/files.h"

namespace torlin {

// Turns each failed read into a stop, so a caller that gets bytes back has a read that ended kOk.
std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName,
                                          std::span<const std::string> otherNames) {
  FileContents contents = ReadWholeFile(fileName, kMaxPictureFileSize);
  if (contents.status == FileStatus::kNoMemory) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kLoadPicture);
  }
  // Must come before the general test below, which would also catch it. PictureStatus::kTooLarge
  // is number 5, for pixel dimensions, so a file over the byte limit goes out as kCannotOpen.
  if (contents.status == FileStatus::kTooLarge) {
    throw PictureStop(
        PictureStatus::kCannotOpen,
        TooLargeDetail(fileName, contents, kMaxPictureFileSize, messages::kLimitPicture));
  }
  if (contents.status != FileStatus::kOk) {
    throw PictureStop(PictureStatus::kCannotOpen,
                      CannotOpenDetail(fileName, contents.error, otherNames));
  }
  // A member of a local is not moved implicitly; without std::move up to 4 MB would be copied.
  return std::move(contents.bytes);
}

}  // namespace torlin
