// Key bytes from a file descriptor, with Ctrl-C seen even while a read blocks.
#include "screen/key_reader.h"

#include "common/messages.h"

namespace torlin {

// Reads keys from a terminal through the decoder, and from any other input as plain bytes, one key
// each. ReadKey sets up the hint and the single-key mode for one call, while a Wait holds both
// across several timed reads. Once ended_ is set, as it is from the start for a negative
// descriptor, ReadKey returns empty at once.
KeyReader::KeyReader(int fd, const Environment& environment)
    : fd_(fd),
      environment_(environment),
      terminal_(fd >= 0 && IsTerminal(fd)),
      decoder_(fd),
      ended_(fd < 0) {}

std::optional<Key> KeyReader::ReadKey(bool hinted, bool wake) {
  if (ended_) {
    return std::nullopt;
  }
  if (terminal_) {
    const KeyHint hint(fd_, environment_, hinted, messages::kKeyHint);
    const SingleKeyMode mode(fd_);
    std::optional<Key> key = decoder_.Read(std::nullopt, wake);
    // An empty result alone is not the end: the decoder must also have ended, or later calls could
    // read no more keys.
    ended_ = !key && decoder_.Ended();
    return key;
  }
  const ReadResult result = ReadByteWaiting(fd_, std::nullopt, wake);
  if (result.status == ReadStatus::kByte) {
    return Key{result.byte, 0};
  }
  ended_ = result.status == ReadStatus::kEnded;
  return std::nullopt;
}

KeyReader::Wait::Wait(KeyReader& keys)
    : keys_(keys), hint_(keys.fd_, keys.environment_, true, messages::kKeyHint), mode_(keys.fd_) {}

std::optional<Key> KeyReader::Wait::Read(std::optional<std::chrono::milliseconds> timeout) {
  return keys_.decoder_.Read(timeout);
}

}  // namespace torlin
