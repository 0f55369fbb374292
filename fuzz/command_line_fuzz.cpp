// Any words on the command line (split at 0 bytes): options parsed or refused
// with the converter's own stop, and the three names derived as the naming
// rule gives them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/messages.h"
#include "common/stop.h"
#include "converter/command_line.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using torlin::fuzzing::Check;
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back().push_back(static_cast<char>(data[i]));
    }
  }
  torlin::CommandLine line;
  try {
    line = torlin::ParseCommandLine(words);
  } catch (const torlin::Stop& stop) {
    Check(stop.Kind() == torlin::StopKind::kFatal);
    Check(stop.Line().starts_with(torlin::messages::kFatalPrefix));
    return 0;
  }
  Check(line.arguments.size() <= words.size());
  Check(!torlin::OptionHelpLines().empty());
  if (line.arguments.empty()) {
    return 0;
  }
  const std::string& first = line.arguments[0];
  const std::string picture = torlin::PictureName(line.arguments);
  const std::string codeList = torlin::CodeListName(line.arguments);
  const std::string output = torlin::OutputName(line.arguments);
  Check(torlin::HasDot(picture) && torlin::HasDot(codeList) && torlin::HasDot(output));
  Check(picture.starts_with(first));
  if (line.arguments.size() < 3) {
    Check(codeList.starts_with(first));
  }
  if (line.arguments.size() == 1) {
    // The picture's name up to its first dot, plus ".XQV".
    Check(output == picture.substr(0, picture.find('.')) + ".XQV");
  }
  return 0;
}
