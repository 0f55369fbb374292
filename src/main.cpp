// The program's entry: argv into a run of the converter, a stop into its
// line, the restored terminal and the exit code.
#include <iostream>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/stop.h"
#include "converter/command_line.h"
#include "converter/run.h"
#include "platform/break_flag.h"
#include "platform/console.h"
#include "platform/heap.h"

int main(int argc, char** argv) {
  using namespace torlin;
  InstallBreakHandler();
  Console console = Console::ForStandardStreams();
  const std::vector<std::string> words(argv + 1, argv + argc);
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
    Heap heap;
    RunEnvironment environment{console, heap};
    RunConverter(line, environment);
    console.Restore();
    return kExitSuccess;
  } catch (const Stop& stop) {
    console.Restore();
    console.WriteErrorLine(stop.Line());
    return stop.ExitCode();
  }
}
