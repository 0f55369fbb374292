// The commands: read the font, build the result, write it in one piece.
#include "xqvtool/tool.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "capture/sheet_layout.h"
#include "codepage/code_page.h"
#include "common/file_names.h"
#include "common/fill_in.h"
#include "common/messages.h"
#include "common/stop.h"
#include "common/utf8.h"
#include "font/font.h"
#include "fontexport/export.h"
#include "fontexport/export_messages.h"
#include "fontformats/bitmap_font.h"
#include "fontformats/font_formats.h"
#include "image/indexed_image.h"
#include "metrics/capture_metrics.h"
#include "metrics/metric_overrides.h"
#include "metrics/source_metrics.h"
#include "picture/run_names.h"
#include "platform/break_flag.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/overlaps.h"
#include "xqvtool/engine_sheet.h"
#include "xqvtool/import.h"
#include "xqvtool/info.h"
#include "xqvtool/messages.h"
#include "xqvtool/render.h"
#include "xqvtool/sheet.h"
#include "xqvtool/xqv_reader.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

// Checked before anything is read or written: writing an output over an
// input, or one output over another, would lose a file the user still
// needs, and the command would report success. Of two outputs under one
// name, the first is said to overwrite the second.
constexpr OverlapRefusal kToolOverlap = {
    .stop =
        [](const std::string& overwriting, const std::string& overwritten) {
          return Stop::Refusal(FillIn(text::kWouldOverwrite, overwriting, overwritten));
        },
    .earlierOutputOverwrites = true,
    .devicesMayMeet = false,
    .directoryGone = [](const std::string& line) { return Stop::Refusal(line); }};

LabelledFile GivenOutput(const std::string& given, const std::string& name) {
  return {FillIn(text::kGivenOutput, given), name};
}

// What is no file's name for an output: nothing, "-" (which other tools
// take for standard output), a directory by its spelling ("/", "out/",
// ".."; an existing directory's name fails its write with its reason, and
// sheet -o DIR writes DIR.GIF beside it), or a name of
// nothing but an extension (".GIF", whose code list would be ".TTT"). And
// when files are named after it (besideKind, as "code list"), a device or
// a FIFO, beside which they would land in /dev.
void RefuseNoFileName(const std::string& given, std::string_view besideKind = {}) {
  if (given.empty()) {
    throw Stop::Refusal(text::kOutputEmpty);
  }
  if (given == "-") {
    throw Stop::Refusal(text::kOutputStandard);
  }
  const std::string_view last = std::string_view(given).substr(LastComponentStart(given));
  if (last.empty() || last == "." || last == "..") {
    throw Stop::Refusal(FillIn(text::kOutputDirectory, given));
  }
  if (last.starts_with('.')) {
    throw Stop::Refusal(FillIn(text::kOutputNoStem, given));
  }
  if (!besideKind.empty() && IsSpecialFile(given)) {
    throw Stop::Refusal(FillIn(text::kOutputNotFile, given, besideKind));
  }
}

LabelledFile TheFont(const std::string& name) {
  return {FillIn(text::kTheFont, name), name};
}

// The picture and code list a font's metrics come from: those named, else
// the ones torlin would read to write it (FONT.GIF or FONT.PNG, FONT.TTT).
struct MetricsSource {
  std::string picture;
  std::string codeList;
};

MetricsSource MetricsSourceOf(const std::string& font, const std::string& picture,
                              const std::string& codes) {
  const std::vector<std::string> arguments{WithoutExtension(font)};
  return {picture.empty() ? PictureName(arguments) : picture,
          codes.empty() ? CodeListName(arguments) : codes};
}

// The layout a font's picture is cut by: the --sheet word, checked with the
// command line, else the marker rows.
SheetChoice SheetOf(const std::string& word) {
  return word.empty() ? MarkerSheet() : ParseSheetChoice(word).value();
}

