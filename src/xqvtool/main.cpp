// xqvtool's entry: the subcommands and their options declared once with
// CLI11, which parses them and writes the help from the same declarations.
#include <CLI/CLI.hpp>

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "common/fill_in.h"
#include "common/messages.h"
#include "common/stop.h"
#include "font/font.h"
#include "platform/break_flag.h"
#include "platform/files.h"
#include "xqvtool/export.h"
#include "xqvtool/messages.h"
#include "xqvtool/tool.h"

namespace {

constexpr const char* kFooter =
    "Exit codes: 0 done; 1 a font that cannot be read or is malformed (the line names the\n"
    "byte offset or the line), a sheet that cannot be laid out, an output that cannot be\n"
    "written or that names an input, not enough memory; 2 a bad command line; 128 + N\n"
    "ended by signal N (130 Ctrl-C, 143 SIGTERM), nothing left half written.\n"
    "The manual: man xqvtool";

void WriteErrorLine(std::string_view line) {
  std::cerr << torlin::messages::xqvtool::kPrefix << line << '\n';
}

int RunTool(int argc, char** argv) {
  using namespace torlin;
  CLI::App app{
      "Looks into XQV palette fonts, draws them, lays them out as font pictures, and takes "
      "them to and from BDF, PSF, yaff, BMFont and C.",
      "xqvtool"};
  app.set_version_flag("--version", std::string(messages::xqvtool::kVersionLine));
  app.footer(kFooter);
  app.require_subcommand(1);

  std::string infoFont;
  bool infoJson = false;
  CLI::App* info = app.add_subcommand("info", "show the header, the palette use and every glyph");
  info->add_option("FONT", infoFont, "the XQV font")->required();
  info->add_flag("--json", infoJson, "the same as one JSON object");

  RenderOptions render;
  CLI::App* renderCommand = app.add_subcommand("render", "draw a text with the font as a PNG");
  renderCommand->add_option("FONT", render.font, "the XQV font")->required();
  renderCommand->add_option("TEXT", render.text, "the text; each byte is one character code")
      ->required();
  renderCommand->add_option("-o,--output", render.output, "the PNG to write")->required();
  renderCommand->add_option("--scale", render.scale, "enlarge every pixel N times")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{1}, kMaxScale));
  renderCommand->add_option("--spacing", render.spacing, "empty columns between characters")
      ->capture_default_str()
      ->check(CLI::Range(0, 255));
  const auto codePageCheck = CLI::Validator(
      [](const std::string& name) {
        return IsCodePage(name) ? std::string() : FillIn(messages::xqvtool::kUnknownCodePage, name);
      },
      "NAME");
  renderCommand
      ->add_option("--codepage", render.codePage,
                   "the text is UTF-8, each character drawn as its code in this code page "
                   "(any iconv knows)")
      ->check(codePageCheck);

  ChartOptions chart;
  CLI::App* chartCommand =
      app.add_subcommand("chart", "draw every glyph in a grid with its code under it as a PNG");
  chartCommand->add_option("FONT", chart.font, "the XQV font")->required();
  chartCommand->add_option("-o,--output", chart.output, "the PNG to write")->required();
  chartCommand->add_option("--scale", chart.scale, "enlarge every pixel N times")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{1}, kMaxScale));

  SheetOptions sheet;
  CLI::App* sheetCommand = app.add_subcommand(
      "sheet", "lay the font out as a font picture and code list that torlin converts back");
  sheetCommand
      ->add_option("FONT", sheet.font,
                   "the XQV font, or a BDF, PSF (.psf.gz too) or yaff font to start a picture from")
      ->required();
  sheetCommand
      ->add_option("--codepage", sheet.codePage,
                   "the code each character of a BDF, PSF or yaff font gets: any code page iconv "
                   "knows (default ISO-8859-1)")
      ->check(codePageCheck);
  sheetCommand
      ->add_option("-o,--output", sheet.output,
                   "the picture to write, a PNG for a name ending in .png or .PNG, else a GIF "
                   "(.GIF or .PNG added without a dot); the code list goes beside it with the "
                   "extension .TTT")
      ->required();
  std::string sheetFormat;
  sheetCommand
      ->add_option("--format", sheetFormat, "write the picture as gif or png, whatever its name")
      ->check(CLI::IsMember({"gif", "png"}));

  ExportOptions exportOptions;
  CLI::App* exportCommand =
      app.add_subcommand("export", "write the font as BDF, PSF2, yaff, BMFont or a C header");
  exportCommand->add_option("FONT", exportOptions.font, "the XQV font")->required();
  exportCommand
      ->add_option("-o,--output", exportOptions.output,
                   "the font to write; a BMFont's page goes beside it as NAME_0.png")
      ->required();
  std::vector<std::string> formatNames;
  formatNames.reserve(kExportFormats.size());
  for (const ExportFormatRow& row : kExportFormats) {
    formatNames.emplace_back(row.name);
  }
  exportCommand
      ->add_option("--format", exportOptions.format,
                   "bdf, psf, yaff, bmfont or c; without it, told by the output's extension "
                   "(.bdf .psf .yaff .fnt .h)")
      ->check(CLI::IsMember(formatNames));
  int baseline = 0;
  CLI::Option* baselineOption =
      exportCommand
          ->add_option("--baseline", baseline,
                       "lines from a row's top to the baseline (default: the most common "
                       "bottom line of the glyphs)")
          ->check(CLI::Range(0, 255));
  exportCommand->add_option("--spacing", exportOptions.spacing, "empty columns after each glyph")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{0}, std::size_t{255}));
  std::size_t spaceWidth = 0;
  CLI::Option* spaceWidthOption =
      exportCommand
          ->add_option("--space-width", spaceWidth,
                       "the advance of the space (default: half the line height, rounded)")
          ->check(CLI::Range(std::size_t{0}, std::size_t{255}));
  exportCommand
      ->add_option("--codepage", exportOptions.codePage,
                   "what a code means: any code page iconv knows (default ISO-8859-1)")
      ->check(codePageCheck);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? kExitSuccess : kExitUsage;
  }

  ToolOutput output;
  if (info->parsed()) {
    output = RunInfo(infoFont, infoJson, std::cout);
  } else if (renderCommand->parsed()) {
    output = RunRender(render);
  } else if (chartCommand->parsed()) {
    chart.labelFontDirectories = BesideExecutable(kInstalledFontDirectory);
    output = RunChart(chart);
  } else if (exportCommand->parsed()) {
    if (baselineOption->count() > 0) {
      exportOptions.baseline = baseline;
    }
    if (spaceWidthOption->count() > 0) {
      exportOptions.spaceWidth = spaceWidth;
    }
    if (exportOptions.format.empty() && !ExportFormatFor(exportOptions.output)) {
      WriteErrorLine(FillIn(messages::xqvtool::kNoFormat, exportOptions.output));
      return kExitUsage;
    }
    output = RunExport(exportOptions);
  } else {
    if (!sheetFormat.empty()) {
      sheet.format = sheetFormat == "png" ? SheetFormat::kPng : SheetFormat::kGif;
    }
    output = RunSheet(sheet);
  }
  for (const std::string& line : output.out) {
    std::cout << line << '\n';
  }
  for (const std::string& line : output.err) {
    WriteErrorLine(line);
  }
  std::cout.flush();
  if (!std::cout.good()) {
    CheckBreak();  // a write cut short by an ending signal reports the signal
    return kExitOwnStop;
  }
  return kExitSuccess;
}

}  // namespace

// Everything that ends the run early becomes one line and an exit code here:
// a stop, an ending signal (as torlin's handlers see it, so a temporary file
// is removed before the exit) and memory that ran out anywhere, the
// command line's parsing included.
int main(int argc, char** argv) {
  using namespace torlin;
  InstallBreakHandler();
  try {
    return RunTool(argc, argv);
  } catch (const Stop& stop) {
    if (stop.Kind() == StopKind::kBreak) {
      WriteErrorLine(Stop::EndedBySignal(stop.Number()));
      return kExitSignalBase + stop.Number();
    }
    WriteErrorLine(stop.Kind() == StopKind::kRefusal ? stop.Message() : stop.Line());
    return kExitOwnStop;
  } catch (const std::bad_alloc&) {
    WriteErrorLine(messages::xqvtool::kOutOfMemory);
    return kExitOwnStop;
  } catch (const std::exception& error) {
    WriteErrorLine(error.what());
    return kExitOwnStop;
  }
}
