// Any bytes as a code list file: no crash, no hang (a range of 65,535 codes
// costs what it keeps), at most 256 codes kept, the same result twice, and
// one progress line for each range the file names; its directives read
// with each ignored line named once, in the order of the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "capture/code_list.h"
#include "fuzz_input.h"
#include "metrics/directives.h"

namespace {

torlin::CodeListFile Parse(std::span<const std::uint8_t> text, std::string& progress) {
  std::ostringstream out;
  std::ostringstream err;
  torlin::Console console(out, err, false, false);
  const torlin::CodeListFile file = torlin::ParseCodeList(text, console);
  torlin::fuzzing::Check(err.str().empty());
  progress = out.str();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using torlin::fuzzing::Check;
  const std::span<const std::uint8_t> text(data, size);
  std::string progress;
  const torlin::CodeListFile file = Parse(text, progress);
  std::string again;
  const torlin::CodeListFile second = Parse(text, again);
  Check(file.marker == second.marker && file.list.count == second.list.count &&
        file.list.codes == second.list.codes && progress == again);
  Check(progress.empty() || progress.back() == '\n');
  // Every progress line is "value\count\total", so it holds exactly two backslashes.
  const auto lines = std::count(progress.begin(), progress.end(), '\n');
  Check(std::count(progress.begin(), progress.end(), '\\') == 2 * lines);
  // Entries past what the file listed stay 0 unless the 16-bit count wrapped.
  if (lines == 0 && file.list.count < torlin::kCodeListEntries) {
    for (std::size_t i = file.list.count; i < torlin::kCodeListEntries; ++i) {
      Check(file.list.codes[i] == 0);
    }
  }
  const torlin::Directives directives = torlin::ReadDirectives(text);
  for (std::size_t i = 1; i < directives.slips.size(); ++i) {
    Check(directives.slips[i - 1].line < directives.slips[i].line);
  }
  for (const torlin::DirectiveSlip& slip : directives.slips) {
    Check(slip.text.starts_with(";@") && slip.text.size() <= torlin::kMaxLineLength);
  }
  Check(directives.kerningLines.size() == directives.kerning.size() &&
        directives.kerningTexts.size() == directives.kerning.size());
  return 0;
}
