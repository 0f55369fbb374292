// Name derivation and option parsing.
#include "converter/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/file_names.h"
#include "common/stop.h"

namespace torlin {
namespace {

// Checks how the words of a command line become file names and option fields. ParseCommandLine
// sorts the words into options and positional arguments, and PictureName, CodeListName and
// OutputName derive the three file names from those arguments. A refused option throws a Stop,
// whose line, details and exit code are compared. One test walks OptionTable() itself and builds
// its command lines from the rows, so table and parser are held together.
struct NamesCase {
  // Positional words in the order picture, output, code list, which is not the order of the fields
  // below. Without a second or third word, the output or code list name comes from the first.
  std::vector<std::string> arguments;
  std::string picture;
  std::string codeList;
  std::string output;
};

// Names the case after its arguments, so a failure says which one.
std::ostream& operator<<(std::ostream& out, const NamesCase& c) {
  for (const std::string& argument : c.arguments) {
    out << argument << ' ';
  }
  return out;
}

class NameDerivation : public ::testing::TestWithParam<NamesCase> {};

TEST_P(NameDerivation, DerivesTheThreeNames) {
  const NamesCase& c = GetParam();
  // The callback denies that any file exists, so a picture without an extension gets .GIF here,
  // whatever is on the disk.
  EXPECT_EQ(PictureName(c.arguments, [](const std::string&) { return false; }), c.picture);
  EXPECT_EQ(CodeListName(c.arguments), c.codeList);
  EXPECT_EQ(OutputName(c.arguments), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, NameDerivation,
    ::testing::Values(
        NamesCase{{"FONT"}, "FONT.GIF", "FONT.TTT", "FONT.XQV"},
        NamesCase{{"FONT.GIF"}, "FONT.GIF", "FONT.TTT", "FONT.XQV"},
        NamesCase{{"FONT.PIC"}, "FONT.PIC", "FONT.TTT", "FONT.XQV"},
        NamesCase{{"my.font.gif"}, "my.font.gif", "my.TTT", "my.XQV"},
        NamesCase{{"FONT", "OUT"}, "FONT.GIF", "FONT.TTT", "OUT.XQV"},
        NamesCase{{"FONT", "OUT.FNT"}, "FONT.GIF", "FONT.TTT", "OUT.FNT"},
        NamesCase{{"FONT", "OUT", "CODES"}, "FONT.GIF", "CODES.TTT", "OUT.XQV"},
        NamesCase{{"FONT", "OUT", "CODES.LST"}, "FONT.GIF", "CODES.LST", "OUT.XQV"},
        // Only the last path component's dots count; a backslash is an
        // ordinary character of a Linux name.
        NamesCase{{"./FONT.GIF"}, "./FONT.GIF", "./FONT.TTT", "./FONT.XQV"},
        NamesCase{{"../f/FONT"}, "../f/FONT.GIF", "../f/FONT.TTT", "../f/FONT.XQV"},
        NamesCase{{"v1.0/F", "OUT"}, "v1.0/F.GIF", "v1.0/F.TTT", "OUT.XQV"},
        NamesCase{{"a.b/FONT"}, "a.b/FONT.GIF", "a.b/FONT.TTT", "a.b/FONT.XQV"},
        NamesCase{{"FONT", "v1.0/OUT", "v1.0/CODES"}, "FONT.GIF", "v1.0/CODES.TTT", "v1.0/OUT.XQV"},
        NamesCase{
            {"/tmp/x.y/FONT.GIF"}, "/tmp/x.y/FONT.GIF", "/tmp/x.y/FONT.TTT", "/tmp/x.y/FONT.XQV"},
        NamesCase{{"A.B\\FONT"}, "A.B\\FONT", "A.TTT", "A.XQV"},
        NamesCase{{"..\\FONT"}, "..\\FONT", ".TTT", ".XQV"},
        NamesCase{{"dir.d/font"}, "dir.d/font.GIF", "dir.d/font.TTT", "dir.d/font.XQV"},
        NamesCase{{"font", "out", "codes", "more", "words"}, "font.GIF", "codes.TTT", "out.XQV"}));

// A picture named without an extension is FONT.GIF, or FONT.PNG where only
// that is there; the code list and the output follow the name as given.
TEST(NameDerivation, APictureWithoutExtensionIsTheGifElseThePng) {
  const struct {
    std::string argument;
    // The names the callback below reports as existing; the test touches no real files.
    std::vector<std::string> present;
    std::string picture;
  } cases[] = {
      {"FONT", {}, "FONT.GIF"},
      {"FONT", {"FONT.PNG"}, "FONT.PNG"},
      {"FONT", {"FONT.GIF", "FONT.PNG"}, "FONT.GIF"},
      {"FONT", {"FONT.GIF"}, "FONT.GIF"},
      {"FONT", {"font.png", "FONT.png"}, "FONT.GIF"},  // never changed in case
      {"../f/FONT", {"../f/FONT.PNG"}, "../f/FONT.PNG"},
      {"FONT.PNG", {}, "FONT.PNG"},
      {"FONT.png", {"FONT.GIF"}, "FONT.png"},
  };
  for (const auto& c : cases) {
    // Compares names exactly, so font.png does not count as FONT.PNG and the choice falls back to
    // FONT.GIF.
    const NameExists exists = [&c](const std::string& name) {
      return std::find(c.present.begin(), c.present.end(), name) != c.present.end();
    };
    const std::vector<std::string> arguments{c.argument};
    EXPECT_EQ(PictureName(arguments, exists), c.picture) << c.argument;
    // These two names depend on the argument alone: with only FONT.PNG present, the code list is
    // still FONT.TTT and the output FONT.XQV.
    EXPECT_EQ(CodeListName(arguments), WithoutExtension(c.argument) + ".TTT");
    EXPECT_EQ(OutputName(arguments), WithoutExtension(c.argument) + ".XQV");
  }
}

TEST(CommandLine, OptionsStandAnywhereAndAreNotArguments) {
  const CommandLine line =
      ParseCommandLine({"--display=none", "FONT", "--screenshot=shot.png", "OUT"});
  // The options are taken out and the remaining words keep their order, which matters because
  // their position decides which name each one gives.
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"FONT", "OUT"}));
  EXPECT_EQ(line.display, DisplayKind::kNone);
  EXPECT_EQ(line.screenshot, "shot.png");
}

