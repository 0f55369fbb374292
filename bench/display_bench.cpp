// What showing the capture costs: a whole run of a 1,000-glyph font with the
// headless display, the window (SDL2's offscreen driver, the same drawing
// without a display server) and the terminal display in each of its ways of
// drawing (an 80 x 24 terminal of 10 x 20-pixel cells), in turn within each
// iteration; the window's extra time in frames of 1/60 s, of which opening
// and closing the window alone takes window_open_close_ms, and the bytes
// each way of drawing sends the terminal in a run.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/stop.h"
#include "converter/run.h"
#include "picture/gif_fixtures.h"
#include "platform/environment.h"
#include "screen/headless_display.h"
#include "screen/terminal_display.h"
#include "screen/window_display.h"
#include "support/scratch.h"
#include "terminal/painter_choice.h"
#include "window/window_module.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 10;
constexpr int kGlyphsPerRow = 100;
constexpr int kRowPitch = 20;
constexpr std::uint8_t kMarker = 15;

// Ten marked rows of a hundred 2-column glyphs: 1,000 glyphs on one screen.
testing::Bytes ThousandGlyphPicture() {
  testing::Picture picture{320, 200, testing::Bytes(std::size_t{320} * 200U)};
  auto at = [&picture](int x, int y) -> std::uint8_t& {
    return picture.pixels[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)];
  };
  for (int row = 0; row < kRows; ++row) {
    const int top = row * kRowPitch;
    at(0, top) = kMarker;
    for (int y = top; y < top + 16; ++y) {
      at(1, y) = 7;
    }
    for (int glyph = 0; glyph < kGlyphsPerRow; ++glyph) {
      const int left = 2 + glyph * 3;
      for (int y = top + 2; y < top + 14; ++y) {
        at(left, y) = static_cast<std::uint8_t>(1 + glyph % 14);
        at(left + 1, y) = static_cast<std::uint8_t>(1 + (glyph + y) % 14);
      }
    }
  }
  return testing::EncodeGif(picture, {.colourBits = 8});
}

// Keys for both waits of every run: a pipe kept open and filled anew.
class KeyPipe {
 public:
  KeyPipe() {
    if (::pipe(fds_) != 0) {
      fds_[0] = fds_[1] = -1;
    }
  }
  KeyPipe(const KeyPipe&) = delete;
  KeyPipe& operator=(const KeyPipe&) = delete;
  ~KeyPipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int ReadEnd() const { return fds_[0]; }
  bool TwoKeys() const { return ::write(fds_[1], "ab", 2) == 2; }

 private:
  int fds_[2] = {-1, -1};
};

class CaptureRun {
 public:
  CaptureRun() {
    testing::WriteText(dir_.Path() / "FONT.TTT", "0 0 15\r\n1/250\r\n1/250\r\n1/250\r\n1/250\r\n");
    const testing::Bytes gif = ThousandGlyphPicture();
    testing::WriteText(dir_.Path() / "FONT.GIF", std::string(gif.begin(), gif.end()));
    line_.arguments = {(dir_.Path() / "FONT").string()};
  }
  // The sample font picture and code list instead.
  explicit CaptureRun(const fs::path& samples) : glyphs_(157) {
    fs::copy_file(samples / "SAMPLE.GIF", dir_.Path() / "FONT.GIF");
    fs::copy_file(samples / "SAMPLE.TTT", dir_.Path() / "FONT.TTT");
    line_.arguments = {(dir_.Path() / "FONT").string()};
  }
  // One whole run on display; false when it did not convert.
  bool Run(Display& display) {
    std::ostringstream out;
    std::ostringstream err;
    Console console(out, err, false, false);
    Heap heap;
    Screen screen(display);
    RunEnvironment environment{console, heap, screen, {TORLIN_SYSTEM_FONT_DIR}};
    try {
      RunConverter(line_, environment);
    } catch (const Stop&) {
      return false;
    }
    return out.str().find("zapisano znakow:" + std::to_string(glyphs_) + " ") != std::string::npos;
  }

 private:
  testing::ScratchDirectory dir_;
  CommandLine line_;
  int glyphs_ = 1000;
};

// A terminal that counts what it is sent: a file in memory, emptied after each run.
class SentBytes {
 public:
  SentBytes() : fd_(::memfd_create("terminal", MFD_CLOEXEC)) {}
  SentBytes(const SentBytes&) = delete;
  SentBytes& operator=(const SentBytes&) = delete;
  ~SentBytes() { ::close(fd_); }
  int Fd() const { return fd_; }
  // The bytes sent since the last call.
  std::size_t Take() {
    struct stat status {};
    const std::size_t size =
        ::fstat(fd_, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
      return 0;
    }
    return size;
  }

 private:
  int fd_;
};

// Every way of drawing of the painters' table but auto, which chooses among them.
struct TerminalMode {
  std::string_view name;
  TerminalGraphics graphics;
};
constexpr std::array<TerminalMode, kPainters.size() - 1> kModes = [] {
  std::array<TerminalMode, kPainters.size() - 1> modes{};
  for (std::size_t m = 0; m < modes.size(); ++m) {
    modes[m] = {kPainters[m + 1].word, kPainters[m + 1].graphics};
  }
  return modes;
}();
static_assert(kPainters[0].graphics == TerminalGraphics::kAuto);
// What a terminal that gives no size is laid out as.
constexpr CellPixels kCell{10, 20};