// The font's metrics from its picture and code list where they give its
// glyphs, said on standard error, else the defaults; a pair that was there
// but gives other glyphs is said too.
FontMetrics MetricsOfFont(const XqvFont& font, const std::string& fontName,
                          const MetricsSource& source, std::vector<std::string>& err,
                          const SheetChoice& sheet = MarkerSheet()) {
  const SourceMetrics found = MetricsFromSource(font, source.picture, source.codeList, sheet);
  const std::string_view layout = sheet.layout->name;
  if (found.metrics) {
    err.push_back(found.ownCodes
                      ? FillIn(text::kMetricsFromOwnCodes, source.picture, layout, source.codeList)
                      : FillIn(text::kMetricsFrom, source.picture, source.codeList));
    return *found.metrics;
  }
  if (found.read) {
    err.push_back(
        found.ownCodes
            ? FillIn(text::kMetricsNotTheFontOwnCodes, source.picture, layout, fontName)
            : FillIn(text::kMetricsNotTheFont, source.picture, source.codeList, fontName));
  }
  return DefaultMetrics(font);
}

// The system font chart will label with: the first place of its search that
// holds one. None found is for LoadFont to report.
std::vector<LabelledFile> LabelFont(const std::vector<std::string>& directories) {
  std::vector<std::string> candidates{std::string(kSystemFontName)};
  for (const std::string& directory : directories) {
    if (!directory.empty()) {
      candidates.push_back(directory + "/" + std::string(kSystemFontName));
    }
  }
  for (const std::string& candidate : candidates) {
    if (FileExists(candidate)) {
      return {{FillIn(text::kTheLabelFont, candidate), candidate}};
    }
  }
  return {};
}

[[noreturn]] void CannotWrite(const std::string& name, int error) {
  throw Stop::Refusal(error == 0 ? FillIn(text::kCannotWrite, name)
                                 : FillIn(text::kCannotWriteBecause, name, SystemErrorText(error)));
}

void WriteOrStop(const std::string& name, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    throw Stop::Refusal(FillIn(messages::fontexport::kCannotEncode, name));
  }
  int error = 0;
  if (!WriteFileReplacing(name, bytes, &error)) {
    CannotWrite(name, error);
  }
}

// Files that go together, all or none, as the platform writes them.
void WriteTogether(
    const std::vector<std::pair<std::string, std::span<const std::uint8_t>>>& files) {
  if (const std::optional<WriteFailure> failure = WriteFilesTogether(files)) {
    CannotWrite(failure->name, failure->error);
  }
}

CodePage OpenCodePage(const std::string& name) {
  std::optional<CodePage> page = CodePage::Open(name.empty() ? kDefaultCodePage : name);
  if (!page) {
    throw Stop::Refusal(CodePageProblem(name));
  }
  return *std::move(page);
}

// "'Ж' (U+0416)", as the line of characters a code page lacks names them;
// a control character escaped, as every quoted text is: "'\x1b' (U+001B)".
std::string CharacterText(char32_t character) {
  std::string utf8;
  AppendUtf8(utf8, character);
  return std::string("'")
      .append(EscapeControls(utf8))
      .append("' (")
      .append(CharacterName(character))
      .append(")");
}

// Any font sheet starts from, its problems named after the file as ReadXqv names them.
SourceFont ReadSourceFile(const std::string& name) {
  return ReadToolInput(
      name, [&name](std::span<const std::uint8_t> bytes) { return ReadSourceFont(bytes, name); });
}

// "'A' (65)"; with the code page the text went through, the character of
// any code it gives one: "'é' (233)".
std::string CodeName(std::uint8_t code, const CodePage* page) {
  std::string name;
  const std::optional<char32_t> character = page != nullptr ? page->Character(code) : std::nullopt;
  if (character && !IsControlCharacter(*character)) {
    name += '\'';
    AppendUtf8(name, *character);
    name += "' ";
  } else if (page == nullptr && IsPrintableCode(code)) {
    name += '\'';
    name += static_cast<char>(code);
    name += "' ";
  }
  name += '(';
  name += std::to_string(code);
  name += ')';
  return name;
}

