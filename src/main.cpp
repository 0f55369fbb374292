// The program's entry: argv into a run of the converter, a stop into its
// line, the restored display and terminal, and the exit code.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "common/stop.h"
#include "converter/command_line.h"
#include "converter/run.h"
#include "converter/watch.h"
#include "font/font.h"
#include "platform/break_flag.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/terminal.h"
#include "screen/display_choice.h"
#include "screen/screen.h"
#include "terminal/painter_choice.h"

namespace {

// The window module's places: where it was installed to comes first, so a
// copy of the binary elsewhere loads no module planted beside it while the
// installed one is there; then beside the executable (the build tree) and
// below the prefix the executable stands in.
std::vector<std::string> ModuleDirectories() {
  std::vector<std::string> directories{TORLIN_MODULE_DIRECTORY};
  for (std::string& beside : torlin::BesideExecutable(TORLIN_MODULE_SUBDIRECTORY)) {
    directories.push_back(std::move(beside));
  }
  return directories;
}

// Keys pressed during the run and not read must not reach the shell.
struct PendingInputDiscard {
  PendingInputDiscard() = default;
  PendingInputDiscard(const PendingInputDiscard&) = delete;
  PendingInputDiscard& operator=(const PendingInputDiscard&) = delete;
  ~PendingInputDiscard() { torlin::DiscardPendingInput(STDIN_FILENO); }
};

// What the display choice found wrong, told once the run is over: the
// run's start clears the screen, which would take it away unread.
void TellNotices(const std::vector<std::string>& notices, torlin::Console& console) {
  for (const std::string& notice : notices) {
    console.WriteErrorLine(std::string(torlin::messages::kOwnPrefix) + notice);
  }
}

// The stop's line (and its detail) after the display and the terminal are back.
int EndWithStop(const torlin::Stop& stop, torlin::Display* display, torlin::Console& console,
                const std::vector<std::string>& notices) {
  if (display != nullptr) {
    display->RestoreOnStop();
  }
  console.Restore();
  TellNotices(notices, console);
  console.WriteErrorLine(stop.Line());
  for (const std::string& line : stop.DetailLines()) {
    console.WriteErrorLine(line);
  }
  return stop.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace torlin;
  InstallBreakHandler();
  // Read once: the console and the displays are told, none asks again; the
  // variables that tell the terminal are those of the known terminals.
  const Environment variables = Environment::Read(
      [](const char* name) { return std::getenv(name); }, KnownTerminalVariables());
  const std::vector<std::string> words(argv + 1, argv + argc);
  const PendingInputDiscard discard;
  CommandLine line;
  try {
    line = ParseCommandLine(words);
  } catch (const Stop& stop) {
    Console console = Console::ForStandardStreams(false, variables);
    return EndWithStop(stop, nullptr, console, {});
  } catch (const std::bad_alloc&) {
    Console console = Console::ForStandardStreams(false, variables);
    return EndWithStop(Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kMain), nullptr,
                       console, {});
  }
  // With the report on standard output, everything else goes to standard error.
  Console console = Console::ForStandardStreams(line.report == "-", variables);
  std::unique_ptr<Display> display;
  std::vector<std::string> notices;
  try {
    if (line.help) {
      WriteUsage(console);
      for (const std::string& option : HelpLines()) {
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
    // Chosen before anything is written, so a display that cannot be
    // opened stops the run with nothing but its reason.
    display = OpenDisplay(
        line.display, CurrentDisplaySetting(variables), KeyReader(STDIN_FILENO, variables),
        ModuleWindowOpener(ModuleDirectories(), variables),
        [&](KeyReader& keys) {
          return ChoosePainter(line.terminalGraphics, variables, keys, STDOUT_FILENO);
        },
        notices);
    if (line.watch) {
      WatchEnvironment watching{console, *display, BesideExecutable(kInstalledFontDirectory),
                                LocalTimeOfDay, kSettleTime};
      const WatchReport watched = RunWatch(line, watching);
      console.Restore();
      TellNotices(notices, console);
      // What the font on disk now holds, when it changed after the lines
      // the first conversion left on the console, and what the warnings the
      // status line showed said.
      if (watched.last) {
        console.EndLine();
        console.Write(watched.summary);
        console.EndLine();
        WriteClosingLines(console, *watched.last, line.quiet);
      }
      return kExitSuccess;
    }
    Screen screen(*display);
    Heap heap;
    RunEnvironment environment{console, heap, screen, BesideExecutable(kInstalledFontDirectory)};
    const RunReport report = RunConverter(line, environment);
    console.Restore();
    TellNotices(notices, console);
    WriteClosingLines(console, report, line.quiet);
    if (!report.extrasWritten || !report.fontWritten) {
      return kExitOwnStop;
    }
    return line.strict && !report.warnings.empty() ? kExitWarnings : kExitSuccess;
  } catch (const Stop& stop) {
    return EndWithStop(stop, display.get(), console, notices);
  } catch (const std::bad_alloc&) {
    // Memory that ran out outside the heap's reservations ends the run as they do.
    return EndWithStop(Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kMain), display.get(),
                       console, notices);
  } catch (const std::exception& failure) {
    return EndWithStop(
        Stop::RuntimeError(kRuntimeUnexpected, RuntimePlace::kMain).WithDetail(failure.what()),
        display.get(), console, notices);
  }
}