// A terminal of a size in cells and pixels that counts what it is sent: a
// pseudo-terminal whose other side a thread drains.
class PseudoTerminalSink {
 public:
  PseudoTerminalSink(std::uint16_t columns, std::uint16_t rows, std::uint16_t width,
                     std::uint16_t height) {
    const winsize size{rows, columns, width, height};
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      master_ = slave_ = -1;
      return;
    }
    drain_ = std::thread([this] {
      char chunk[65536];
      for (;;) {
        pollfd ready{master_, POLLIN, 0};
        const int n = ::poll(&ready, 1, 20);
        if (n == 0) {
          idle_ = true;
          if (stop_) {
            return;
          }
          continue;
        }
        const ssize_t got = n > 0 ? ::read(master_, chunk, sizeof chunk) : -1;
        if (got <= 0) {
          return;
        }
        idle_ = false;
        count_ += static_cast<std::size_t>(got);
      }
    });
  }
  PseudoTerminalSink(const PseudoTerminalSink&) = delete;
  PseudoTerminalSink& operator=(const PseudoTerminalSink&) = delete;
  ~PseudoTerminalSink() {
    stop_ = true;
    if (drain_.joinable()) {
      drain_.join();
    }
    ::close(master_);
    ::close(slave_);
  }
  bool Open() const { return slave_ >= 0; }
  int Fd() const { return slave_; }
  // The bytes sent since the last call, once all have been read.
  std::size_t Take() {
    idle_ = false;
    while (!idle_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return count_.exchange(0);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::thread drain_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> idle_{false};
  std::atomic<std::size_t> count_{0};
};

// The sample's whole run, as a user sees it in a 200 x 60 terminal of
// 10 x 20-pixel cells, in each way of drawing: the kilobytes it sends.
void BenchSampleBytes(benchmark::State& state) {
  CaptureRun run{fs::path(TORLIN_SAMPLES_DIR)};
  KeyPipe keys;
  const Environment environment =
      Environment::Read([](const char* name) { return std::getenv(name); });
  PseudoTerminalSink terminal(200, 60, 2000, 1200);
  if (!terminal.Open()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::array<std::size_t, kModes.size()> bytes{};
  for (auto _ : state) {
    for (std::size_t m = 0; m < kModes.size(); ++m) {
      TerminalDisplay display(KeyReader(keys.ReadEnd(), environment), terminal.Fd(),
                              MakePainter(PainterPlan{kModes[m].graphics, kCell}));
      if (!keys.TwoKeys() || !run.Run(display)) {
        state.SkipWithError("the sample did not convert");
        return;
      }
      display.Leave();
      bytes[m] += terminal.Take();
    }
  }
  for (std::size_t m = 0; m < kModes.size(); ++m) {
    state.counters[std::string(kModes[m].name) + "_kb"] =
        static_cast<double>(bytes[m]) / static_cast<double>(state.iterations()) / 1000.0;
  }
}

void BenchCapture(benchmark::State& state) {
  CaptureRun run;
  KeyPipe keys;
  const Environment environment =
      Environment::Read([](const char* name) { return std::getenv(name); });
  HeadlessDisplay headless(KeyReader(keys.ReadEnd(), environment));
  std::array<SentBytes, kModes.size()> sent;
  std::vector<std::unique_ptr<TerminalDisplay>> terminals;
  for (std::size_t m = 0; m < kModes.size(); ++m) {
    terminals.push_back(
        std::make_unique<TerminalDisplay>(KeyReader(keys.ReadEnd(), environment), sent[m].Fd(),
                                          MakePainter(PainterPlan{kModes[m].graphics, kCell})));
  }
  WindowOpenFailure failure;
  std::unique_ptr<NativeWindow> native =
      NativeWindow::Open({TORLIN_WINDOW_MODULE_DIR}, environment, failure);
  if (!native) {
    state.SkipWithError(failure.why.c_str());
    return;
  }
  WindowDisplay window(std::move(native), KeyReader(keys.ReadEnd(), environment));
  std::vector<Display*> displays = {&headless, &window};
  for (const std::unique_ptr<TerminalDisplay>& terminal : terminals) {
    displays.push_back(terminal.get());
  }
  std::vector<Clock::duration> spent(displays.size());
  std::array<std::size_t, kModes.size()> bytes{};
  Clock::duration openClose{};
  for (auto _ : state) {
    // The window's share that does not depend on the capture.
    const auto opened = Clock::now();
    window.Enter();
    window.Leave();
    openClose += Clock::now() - opened;
    for (std::size_t d = 0; d < displays.size(); ++d) {
      if (!keys.TwoKeys()) {
        state.SkipWithError("no key pipe");
        break;
      }
      const auto start = Clock::now();
      if (!run.Run(*displays[d])) {
        state.SkipWithError("the run did not convert 1,000 glyphs");
        break;
      }
      spent[d] += Clock::now() - start;
      if (d >= 2) {
        bytes[d - 2] += sent[d - 2].Take();
      }
    }
  }
  const double runs = static_cast<double>(state.iterations());
  auto ms = [runs](Clock::duration total) {
    return std::chrono::duration<double, std::milli>(total).count() / runs;
  };
  state.counters["headless_ms"] = ms(spent[0]);
  state.counters["window_ms"] = ms(spent[1]);
  for (std::size_t m = 0; m < kModes.size(); ++m) {
    state.counters[std::string(kModes[m].name) + "_ms"] = ms(spent[2 + m]);
    state.counters[std::string(kModes[m].name) + "_kb"] =
        static_cast<double>(bytes[m]) / runs / 1000.0;
  }
  state.counters["window_extra_frames"] = (ms(spent[1]) - ms(spent[0])) / (1000.0 / 60.0);
  state.counters["window_open_close_ms"] = ms(openClose);
}

}  // namespace
}  // namespace torlin

int main(int argc, char** argv) {
  // The window's drawing without a display server, so the figure does not
  // depend on one.
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::RegisterBenchmark("capture_1000_glyphs", torlin::BenchCapture)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("sample_200x60_bytes", torlin::BenchSampleBytes)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