// The command that converts the sheet back, file names spelled out where the
// converter's own derivation would not find them.
std::string ConvertCommand(const std::string& picture, const std::string& codeList) {
  const std::string stem = codeList.substr(0, codeList.size() - kExtensionTtt.size());
  if (!HasDot(stem) && !stem.starts_with('-') && picture == stem + std::string(kExtensionGif)) {
    return "torlin " + stem;
  }
  // Named in full: "torlin NEW" would read a NEW.GIF that happens to be there.
  if (!HasDot(stem) && !stem.starts_with('-') &&
      (picture == stem + std::string(kExtensionPng) || picture == stem + ".png")) {
    return "torlin " + picture;
  }
  return "torlin -- " + picture + " " + stem + std::string(kExtensionXqv) + " " + codeList;
}

// The one place sheet's picture format is chosen: its name and its encoder.
// Both encoders write the font's palette widened to 8 bits and the same
// indices, so torlin gives back the same font from either.
struct SheetPicture {
  std::string name;
  std::vector<std::uint8_t> (*encode)(const IndexedImage& image, const Palette& palette);
};

SheetPicture SheetPictureFor(const SheetOptions& options) {
  const bool png = options.format == SheetFormat::kByName
                       ? options.output.ends_with(".png") || options.output.ends_with(".PNG")
                       : options.format == SheetFormat::kPng;
  if (png) {
    return {WithExtension(options.output, kExtensionPng),
            [](const IndexedImage& image, const Palette& palette) {
              return EncodePng(image, palette);
            }};
  }
  return {WithExtension(options.output, kExtensionGif), EncodeGif};
}

}  // namespace

ToolOutput RunInfo(const std::string& font, bool json, std::ostream& out) {
  const XqvFont parsed = ReadXqv(font);
  if (json) {
    WriteFontJson(parsed, font, out);
  } else {
    WriteDescription(parsed, font, out);
  }
  ToolOutput output;
  output.outIsResult = true;
  return output;
}

ToolOutput RunRender(const RenderOptions& options) {
  RefuseNoFileName(options.output);
  const MetricsSource source = MetricsSourceOf(options.font, options.picture, options.codes);
  RefuseOverlaps({TheFont(options.font),
                  {FillIn(text::kThePicture, source.picture), source.picture},
                  {FillIn(text::kTheCodeList, source.codeList), source.codeList}},
                 {GivenOutput(options.output, options.output)}, kToolOverlap);
  // The text as the terminal gives it, UTF-8, coded as every other part of
  // the tool codes characters; --bytes takes the codes as they are.
  std::string codes = options.text;
  std::vector<char32_t> uncoded;
  std::optional<CodePage> page;
  if (!options.bytes) {
    page = OpenCodePage(options.codePage);
    CodedText coded = CodesOfText(options.text, *page);
    if (coded.badByte) {
      throw Stop::Refusal(FillIn(text::kTextNotUtf8, *coded.badByte + 1));
    }
    codes = std::move(coded.codes);
    uncoded = std::move(coded.uncoded);
  }
  const XqvFont font = ReadXqv(options.font);
  ToolOutput output;
  const FontMetrics metrics =
      Overridden(MetricsOfFont(font, options.font, source, output.err, SheetOf(options.sheet)),
                 font, {.baseline = {}, .spacing = options.spacing, .spaceAdvance = {}});
  const RenderedText rendered = RenderText(font, metrics, codes);
  const IndexedImage image =
      options.scale == 1 ? rendered.image : Enlarge(rendered.image, options.scale);
  WriteOrStop(options.output, EncodePng(image, font.palette));
  if (!uncoded.empty()) {
    std::string line = FillIn(text::kNotInCodePage, page->Name());
    for (std::size_t i = 0; i < uncoded.size(); ++i) {
      line.append(i == 0 ? " " : ", ").append(CharacterText(uncoded[i]));
    }
    output.err.push_back(line);
  }
  if (!rendered.missing.empty()) {
    std::string line(text::kNotInFont);
    for (std::size_t i = 0; i < rendered.missing.size(); ++i) {
      line += (i == 0 ? " " : ", ") + CodeName(rendered.missing[i], page ? &*page : nullptr);
    }
    output.err.push_back(line);
  }
  return output;
}

