// Ctrl-C as a break request: the signal only sets a flag; key waits and
// console writes turn it into a break stop.
#pragma once

namespace torlin {

// Installs the SIGINT handler. Without SA_RESTART, so a blocking key read
// returns at once and can see the flag.
void InstallBreakHandler();
bool BreakRequested();
// Raises or clears the flag by hand, for tests.
void SetBreakRequested(bool requested);
// Throws the break stop when a request is pending.
void CheckBreak();

}  // namespace torlin
