// xqvtool's command line in process, from its subcommand table: every row is
// taken into its field, refused outside what it takes, listed in the help;
// each command keeps its own fallbacks; and the format lists of the help and
// of the export's usage line come from the format table.
#include "xqvtool/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/stop.h"
#include "fontformats/font_formats.h"

namespace torlin {
namespace {

// Runs the command line parser on word lists built from the rows of ToolCommands() and checks the
// result against those same rows, so a changed bound, choice or help text is followed without
// editing a test. Least gives the shortest line a command accepts, a test adds one word to it or
// cuts it short, and Parse runs the parser and keeps its result with both output streams.
// FieldText then reads the field a row points at, as text that compares with the word given. The
// tests share no state.
struct Parsed {
  ToolLine line;
  std::string out;
  std::string err;
};

Parsed Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "xqvtool");
  std::vector<const char*> argv;
  for (const std::string& word : words) {
    // These pointers reach into the strings of words, so the program's name has to be inserted
    // before this loop: a later insertion could move the strings and leave argv dangling.
    argv.push_back(word.c_str());
  }
  std::ostringstream out;
  std::ostringstream err;
  // out and err start empty here and are filled below, since the streams hold their text only once
  // the parser has returned.
  Parsed parsed{ParseToolLine(static_cast<int>(argv.size()), argv.data(), out, err), {}, {}};
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

// The field's value as text; empty when an optional one is unset.
std::string FieldText(const ToolArguments& arguments, const ToolField& field) {
  // A field is a variant of pointers to members, and the lambda is compiled for each kind. A kind
  // with no branch of its own falls to the last one, which compiles only for something that tests
  // as a condition and dereferences to a number.
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = arguments.*member;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<Value, bool>) {
          return value ? "1" : "0";
        } else if constexpr (std::is_same_v<Value, std::size_t>) {
          return std::to_string(value);
        } else if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
          // The last one given: each test gives the option once.
          return value.empty() ? std::string() : value.back();
        } else {
          // An optional number set to 0 gives "0", so it stays distinct from an unset one.
          return value ? std::to_string(*value) : std::string();
        }
      },
      field);
}

// A line the command takes with no option beyond those it must have.
std::vector<std::string> Least(const ToolCommand& command) {
  // The command's name has to stay the first word: the test that cuts this line short starts after
  // it. With a required file and a required -o, the result is the name, F.XQV, -o, out.bdf.
  std::vector<std::string> words{std::string(command.name)};
  for (const ToolOption& option : command.options) {
    if (option.required && IsPositional(option)) {
      words.emplace_back("F.XQV");
    } else if (option.required) {
      words.emplace_back(ShortName(option));
      // The extension matters where a command tells the format by it: out.xyz is refused in the
      // last test.
      words.emplace_back("out.bdf");
    }
  }
  return words;
}

// A value the row takes, as a word after its "=".
std::string GoodValue(const ToolOption& option) {
  switch (option.value) {
    case ToolValue::kChoice:
      return option.choices.back();
    case ToolValue::kNumber:
      // The upper bound itself is accepted; high + 1 is among the refused values below.
      return std::to_string(option.high);
    case ToolValue::kCodePage:
      return "CP437";
    case ToolValue::kFlag:
    case ToolValue::kFileName:
    case ToolValue::kText:
      break;
  }
  return "x.png";
}

TEST(XqvtoolCommandLine, EveryOptionGoesIntoItsField) {
  for (const ToolCommand& command : ToolCommands()) {
    for (const ToolOption& option : command.options) {
      // A positional has no name to put before "=", and a required option is already in Least's
      // line.
      if (IsPositional(option) || option.required) {
        continue;
      }
      std::vector<std::string> words = Least(command);
      const std::string longName(LongName(option));
      // A flag goes in as its bare name and must read back as "1".
      words.push_back(option.value == ToolValue::kFlag ? longName
                                                       : longName + "=" + GoodValue(option));
      const Parsed parsed = Parse(words);
      EXPECT_FALSE(parsed.line.exitCode) << command.name << " " << longName << ": " << parsed.err;
      EXPECT_EQ(parsed.line.run, command.run) << command.name;
      EXPECT_EQ(FieldText(parsed.line.arguments, option.field),
                option.value == ToolValue::kFlag ? "1" : GoodValue(option))
          << command.name << " " << longName;
    }
  }
}

