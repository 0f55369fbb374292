// Key bytes from a file descriptor, with Ctrl-C seen even while a read blocks.
#include "terminal/key_reader.h"

#include "common/messages.h"

namespace torlin {

// Turns a descriptor's bytes into keys. On a terminal, ReadKeyOrWake passes them through the
// shared decoder; elsewhere it takes each byte as a key. Wait uses the decoder for either. A
// negative descriptor starts out ended, so ReadKeyOrWake returns at once without reading.
KeyReader::KeyReader(int fd, const Environment& environment)
    : fd_(fd),
      environment_(environment),
      terminal_(fd >= 0 && IsTerminal(fd)),
      decoder_(fd),
      ended_(fd < 0) {}

std::optional<Key> KeyReader::ReadKey(bool hinted, bool terminalSignals) {
  return ReadKeyOrWake(hinted, {-1, terminalSignals}).key;
}

KeyOrWake KeyReader::ReadKeyOrWake(bool hinted, WaitWake wake) {
  if (ended_) {
    return {};
  }
  if (terminal_) {
    const KeyHint hint(fd_, environment_, hinted, messages::kKeyHint);
    std::optional<SingleKeyMode> mode;
    if (!singleKeyKept_) {
      mode.emplace(fd_);
    }
    std::optional<Key> key = decoder_.Read(std::nullopt, wake);
    // A wake is told apart first and leaves ended_ alone, so the next call reads again.
    if (!key && decoder_.Woken()) {
      return {std::nullopt, true};
    }
    ended_ = !key && decoder_.Ended();
    return {key, false};
  }
  const ReadResult result = ReadByteWaiting(fd_, std::nullopt, wake);
  if (result.status == ReadStatus::kByte) {
    return {Key{result.byte, 0}, false};
  }
  if (result.status == ReadStatus::kWoken) {
    return {std::nullopt, true};
  }
  // Only kEnded is remembered; another status without a byte gives no key this time but lets later
  // calls try.
  ended_ = result.status == ReadStatus::kEnded;
  return {};
}

KeyReader::Wait::Wait(KeyReader& keys, std::string_view hint)
    : keys_(keys), hint_(keys.fd_, keys.environment_, true, hint) {
  if (!keys.singleKeyKept_) {
    mode_.emplace(keys.fd_);
  }
}

std::optional<Key> KeyReader::Wait::Read(std::optional<std::chrono::milliseconds> timeout,
                                         WaitWake wake) {
  // This leaves the reader's ended_ unchanged; Wait::Ended() asks the decoder instead.
  return keys_.decoder_.Read(timeout, wake);
}

}  // namespace torlin
