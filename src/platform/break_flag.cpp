// The platform's break flag: the one mutable global of the program.
#include "platform/break_flag.h"

#include <csignal>

#include "common/stop.h"

namespace torlin {
namespace {

volatile std::sig_atomic_t gBreakRequested = 0;

extern "C" void OnInterrupt(int /*signal*/) {
  gBreakRequested = 1;
}

}  // namespace

void InstallBreakHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
}

bool BreakRequested() {
  return gBreakRequested != 0;
}

void SetBreakRequested(bool requested) {
  gBreakRequested = requested ? 1 : 0;
}

void CheckBreak() {
  if (BreakRequested()) {
    throw Stop::Break();
  }
}

}  // namespace torlin
