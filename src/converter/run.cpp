// The run sequence: each step in its fixed order, the run's state in one object.
#include "converter/run.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "capture/capture_feedback.h"
#include "capture/code_list.h"
#include "capture/glyph_extraction.h"
#include "capture/sheet_layout.h"
#include "capture/xqv_file.h"
#include "codepage/code_page.h"
#include "common/fill_in.h"
#include "common/messages.h"
#include "common/records.h"
#include "common/stop.h"
#include "font/font.h"
#include "font/palette_font.h"
#include "fontexport/export.h"
#include "metrics/capture_metrics.h"
#include "metrics/directives.h"
#include "picture/picture_formats.h"
#include "platform/break_flag.h"
#include "platform/files.h"
#include "platform/overlaps.h"
#include "report/json_report.h"
#include "report/overlay.h"
#include "report/run_warnings.h"
#include "screen/screenshot.h"

namespace torlin {
namespace {

constexpr std::uint8_t kYellow = 14;
constexpr std::size_t kCounterBackgroundSize = 1000;
// All 256 registers, so a marker colour 255 shows as the picture has it and not
// as the black the mode switch left there.
constexpr std::uint16_t kPaletteRegisters = 256;
// A box on the screen of a layout other than the marker rows is painted in
// an index the picture leaves unused, its register this green, which no
// engine's sheet gives a meaning.
constexpr std::array<std::uint8_t, 3> kBoxColour = {0, 63, 0};
constexpr std::uint8_t kBoxGreen = 255;

// Everything a run holds from its start to its end.
struct RunState {
  std::string pictureName;
  std::string codeListName;
  std::string outputName;
  HeapBlock counterBackground;
  HeapBlock pictureBuffer;
  HeapBlock outputBuffer;
  Palette palette{};
  FontRecord font;
  CodeListFile codeList;
  Directives directives;      // read once from the code list's text
  bool defaultCodes = false;  // the layout's own codes, as no code list was there
  std::uint16_t glyphCount = 0;
  std::uint16_t rowCount = 0;
};

void WriteSummary(Console& console, const RunState& state) {
  console.EndLine();
  console.Write(
      FillIn(messages::kSummary, state.codeList.list.count, state.glyphCount, state.rowCount));
  console.EndLine();
}

// "-" is standard output, where the JSON stands alone, as the console's
// lines then go to standard error; a file is replaced only once the whole
// report is on disk. Empty, or why the report was not written.
std::string WriteJsonReport(const std::string& name, const std::string& text) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  int error = 0;
  const bool written = name == "-" ? WriteToDescriptor(STDOUT_FILENO, bytes, &error)
                                   : WriteFileReplacing(name, bytes, &error);
  return written ? std::string() : SystemErrorText(error);
}

// The screenshot, the overlay and the report are extras: the font is what
// the run is for. Their failures, running out of memory included, are kept
// as lines for after the summary, and the run goes on.
class OptionalOutputs {
 public:
  // save returns empty when the output was written, else the reason;
  // notWritten is the line's text, with the name and the reason to fill in.
  template <typename Saver>
  void Save(std::string_view notWritten, const std::string& name, Saver save) {
    std::string reason;
    try {
      reason = save();
    } catch (const std::bad_alloc&) {
      reason = messages::kOutOfMemory;
    }
    if (!reason.empty()) {
      failures_.push_back(FillIn(notWritten, name, reason));
    }
  }
  // Writes the lines of the outputs that failed; false when one did.
  bool Report(Console& console) const {
    for (const std::string& failure : failures_) {
      console.WriteErrorLine(OwnLine(failure));
    }
    return failures_.empty();
  }
  // A run that stops tells the outputs that failed after its stop line.
  Stop AddTo(Stop stop) const {
    for (const std::string& failure : failures_) {
      stop = stop.WithDetail(failure);
    }
    return stop;
  }

