// The run sequence: each step in its fixed order, the run's state in one object.
#include "converter/run.h"

#include <unistd.h>

#include <cstdint>
#include <utility>

#include "common/messages.h"
#include "common/records.h"
#include "common/stop.h"
#include "converter/capture_feedback.h"
#include "converter/code_list.h"
#include "converter/glyph_extraction.h"
#include "converter/json_report.h"
#include "converter/overlay.h"
#include "converter/run_warnings.h"
#include "converter/xqv_file.h"
#include "font/font.h"
#include "gif/gif_loader.h"
#include "platform/break_flag.h"
#include "platform/files.h"
#include "screen/screenshot.h"

namespace torlin {
namespace {

constexpr std::uint8_t kYellow = 14;
constexpr std::size_t kCounterBackgroundSize = 1000;
// All 256 registers, so a marker colour 255 shows as the picture has it and not
// as the black the mode switch left there.
constexpr std::uint16_t kPaletteRegisters = 256;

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
  std::uint16_t glyphCount = 0;
  std::uint16_t rowCount = 0;
};

void WriteSummary(Console& console, const RunState& state) {
  console.EndLine();
  console.Write(messages::kSummaryCodes);
  console.WriteNumber(state.codeList.list.count);
  console.Write(messages::kSummaryGlyphs);
  console.WriteNumber(state.glyphCount);
  console.Write(messages::kSummaryRows);
  console.WriteNumber(state.rowCount);
  console.EndLine();
}

// "-" is standard output, after the summary line; a file is replaced only
// once the whole report is on disk.
bool WriteJsonReport(const std::string& name, const std::string& text, Console& console) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  int error = 0;
  // On standard output the console's lines go to standard error, so the
  // JSON stands alone there; a full disk or a closed pipe is a failed report.
  const bool written = name == "-" ? WriteToDescriptor(STDOUT_FILENO, bytes, &error)
                                   : WriteFileReplacing(name, bytes, &error);
  if (!written) {
    console.WriteErrorLine(std::string(messages::kOwnPrefix) +
                           std::string(messages::kReportNotWritten) + name + ": " +
                           SystemErrorText(error));
    return false;
  }
  return true;
}

}  // namespace

std::string NoGlyphLine(const std::string& outputName) {
  return std::string(messages::kOwnPrefix) + std::string(messages::kNoGlyphCaptured) +
         outputName + std::string(messages::kNotWritten);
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

RunReport RunConverter(const CommandLine& line, RunEnvironment& environment) {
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

  LoadFont(kSystemFontName, state.font, heap, environment.fontDirectories);
  state.pictureName = PictureName(line.arguments);
  state.codeListName = CodeListName(line.arguments);
  state.codeList = ReadCodeList(state.codeListName, console);
  screen.WaitKey();

  state.outputName = OutputName(line.arguments);
  state.glyphCount = 0;
  state.pictureBuffer = heap.Reserve(kPictureBufferSize, RuntimePlace::kPictureBuffer);
  state.outputBuffer = heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer);
  const GifLoadReport picture =
      LoadGif(state.pictureName, state.pictureBuffer, state.palette, false, false, heap);

  screen.SetMode13();
  screen.SetPalette(state.palette, 0, kPaletteRegisters);
  screen.PutImage(0, 0, state.pictureBuffer.Bytes());
  CaptureFeedback feedback(screen, state.font, state.counterBackground.Bytes(),
                           state.codeList.marker);
  feedback.SaveCounterArea();

  XqvOutput output(std::move(state.outputBuffer));
  GlyphExtractor extractor(state.pictureBuffer.Bytes(), state.codeList.marker, state.codeList.list,
                           output, &feedback);
  extractor.FindRows();
  output.StartOutput(state.palette);
  for (const std::uint16_t top : extractor.RowList()) {
    extractor.ScanRow(top);
  }
  state.glyphCount = extractor.GlyphCount();
  state.rowCount = extractor.RowCount();
  report.warnings = CollectWarnings(
      {extractor, state.codeList.marker, state.codeList, state.codeListName, picture});
  report.capture = extractor.Log();
  // An empty capture would replace a good old font with a useless one.
  report.fontWritten = state.glyphCount > 0;
  report.outputName = state.outputName;
  output.WriteHeader(kXqvByte7, kXqvByte8, static_cast<std::uint8_t>(state.glyphCount & 0xFF));

  if (!environment.screenshot.empty()) {
    const ScreenshotResult shot = SaveScreenshot(screen, environment.screenshot);
    if (!shot.written) {
      console.WriteErrorLine(shot.message);
    }
  }
  if (!line.overlay.empty()) {
    const OverlayResult overlay = SaveOverlay(
        {extractor, state.palette, state.codeList.marker, state.codeList.list, line.overlayScale},
        line.overlay);
    if (!overlay.written) {
      console.WriteErrorLine(overlay.message);
    }
  }
  // Made now, while the picture buffer that gives each glyph's colours is held;
  // written once the font is.
  const std::string jsonReport =
      line.report.empty() ? std::string()
                          : JsonReport({state.pictureName, state.codeListName, state.outputName,
                                        state.codeList, extractor, report.warnings,
                                        report.fontWritten});
  screen.WaitKey();
  screen.RestoreMode();

  if (report.fontWritten) {
    output.WriteFont(state.outputName);
    // The new font is in place: a signal from here on must not make the exit
    // code claim that the old one is still there.
    DisarmBreak();
  }
  state.pictureBuffer = HeapBlock();
  output.ReleaseBuffer();
  WriteSummary(console, state);
  if (!line.report.empty()) {
    report.reportWritten = WriteJsonReport(line.report, jsonReport, console);
  }
  return report;
}

}  // namespace torlin
