// Signals as break requests: the handlers only set flags; key waits, console
// writes and file operations turn them into a break stop.
#pragma once

#include <termios.h>

#include <csignal>
#include <string>
#include <string_view>

namespace torlin {

// Installs the handlers: SIGINT, SIGTERM, SIGHUP and SIGQUIT become break
// requests that remember their signal (SIGINT, SIGHUP and SIGQUIT only when
// they were not ignored at start, so that nohup keeps its meaning), SIGCONT
// is remembered so that a key wait can bring its terminal mode back, and
// SIGPIPE and SIGXFSZ are ignored so that a closed reader or a file size
// limit is a failed write, not the end of the run. Without SA_RESTART, so a
// blocking call returns with EINTR and can see the flag.
void InstallBreakHandler();
bool BreakRequested();
// The signal of the pending request (SIGINT for one raised by hand), 0 for none.
int BreakSignal();
// Raises (as SIGINT) or clears the flag by hand, for tests. Either re-arms a
// disarmed flag.
void SetBreakRequested(bool requested);
// Throws the break stop naming the signal when a request is pending and the
// flag is armed.
void CheckBreak();
// Once the run has replaced its output, a break can no longer change what is
// on disk, so it no longer stops the run: the exit code then reports success.
void DisarmBreak();
// The signals that request a break, for code that must block them around a
// wait (ppoll) or a step that may not be cut in two (the final rename).
sigset_t BreakSignals();
// Tells once whether SIGCONT arrived since the last call.
bool TakeContinued();

// While the terminal display is shown, SIGWINCH (the terminal has a new
// size) and SIGTSTP (Ctrl-Z) only set flags, so the display can draw anew,
// and give the terminal back before it stops; otherwise both keep what
// they had (SIGTSTP stays ignored when it was ignored at start).
void WatchTerminalSignals(bool watched);
bool TakeResized();
bool TakeStopRequest();
// A flag of the two is set and not taken yet.
bool TerminalSignalPending();
// The two, for a wait that must block them outside its ppoll.
sigset_t TerminalSignals();
// Stops the process as Ctrl-Z does, with the disposition SIGTSTP had
// before it was watched; returns once the process is continued.
void StopAsAsked();

// An end that skips the unwinding (the X server gone, which Xlib does not
// survive; exit() called in some library) must still give the terminal back
// and leave no temporary file. While they are in place, these are
// remembered: the terminal in single-key mode with its settings before (the
// outermost one), the key hint with the bytes that erase it, and the
// temporary file. InstallBreakHandler has them undone at exit() too.
void RememberTerminalMode(int fd, const termios& saved);
void ForgetTerminalMode(int fd);
void RememberKeyHint(int fd, std::string_view erase);
void ForgetKeyHint(int fd);
void RememberTemporaryFile(const std::string& name);
void ForgetTemporaryFile();
// Undoes what is remembered, writes "torlin: " and line on standard error
// and ends the process with code at once, by async-signal-safe calls only:
// for a place where neither a return nor a throw may pass.
[[noreturn]] void EndAbruptly(std::string_view line, int code);

}  // namespace torlin