 private:
  std::vector<std::string> failures_;
};

// The run's refusal of an output over another file: "torlin: --overlay=o.png
// would overwrite the picture o.png"; of two outputs, the later overwrites.
constexpr OverlapRefusal kRunOverlap = {
    .stop =
        [](const std::string& overwriting, const std::string& overwritten) {
          return Stop::Tool(FillIn(messages::kWouldOverwrite, overwriting, overwritten));
        },
    .earlierOutputOverwrites = false,
    .devicesMayMeet = true,
    .directoryGone = [](const std::string& line) { return Stop::Tool(line); }};

std::vector<LabelledFile> OutputsOf(const CommandLine& line, const std::string& outputName) {
  std::vector<LabelledFile> outputs = {{FillIn(messages::kTheFont, outputName), outputName}};
  if (!line.screenshot.empty()) {
    outputs.push_back({"--screenshot=" + line.screenshot, line.screenshot});
  }
  if (!line.overlay.empty()) {
    outputs.push_back({"--overlay=" + line.overlay, line.overlay});
  }
  if (!line.report.empty() && line.report != "-") {
    outputs.push_back({"--report=" + line.report, line.report});
  }
  for (const ExportTarget& target : line.exports) {
    outputs.push_back({"--export=" + target.file, target.file});
    for (const ExtraFile& extra : target.format->extraFiles) {
      const std::string name = extra.name(target.file);
      outputs.push_back({FillIn(messages::kTheExportFile, extra.kind, name, target.file), name});
    }
  }
  return outputs;
}

// What the capture took, and the stop that ended it early: a glyph too large
// to store, as a light canvas gives, whose band runs down the whole picture.
// A capture that ran to its end has its metrics resolved at once, from its
// bars and the directives, for the warnings, the report, the overlay and the
// exports alike.
struct Captured {
  Capture capture;
  std::optional<Stop> stop;
  FontMetrics metrics;
};

// The character of a default code for its line: the space by name.
std::string CodeCharacter(std::uint16_t code) {
  return code == ' ' ? std::string("space") : std::string(1, static_cast<char>(code));
}

// The code list, or for a sheet of another engine without one, that
// layout's own codes, said in one line. A list named on the command line
// is always read: a name given is a list meant.
void ReadCodes(const CommandLine& line, RunState& state, Console& console) {
  const SheetLayout& layout = *line.sheet.layout;
  // A code list named as the third argument is always read.
  if (!UsesOwnCodes(line.sheet, line.arguments.size() >= 3 || FileExists(state.codeListName))) {
    const std::vector<std::uint8_t> codeListText = ReadCodeListText(state.codeListName);
    state.codeList = ParseCodeList(codeListText, console);
    state.directives = ReadDirectives(codeListText);
    return;
  }
  state.codeList = DefaultCodeList(layout);
  state.defaultCodes = true;
  const DefaultCodes& codes = layout.codes;
  console.WriteErrorLine(OwnLine(
      codes.asManyAsGlyphs ? FillIn(messages::kLayoutCodesOn, state.codeListName, layout.name,
                                    codes.first, CodeCharacter(codes.first), layout.engine)
                           : FillIn(messages::kLayoutCodes, state.codeListName, layout.name,
                                    codes.first, CodeCharacter(codes.first), codes.last,
                                    CodeCharacter(codes.last), layout.engine)));
}

// The index the boxes of a sheet are painted in on the screen: the highest
// the picture does not use, its register made green on the screen alone
// (the font keeps the picture's palette); with every index used, the one
// nearest green.
std::uint8_t BoxColour(const RunState& state, Palette& screenPalette) {
  const std::span<const std::uint8_t> record = state.pictureBuffer.Bytes();
  std::array<bool, kPaletteEntries> used{};
  const std::size_t pixels = std::size_t{PictureWidth(record)} * PictureHeight(record);
  for (std::size_t i = 0; i < pixels && kPictureHeaderSize + i < record.size(); ++i) {
    used[record[kPictureHeaderSize + i]] = true;
  }
  for (std::size_t entry = kPaletteEntries; entry-- > 1;) {
    if (!used[entry]) {
      std::copy(kBoxColour.begin(), kBoxColour.end(), screenPalette.begin() + entry * 3);
      return static_cast<std::uint8_t>(entry);
    }
  }
  return NearestEntry(state.palette, 0, kBoxGreen, 0);
}

// The picture on the capture screen, and every row scanned there, the
// counter and the progress dot drawn as each glyph is taken.
Captured CaptureGlyphs(Screen& screen, RunState& state, XqvOutput& output,
                       const SheetChoice& sheet) {
  Palette screenPalette = state.palette;
  const std::uint8_t paint =
      sheet.IsMarker() ? state.codeList.marker : BoxColour(state, screenPalette);
  screen.SetMode13();
  screen.SetPalette(screenPalette, 0, kPaletteRegisters);
  screen.PutImage(0, 0, state.pictureBuffer.Bytes());
  CaptureFeedback feedback(screen, state.font, state.counterBackground.Bytes(), paint);
  feedback.SaveCounterArea();

  GlyphExtractor extractor(state.pictureBuffer.Bytes(), state.codeList.marker, state.codeList.list,
                           output, &feedback);
  std::optional<Stop> stop;
  try {
    CutPicture(extractor, sheet, state.directives.joins, state.palette, output);
  } catch (const Stop& caught) {
    if (caught.Kind() == StopKind::kBreak) {
      throw;
    }
    stop = caught;
  }
  state.glyphCount = extractor.GlyphCount();
  state.rowCount = extractor.RowCount();
  FontMetrics metrics;
  if (!stop) {
    metrics =
        MetricsOfCapture(extractor.Result(), state.directives, FontFromAssembled(output.Bytes()));
  }
  return {extractor.Result(), std::move(stop), std::move(metrics)};
}

// The screenshot and the overlay, saved at the capture screen's key wait, and
// the JSON report, made now while the picture buffer that gives each glyph's
// colours is held and written once the font is: its text, unless it was not
// asked for or could not be made.
std::optional<std::string> SaveExtras(const CommandLine& line, const RunState& state,
                                      const Capture& capture, const FontMetrics* metrics,
                                      const RunReport& report, Screen& screen,
                                      OptionalOutputs& extras) {
  if (!line.screenshot.empty()) {
    extras.Save(messages::kScreenshotNotWritten, line.screenshot,
                [&] { return SaveScreenshot(screen, line.screenshot).reason; });
  }
  if (!line.overlay.empty()) {
    extras.Save(messages::kOverlayNotWritten, line.overlay, [&] {
      return SaveOverlay({.capture = capture,
                          .palette = state.palette,
                          .marker = state.codeList.marker,
                          .codes = state.codeList.list,
                          .scale = line.overlayScale,
                          .metrics = metrics},
                         line.overlay)
          .reason;
    });
  }
  std::optional<std::string> jsonReport;
  if (!line.report.empty()) {
    extras.Save(messages::kReportNotWritten, line.report, [&] {
      // The name was checked with the command line.
      const std::optional<CodePage> page =
          line.codePage.empty() ? std::nullopt : CodePage::Open(line.codePage);
      jsonReport = JsonReport({state.pictureName, state.codeListName, state.outputName,
                               state.codeList, capture, report.warnings, report.fontWritten,
                               page ? &*page : nullptr, report.stopLine, metrics});
      return std::string();
    });
  }
  return jsonReport;
}

// A capture that stopped writes no font, but the screenshot, the overlay and
// the report that were asked for are written, to show why; the stop names a
// background other than colour 0 after its line, the likeliest cause.
[[noreturn]] void StopAfterCapture(const Stop& stop, const CommandLine& line, const RunState& state,
                                   const Capture& capture, Screen& screen) {
  Stop told = stop;
  RunReport report;
  report.fontWritten = false;
  report.stopLine = stop.Line();
  if (std::optional<Warning> background = BackgroundWarning(capture)) {
    told = told.WithDetail(background->text);
    report.warnings.push_back(std::move(*background));
  }
  OptionalOutputs extras;
  const std::optional<std::string> jsonReport =
      SaveExtras(line, state, capture, nullptr, report, screen, extras);
  if (jsonReport) {
    extras.Save(messages::kReportNotWritten, line.report,
                [&] { return WriteJsonReport(line.report, *jsonReport); });
  }
  throw extras.AddTo(told);
}

// What the run made goes into its report; the run's buffers are still
// needed for the extras and the font's write. A watched run keeps the font
// and the picture too, for its views of the run afterwards; a single run has
// no use for the copies.
void HandBack(const RunState& state, const XqvOutput& output, const Capture& capture,
              const FontMetrics& metrics, const RunStyle& style, RunReport& report) {
  report.codeCount = state.codeList.list.count;
  report.glyphCount = state.glyphCount;
  report.rowCount = state.rowCount;
  if (style.watched) {
    const std::span<const std::uint8_t> font = output.Bytes();
    report.font.assign(font.begin(), font.end());
    const std::span<const std::uint8_t> captured = state.pictureBuffer.Bytes();
    report.picture.assign(captured.begin(), captured.end());
  }
  report.palette = state.palette;
  report.codes = state.codeList.list;
  report.capture = capture;
  report.capture.picture = {};
  report.metrics = metrics;
}

// Every --export, once the font is written, from the same metrics: each
// format's files written together or not at all. A failure is a line for
// after the summary, the font written all the same.
void WriteExports(const CommandLine& line, const RunState& state, RunReport& report,
                  std::span<const std::uint8_t> fontBytes, OptionalOutputs& extras) {
  if (line.exports.empty()) {
    return;
  }
  const XqvFont font = FontFromAssembled(fontBytes);
  // The name was checked with the command line; where neither it nor the
  // code list says, each code is its own Unicode value, as xqvtool export takes them.
  const std::optional<CodePage> page =
      CodePage::Open(report.metrics.codePage.empty()
                         ? (line.codePage.empty() ? std::string(kDefaultCodePage) : line.codePage)
                         : report.metrics.codePage);
  const std::string comment =
      FillIn(messages::kExportWrittenFrom, state.pictureName, state.codeListName);
  for (const ExportTarget& target : line.exports) {
    extras.Save(messages::kExportNotWritten, target.file, [&]() -> std::string {
      if (!page) {
        return FillIn(messages::kExportNoCodePage, report.metrics.codePage);
      }
      WrittenFont written;
      try {
        written = ExportFont(font, report.metrics, *target.format, target.file, *page,
                             {.fontName = state.outputName, .comment = comment});
      } catch (const Stop& stop) {
        if (stop.Kind() == StopKind::kBreak) {
          throw;
        }
        return stop.Message();
      }
      const std::optional<WriteFailure> failure = WriteFilesTogether(NamedBytes(written));
      if (!failure) {
        const std::vector<std::string> losses = LossLines(written, target.file);
        report.exportLosses.insert(report.exportLosses.end(), losses.begin(), losses.end());
      }
      return failure ? (failure->name == target.file ? SystemErrorText(failure->error)
                                                     : FillIn(messages::kFileReason, failure->name,
                                                              SystemErrorText(failure->error)))
                     : std::string();
    });
  }
}

// What the exports lost, after the summary as xqvtool export says it after
// its line.
void WriteExportLosses(Console& console, const RunReport& report) {
  for (const std::string& loss : report.exportLosses) {
    console.WriteErrorLine(OwnLine(loss));
  }
}

}  // namespace

