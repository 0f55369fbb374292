// xqvtool's entry: the command line read from the subcommand table, the
// command run, its lines written, and every early end made an exit code.
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <new>
#include <string>

#include "common/fill_in.h"
#include "common/stop.h"
#include "common/utf8.h"
#include "platform/break_flag.h"
#include "platform/files.h"
#include "xqvtool/command_line.h"
#include "xqvtool/messages.h"

namespace {

// Every line escaped as a whole: a name on the command line may come from a
// directory's listing (xqvtool info *), and what a line quotes from a file
// is escaped already, which escaping again leaves as it is.
void WriteErrorLine(std::string_view line) {
  std::cerr << torlin::messages::xqvtool::kPrefix << torlin::EscapeControls(line) << '\n';
}

int RunTool(int argc, char** argv) {
  using namespace torlin;
  // As torlin: a closed standard output does not stop a command, and the
  // files are written all the same; only info, whose lines are its result,
  // says that they went nowhere.
  const bool outputClosed = HoldClosedStream(STDOUT_FILENO);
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
    std::cout << EscapeControls(text) << '\n';
  }
  std::cout.flush();
  const int error = outputClosed ? EBADF : errno != 0 ? errno : EIO;
  for (const std::string& text : output.err) {
    WriteErrorLine(text);
  }
  if (!std::cout.good()) {
    CheckBreak();  // a write cut short by an ending signal reports the signal
  }
  if (output.outIsResult && (outputClosed || !std::cout.good())) {
    WriteErrorLine(FillIn(messages::xqvtool::kCannotWriteOutput, SystemErrorText(error)));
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