TEST(XqvtoolCommandLine, WhatARowDoesNotTakeIsABadCommandLine) {
  for (const ToolCommand& command : ToolCommands()) {
    // Each entry is tried alone on a line that is otherwise accepted, so a refusal can only come
    // from that entry.
    std::vector<std::vector<std::string>> bad;
    for (const ToolOption& option : command.options) {
      const std::string longName(LongName(option));
      if (option.value == ToolValue::kNumber) {
        // For a row of 1 to 8 the three words tried are 9, 0 and "two".
        bad.push_back({longName + "=" + std::to_string(option.high + 1)});
        bad.push_back({longName + "=" + std::to_string(option.low - 1)});
        bad.push_back({longName + "=two"});
      } else if (option.value == ToolValue::kChoice) {
        // This relies on no choice being the first one with an x after it.
        bad.push_back({longName + "=" + option.choices.front() + "x"});
      } else if (option.value == ToolValue::kCodePage) {
        bad.push_back({longName + "=NO-SUCH-PAGE"});
      }
    }
    for (const std::vector<std::string>& extra : bad) {
      std::vector<std::string> words = Least(command);
      words.insert(words.end(), extra.begin(), extra.end());
      const Parsed parsed = Parse(words);
      EXPECT_EQ(parsed.line.exitCode, kExitUsage) << command.name << " " << extra.front();
      EXPECT_EQ(parsed.out, "");
      EXPECT_NE(parsed.err, "") << command.name << " " << extra.front();
    }
    // Each option it must have, left out.
    const std::vector<std::string> least = Least(command);
    // For a line of four words, name, F.XQV, -o and out.bdf, the cuts leave the name alone, then
    // no output option, then -o without its value. A command that requires nothing has one word
    // and skips the loop.
    for (std::size_t cut = 1; cut < least.size(); ++cut) {
      std::vector<std::string> words(least.begin(),
                                     least.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(Parse(words).line.exitCode, kExitUsage) << command.name << " cut at " << cut;
    }
  }
}

// One command's fallback is not another's: chart's scale is not render's.
TEST(XqvtoolCommandLine, EachCommandHasItsOwnFallbacks) {
  for (const ToolCommand& command : ToolCommands()) {
    const Parsed parsed = Parse(Least(command));
    ASSERT_FALSE(parsed.line.exitCode) << command.name << ": " << parsed.err;
    for (const ToolOption& option : command.options) {
      // A row without a fallback must leave its field unset, which reads as empty text; a plain
      // number field would read "0" and fail.
      if (option.value == ToolValue::kNumber) {
        EXPECT_EQ(FieldText(parsed.line.arguments, option.field),
                  option.fallback ? std::to_string(*option.fallback) : std::string())
            << command.name << " " << LongName(option);
      }
    }
  }
}

TEST(XqvtoolCommandLine, TheHelpListsEveryCommandAndOptionWithItsText) {
  const Parsed help = Parse({"--help"});
  EXPECT_EQ(help.line.exitCode, kExitSuccess);
  EXPECT_TRUE(help.out.starts_with(ToolPurpose() + "\n")) << help.out;
  EXPECT_NE(help.out.find(ToolFooter()), std::string::npos);
  for (const FontFormat& format : FontFormats()) {
    EXPECT_NE(ToolPurpose().find(format.title), std::string::npos) << format.name;
  }
  for (const ToolCommand& command : ToolCommands()) {
    EXPECT_NE(help.out.find("  " + std::string(command.name)), std::string::npos);
    EXPECT_NE(help.out.find(command.help), std::string::npos) << command.name;
    // Help must succeed even though the command's required words are absent.
    const Parsed own = Parse({std::string(command.name), "--help"});
    EXPECT_EQ(own.line.exitCode, kExitSuccess);
    EXPECT_TRUE(own.out.starts_with(command.help + "\n")) << own.out;
    for (const ToolOption& option : command.options) {
      // The space after the names keeps a longer option that begins the same way from matching.
      EXPECT_NE(own.out.find(std::string(option.names) + " "), std::string::npos)
          << command.name << " " << option.names;
      // The text is searched for whole, so the help must print it without breaking it across
      // lines.
      EXPECT_NE(own.out.find(option.help), std::string::npos)
          << command.name << " " << option.names;
    }
  }
}

// The formats an export's help and refusal list are the format table's written ones.
TEST(XqvtoolCommandLine, ExportNamesTheFormatsOfTheTable) {
  const Parsed help = Parse({"export", "--help"});
  std::string names;
  for (const std::string_view name : FormatWords(&FontFormat::name, FormatUse::kWritten)) {
    // Builds "{bdf,psf" and so on in table order; the closing brace is added at the search, so a
    // format listed after the last one fails too.
    names += (names.empty() ? "{" : ",") + std::string(name);
    // The output "out" has no extension, so --format alone decides here.
    EXPECT_FALSE(
        Parse({"export", "F.XQV", "-o", "out", "--format=" + std::string(name)}).line.exitCode)
        << name;
  }
  EXPECT_NE(help.out.find(names + "}"), std::string::npos) << help.out;
  for (const FontFormat& format : FontFormats()) {
    EXPECT_NE(help.out.find(format.extension), std::string::npos) << format.name;
    // Here the extension alone has to settle the format.
    const Parsed byName = Parse({"export", "F.XQV", "-o", "OUT" + std::string(format.extension)});
    EXPECT_EQ(byName.line.usageError, "") << format.name;
  }
  const Parsed unknown = Parse({"export", "F.XQV", "-o", "out.xyz"});
  const std::vector<std::string_view> words = FormatWords(&FontFormat::name, FormatUse::kWritten);
  EXPECT_EQ(
      unknown.line.usageError,
      "cannot tell the format of out.xyz by its extension: give --format=" + WordList(words, "or"));
}

}  // namespace
}  // namespace torlin
