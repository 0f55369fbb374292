// The code list reader on long lists of long ranges: a range past the 256th
// code only adds to the count, so a list costs what its lines cost, however
// many codes they name.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "capture/code_list.h"

namespace {

// lines of "v/n": 10,000 lines of 1/65535 once took 1.3 s.
std::vector<std::uint8_t> RangeList(int lines, const std::string& range) {
  std::string text = "0 0 15\r\n";
  for (int i = 0; i < lines; ++i) {
    text += range + "\r\n";
  }
  return {text.begin(), text.end()};
}

void BenchRanges(benchmark::State& state, const std::string& range) {
  const std::vector<std::uint8_t> text = RangeList(static_cast<int>(state.range(0)), range);
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    torlin::Console console(out, err, false, false);
    benchmark::DoNotOptimize(torlin::ParseCodeList(text, console));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));  // lines per second
}

}  // namespace

// Lines of a 65,535-code range cost the same as lines of a 1-code range.
BENCHMARK_CAPTURE(BenchRanges, LongRanges, std::string("1/65535"))->Arg(10000);
BENCHMARK_CAPTURE(BenchRanges, ShortRanges, std::string("1/1"))->Arg(10000);

BENCHMARK_MAIN();
