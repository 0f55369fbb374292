// The platform's break flag: the one mutable global of the program.
#include "platform/break_flag.h"

#include <array>

#include "common/stop.h"

namespace torlin {
namespace {

volatile std::sig_atomic_t gBreakSignal = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gDisarmed = 0;

constexpr std::array kBreakSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void OnBreakSignal(int signal) {
  if (gBreakSignal == 0) {
    gBreakSignal = signal;  // the first one names the stop
  }
}

extern "C" void OnContinue(int /*signal*/) {
  gContinued = 1;
}

// Whether the signal was ignored when the program started: nohup, or a
// shell that runs a background job without job control, asked for that.
bool IgnoredAtStart(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  // While one break handler runs, the others wait, so the first signal wins.
  action.sa_mask = BreakSignals();
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallBreakHandler() {
  for (const int signal : kBreakSignals) {
    // SIGTERM is how the system asks every process to end, so it is always
    // heard; the others keep the SIG_IGN they were started with.
    if (signal == SIGTERM || !IgnoredAtStart(signal)) {
      Install(signal, OnBreakSignal, 0);
    }
  }
  Install(SIGCONT, OnContinue, SA_RESTART);
  Install(SIGPIPE, SIG_IGN, 0);
  Install(SIGXFSZ, SIG_IGN, 0);
}

bool BreakRequested() {
  return gBreakSignal != 0;
}

int BreakSignal() {
  return gBreakSignal;
}

void SetBreakRequested(bool requested) {
  gBreakSignal = requested ? SIGINT : 0;
  gDisarmed = 0;
}

void CheckBreak() {
  if (gBreakSignal != 0 && gDisarmed == 0) {
    throw Stop::Break(gBreakSignal);
  }
}

void DisarmBreak() {
  gDisarmed = 1;
}

sigset_t BreakSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kBreakSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

bool TakeContinued() {
  if (gContinued == 0) {
    return false;
  }
  gContinued = 0;
  return true;
}

}  // namespace torlin
