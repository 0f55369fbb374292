// What a save costs under --watch: from the rename of a new picture over the
// watched one to the frame presented (the conversion, the preview and the
// redraw), on a display that keeps its frames in memory, over 100 saves that
// alternate the bundled sample and a small picture. Reports the median and
// the slowest save in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "converter/watch.h"
#include "e2e/font_picture.h"
#include "support/scratch.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSaves = 100;

// The display: each frame copied into memory, and at each wait the next
// save made, until there have been enough.
class FrameSink : public Display {
 public:
  FrameSink(const fs::path& dir, std::vector<std::string> pictures)
      : dir_(dir), pictures_(std::move(pictures)) {}

  void Enter() override {}
  void Leave() override {}
  void Present(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac) override {
    frame_.assign(visible.begin(), visible.end());
    dac_.assign(dac.begin(), dac.end());
    presented_ = Clock::now();
  }
  std::optional<Key> ReadKey() override { return std::nullopt; }
  KeyOrWake ReadKeyOrWake(int wake, std::string_view /*status*/) override {
    if (saved_) {
      latencies.push_back(std::chrono::duration<double, std::milli>(presented_ - *saved_).count());
    }
    if (latencies.size() == kSaves) {
      return {Key{'q', 0}, false};
    }
    const std::string& picture = pictures_[latencies.size() % pictures_.size()];
    testing::WriteText(dir_ / ".FONT.GIF.new", picture);
    saved_ = Clock::now();
    fs::rename(dir_ / ".FONT.GIF.new", dir_ / "FONT.GIF");
    return {std::nullopt, ReadByteWaiting(-1, std::nullopt, {wake}).status == ReadStatus::kWoken};
  }

  std::vector<double> latencies;

 private:
  fs::path dir_;
  std::vector<std::string> pictures_;
  std::vector<std::uint8_t> frame_;
  std::vector<std::uint8_t> dac_;
  Clock::time_point presented_{};
  std::optional<Clock::time_point> saved_;
};

void BenchSaves(benchmark::State& state) {
  const fs::path samples = fs::path(TORLIN_SOURCE_DIR) / "samples";
  const std::vector<std::string> pictures = {testing::FontPicture({}),
                                             testing::ReadText(samples / "SAMPLE.GIF")};
  std::vector<double> latencies;
  for (auto _ : state) {
    const testing::ScratchDirectory dir;
    fs::copy_file(samples / "SAMPLE.GIF", dir.Path() / "FONT.GIF");
    fs::copy_file(samples / "SAMPLE.TTT", dir.Path() / "FONT.TTT");
    FrameSink sink(dir.Path(), pictures);
    std::ostringstream out;
    std::ostringstream err;
    Console console(out, err, false, false);
    WatchEnvironment environment{console,
                                 sink,
                                 {TORLIN_SYSTEM_FONT_DIR},
                                 [] { return std::string("--:--:--"); },
                                 kSettleTime};
    CommandLine line;
    line.watch = true;
    line.arguments = {(dir.Path() / "FONT").string()};
    RunWatch(line, environment);
    latencies.insert(latencies.end(), sink.latencies.begin(), sink.latencies.end());
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = latencies.empty() ? 0 : latencies[latencies.size() / 2];
  state.counters["slowest_ms"] = latencies.empty() ? 0 : latencies.back();
  state.counters["saves"] = static_cast<double>(latencies.size());
}

}  // namespace
}  // namespace torlin

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("watch_rename_to_frame", torlin::BenchSaves)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