TEST(CommandLine, OverlayAndReport) {
  // Without options the fields keep their initial values: empty names and a scale of 3.
  const CommandLine plain = ParseCommandLine({"FONT"});
  EXPECT_EQ(plain.overlay, "");
  EXPECT_EQ(plain.overlayScale, 3);
  EXPECT_EQ(plain.report, "");
  const CommandLine line =
      ParseCommandLine({"--overlay=o.png", "FONT", "--overlay-scale=8", "--report=-"});
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"FONT"}));
  EXPECT_EQ(line.overlay, "o.png");
  EXPECT_EQ(line.overlayScale, 8);
  // The parser stores "-" as written, like a file name.
  EXPECT_EQ(line.report, "-");
  EXPECT_EQ(ParseCommandLine({"--overlay-scale=1"}).overlayScale, 1);
  EXPECT_EQ(ParseCommandLine({"--report=r.json"}).report, "r.json");
}

TEST(CommandLine, DoubleDashMakesTheRestPositional) {
  // The "--" itself is dropped, and --help after it becomes an argument instead of setting the
  // help flag.
  const CommandLine line = ParseCommandLine({"--", "--help", "-h"});
  EXPECT_FALSE(line.help);
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"--help", "-h"}));
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_TRUE(ParseCommandLine({"-h"}).help);
  EXPECT_TRUE(ParseCommandLine({"x", "--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"--version"}).version);
  EXPECT_EQ(ParseCommandLine({"--display=window"}).display, DisplayKind::kWindow);
  EXPECT_EQ(ParseCommandLine({"--display=terminal"}).display, DisplayKind::kTerminal);
  // A single dash word is a file name, not an option.
  EXPECT_EQ(ParseCommandLine({"-x"}).arguments, (std::vector<std::string>{"-x"}));
}

TEST(CommandLine, BadOptionsStopNamingTheOption) {
  // "Bad value" needs a known option in its right form. An option without a value that is given
  // one (--help=yes), or one that needs a value but has no "=" (--display), counts as unknown. The
  // word is quoted whole, value included.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--bogus", "MERVASK by QOR > unknown option --bogus"},
      {"--help=yes", "MERVASK by QOR > unknown option --help=yes"},
      {"--display", "MERVASK by QOR > unknown option --display"},
      {"--display=vga", "MERVASK by QOR > bad value for option --display=vga"},
      {"--screenshot=", "MERVASK by QOR > bad value for option --screenshot="},
      {"--overlay=", "MERVASK by QOR > bad value for option --overlay="},
      {"--overlay", "MERVASK by QOR > unknown option --overlay"},
      {"--report=", "MERVASK by QOR > bad value for option --report="},
      {"--overlay-scale=0", "MERVASK by QOR > bad value for option --overlay-scale=0"},
      {"--overlay-scale=9", "MERVASK by QOR > bad value for option --overlay-scale=9"},
      {"--overlay-scale=12", "MERVASK by QOR > bad value for option --overlay-scale=12"},
      {"--overlay-scale=x", "MERVASK by QOR > bad value for option --overlay-scale=x"},
      {"--overlay-scale=", "MERVASK by QOR > bad value for option --overlay-scale="},
  };
  for (const auto& [word, line] : cases) {
    try {
      ParseCommandLine({"FONT", word});
      // Reached only if nothing was thrown; without it, a wrongly accepted word would let the test
      // pass.
      ADD_FAILURE() << word << " was accepted";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Line(), line);
      EXPECT_EQ(stop.ExitCode(), 1);
    }
  }
}

