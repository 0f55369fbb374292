// The terminal's alternate screen in and out, its size and its status line.
#include "terminal/terminal_session.h"

#include <utility>

#include "common/utf8.h"
#include "platform/break_flag.h"
#include "platform/terminal_sequences.h"

namespace torlin {
namespace {
constexpr TerminalSize kFallbackSize{80, 24};
// How often a process continued in the background looks whether it has the
// terminal again; the shell's fg continues it once more, which the look misses.
constexpr std::chrono::milliseconds kForegroundLook{50};
}  // namespace

std::string StatusLine(TerminalSize size, std::string_view text) {
  std::string out;
  sequences::AppendCursorPosition(out, size.rows > 0 ? size.rows - 1U : 0U, 0);
  out += sequences::kResetAttributes;
  out += sequences::kEraseLine;
  if (!text.empty()) {
    out += sequences::kDim;
    out += text.substr(0, BytesOfColumns(text, size.columns));
    out += sequences::kResetAttributes;
  }
  return out;
}

TerminalSession::TerminalSession(KeyReader keys, int output)
    : keys_(std::move(keys)), output_(output) {}

void TerminalSession::Send(std::string_view bytes) {
  if (!bytes.empty()) {
    WriteToTerminal(output_, bytes);
  }
}

bool TerminalSession::Enter() {
  if (shown_) {
    return false;
  }
  std::string enter(sequences::kAlternateScreen);
  enter += sequences::kHideCursor;
  enter += sequences::kResetAttributes;
  enter += sequences::kClearScreen;
  Send(enter);
  shown_ = true;
  // A key typed while the picture is up, between the waits too (a watch's
  // conversions), is neither echoed over it nor held for a line end. Set
  // from the background it would stop the process (SIGTTOU).
  if (InForeground(keys_.Fd())) {
    singleKey_.emplace(keys_.Fd());
    keys_.SetSingleKeyModeKept(true);
  }
  WatchTerminalSignals(true);
  size_ = GetTerminalSize(output_).value_or(kFallbackSize);
  return true;
}

void TerminalSession::Leave() {
  if (!shown_) {
    return;
  }
  shown_ = false;
  WatchTerminalSignals(false);
  keys_.SetSingleKeyModeKept(false);
  singleKey_.reset();
  std::string leave(sequences::kResetAttributes);
  leave += sequences::kShowCursor;
  leave += sequences::kMainScreen;
  Send(leave);
}

bool TerminalSession::Resized() {
  TakeResized();  // the size is read here whatever the signal said
  const TerminalSize size = GetTerminalSize(output_).value_or(size_);
  if (size == size_) {
    return false;
  }
  size_ = size;
  std::string clear(sequences::kResetAttributes);
  clear += sequences::kClearScreen;
  Send(clear);
  return true;
}

bool TerminalSession::StopIfAsked() {
  if (!shown_ || !TakeStopRequest()) {
    return false;
  }
  // The shell's "Stopped" and its prompt go on the main screen, with the
  // terminal's own modes: leaving takes single-key mode off.
  Leave();
  StopAsAsked();
  while (!InForeground(output_)) {
    SleepUnlessBreak(kForegroundLook);
  }
  Enter();
  return true;
}

std::optional<Key> TerminalSession::ReadKey(std::string_view hint,
                                            const std::function<void()>& redraw) {
  if (!shown_) {
    return keys_.ReadKey(true);
  }
  Send(StatusLine(size_, hint));
  for (;;) {
    const std::optional<Key> key = keys_.ReadKey(false, true);
    if (key || keys_.Ended()) {
      Send(StatusLine(size_, {}));
      return key;
    }
    const bool stopped = StopIfAsked();
    if (Resized() || stopped) {
      redraw();
      Send(StatusLine(size_, hint));
    }
  }
}

KeyOrWake TerminalSession::ReadKeyOrWake(std::string_view status, int wake,
                                         const std::function<void()>& redraw) {
  if (!shown_) {
    return keys_.ReadKeyOrWake(true, {wake, false});
  }
  Send(StatusLine(size_, status));
  for (;;) {
    const KeyOrWake got = keys_.ReadKeyOrWake(false, {wake, true});
    if (got.key || got.woken || keys_.Ended()) {
      return got;
    }
    const bool stopped = StopIfAsked();
    if (Resized() || stopped) {
      redraw();
      Send(StatusLine(size_, status));
    }
  }
}

}  // namespace torlin
