// The whole conversion in-process on any picture (GIF or PNG), code list and system font:
// it ends in success or one of the program's own stops, and a success leaves
// a well-formed XQV file and the capture frame at the second key wait. Built
// a second time with TORLIN_FUZZ_OUTPUTS, the run also writes --overlay and
// --report, whose PNG and JSON are read back: the report must agree with the
// summary line and the overlay must have the picture's enlarged size. Built
// with TORLIN_FUZZ_SHEETS, the picture is cut by another engine's layout,
// chosen by the input's size, and the font is exported too, by the metrics
// the sheet and the code list's directives give.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/stop.h"
#include "converter/run.h"
#include "fuzz_input.h"
#include "platform/files.h"
#include "run_directory.h"

#ifdef TORLIN_FUZZ_OUTPUTS
#include <nlohmann/json.hpp>

#include "support/png_reader.h"
constexpr bool kOutputs = true;
#else
constexpr bool kOutputs = false;
#endif

#ifdef TORLIN_FUZZ_SHEETS
#include <array>

#include "capture/sheet_layout.h"
#include "fontexport/export.h"
constexpr bool kSheets = true;
#else
constexpr bool kSheets = false;
#endif

namespace {

constexpr std::size_t kHeaderAndPalette = 779;

// Header, palette and records that end exactly at the end of the file, their
// number modulo 256 in byte 10.
bool WellFormedXqv(const std::vector<std::uint8_t>& file, std::uint16_t glyphs) {
  if (file.size() < kHeaderAndPalette || file.size() > 64500 ||
      std::string(file.begin(), file.begin() + 7) != "QORFONT" || file[7] != 1 || file[8] != 0 ||
      file[9] != 0 || file[10] != (glyphs & 0xFF)) {
    return false;
  }
  std::size_t position = kHeaderAndPalette;
  std::size_t records = 0;
  while (position + 4 <= file.size()) {
    position += 4 + std::size_t{file[position + 2]} * file[position + 3];
    ++records;
  }
  return position == file.size() && records == glyphs;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  torlin::fuzzing::MakeRunDirectory(kSheets    ? "run-sheets-fuzz"
                                    : kOutputs ? "run-outputs-fuzz"
                                               : "run-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using torlin::fuzzing::Check;
  torlin::fuzzing::FuzzInput input({data, size});
  using torlin::fuzzing::InRun;
  using torlin::fuzzing::WriteFile;
  WriteFile(InRun("F.TTT"), input.Part());
  WriteFile(InRun("system.xqs"), input.Part());
  // The picture is F.GIF or, by one bit of the input, F.PNG: "F" reads
  // either, and each is read by its first bytes, whatever its name.
  const bool pngName = (size & 2U) != 0;
  std::remove(InRun(pngName ? "F.GIF" : "F.PNG").c_str());
  WriteFile(InRun(pngName ? "F.PNG" : "F.GIF"), input.Rest());
  const std::string output = InRun("F.XQV");
  std::remove(output.c_str());

  torlin::fuzzing::InProcessRun run;
  torlin::CommandLine line;
  line.arguments = {"F"};
  // A small scale keeps each run quick; the picture's own size varies enough.
  const auto scale = static_cast<std::uint16_t>(1 + size % 2);
  if (kOutputs) {
    line.overlay = InRun("o.png");
    line.report = InRun("r.json");
    line.overlayScale = scale;
    std::remove(line.overlay.c_str());
    std::remove(line.report.c_str());
  }
#ifdef TORLIN_FUZZ_SHEETS
  // Every layout but the marker rows, a grid's cells from the size too.
  const std::array<std::string, 5> words = {"strip", "sfont", "xna", "allegro",
                                            "grid:" + std::to_string(1 + size / 8 % 9) + "x" +
                                                std::to_string(1 + size / 72 % 9) + "+" +
                                                std::to_string(size / 648 % 3)};
  line.sheet = torlin::ParseSheetChoice(words[size / 4 % words.size()]).value();
  line.exports = {*torlin::ExportTargetOf(InRun("e.bdf")), *torlin::ExportTargetOf(InRun("e.fnt"))};
#endif
  torlin::RunReport result;
  try {
    result = run.Convert(line);
  } catch (const torlin::Stop& stop) {
    Check(stop.Kind() != torlin::StopKind::kBreak);
    Check(run.heap.InUse() == 0);
    Check(!torlin::FileExists(output));
    return 0;
  }
  // The counter background lives to the end.
  Check(run.heap.InUse() == 0 || run.heap.InUse() == 1000);
  Check(run.display.reads == 2 && !run.display.shown);
  Check(run.display.framesAtKeys[1].size() == torlin::kVisibleSize);
  // The summary line ends the output with the number of glyphs saved.
  const std::string text = run.out.str();
  const std::size_t saved = text.rfind("zapisano znakow:");
  Check(saved != std::string::npos);
  const auto glyphs = static_cast<std::uint16_t>(std::stoul(text.substr(saved + 16)));
  // Nothing captured writes no font; anything captured writes a whole one.
  Check(result.fontWritten == (glyphs > 0));
  if (result.fontWritten) {
    const torlin::FileContents xqv = torlin::ReadWholeFile(output, 1 << 20);
    Check(xqv.status == torlin::FileStatus::kOk);
    Check(WellFormedXqv(xqv.bytes, glyphs));
  } else {
    Check(!torlin::FileExists(output));
  }
#ifdef TORLIN_FUZZ_OUTPUTS
  const torlin::FileContents report = torlin::ReadWholeFile(line.report, 1 << 24);
  Check(report.status == torlin::FileStatus::kOk);
  const auto json = nlohmann::json::parse(report.bytes.begin(), report.bytes.end());
  Check(json["glyph_count"] == glyphs && json["glyphs"].size() == glyphs);
  Check(json["font_written"] == result.fontWritten && json["warnings"].is_array());
  const torlin::FileContents png = torlin::ReadWholeFile(line.overlay, 1 << 24);
  Check(png.status == torlin::FileStatus::kOk);
  torlin::testing::DecodedPng overlay;
  Check(torlin::testing::DecodePng(png.bytes, overlay));
  Check(overlay.width == 320U * scale && overlay.height > 200U * scale);
#endif
  return 0;
}
