// Pixels decoded per second by the loader and by giflib (DGifSlurp on a
// memory reader) on the same pictures, and their ratio at the end of the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "picture/gif_fixtures.h"
#include "picture/gif_loader.h"
#include "platform/heap.h"

namespace torlin {
namespace {

using testing::Bytes;
using testing::Pattern;

struct BenchPicture {
  const char* name;
  int side;  // width and height, or 0 for the 320 x 200 sheet
  Pattern pattern;
  bool interlaced;
};

constexpr BenchPicture kPictures[] = {
    {"a_sheet_320x200", 0, Pattern::kFontSheet, false},
    {"b_sheet_1024", 1024, Pattern::kFontSheet, false},
    {"c_noise_1024", 1024, Pattern::kNoise, false},
    {"d_flat_1024", 1024, Pattern::kFlat, false},
    {"e_sheet_1024_interlaced", 1024, Pattern::kFontSheet, true},
};

Bytes MakeFile(const BenchPicture& p) {
  const int width = p.side == 0 ? 320 : p.side;
  const int height = p.side == 0 ? 200 : p.side;
  return testing::EncodeGif(testing::MakePicture(width, height, p.pattern, 256, 42),
                            {.colourBits = 8, .interlaced = p.interlaced});
}

// Scale mode makes the loader decode every row of a tall picture, as giflib does.
void BenchTorlin(benchmark::State& state, const BenchPicture& p) {
  const Bytes file = MakeFile(p);
  Heap heap;
  HeapBlock picture = heap.Reserve(kPictureBufferSize, RuntimePlace::kPicture);
  Palette palette{};
  const int pixels = p.side == 0 ? 320 * 200 : p.side * p.side;
  for (auto _ : state) {
    LoadGifFromMemory(file, picture, palette, true, false, heap);
    benchmark::DoNotOptimize(picture.Bytes().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

bool SlurpWithGiflib(const Bytes& file) {
  testing::MemoryReader reader{file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, testing::ReadFromMemory, &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    return false;
  }
  benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
  DGifCloseFile(gif, &error);
  return true;
}

void BenchGiflib(benchmark::State& state, const BenchPicture& p) {
  const Bytes file = MakeFile(p);
  const int pixels = p.side == 0 ? 320 * 200 : p.side * p.side;
  for (auto _ : state) {
    if (!SlurpWithGiflib(file)) {
      state.SkipWithError("giflib failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

// Both decoders in turn within each iteration, so that both meet the same
// machine: the ratio of their times is steadier than that of separate runs.
void BenchRatio(benchmark::State& state, const BenchPicture& p) {
  using Clock = std::chrono::steady_clock;
  const Bytes file = MakeFile(p);
  Heap heap;
  HeapBlock picture = heap.Reserve(kPictureBufferSize, RuntimePlace::kPicture);
  Palette palette{};
  Clock::duration ours{};
  Clock::duration theirs{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    LoadGifFromMemory(file, picture, palette, true, false, heap);
    benchmark::DoNotOptimize(picture.Bytes().data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    if (!SlurpWithGiflib(file)) {
      state.SkipWithError("giflib failed");
      break;
    }
    const auto t2 = Clock::now();
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  state.counters["ratio"] =
      std::chrono::duration<double>(theirs).count() / std::chrono::duration<double>(ours).count();
}

// Keeps each run's pixel rate so the ratios can follow the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      for (const char* counter : {"items_per_second", "ratio"}) {
        const auto value = run.counters.find(counter);
        if (value != run.counters.end()) {
          rates_[run.benchmark_name()] = value->second.value;
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\n%-28s %14s %14s %8s %12s\n", "picture", "torlin Mpx/s", "giflib Mpx/s", "ratio",
                "interleaved");
    for (const BenchPicture& p : kPictures) {
      const auto ours = Find(std::string("torlin/") + p.name);
      const auto theirs = Find(std::string("giflib/") + p.name);
      const auto ratio = Find(std::string("ratio/") + p.name);
      if (ours != rates_.end() && theirs != rates_.end() && theirs->second > 0) {
        std::printf("%-28s %14.1f %14.1f %7.1fx", p.name, ours->second / 1e6, theirs->second / 1e6,
                    ours->second / theirs->second);
        if (ratio != rates_.end()) {
          std::printf(" %11.1fx", ratio->second);
        }
        std::printf("\n");
      }
    }
  }

 private:
  // The median of repeated runs when there is one.
  std::map<std::string, double>::const_iterator Find(const std::string& name) const {
    const auto median = rates_.find(name + "_median");
    return median != rates_.end() ? median : rates_.find(name);
  }
  std::map<std::string, double> rates_;
};

}  // namespace
}  // namespace torlin

int main(int argc, char** argv) {
  for (const torlin::BenchPicture& p : torlin::kPictures) {
    benchmark::RegisterBenchmark((std::string("torlin/") + p.name).c_str(), torlin::BenchTorlin, p);
    benchmark::RegisterBenchmark((std::string("giflib/") + p.name).c_str(), torlin::BenchGiflib, p);
    benchmark::RegisterBenchmark((std::string("ratio/") + p.name).c_str(), torlin::BenchRatio, p);
  }
  benchmark::Initialize(&argc, argv);
  torlin::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
