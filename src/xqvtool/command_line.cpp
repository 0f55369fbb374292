// Each row of the subcommand table becomes one CLI11 option, bound to its
// field in the arguments of its own command.
#include "xqvtool/command_line.h"

#include <CLI/CLI.hpp>

#include <type_traits>
#include <vector>

#include "common/fill_in.h"
#include "common/stop.h"
#include "xqvtool/messages.h"

namespace torlin {
namespace {

namespace text = messages::xqvtool;

// The type of the two bounds picks the check: CLI::Range reads the value as that type and names it
// in the help. Bounds on the second path must not be negative, since -1 cast to std::size_t
// becomes the largest value.
CLI::Validator NumberCheck(const ToolOption& option) {
  if (option.checkedAsInt) {
    return CLI::Range(option.low, option.high);
  }
  return CLI::Range(static_cast<std::size_t>(option.low), static_cast<std::size_t>(option.high));
}

// CLI11 takes an empty string as accepted and any other as the error text, so CodePageProblem's
// result is handed on unchanged.
CLI::Validator CodePageCheck() {
  return {[](const std::string& name) { return CodePageProblem(name); }, "NAME"};
}

// The option bound to its field: a plain number starts at its fallback, an
// optional one is set only when given.
CLI::Option* Bind(CLI::App& command, const ToolOption& option, ToolArguments& arguments) {
  const std::string names(option.names);
  return std::visit(
      [&](auto field) -> CLI::Option* {
        using Field = decltype(field);
        if constexpr (std::is_same_v<Field, bool ToolArguments::*>) {
          return command.add_flag(names, arguments.*field, option.help);
        } else if constexpr (std::is_same_v<Field, std::string ToolArguments::*>) {
          return command.add_option(names, arguments.*field, option.help);
        } else if constexpr (std::is_same_v<Field, std::vector<std::string> ToolArguments::*>) {
          // Each --codepage takes one value: the fonts after it stay fonts.
          CLI::Option* added = command.add_option(names, arguments.*field, option.help);
          // take_all keeps every repeat: --codepage=CP437 --codepage=CP850 gives two entries in
          // that order.
          return IsPositional(option) ? added : added->expected(1)->take_all();
        } else if constexpr (std::is_same_v<Field, std::size_t ToolArguments::*>) {
          // Set before the option is added, because capture_default_str takes the default shown in
          // the help from the field as it stands then.
          arguments.*field = option.fallback.value_or(0);
          return command.add_option(names, arguments.*field, option.help)->capture_default_str();
        } else {
          using Value = typename std::remove_reference_t<decltype(arguments.*field)>::value_type;
          // The callback runs only for an option that was given, so the field otherwise stays
          // nullopt.
          return command.add_option_function<Value>(
              names, [&arguments, field](const Value& value) { arguments.*field = value; },
              option.help);
        }
      },
      option.field);
}

void Declare(CLI::App& command, const ToolOption& option, ToolArguments& arguments) {
  CLI::Option* declared = Bind(command, option, arguments);
  if (option.required) {
    declared->required();
  }
  switch (option.value) {
    case ToolValue::kNumber:
      declared->check(NumberCheck(option));
      break;
    case ToolValue::kChoice:
      declared->check(CLI::IsMember(option.choices));
      break;
    case ToolValue::kCodePage:
      declared->check(CodePageCheck());
      break;
    // Nothing is checked here for these; a --layout or --sheet word is left to the command's usage
    // function.
    case ToolValue::kFlag:
    case ToolValue::kFileName:
    case ToolValue::kText:
      break;
  }
}

}  // namespace

ToolLine ParseToolLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const std::vector<ToolCommand> commands = ToolCommands();
  // One set of arguments a command, so that one command's fallbacks are not another's.
  std::vector<ToolArguments> arguments(commands.size());
  CLI::App app{ToolPurpose(), "xqvtool"};
  app.set_version_flag("--version", std::string(text::kVersionLine));
  app.footer(ToolFooter());
  // Exactly one subcommand, so the loop after the parse fills line once.
  app.require_subcommand(1);
  std::vector<CLI::App*> declared;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    CLI::App* command = app.add_subcommand(std::string(commands[i].name), commands[i].help);
    for (const ToolOption& option : commands[i].options) {
      // The options keep references into arguments[i], so the vector has its full size beforehand
      // and must not grow until the parse is over.
      Declare(*command, option, arguments[i]);
    }
    declared.push_back(command);
  }

  ToolLine line;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version arrive as ParseErrors too, with code 0; CLI11's other codes all become
    // kExitUsage.
    line.exitCode = app.exit(error, out, err) == 0 ? kExitSuccess : kExitUsage;
    return line;
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (declared[i]->parsed()) {
      line.run = commands[i].run;
      line.arguments = arguments[i];
      if (commands[i].usage != nullptr) {
        // run is set and exitCode empty even when this finds an error, so the caller must look at
        // usageError before running the command.
        line.usageError = commands[i].usage(arguments[i]);
      }
    }
  }
  return line;
}

}  // namespace torlin