// The details under a stop: what the option takes (from its row), then where help is.
TEST(CommandLine, StopDetailsSayWhatTheOptionTakes) {
  // An unknown option gets only the pointer to the help, while a bad value first gets a line
  // saying what is accepted. Choice words are matched by case, so NONE is refused. A range takes
  // plain digits without sign, leading zero or trailing space, and 99999999999, too large for a
  // 32-bit int, must be refused and not wrapped into the range. The two code page cases differ in
  // their first line: a name iconv does not know and an encoding of several bytes are explained
  // differently.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"--bogus", {"see torlin --help"}},
      {"--strict=1", {"see torlin --help"}},
      {"--display=vga", {"--display takes window, terminal or none", "see torlin --help"}},
      {"--display=", {"--display takes window, terminal or none", "see torlin --help"}},
      {"--display=NONE", {"--display takes window, terminal or none", "see torlin --help"}},
      {"--screenshot=", {"--screenshot takes a file name", "see torlin --help"}},
      {"--overlay=", {"--overlay takes a file name", "see torlin --help"}},
      {"--report=", {"--report takes a file name", "see torlin --help"}},
      {"--overlay-scale=9", {"--overlay-scale takes 1 to 8", "see torlin --help"}},
      {"--overlay-scale=03", {"--overlay-scale takes 1 to 8", "see torlin --help"}},
      {"--overlay-scale=+3", {"--overlay-scale takes 1 to 8", "see torlin --help"}},
      {"--overlay-scale=-1", {"--overlay-scale takes 1 to 8", "see torlin --help"}},
      {"--overlay-scale=3 ", {"--overlay-scale takes 1 to 8", "see torlin --help"}},
      {"--overlay-scale=99999999999", {"--overlay-scale takes 1 to 8", "see torlin --help"}},
      {"--codepage=NO-SUCH-PAGE",
       {"--codepage takes a code page name that iconv knows (iconv --list)", "see torlin --help"}},
      // A code is one byte: an encoding of several bytes a character maps none.
      {"--codepage=UTF-16",
       {"UTF-16 is an encoding of several bytes a character, not a code page: a code is one "
        "byte, so its code page gives each byte one character (CP437, ISO-8859-2, KOI8-R, \u2026)",
        "see torlin --help"}},
  };
  for (const auto& [word, details] : cases) {
    try {
      ParseCommandLine({"FONT", word});
      ADD_FAILURE() << word << " was accepted";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Details(), details) << word;
    }
  }
}