ToolOutput RunChart(const ChartOptions& options) {
  std::vector<LabelledFile> inputs = LabelFont(options.labelFontDirectories);
  inputs.insert(inputs.begin(), TheFont(options.font));
  RefuseNoFileName(options.output);
  RefuseOverlaps(inputs, {GivenOutput(options.output, options.output)}, kToolOverlap);
  const XqvFont font = ReadXqv(options.font);
  Heap heap;
  FontRecord labels;
  LoadFont(kSystemFontName, labels, heap, options.labelFontDirectories);
  const IndexedImage chart = RenderChart(font, labels);
  WriteOrStop(options.output, EncodePng(Enlarge(chart, options.scale), font.palette));
  return {};
}

ToolOutput RunSheet(const SheetOptions& options) {
  const SheetPicture format = SheetPictureFor(options);
  const std::string& picture = format.name;
  const std::string codeList = CodeListNameFor(picture);
  RefuseNoFileName(options.output, text::kCodeListKind);
  RefuseOverlaps(
      {TheFont(options.font)},
      {GivenOutput(options.output, picture), {FillIn(text::kTheCodeList, codeList), codeList}},
      kToolOverlap);
  const SourceFont source = ReadSourceFile(options.font);
  std::optional<ImportedFont> imported;
  if (source.foreign) {
    imported = ImportFont(source.other, OpenCodePage(options.codePage), options.codePage.empty());
  }
  const XqvFont& font = imported ? imported->font : source.xqv;
  const SheetChoice choice =
      options.layout.empty() ? MarkerSheet() : ParseSheetChoice(options.layout).value();
  EngineSheet laidOut;
  if (choice.IsMarker()) {
    laidOut.sheet = LayOutSheet(font, options.font, imported ? imported->extras : SheetExtras{});
    laidOut.palette = font.palette;
  } else {
    laidOut = LayOutEngineSheet(font, choice, options.font);
  }
  const Sheet& sheet = laidOut.sheet;
  const std::vector<std::uint8_t> bytes = format.encode(sheet.picture, laidOut.palette);
  if (bytes.empty()) {
    throw Stop::Refusal(FillIn(messages::fontexport::kCannotEncode, picture));
  }
  const std::span<const std::uint8_t> listBytes(
      reinterpret_cast<const std::uint8_t*>(sheet.codeList.data()), sheet.codeList.size());
  // The picture goes in first: were the list's rename alone to fail, the
  // old list would still be there beside the new picture.
  WriteTogether({{picture, bytes}, {codeList, listBytes}});
  ToolOutput output;
  if (choice.IsMarker()) {
    output.out.push_back(FillIn(text::kSheetWritten, picture, codeList,
                                Counted(font.glyphs.size(), "glyph", "glyphs"),
                                Counted(sheet.rows, "row", "rows"), sheet.marker));
    output.out.push_back(FillIn(text::kConvertBack, ConvertCommand(picture, codeList)));
  } else {
    const std::string_view name = choice.layout->name;
    output.out.push_back(
        FillIn(text::kEngineSheetWritten, picture, codeList,
               Counted(font.glyphs.size(), "glyph", "glyphs"),
               (name == "xna" || name == "allegro" ? "an " : "a ") + std::string(name)));
    // "torlin --sheet=strip NEW": the layout first, then the names as ever.
    std::string command = ConvertCommand(picture, codeList);
    command.insert(std::string_view("torlin ").size(), "--sheet=" + options.layout + " ");
    output.out.push_back(FillIn(text::kConvertBack, command));
  }
  if (imported && imported->baseline) {
    output.out.push_back(FillIn(text::kImportBaseline, *imported->baseline, *imported->baseline));
  }
  if (imported) {
    output.err = imported->err;
  }
  return output;
}

