// What a save costs under --watch, over 100 saves that alternate the bundled
// sample and a small picture, on a directory on disk (in the build tree) and
// one in memory (/dev/shm): from the rename of a new picture over the watched
// one, the conversion (the inotify wake, the capture, the preview) until the
// frame is shown, the frame (painted in half blocks for a 200 x 60 terminal,
// as the terminal display would send it), and the font's write after it (a
// temporary file, fsync, rename, fsync of the directory). Reports the median
// of each in milliseconds, and the median and the slowest from the rename to
// the frame painted, which is what the user waits for.
#include <sys/vfs.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "converter/watch.h"
#include "e2e/font_picture.h"
#include "support/scratch.h"
#include "terminal/half_block_painter.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSaves = 100;
constexpr TerminalSize kTerminal{200, 60};
constexpr long kTmpfsMagic = 0x01021994;  // statfs's f_type of tmpfs

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One save's moments: the rename, the frame shown and painted, the next wait
// (the font written by then).
struct Save {
  Clock::time_point renamed;
  Clock::time_point shown;
  Clock::time_point painted;
  Clock::time_point waited;
};

// The display: each frame painted into memory when the watch shows it, and
// at each wait the next save made, until there have been enough.
class FrameSink : public Display {
 public:
  FrameSink(const fs::path& dir, std::vector<std::string> pictures)
      : dir_(dir), pictures_(std::move(pictures)) {
    painter_.Resize(kTerminal);
  }

  void Enter() override {}
  void Leave() override {}
  void Present(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac) override {
    visible_ = visible;
    dac_ = dac;
  }
  std::optional<Key> ReadKey() override { return std::nullopt; }
  std::size_t StatusColumns() const override { return kTerminal.columns; }
  void ShowNow(std::string_view /*status*/) override {
    current_.shown = Clock::now();
    bytes_ += painter_.Paint(visible_, dac_).size();
    current_.painted = Clock::now();
  }
  KeyOrWake ReadKeyOrWake(int wake, std::string_view /*status*/) override {
    if (started_) {
      current_.waited = Clock::now();
      saves.push_back(current_);
    }
    if (saves.size() == kSaves) {
      return {Key{'q', 0}, false};
    }
    const std::string& picture = pictures_[saves.size() % pictures_.size()];
    testing::WriteText(dir_ / ".FONT.GIF.new", picture);
    current_ = {};
    current_.renamed = Clock::now();
    fs::rename(dir_ / ".FONT.GIF.new", dir_ / "FONT.GIF");
    started_ = true;
    return {std::nullopt, ReadByteWaiting(-1, std::nullopt, {wake}).status == ReadStatus::kWoken};
  }

  std::vector<Save> saves;

 private:
  fs::path dir_;
  std::vector<std::string> pictures_;
  HalfBlockPainter painter_;
  std::span<const std::uint8_t> visible_;
  std::span<const std::uint8_t> dac_;
  std::size_t bytes_ = 0;
  Save current_;
  bool started_ = false;
};

// A fresh directory under root, gone with everything in it with the object.
class BenchDirectory {
 public:
  explicit BenchDirectory(const fs::path& root) {
    std::string pattern = (root / "torlin-watch-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;
  ~BenchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BenchSaves(benchmark::State& state, const fs::path& root) {
  const fs::path samples = fs::path(TORLIN_SOURCE_DIR) / "samples";
  const std::vector<std::string> pictures = {testing::FontPicture({}),
                                             testing::ReadText(samples / "SAMPLE.GIF")};
  std::vector<Save> saves;
  bool inMemory = false;
  for (auto _ : state) {
    const BenchDirectory dir(root);
    if (dir.Path().empty()) {
      state.SkipWithError(("no directory can be made in " + root.string()).c_str());
      return;
    }
    struct statfs system {};
    inMemory = ::statfs(dir.Path().c_str(), &system) == 0 && system.f_type == kTmpfsMagic;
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
    saves.insert(saves.end(), sink.saves.begin(), sink.saves.end());
  }
  std::vector<double> conversion;
  std::vector<double> frame;
  std::vector<double> write;
  std::vector<double> toFrame;
  for (const Save& save : saves) {
    conversion.push_back(Milliseconds(save.renamed, save.shown));
    frame.push_back(Milliseconds(save.shown, save.painted));
    write.push_back(Milliseconds(save.painted, save.waited));
    toFrame.push_back(Milliseconds(save.renamed, save.painted));
  }
  state.SetLabel(root.string() + (inMemory ? " (tmpfs)" : " (not tmpfs)"));
  state.counters["convert_ms"] = Median(conversion);
  state.counters["frame_ms"] = Median(frame);
  state.counters["write_ms"] = Median(write);
  state.counters["to_frame_ms"] = Median(toFrame);
  state.counters["to_frame_slowest_ms"] =
      toFrame.empty() ? 0 : *std::max_element(toFrame.begin(), toFrame.end());
  state.counters["saves"] = static_cast<double>(saves.size());
}

}  // namespace
}  // namespace torlin

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("watch_on_disk", torlin::BenchSaves,
                               std::filesystem::path(TORLIN_DISK_DIR))
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("watch_in_memory", torlin::BenchSaves,
                               std::filesystem::path("/dev/shm"))
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
