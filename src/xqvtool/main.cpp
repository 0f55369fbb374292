// xqvtool's entry: the command line read from the subcommand table, the
// command run, its lines written, and every early end made an exit code.
#include <iostream>
#include <new>
#include <string>

#include "common/stop.h"
#include "platform/break_flag.h"
#include "xqvtool/command_line.h"
#include "xqvtool/messages.h"

namespace {

void WriteErrorLine(std::string_view line) {
  std::cerr << torlin::messages::xqvtool::kPrefix << line << '\n';
}

int RunTool(int argc, char** argv) {
  using namespace torlin;
  const ToolLine line = ParseToolLine(argc, argv, std::cout, std::cerr);
  if (!line.usageError.empty()) {
    WriteErrorLine(line.usageError);
    return kExitUsage;
  }
  if (line.exitCode) {
    return *line.exitCode;
  }
  const ToolOutput output = line.run(line.arguments, std::cout);
  for (const std::string& text : output.out) {
    std::cout << text << '\n';
  }
  for (const std::string& text : output.err) {
    WriteErrorLine(text);
  }
  std::cout.flush();
  if (!std::cout.good()) {
    CheckBreak();  // a write cut short by an ending signal reports the signal
    return kExitOwnStop;
  }
  return kExitSuccess;
}

}  // namespace

// Everything that ends the run early becomes one line and an exit code here:
// a stop, an ending signal (as torlin's handlers see it, so a temporary file
// is removed before the exit) and memory that ran out anywhere, the
// command line's parsing included.
int main(int argc, char** argv) {
  using namespace torlin;
  InstallBreakHandler();
  try {
    return RunTool(argc, argv);
  } catch (const Stop& stop) {
    if (stop.Kind() == StopKind::kBreak) {
      WriteErrorLine(Stop::EndedBySignal(stop.Number()));
      return kExitSignalBase + stop.Number();
    }
    WriteErrorLine(stop.Kind() == StopKind::kRefusal ? stop.Message() : stop.Line());
    return kExitOwnStop;
  } catch (const std::bad_alloc&) {
    WriteErrorLine(messages::xqvtool::kOutOfMemory);
    return kExitOwnStop;
  } catch (const std::exception& error) {
    WriteErrorLine(error.what());
    return kExitOwnStop;
  }
}
