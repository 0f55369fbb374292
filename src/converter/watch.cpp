// The watch loop: each conversion made off screen on a fresh screen of its
// own, then shown whole; keys and changed files woken in one wait.
#include "converter/watch.h"

#include <poll.h>

#include <algorithm>
#include <memory>
#include <new>
#include <sstream>
#include <utility>

#include "capture/capture_feedback.h"
#include "codepage/code_page.h"
#include "common/fill_in.h"
#include "common/messages.h"
#include "common/stop.h"
#include "converter/watch_status.h"
#include "font/palette_font.h"
#include "metrics/line_layout.h"
#include "platform/file_watch.h"
#include "platform/heap.h"
#include "platform/terminal.h"
#include "report/overlay_frame.h"
#include "screen/screen.h"
#include "screen/unseen_display.h"

namespace torlin {
namespace {

constexpr std::uint8_t kEscape = 27;
constexpr char kOverlayKey = 'o';
// The preview's place: a free line above and below it, the glyphs laid out
// by the run's metrics as xqvtool renders them, a margin as wide as the bar
// columns.
constexpr std::size_t kPreviewGap = 1;
constexpr std::size_t kPreviewMargin = kFirstGlyphColumn;

// One conversion's outcome as the loop keeps it.
struct Conversion {
  std::optional<RunReport> report;  // empty: the conversion stopped
  std::string summary;              // the summary line it wrote
  std::vector<std::string> stopLines;
  std::vector<std::uint8_t> frame;  // the capture screen as it ended, the preview on it
  Dac dac{};
  std::optional<ScreenFrame> overlay;  // drawn the first time o asks for it
  std::string time;                    // when it ran, for the status line
};

// Shows a conversion that has captured its glyphs, before its files are written.
using ShowCaptured = std::function<void(Conversion&)>;

// Every printable code the font has, once each, in ascending order.
std::string PrintableCodes(const XqvFont& font) {
  std::string codes;
  for (unsigned code = 0; code <= UINT8_MAX; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    if (IsPrintableAscii(c) && c != ' ' && GlyphForCode(font, c) != nullptr) {
      codes += static_cast<char>(c);
    }
  }
  return codes;
}

// The text in the font just made, on a band of its own just above the
// counter: a font picture fills from the top, so the glyphs, the count and
// the codes the overlay draws below the lowest row stay in view, and the line
// stands in one place in both views.
void DrawPreview(Screen& screen, const RunReport& report, const std::optional<std::string>& text) {
  const XqvFont font = FontFromAssembled(report.font);
  const std::string shown = text ? *text : PrintableCodes(font);
  const PlacedText placed =
      LayOutLine(font, report.metrics, shown, kScreenWidth - 2 * kPreviewMargin);
  const std::size_t height = placed.height;
  if (height == 0 || placed.glyphs.empty()) {
    return;
  }
  const std::size_t floor = kCounterTop - kPreviewGap;
  const std::size_t top = floor > height ? floor - height : 0;
  const std::size_t clearTop = top >= kPreviewGap ? top - kPreviewGap : 0;
  for (std::size_t y = clearTop; y < std::min<std::size_t>(top + height + kPreviewGap, floor);
       ++y) {
    for (std::size_t x = 0; x < kScreenWidth; ++x) {
      screen.PutPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 0);
    }
  }
  DrawPlacedText(screen, kPreviewMargin, top, placed);
}

// A frame with the preview drawn over it, on a screen of its own: the
// capture screen itself stays as a screenshot takes it.
std::vector<std::uint8_t> WithPreview(std::span<const std::uint8_t> visible,
                                      std::span<const std::uint8_t> dac, const RunReport& report,
                                      const std::optional<std::string>& preview) {
  UnseenDisplay unseen;
  const auto composed = std::make_unique<Screen>(unseen);
  composed->SetMode13();
  composed->ShowFrame(visible, dac);
  DrawPreview(*composed, report, preview);
  const std::span<const std::uint8_t> shown = composed->Visible();
  return {shown.begin(), shown.end()};
}

// The capture screen, or the overlay in its place.
void Show(Screen& screen, Conversion& conversion, bool overlay,
          const std::optional<std::string>& preview) {
  if (overlay && conversion.report) {
    if (!conversion.overlay) {
      const RunReport& report = *conversion.report;
      const Capture capture = report.CaptureView();
      ScreenFrame frame = DrawOverlayFrame({.capture = capture,
                                            .palette = report.palette,
                                            .marker = capture.marker,
                                            .codes = report.codes,
                                            .scale = kMinOverlayScale,
                                            .metrics = &report.metrics});
      frame.visible = WithPreview(frame.visible, frame.dac, report, preview);
      conversion.overlay = std::move(frame);
    }
    screen.ShowFrame(conversion.overlay->visible, conversion.overlay->dac);
    return;
  }
  screen.ShowFrame(conversion.frame, conversion.dac);
}

// With a code page named, the preview is UTF-8 text: each character becomes
// its code there, and what the code page lacks is left out, as is the text
// from where it stops being UTF-8.
CommandLine WithPreviewCodes(const CommandLine& line) {
  CommandLine coded = line;
  if (line.preview && !line.codePage.empty()) {
    if (const std::optional<CodePage> page = CodePage::Open(line.codePage)) {
      coded.preview = CodesOfText(*line.preview, *page).codes;
    }
  }
  return coded;
}

bool IsQuitKey(const Key& key) {
  return key.character == 'q' || key.character == 'Q' || key.character == kEscape;
}

// The last line console wrote to its standard stream: the summary line.
std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') {
    trimmed.pop_back();
  }
  const std::size_t start = trimmed.rfind('\n');
  return start == std::string::npos ? trimmed : trimmed.substr(start + 1);
}

