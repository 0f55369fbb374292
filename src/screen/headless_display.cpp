// Key bytes from a file descriptor, with Ctrl-C seen even while a read blocks.
#include "screen/headless_display.h"

#include "common/messages.h"
#include "platform/terminal.h"

namespace torlin {

HeadlessDisplay::HeadlessDisplay(int fd)
    : fd_(fd), terminal_(fd >= 0 && IsTerminal(fd)), keys_(fd), ended_(fd < 0) {}

std::optional<Key> HeadlessDisplay::ReadKey(bool hinted) {
  if (ended_) {
    return std::nullopt;
  }
  if (terminal_) {
    const KeyHint hint(fd_, hinted, messages::kKeyHint);
    const SingleKeyMode mode(fd_);
    std::optional<Key> key = keys_.Read();
    ended_ = !key;
    return key;
  }
  const ReadResult result = ReadByteWaiting(fd_, std::nullopt);
  if (result.status == ReadStatus::kByte) {
    return Key{result.byte, 0};
  }
  ended_ = true;
  return std::nullopt;
}

}  // namespace torlin
