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
    Check(stop.Line().starts_with("MERVASK by QOR > "));
    return 0;
  }
  Check(line.arguments.size() <= words.size());
  Check(!torlin::OptionHelpLines().empty());
  if (line.arguments.empty()) {
    return 0;
  }
  const std::string& first = line.arguments[0];
  // No file is there: the fuzzer's words never meet the file system.
  const std::string picture =
      torlin::PictureName(line.arguments, [](const std::string&) { return false; });
  const std::string codeList = torlin::CodeListName(line.arguments);
  const std::string output = torlin::OutputName(line.arguments);
  Check(torlin::HasDot(picture) && torlin::HasDot(codeList) && torlin::HasDot(output));
  Check(picture.starts_with(first));
  // A name up to the first dot of what follows its last slash.
  const auto stem = [](const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return name.substr(0, name.find('.', start));
  };
  if (line.arguments.size() < 3) {
    Check(codeList == stem(first) + ".TTT");
  }
  if (line.arguments.size() == 1) {
    Check(output == stem(picture) + ".XQV");
  }
  return 0;
}
