// Any bytes as an XQV font through every xqvtool command: the reader stops
// only with its own "at byte N" stop; info's text and JSON agree with the
// records, and the JSON reads back in nlohmann's own layout; render and chart
// draw or refuse cleanly; and a sheet that is laid out, as GIF or PNG, goes through the real
// conversion, in-process, back to the very same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.h"
#include "converter/run.h"
#include "font/font.h"
#include "fuzz_input.h"
#include "image/indexed_image.h"
#include "metrics/capture_metrics.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "run_directory.h"
#include "xqvtool/info.h"
#include "xqvtool/render.h"
#include "xqvtool/sheet.h"
#include "xqvtool/xqv_reader.h"

namespace {

using torlin::fuzzing::Check;

constexpr std::size_t kRenderedCodes = 8;

// The chart's labels, in the font the conversion also finds in its directory.
struct Labels {
  torlin::Heap heap;
  torlin::FontRecord font;
};

Labels& TheLabels() {
  static Labels labels;
  return labels;
}

// Only the reader's own stops, the drawing's "nothing to draw" and "too
// large", and the sheet's refusals: all xqvtool's own.
void CheckStop(const torlin::Stop& stop) {
  Check(stop.Kind() == torlin::StopKind::kRefusal);
  Check(!stop.Message().empty());
}

void CheckInfo(const torlin::XqvFont& font) {
  std::ostringstream text;
  torlin::WriteDescription(font, "F.XQV", text);
  std::size_t lines = 0;
  for (const char c : text.str()) {
    lines += c == '\n' ? 1U : 0U;
  }
  Check(lines == 3 + (font.glyphs.empty() ? 0 : 1 + font.glyphs.size()));

  std::ostringstream out;
  torlin::WriteFontJson(font, "F.XQV", out);
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(out.str());
  Check(json.dump(2) + "\n" == out.str());
  Check(json["glyph_count"] == font.glyphs.size());
  Check(json["glyphs"].size() == font.glyphs.size());
  Check(json["palette"].size() == torlin::kPaletteEntries);
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    Check(json["glyphs"][i]["offset"] == font.glyphs[i].offset);
    Check(json["glyphs"][i]["width"] == font.glyphs[i].width);
  }
}

void CheckRender(const torlin::XqvFont& font) {
  // The first glyphs' codes, a code no glyph may have, and a space.
  std::string text;
  for (std::size_t i = 0; i < font.glyphs.size() && i < kRenderedCodes; ++i) {
    text += static_cast<char>(font.glyphs[i].code);
  }
  text += " \x7F";
  try {
    const torlin::RenderedText rendered =
        torlin::RenderText(font, torlin::DefaultMetrics(font), text);
    Check(rendered.image.pixels.size() == rendered.image.width * rendered.image.height);
    Check(rendered.image.height == torlin::LineHeight(font));
    Check(!torlin::EncodePng(rendered.image, font.palette).empty());
  } catch (const torlin::Stop& stop) {
    CheckStop(stop);
  }
  try {
    const torlin::IndexedImage chart = torlin::RenderChart(font, TheLabels().font);
    Check(chart.pixels.size() == chart.width * chart.height);
  } catch (const torlin::Stop& stop) {
    CheckStop(stop);
  }
}

// The sheet's picture and code list converted by the real run must give the
// font back byte for byte; a font without glyphs gives a sheet with nothing to
// capture, and then no font at all.
void CheckSheet(const torlin::XqvFont& font, const std::uint8_t* data, std::size_t size) {
  torlin::Sheet sheet;
  try {
    sheet = torlin::LayOutSheet(font, "F.XQV");
  } catch (const torlin::Stop& stop) {
    CheckStop(stop);
    return;
  }
  // The picture as sheet writes it, GIF or PNG by one bit of the input.
  const bool png = (size & 1U) != 0;
  const std::vector<std::uint8_t> picture = png ? torlin::EncodePng(sheet.picture, font.palette)
                                                : torlin::EncodeGif(sheet.picture, font.palette);
  Check(!picture.empty());
  using torlin::fuzzing::InRun;
  std::remove(InRun(png ? "F.GIF" : "F.PNG").c_str());
  torlin::fuzzing::WriteFile(InRun(png ? "F.PNG" : "F.GIF"), picture);
  torlin::fuzzing::WriteFile(InRun("F.TTT"),
                             std::span(reinterpret_cast<const std::uint8_t*>(sheet.codeList.data()),
                                       sheet.codeList.size()));
  const std::string output = InRun("F.XQV");
  std::remove(output.c_str());

  torlin::fuzzing::InProcessRun run;
  torlin::CommandLine line;
  line.arguments = {"F"};
  const torlin::RunReport result = run.Convert(line);  // a stop here is a failure the fuzzer keeps
  if (font.glyphs.empty()) {
    Check(!result.fontWritten && !torlin::FileExists(output));
    return;
  }
  const torlin::FileContents xqv = torlin::ReadWholeFile(output, torlin::kMaxXqvtoolInputSize);
  Check(xqv.status == torlin::FileStatus::kOk);
  Check(xqv.bytes == std::vector<std::uint8_t>(data, data + size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  torlin::fuzzing::MakeRunDirectory("xqvtool-fuzz");
  const torlin::FileContents font = torlin::ReadWholeFile(TORLIN_SYSTEM_FONT_PATH, 1 << 20);
  Check(font.status == torlin::FileStatus::kOk);
  torlin::fuzzing::WriteFile(torlin::fuzzing::InRun("system.xqs"), font.bytes);
  Labels& labels = TheLabels();
  torlin::LoadFontFromMemory(font.bytes, "system.xqs", "system.xqs", labels.font, labels.heap);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torlin::XqvFont font;
  try {
    font = torlin::ParseXqv({data, size});
  } catch (const torlin::Stop& stop) {
    CheckStop(stop);
    Check(stop.Message().starts_with("at byte "));
    return 0;
  }
  // What the reader took: records that fill the file to its end, in order.
  std::size_t position = torlin::kXqvGlyphsOffset;
  for (const torlin::XqvGlyph& glyph : font.glyphs) {
    Check(glyph.offset == position);
    Check(glyph.pixels.size() == std::size_t{glyph.width} * glyph.height);
    position += torlin::kGlyphHeaderSize + glyph.pixels.size();
  }
  Check(position == size && font.glyphs.size() % 256 == font.countByte);
  CheckInfo(font);
  CheckRender(font);
  CheckSheet(font, data, size);
  return 0;
}
