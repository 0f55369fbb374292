// The program's entry: argv into a run of the converter, a stop into its
// line, the restored terminal and the exit code.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/stop.h"
#include "converter/command_line.h"
#include "converter/run.h"
#include "platform/break_flag.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "screen/headless_display.h"
#include "screen/screen.h"

namespace {

// Where "system.xqs" is looked for after the current directory: beside the
// executable (the build tree) and the installed share directory.
std::vector<std::string> FontDirectories() {
  const std::string exe = torlin::ExecutableDirectory();
  if (exe.empty()) {
    return {};
  }
  return {exe, exe + "/../share/torlin"};
}

// The stop's line (and its detail) after the display and the terminal are back.
int EndWithStop(const torlin::Stop& stop, torlin::Screen& screen, torlin::Console& console) {
  screen.RestoreOnStop();
  console.Restore();
  console.WriteErrorLine(stop.Line());
  if (!stop.Detail().empty()) {
    console.WriteErrorLine(std::string(torlin::messages::kOwnPrefix) + stop.Detail());
  }
  return stop.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace torlin;
  InstallBreakHandler();
  Console console = Console::ForStandardStreams();
  const std::vector<std::string> words(argv + 1, argv + argc);
  HeadlessDisplay display;
  Screen screen(display);
  try {
    const CommandLine line = ParseCommandLine(words);
    if (line.help) {
      WriteUsage(console);
      for (const std::string& option : OptionHelpLines()) {
        console.Write(option);
        console.EndLine();
      }
      return kExitSuccess;
    }
    if (line.version) {
      console.Write(messages::kVersionLine);
      console.EndLine();
      return kExitSuccess;
    }
    if (line.display.value_or(DisplayKind::kNone) != DisplayKind::kNone) {
      throw Stop::Fatal(std::string(messages::kDisplayNotBuilt));
    }
    Heap heap;
    RunEnvironment environment{console, heap, screen, FontDirectories(), line.screenshot};
    RunConverter(line, environment);
    console.Restore();
    return kExitSuccess;
  } catch (const Stop& stop) {
    return EndWithStop(stop, screen, console);
  } catch (const std::bad_alloc&) {
    // Memory that ran out outside the heap's reservations ends the run as they do.
    return EndWithStop(Stop::RuntimeError(kRuntimeOutOfMemory, messages::kPlaceMain), screen,
                       console);
  }
}