namespace {

// One font of an export, read with the metrics and code page it goes out by.
struct ExportInput {
  std::string name;
  MetricsSource source;
  XqvFont font;
  FontMetrics metrics;
  std::optional<CodePage> page;
};

std::vector<ExportInput> ExportInputs(const ExportOptions& options) {
  std::vector<ExportInput> inputs;
  inputs.push_back({options.font,
                    MetricsSourceOf(options.font, options.picture, options.codes),
                    {},
                    {},
                    std::nullopt});
  for (const std::string& more : options.moreFonts) {
    inputs.push_back({more, MetricsSourceOf(more, {}, {}), {}, {}, std::nullopt});
  }
  return inputs;
}

// Each font's own code page: the one given in its turn, else its code list's, else the default.
// Every font's picture is cut by the one layout given.
void ReadExportInputs(const ExportOptions& options, std::vector<ExportInput>& inputs,
                      ToolOutput& output) {
  const SheetChoice sheet = SheetOf(options.sheet);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    ExportInput& input = inputs[i];
    input.font = ReadXqv(input.name);
    const FontMetrics found =
        MetricsOfFont(input.font, input.name, input.source, output.err, sheet);
    const std::string& given = i == 0                                 ? options.codePage
                               : i - 1 < options.moreCodePages.size() ? options.moreCodePages[i - 1]
                                                                      : std::string();
    input.page = OpenCodePage(given.empty() ? found.codePage : given);
    input.metrics = Overridden(found, input.font,
                               {.baseline = options.baseline,
                                .spacing = options.spacing,
                                .spaceAdvance = options.spaceWidth});
  }
}

WrittenFont ExportInputsAsOne(const std::vector<ExportInput>& inputs, const FontFormat& format,
                              const std::string& outputName) {
  if (inputs.size() == 1) {
    const ExportInput& input = inputs.front();
    const std::string comment = FillIn(text::kWrittenFrom, EscapeControls(input.name));
    return ExportFont(input.font, input.metrics, format, outputName, *input.page,
                      {.fontName = input.name, .comment = comment});
  }
  std::vector<ExportPart> parts;
  std::string names;
  for (const ExportInput& input : inputs) {
    parts.push_back({&input.font, &input.metrics, &*input.page, input.name});
    names += (names.empty() ? "" : ", ") + EscapeControls(input.name);
  }
  return ExportSeveral(parts, format, outputName, FillIn(text::kWrittenFrom, names));
}

}  // namespace

ToolOutput RunExport(const ExportOptions& options) {
  const FontFormat* format =
      options.format.empty() ? FontFormatOfOutput(options.output) : FontFormatNamed(options.format);
  if (format == nullptr) {
    throw Stop::Refusal(NoFormatLine(options.output));
  }
  RefuseNoFileName(options.output, format->extraFiles.empty() ? std::string_view()
                                                              : format->extraFiles.front().kind);
  std::vector<LabelledFile> outputs{GivenOutput(options.output, options.output)};
  for (const ExtraFile& extra : format->extraFiles) {
    const std::string name = extra.name(options.output);
    outputs.push_back({FillIn(text::kTheExtraFile, extra.kind, name), name});
  }
  std::vector<ExportInput> inputs = ExportInputs(options);
  std::vector<LabelledFile> read;
  for (const ExportInput& input : inputs) {
    read.push_back(TheFont(input.name));
    read.push_back({FillIn(text::kThePicture, input.source.picture), input.source.picture});
    read.push_back({FillIn(text::kTheCodeList, input.source.codeList), input.source.codeList});
  }
  RefuseOverlaps(read, outputs, kToolOverlap);
  ToolOutput output;
  ReadExportInputs(options, inputs, output);
  const WrittenFont written = ExportInputsAsOne(inputs, *format, options.output);
  WriteTogether(NamedBytes(written));
  output.out.push_back(written.files.size() > 1 && !format->extraFiles.empty()
                           ? FillIn(text::kExportedWithExtra, options.output,
                                    format->extraFiles.front().kind, written.files[1].name,
                                    format->name, written.glyphs)
                           : FillIn(text::kExported, options.output, format->name, written.glyphs));
  const std::vector<std::string> losses = LossLines(written, options.output);
  output.err.insert(output.err.end(), losses.begin(), losses.end());
  return output;
}

std::string NoFormatLine(const std::string& output) {
  const std::vector<std::string_view> names = FormatWords(&FontFormat::name, FormatUse::kWritten);
  return FillIn(text::kNoFormat, output, WordList(names, "or"));
}

std::string CodePageProblem(const std::string& name) {
  CodePageFault fault = CodePageFault::kUnknown;
  if (CodePage::Open(name, &fault)) {
    return {};
  }
  return FillIn(
      fault == CodePageFault::kMultiByte ? text::kMultiByteCodePage : text::kUnknownCodePage, name);
}

}  // namespace torlin