// Every row of the table is parsed by its own name: a value it allows sets the
// field, and the bad-value detail names the option with what the row takes.
TEST(CommandLine, EveryRowParsesItsValuesAndNamesWhatItTakes) {
  // The switch has no default, so a compiler that warns about unhandled enumerators points here
  // when a new OptionValue is added.
  for (const OptionRow& row : OptionTable()) {
    switch (row.value) {
      case OptionValue::kChoice:
        for (const OptionChoice& choice : row.choices) {
          const CommandLine line =
              ParseCommandLine({std::string(row.name) + "=" + std::string(choice.word)});
          if (row.name == "--display") {
            // A choice's number is the value of the enumerator it stands for, so the cast must
            // give what the parser stored.
            EXPECT_EQ(line.display, static_cast<DisplayKind>(choice.number)) << choice.word;
          } else {
            // Any choice row other than --display is expected to be --terminal-graphics; a third
            // one fails here until it gets a branch that checks its own field.
            EXPECT_EQ(row.name, "--terminal-graphics");
            EXPECT_EQ(line.terminalGraphics, static_cast<TerminalGraphics>(choice.number))
                << choice.word;
          }
        }
        break;
      case OptionValue::kRange:
        // The default exists twice, as the field's initial value and as the row's fallback, and
        // this ties them together. The case reads overlayScale for whatever range row it meets, so
        // a second range option would need its own check.
        EXPECT_EQ(CommandLine{}.overlayScale, row.fallback);
        // Both ends belong to the range, so low and high are parsed too.
        for (int number = row.low; number <= row.high; ++number) {
          const CommandLine line =
              ParseCommandLine({std::string(row.name) + "=" + std::to_string(number)});
          EXPECT_EQ(line.overlayScale, number);
        }
        break;
      case OptionValue::kNone:
        // Shows only that the word was taken as an option and did not land among the arguments;
        // which flag it sets is not checked here.
        EXPECT_EQ(ParseCommandLine({std::string(row.name)}).arguments.size(), 0U) << row.name;
        break;
      case OptionValue::kCodePage:
        // The name is stored as typed: koi8-r stays in lower case.
        for (const char* name : {"CP437", "ISO-8859-2", "koi8-r"}) {
          EXPECT_EQ(ParseCommandLine({std::string(row.name) + "=" + name}).codePage, name);
        }
        // No encoding of several bytes is listed, because its details differ from the text built
        // from OptionTakes below.
        for (const char* name : {"", "NO-SUCH-PAGE", "CP437//TRANSLIT"}) {
          try {
            ParseCommandLine({std::string(row.name) + "=" + name});
            ADD_FAILURE() << name << " was accepted";
          } catch (const Stop& stop) {
            EXPECT_EQ(stop.Details(), (std::vector<std::string>{
                                          std::string(row.name) + " takes " + OptionTakes(row),
                                          "see torlin --help"}))
                << name;
          }
        }
        break;
      case OptionValue::kSheetLayout: {
        // Without --sheet, the layout is the marker one.
        EXPECT_TRUE(CommandLine{}.sheet.IsMarker());
        // Each word the table gives, and the grid's cells with and without a margin.
        for (const SheetLayout& layout : SheetLayouts()) {
          // Width 8, height 12 and margin 1 are all different, so a mix-up between them would
          // show.
          const std::string value = layout.takesGeometry ? std::string(layout.name) + ":8x12+1"
                                                         : std::string(layout.name);
          const CommandLine line = ParseCommandLine({std::string(row.name) + "=" + value});
          // Compares addresses: the parsed sheet points at the entry of SheetLayouts() itself, so
          // that table must hand out the same objects on each call and outlive the command line.
          EXPECT_EQ(line.sheet.layout, &layout) << value;
          if (layout.takesGeometry) {
            EXPECT_EQ(line.sheet.geometry.cellWidth, 8);
            EXPECT_EQ(line.sheet.geometry.cellHeight, 12);
            EXPECT_EQ(line.sheet.geometry.margin, 1);
          }
        }
        // The margin is optional and is 0 when left out.
        EXPECT_EQ(ParseCommandLine({"--sheet=grid:16x16"}).sheet.geometry.margin, 0);
        // The refusals cover a word in the wrong case, a grid with its cell size missing,
        // incomplete, zero or too large (321 wide, 201 high), a leading zero, a "+" with no
        // number, text left over after a complete size, and a size given to strip, which takes
        // none.
        for (const char* value :
             {"", "Strip", "grid", "grid:", "grid:8", "grid:0x8", "grid:8x0", "grid:8x8+",
              "grid:08x8", "grid:321x8", "grid:8x201", "strip:8x8", "grid:8x8+1+1", "grid:8x8x8"}) {
          try {
            ParseCommandLine({std::string(row.name) + "=" + value});
            ADD_FAILURE() << value << " was accepted";
          } catch (const Stop& stop) {
            EXPECT_EQ(stop.Details(), (std::vector<std::string>{
                                          std::string(row.name) + " takes " + OptionTakes(row),
                                          "see torlin --help"}))
                << value;
          }
        }
        break;
      }
      // These rows are not driven from the table: file names and text are checked by option name
      // after the loop, and "--" has its own test.
      case OptionValue::kText:
      case OptionValue::kFileName:
      case OptionValue::kEndOfOptions:
        break;
    }
  }
  // Three different values in one command line, so a value stored in the wrong field would be
  // noticed.
  const CommandLine files = ParseCommandLine({"--screenshot=s", "--overlay=o", "--report=r"});
  EXPECT_EQ(files.screenshot, "s");
  EXPECT_EQ(files.overlay, "o");
  EXPECT_EQ(files.report, "r");
  // A text is taken as written, an "=" or nothing at all included.
  EXPECT_FALSE(ParseCommandLine({"FONT"}).preview.has_value());
  // The value starts after the first "=", so later ones belong to the text.
  EXPECT_EQ(ParseCommandLine({"--preview=a=b c"}).preview, "a=b c");
  // An empty text is still a given one: the optional holds "" instead of being empty, whereas
  // --screenshot= with no name is refused.
  EXPECT_EQ(ParseCommandLine({"--preview="}).preview, "");
}

}  // namespace
}  // namespace torlin
