// Pixels decoded per second by the loader and by giflib (DGifSlurp on a
// memory reader) on the same pictures, and their ratio at the end of the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gif/gif_fixtures.h"
#include "gif/gif_loader.h"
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
  HeapBlock picture = heap.Reserve(kPictureBufferSize, "picture");
  Palette palette{};
  const int pixels = p.side == 0 ? 320 * 200 : p.side * p.side;
  for (auto _ : state) {
    LoadGifFromMemory(file, picture, palette, true, false, heap);
    benchmark::DoNotOptimize(picture.Bytes().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

void BenchGiflib(benchmark::State& state, const BenchPicture& p) {
  const Bytes file = MakeFile(p);
  const int pixels = p.side == 0 ? 320 * 200 : p.side * p.side;
  for (auto _ : state) {
    testing::MemoryReader reader{file};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, testing::ReadFromMemory, &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
      state.SkipWithError("giflib failed");
      break;
    }
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
    DGifCloseFile(gif, &error);
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

// Keeps each run's pixel rate so the ratios can follow the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto rate = run.counters.find("items_per_second");
      if (rate != run.counters.end()) {
        rates_[run.benchmark_name()] = rate->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\n%-28s %14s %14s %8s\n", "picture", "torlin Mpx/s", "giflib Mpx/s", "ratio");
    for (const BenchPicture& p : kPictures) {
      const auto ours = Find(std::string("torlin/") + p.name);
      const auto theirs = Find(std::string("giflib/") + p.name);
      if (ours != rates_.end() && theirs != rates_.end() && theirs->second > 0) {
        std::printf("%-28s %14.1f %14.1f %7.1fx\n", p.name, ours->second / 1e6,
                    theirs->second / 1e6, ours->second / theirs->second);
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
  }
  benchmark::Initialize(&argc, argv);
  torlin::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