std::string NoGlyphLine(const std::string& outputName) {
  return OwnLine(FillIn(messages::kNoGlyphCaptured, outputName));
}

void WriteClosingLines(Console& console, const RunReport& report, bool quiet) {
  if (!report.fontWritten) {
    console.WriteErrorLine(NoGlyphLine(report.outputName));
  }
  if (!quiet) {
    for (const Warning& warning : report.warnings) {
      console.WriteErrorLine(warning.Line());
    }
  }
}

void WriteBanner(Console& console) {
  const std::uint8_t saved = console.Attribute();
  console.SetAttribute(static_cast<std::uint8_t>((saved & 0xF0) + kYellow));
  console.Write(messages::kBannerYellow);
  console.SetAttribute(saved);
  console.Write(messages::kBannerRest);
  console.EndLine();
}

void WriteUsage(Console& console) {
  console.Write(messages::kUsagePurpose);
  console.EndLine();
  console.Write(messages::kUsageLimits);
  console.EndLine();
  console.EndLine();
  console.Write(messages::kUsageLine);
  console.EndLine();
  console.EndLine();
}

RunReport RunConverter(const CommandLine& line, RunEnvironment& environment,
                       const RunStyle& style) {
  Console& console = environment.console;
  Heap& heap = environment.heap;
  Screen& screen = environment.screen;
  RunState state;
  RunReport report;

  console.Clear();
  console.EndLine();
  WriteBanner(console);
  state.counterBackground = heap.Reserve(kCounterBackgroundSize, RuntimePlace::kCounterBackground);

  if (line.arguments.empty()) {
    WriteUsage(console);
    throw Stop::Fatal(messages::kBadParameters).WithDetail(messages::kSeeHelp);
  }

  const std::string systemFont =
      LoadFont(kSystemFontName, state.font, heap, environment.fontDirectories);
  state.pictureName = PictureName(line.arguments);
  state.codeListName = CodeListName(line.arguments);
  RefuseOverlaps({{FillIn(messages::kThePicture, state.pictureName), state.pictureName},
                  {FillIn(messages::kTheCodeList, state.codeListName), state.codeListName},
                  {FillIn(messages::kTheSystemFont, systemFont), systemFont}},
                 OutputsOf(line, OutputName(line.arguments)), kRunOverlap);
  ReadCodes(line, state, console);
  if (!style.watched) {
    screen.WaitKey();
  }

  state.outputName = OutputName(line.arguments);
  state.glyphCount = 0;
  state.pictureBuffer = heap.Reserve(kPictureBufferSize, RuntimePlace::kPictureBuffer);
  state.outputBuffer = heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer);
  std::vector<std::string> otherPictureNames = PictureCandidates(line.arguments);
  std::erase(otherPictureNames, state.pictureName);
  const PictureReport picture = LoadPicture(state.pictureName, state.pictureBuffer, state.palette,
                                            heap, otherPictureNames, line.sheet.layout->zero);
  if (picture.trueColour) {
    const TrueColourTaken& taken = *picture.trueColour;
    console.WriteErrorLine(OwnLine(FillIn(
        taken.allegroYellow ? messages::kTrueColourTakenAllegro : messages::kTrueColourTaken,
        state.pictureName, taken.kind, Counted(taken.colours, "colour", "colours"), taken.zero)));
  }

  XqvOutput output(std::move(state.outputBuffer));
  const Captured captured = CaptureGlyphs(screen, state, output, line.sheet);
  if (state.defaultCodes && line.sheet.layout->codes.asManyAsGlyphs) {
    const DefaultCodes& codes = line.sheet.layout->codes;
    state.codeList.list.count = std::min<std::uint16_t>(
        state.glyphCount, static_cast<std::uint16_t>(codes.last - codes.first + 1));
  }
  const Capture& capture = captured.capture;
  if (captured.stop) {
    StopAfterCapture(*captured.stop, line, state, capture, screen);
  }
  std::vector<DirectiveSlip> directiveSlips = state.directives.slips;
  directiveSlips.insert(directiveSlips.end(), captured.metrics.slips.begin(),
                        captured.metrics.slips.end());
  std::stable_sort(directiveSlips.begin(), directiveSlips.end(),
                   [](const DirectiveSlip& a, const DirectiveSlip& b) { return a.line < b.line; });
  report.warnings = CollectWarnings({capture, state.codeList.marker, state.codeList,
                                     state.codeListName, picture, directiveSlips});
  // An empty capture would replace a good old font with a useless one.
  report.fontWritten = state.glyphCount > 0;
  report.outputName = state.outputName;
  output.WriteHeader(kXqvByte7, kXqvByte8, static_cast<std::uint8_t>(state.glyphCount & 0xFF));
  HandBack(state, output, capture, captured.metrics, style, report);
  if (style.captured) {
    style.captured(report);
  }

  OptionalOutputs extras;
  const std::optional<std::string> jsonReport =
      SaveExtras(line, state, capture, &captured.metrics, report, screen, extras);
  if (!style.watched) {
    screen.WaitKey();
  }
  screen.RestoreMode();

  if (report.fontWritten) {
    output.WriteFont(state.outputName);
    // The new font is in place: a signal from here on must not make the exit
    // code claim that the old one is still there.
    if (!style.watched) {
      DisarmBreak();
    }
  }
  if (report.fontWritten) {
    WriteExports(line, state, report, output.Bytes(), extras);
  }
  state.pictureBuffer = HeapBlock();
  output.ReleaseBuffer();
  WriteSummary(console, state);
  WriteExportLosses(console, report);
  if (jsonReport) {
    extras.Save(messages::kReportNotWritten, line.report,
                [&] { return WriteJsonReport(line.report, *jsonReport); });
  }
  report.extrasWritten = extras.Report(console);
  return report;
}

}  // namespace torlin
