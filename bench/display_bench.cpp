// What showing the capture costs: a whole run of a 1,000-glyph font with the
// headless display, the window (SDL2's offscreen driver, the same drawing
// without a display server) and the terminal display, in turn within each
// iteration, and the window's extra time in frames of 1/60 s, of which
// opening and closing the window alone takes window_open_close_ms.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "common/stop.h"
#include "converter/run.h"
#include "gif/gif_fixtures.h"
#include "platform/environment.h"
#include "screen/headless_display.h"
#include "screen/painter_choice.h"
#include "screen/terminal_display.h"
#include "screen/window_display.h"
#include "support/scratch.h"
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
    return out.str().find("zapisano znakow:1000 ") != std::string::npos;
  }

 private:
  testing::ScratchDirectory dir_;
  CommandLine line_;
};

void BenchCapture(benchmark::State& state) {
  CaptureRun run;
  KeyPipe keys;
  const Environment environment =
      Environment::Read([](const char* name) { return std::getenv(name); });
  HeadlessDisplay headless(KeyReader(keys.ReadEnd(), environment));
  const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  TerminalDisplay terminal(KeyReader(keys.ReadEnd(), environment), devnull,
                           MakePainter(TerminalGraphics::kSextant));
  WindowOpenFailure failure;
  std::unique_ptr<NativeWindow> native =
      NativeWindow::Open({TORLIN_WINDOW_MODULE_DIR}, environment, failure);
  if (!native) {
    state.SkipWithError(failure.why.c_str());
    ::close(devnull);
    return;
  }
  WindowDisplay window(std::move(native), KeyReader(keys.ReadEnd(), environment));
  Display* displays[] = {&headless, &window, &terminal};
  Clock::duration spent[3] = {};
  Clock::duration openClose{};
  for (auto _ : state) {
    // The window's share that does not depend on the capture.
    const auto opened = Clock::now();
    window.Enter();
    window.Leave();
    openClose += Clock::now() - opened;
    for (int d = 0; d < 3; ++d) {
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
    }
  }
  ::close(devnull);
  const double runs = static_cast<double>(state.iterations());
  auto ms = [runs](Clock::duration total) {
    return std::chrono::duration<double, std::milli>(total).count() / runs;
  };
  state.counters["headless_ms"] = ms(spent[0]);
  state.counters["window_ms"] = ms(spent[1]);
  state.counters["terminal_ms"] = ms(spent[2]);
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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