// Runs one conversion, each on a fresh heap and screen so nothing of the one
// before carries over; its frame is taken once the glyphs are captured, for
// shown to show before the font is written. A break is the end of the run,
// never a conversion's failure; every other stop is kept for the status line.
Conversion Convert(const CommandLine& line, const std::vector<std::string>& fontDirectories,
                   Console& console, const std::ostringstream* out, const ShowCaptured& shown) {
  Conversion conversion;
  UnseenDisplay unseen;
  const auto screen = std::make_unique<Screen>(unseen);
  Heap heap;
  RunEnvironment environment{console, heap, *screen, fontDirectories};
  const auto captured = [&](const RunReport& report) {
    std::copy_n(screen->DacRegisters().begin(), kDacSize, conversion.dac.begin());
    conversion.frame = WithPreview(screen->Visible(), conversion.dac, report, line.preview);
    if (shown) {
      conversion.report = report;
      shown(conversion);
    }
  };
  conversion.report = RunConverter(line, environment, RunStyle{true, captured});
  if (out != nullptr) {
    conversion.summary = LastLine(out->str());
  }
  return conversion;
}

Conversion ConvertQuietly(const CommandLine& watched,
                          const std::vector<std::string>& fontDirectories,
                          const ShowCaptured& shown) {
  // Standard output is the display's own now: a report there would be drawn
  // over the picture.
  CommandLine line = watched;
  if (line.report == "-") {
    line.report.clear();
  }
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  try {
    return Convert(line, fontDirectories, console, &out, shown);
  } catch (const Stop& stop) {
    if (stop.Kind() == StopKind::kBreak) {
      throw;
    }
    Conversion failed;
    failed.stopLines.push_back(stop.Line());
    for (const std::string& detail : stop.DetailLines()) {
      failed.stopLines.push_back(detail);
    }
    return failed;
  } catch (const std::bad_alloc&) {
    Conversion failed;
    failed.stopLines.push_back(Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kMain).Line());
    return failed;
  }
}

// Takes the events of one save. A file closed after writing or renamed over
// is whole; other events (a truncation, the first of several writes) wait
// until the files have been still for the settle time. False when none of
// the events was about the watched files.
bool Settle(FileWatch& files, std::chrono::milliseconds settle) {
  FileChanges changes = files.Take();
  bool changed = changes.changed;
  while (changed && !changes.complete && changes.lost.empty()) {
    const bool more = WaitForEvents(files.Descriptor(), POLLIN, settle);
    // Taken also once the files are still: a directory removed while a
    // process holds it says nothing, and is found gone then.
    changes = files.Take();
    changed = changed || changes.changed;
    if (!more) {
      break;
    }
  }
  if (!changes.lost.empty()) {
    throw Stop::Tool(FillIn(messages::kWatchLost, changes.lost));
  }
  return changed;
}

}  // namespace

WatchReport RunWatch(const CommandLine& given, WatchEnvironment& environment) {
  const CommandLine line = WithPreviewCodes(given);
  if (!environment.display.Shows()) {
    throw Stop::Tool(messages::kWatchNeedsDisplay);
  }
  Console& console = environment.console;
  // Set before the first conversion, so a save while it runs is seen. With
  // no name to watch, the first conversion stops with the usage text.
  std::optional<FileWatch> files;
  if (!line.arguments.empty()) {
    files.emplace(
        std::vector<std::string>{PictureName(line.arguments), CodeListName(line.arguments)});
  }
  Conversion current = Convert(line, environment.fontDirectories, console, nullptr, {});
  current.time = environment.timeOfDay();
  console.Restore();
  WriteClosingLines(console, *current.report, line.quiet);
  // The first font's own write is no save.
  if (files) {
    files->Sift();
  }

  WatchReport result;
  Display& display = environment.display;
  Screen screen(display);
  screen.SetMode13();
  WatchStatus status(current.report, current.time);
  bool overlay = false;
  bool shown = false;  // the display shows current as the view asks
  // A conversion is drawn as soon as its glyphs are captured, with its
  // status, and its font is written after: the save's frame does not wait
  // for the disk.
  const ShowCaptured showCaptured = [&](Conversion& next) {
    next.time = environment.timeOfDay();
    Show(screen, next, overlay, line.preview);
    display.ShowNow(WatchStatus(next.report, next.time).Text(display.StatusColumns()));
    shown = false;
  };
  for (;;) {
    if (!shown) {
      Show(screen, current, overlay, line.preview);
      shown = true;
    }
    const KeyOrWake woke =
        display.ReadKeyOrWake(files->Descriptor(), status.Text(display.StatusColumns()));
    if (woke.key) {
      if (IsQuitKey(*woke.key)) {
        break;
      }
      if (woke.key->character == kOverlayKey) {
        overlay = !overlay;
        shown = false;
      }
      status.Key(*woke.key, display.StatusColumns());
      continue;
    }
    if (!woke.woken) {
      break;  // no key will come any more: nobody is left to quit
    }
    if (!Settle(*files, environment.settle)) {
      continue;
    }
    Conversion next = ConvertQuietly(line, environment.fontDirectories, showCaptured);
    // What the conversion wrote beside the watched files would only wake the
    // wait again.
    files->Sift();
    if (next.report) {
      current = std::move(next);
      shown = true;
      status = WatchStatus(current.report, current.time);
      result.last = current.report;
      result.summary = current.summary;
    } else {
      // A write that failed after the frame showed leaves the screen as it was.
      status = WatchStatus(next.stopLines, environment.timeOfDay());
    }
  }
  screen.RestoreMode();
  return result;
}

}  // namespace torlin
