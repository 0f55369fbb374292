// Option table, option parsing and name derivation.
#include "converter/command_line.h"

#include <array>

#include "common/file_names.h"
#include "common/messages.h"
#include "common/stop.h"

namespace torlin {
namespace {

constexpr int kMaxOverlayScale = 8;

struct OptionEntry {
  std::string_view name;
  bool takesValue;
  std::string_view help;
};

constexpr std::array<OptionEntry, 10> kOptions = {{
    {"--help", false, "show this help and exit (also -h)"},
    {"--version", false, "show the version and exit"},
    {"--display", true,
     "=window|terminal|none  how the capture screen is shown (default: a window, else the "
     "terminal, when started from a terminal; none otherwise)"},
    {"--screenshot", true, "=FILE.png  save the capture screen at its key wait as a PNG"},
    {"--strict", false, "exit with code 3 when the run gave a warning (the font is written)"},
    {"--quiet", false, "write no warnings"},
    {"--overlay", true, "=FILE.png  save the picture with every box, band and code drawn on it"},
    {"--overlay-scale", true, "=N  the overlay's enlargement, 1 to 8 (default 3)"},
    {"--report", true, "=FILE.json  write what the run found as JSON (- for standard output)"},
    {"--", false, "  treat every word after it as a file name"},
}};

// A usage stop: its line, then what the option takes, then where help is.
Stop BadValue(std::string_view word, std::string_view takes) {
  const std::string_view name = word.substr(0, word.find('='));
  return Stop::Fatal(std::string(messages::kBadOptionValue) + std::string(word))
      .WithDetail(std::string(name) + " takes " + std::string(takes))
      .WithDetail(messages::kSeeHelp);
}

constexpr std::string_view kTakesDisplay = "window, terminal or none";
constexpr std::string_view kTakesScale = "1 to 8";
constexpr std::string_view kTakesFile = "a file name";

DisplayKind ParseDisplay(std::string_view value, std::string_view word) {
  if (value == "none") {
    return DisplayKind::kNone;
  }
  if (value == "terminal") {
    return DisplayKind::kTerminal;
  }
  if (value == "window") {
    return DisplayKind::kWindow;
  }
  throw BadValue(word, kTakesDisplay);
}

// A whole factor small enough that the enlarged picture stays a few megabytes.
std::uint16_t ParseScale(std::string_view value, std::string_view word) {
  if (value.size() == 1 && value[0] >= '1' && value[0] <= '0' + kMaxOverlayScale) {
    return static_cast<std::uint16_t>(value[0] - '0');
  }
  throw BadValue(word, kTakesScale);
}

void ApplyOption(CommandLine& line, std::string_view word) {
  const std::size_t equals = word.find('=');
  const std::string_view name = word.substr(0, equals);
  const OptionEntry* option = nullptr;
  for (const OptionEntry& candidate : kOptions) {
    if (candidate.name == name) {
      option = &candidate;
    }
  }
  if (word == "-h") {
    option = &kOptions[0];
  }
  if (option == nullptr || option->takesValue != (equals != std::string_view::npos)) {
    throw Stop::Fatal(std::string(messages::kUnknownOption) + std::string(word))
        .WithDetail(messages::kSeeHelp);
  }
  const std::string_view value = option->takesValue ? word.substr(equals + 1) : std::string_view();
  if (option->name == "--help") {
    line.help = true;
  } else if (option->name == "--version") {
    line.version = true;
  } else if (option->name == "--display") {
    line.display = ParseDisplay(value, word);
  } else if (option->name == "--strict") {
    line.strict = true;
  } else if (option->name == "--quiet") {
    line.quiet = true;
  } else if (option->name == "--overlay" || option->name == "--report") {
    if (value.empty()) {
      throw BadValue(word, kTakesFile);
    }
    (option->name == "--overlay" ? line.overlay : line.report) = std::string(value);
  } else if (option->name == "--overlay-scale") {
    line.overlayScale = ParseScale(value, word);
  } else if (option->name == "--screenshot") {
    if (value.empty()) {
      throw BadValue(word, kTakesFile);
    }
    line.screenshot = std::string(value);
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  bool positionalOnly = false;
  for (const std::string& word : words) {
    const bool isOption = !positionalOnly && (word.starts_with("--") || word == "-h");
    if (!isOption) {
      line.arguments.push_back(word);
    } else if (word == "--") {
      positionalOnly = true;
    } else {
      ApplyOption(line, word);
    }
  }
  return line;
}

std::vector<std::string> OptionHelpLines() {
  std::vector<std::string> lines;
  for (const OptionEntry& option : kOptions) {
    std::string line = "  " + std::string(option.name);
    if (!option.help.starts_with('=') && !option.help.starts_with(' ')) {
      line += "  ";
    }
    line += option.help;
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines = OptionHelpLines();
  lines.emplace_back();
  lines.insert(lines.end(), messages::kHelpExitCodes.begin(), messages::kHelpExitCodes.end());
  lines.emplace_back(messages::kHelpManual);
  return lines;
}

std::string PictureName(const std::vector<std::string>& arguments) {
  return WithExtension(arguments.at(0), kExtensionGif);
}

std::string CodeListName(const std::vector<std::string>& arguments) {
  if (arguments.size() >= 3) {
    return WithExtension(arguments[2], kExtensionTtt);
  }
  // "torlin FONT.GIF" reads FONT.TTT, never the picture itself.
  return WithoutExtension(arguments.at(0)) + std::string(kExtensionTtt);
}

std::string OutputName(const std::vector<std::string>& arguments) {
  if (arguments.size() >= 2) {
    return WithExtension(arguments[1], kExtensionXqv);
  }
  return WithoutExtension(PictureName(arguments)) + std::string(kExtensionXqv);
}

}  // namespace torlin
