// xqvtool's manual and the README's xqvtool section read against the
// subcommand table and the font-format table, so neither drifts from what
// the parser takes and the formats the table holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fontformats/font_formats.h"
#include "support/documents.h"
#include "support/scratch.h"
#include "xqvtool/commands.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;

using testing::Between;
using testing::Lines;
using testing::SourceFile;

std::vector<std::string> SourceLines(const fs::path& path) {
  return Lines(SourceFile(path));
}

// The options a command line offers, as they are spelled in a document.
std::vector<const ToolOption*> DashOptions(const ToolCommand& command) {
  // The pointers lead into command.options, so they hold as long as the command does. Positional
  // arguments are left out because the documents list no entry or row for them.
  std::vector<const ToolOption*> options;
  for (const ToolOption& option : command.options) {
    if (!IsPositional(option)) {
      options.push_back(&option);
    }
  }
  return options;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The exact wording both documents must use for a number's limits: low 1 and high 8 must read "1
// to 8".
std::string Range(const ToolOption& option) {
  return std::to_string(option.low) + " to " + std::to_string(option.high);
}

// One option entry of a command in the manual: a line of its own,
// "\t*--format=*_gif_|_png_", and its indented description.
struct ManualEntry {
  std::string name;                 // "--format"
  std::vector<std::string> values;  // the underlined words after "=": "gif", "png"
  // The lines under the entry with their two tabs removed, each followed by a space.
  std::string description;
};

// A command in the manual: its SYNOPSIS line, the term line that opens its
// part of COMMANDS, that part's text, and its option entries by name.
struct ManualCommand {
  std::string synopsis;
  std::string term;
  // What follows the term line up to the next command or section, without the option entries' own
  // heading lines.
  std::string text;
  std::map<std::string, ManualEntry> entries;
};

// Reads the manual line by line, with section, current and entry saying where the line stands. The
// pointers stay good while the maps grow, since a std::map does not move its elements on
// insertion.
std::map<std::string, ManualCommand> ManualCommands() {
  std::map<std::string, ManualCommand> commands;
  std::string section;
  ManualCommand* current = nullptr;
  ManualEntry* entry = nullptr;
  for (const std::string& line : SourceLines("docs/xqvtool.1.scd")) {
    if (line.starts_with("# ")) {
      section = line;
      current = nullptr;
      entry = nullptr;
    } else if (section == "# SYNOPSIS" && line.starts_with("*xqvtool ")) {
      // "*xqvtool " is nine characters long, so the name runs from index 9 to the closing star:
      // "*xqvtool render* ..." gives "render".
      const std::string name = line.substr(9, line.find('*', 9) - 9);
      commands[name].synopsis = line;
    } else if (section == "# COMMANDS" && line.starts_with('*')) {
      current = &commands[line.substr(1, line.find('*', 1) - 1)];
      current->term = line;
      entry = nullptr;
    } else if (current != nullptr && line.starts_with("\t*-") &&
               line.find(' ') == std::string::npos) {
      // In "\t*--format=*_gif_|_png_" the "=*" is at 10 and the next star at 11, so the name is
      // the eight characters from index 2, "--format". A flag has no "=*": equals is npos, the
      // closing star ends the name, and values stays empty. Term-like lines that hold a space
      // never come here; they go to the command's text.
      const std::size_t equals = line.find("=*");
      ManualEntry found;
      found.name = line.substr(2, std::min(equals, line.find('*', 2)) - 2);
      if (equals != std::string::npos) {
        found.values = Between(line.substr(equals + 2), '_');
        // The bar between two underlined words is itself enclosed by underscores, so it is dropped
        // should Between return it as a word.
        std::erase(found.values, "|");
      }
      // Points at the element in the map, not at found, which ends with this block; the
      // description lines that follow are added there. A second entry of the same name replaces
      // the first.
      entry = &(current->entries[found.name] = found);
    } else if (current != nullptr) {
      current->text += line + "\n";
      if (entry != nullptr && line.starts_with("\t\t")) {
        // Joined by spaces, so that a phrase broken over two lines of the manual, such as "1 to"
        // and "8", is still found by a search.
        entry->description += line.substr(2) + " ";
      } else {
        // The first line without two tabs, a blank one included, closes the entry; later indented
        // paragraphs are then no part of its description.
        entry = nullptr;
      }
    }
  }
  return commands;
}

TEST(XqvtoolDocuments, TheManualDescribesEveryCommandAndOption) {
  std::map<std::string, ManualCommand> manual = ManualCommands();
  std::set<std::string> names;
  for (const ToolCommand& command : ToolCommands()) {
    const std::string name(command.name);
    names.insert(name);
    // A command the manual lacks gets an empty ManualCommand here, so the two checks below report
    // it instead of an exception ending the test.
    const ManualCommand& documented = manual[name];
    EXPECT_NE(documented.synopsis, "") << name << " has no SYNOPSIS line";
    EXPECT_NE(documented.term, "") << name << " is not in COMMANDS";
    std::set<std::string> options;
    for (const ToolOption* option : DashOptions(command)) {
      const std::string longName(LongName(*option));
      const std::string shortName(ShortName(*option));
      options.insert(longName);
      // The short name is preferred where there is one. The closing star is left off because "="
      // may follow the name inside the bold text.
      const std::string spelled = "*" + (shortName.empty() ? longName : shortName);
      EXPECT_TRUE(Contains(documented.synopsis, spelled)) << name << ": " << spelled;
      if (!documented.entries.contains(longName)) {
        // An option the command always takes stands in its term line: "*-o* _OUT.png_".
        EXPECT_TRUE(Contains(documented.term, spelled + "*"))
            << name << " " << longName << " is neither in the term line nor an entry";
        continue;
      }
      const ManualEntry& entry = documented.entries.at(longName);
      switch (option->value) {
        case ToolValue::kChoice:
          // Compares the order of the words too: the manual must list the choices as the table
          // does.
          EXPECT_EQ(entry.values, option->choices) << name << " " << longName;
          break;
        case ToolValue::kNumber:
          EXPECT_EQ(entry.values, std::vector<std::string>{"N"}) << name << " " << longName;
          EXPECT_TRUE(Contains(entry.description, Range(*option)))
              << name << " " << longName << ": " << entry.description;
          if (option->fallback) {
            // The parenthesis is left open, so the manual may say more after the number before
            // closing it.
            EXPECT_TRUE(
                Contains(entry.description, "(default " + std::to_string(*option->fallback)))
                << name << " " << longName << ": " << entry.description;
          }
          break;
        case ToolValue::kCodePage:
          EXPECT_EQ(entry.values, std::vector<std::string>{"NAME"}) << name << " " << longName;
          break;
        case ToolValue::kFlag:
          EXPECT_EQ(entry.values, std::vector<std::string>{}) << name << " " << longName;
          break;
        case ToolValue::kFileName:
        case ToolValue::kText:
          // The placeholder's wording is free here, but there must be one.
          EXPECT_FALSE(entry.values.empty()) << name << " " << longName;
          break;
      }
    }
    // The other direction: an entry that the table does not have fails. The set holds long names
    // only, so an entry must be headed by the long name.
    for (const auto& [option, entry] : documented.entries) {
      EXPECT_TRUE(options.contains(option)) << name << " documents " << option << ", not its own";
    }
  }
  for (const auto& [name, command] : manual) {
    EXPECT_TRUE(names.contains(name)) << "the manual has a command " << name;
  }
}

// The formats come from the format table: sheet's synopsis names a font of
// each format it reads, and export's part has a paragraph per format written.
TEST(XqvtoolDocuments, TheManualNamesEveryFontFormat) {
  std::map<std::string, ManualCommand> manual = ManualCommands();
  for (const FontFormat& format : FontFormats()) {
    const std::string name(format.name);
    // A null read or write means that the format has no such direction and needs no mention there;
    // a format with both is checked in both places.
    if (format.read != nullptr) {
      EXPECT_TRUE(Contains(manual["sheet"].synopsis, "_FONT" + std::string(format.extension) + "_"))
          << name;
    }
    if (format.write != nullptr) {
      // Such a paragraph's first line has a space after the comma, so ManualCommands keeps it in
      // the text and does not take it for an option entry.
      EXPECT_TRUE(Contains(manual["export"].text, "\t*" + name + "*, "))
          << name << " has no paragraph under export";
      EXPECT_TRUE(Contains(manual["export"].text, "*" + std::string(format.extension) + "*"))
          << name << "'s extension is not named under export";
    }
  }
}

// The README's xqvtool section, from its heading to the next.
std::vector<std::string> ReadmeSection() {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : SourceLines("README.md")) {
    // A "### " heading does not match, so subsections stay within the section.
    if (line.starts_with("## ")) {
      inside = line.starts_with("## xqvtool");
    } else if (inside) {
      section.push_back(line);
    }
  }
  EXPECT_FALSE(section.empty());
  return section;
}

// The rows of the section's tables whose heading begins with heading, split
// into their cells ("\|" stays in its cell).
std::vector<std::vector<std::string>> ReadmeRows(const std::string& heading) {
  std::vector<std::vector<std::string>> rows;
  bool inTable = false;
  for (const std::string& line : ReadmeSection()) {
    // Leading spaces are skipped so that a table indented under a list item is found too. A blank
    // line becomes empty text and ends the table.
    const std::size_t first = line.find_first_not_of(' ');
    const std::string text = first == std::string::npos ? "" : line.substr(first);
    if (!text.starts_with('|')) {
      inTable = false;
    } else if (text.starts_with(heading)) {
      inTable = true;
    } else if (inTable && !text.starts_with("|---")) {
      std::vector<std::string> cells;
      std::string cell;
      // Starts after the opening bar, which also keeps text[i - 1] in range. A cell is stored when
      // its closing bar is met, so the row must end with one: "| a | b\|c |" gives "a" and "b\|c".
      for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '|' && text[i - 1] != '\\') {
          // Takes off the one blank on each side that a cell is expected to have.
          cells.push_back(cell.substr(1, cell.size() - 2));
          cell.clear();
        } else {
          cell += text[i];
        }
      }
      rows.push_back(cells);
    }
  }
  return rows;
}

TEST(XqvtoolDocuments, TheReadmeTableHasEveryOptionOfEveryCommand) {
  // Each option's row: the command's cell, then the row's cells by every name given in backquotes.
  std::map<std::string, std::map<std::string, std::vector<std::string>>> rows;
  for (const std::vector<std::string>& row : ReadmeRows("| Command | Option |")) {
    // The cells are indexed up to row[2] below, so a row of another length ends the test here.
    ASSERT_EQ(row.size(), 3U);
    const std::vector<std::string> command = Between(row[0], '`');
    ASSERT_EQ(command.size(), 1U) << row[0];
    for (const std::string& spelled : Between(row[1], '`')) {
      // The name ends at its value: "--format=gif" is filed under "--format" and "-o FILE" under
      // "-o". An option with both a short and a long name has the same row under each.
      rows[command[0]][spelled.substr(0, spelled.find_first_of("= "))] = row;
    }
  }
  std::map<std::string, std::set<std::string>> names;
  for (const ToolCommand& command : ToolCommands()) {
    const std::string name(command.name);
    for (const ToolOption* option : DashOptions(command)) {
      const std::string longName(LongName(*option));
      names[name].insert(longName);
      // Both spellings count as known, since the README's rows are filed under both and the last
      // loop looks up each.
      if (!ShortName(*option).empty()) {
        names[name].insert(std::string(ShortName(*option)));
      }
      if (!rows[name].contains(longName)) {
        ADD_FAILURE() << name << " " << longName << " has no row";
        continue;
      }
      const std::vector<std::string>& row = rows[name][longName];
      if (!ShortName(*option).empty()) {
        // The blank after the name requires a value to follow it within the backquotes, as in "`-o
        // FILE`".
        EXPECT_TRUE(Contains(row[1], "`" + std::string(ShortName(*option)) + " ")) << row[1];
      }
      if (option->value == ToolValue::kChoice) {
        std::string words;
        for (const std::string& choice : option->choices) {
          // The bar is sought with its backslash, as ReadmeRows leaves it in the cell: choices gif
          // and png give "=gif\|png".
          words += (words.empty() ? "=" : "\\|") + choice;
        }
        EXPECT_TRUE(Contains(row[1], "`" + longName + words + "`")) << row[1];
      }
      if (option->value == ToolValue::kNumber) {
        EXPECT_TRUE(Contains(row[2], Range(*option))) << name << " " << longName << ": " << row[2];
        if (option->fallback) {
          EXPECT_TRUE(Contains(row[2], "(default " + std::to_string(*option->fallback) + ")"))
              << name << " " << longName << ": " << row[2];
        }
      }
    }
  }
  // The other direction: a row for an option or a whole command that the table lacks fails, as
  // names[command] is then an empty set.
  for (const auto& [command, options] : rows) {
    for (const auto& [option, row] : options) {
      EXPECT_TRUE(names[command].contains(option))
          << "the README has " << command << " " << option << ", which the table does not";
    }
  }
}

TEST(XqvtoolDocuments, TheReadmeSaysWhatEveryFormatKeepsAndLoses) {
  std::set<std::string> rows;
  for (const std::vector<std::string>& row : ReadmeRows("| Format |")) {
    ASSERT_FALSE(row.empty());
    const std::vector<std::string> words = Between(row[0], '`');
    ASSERT_FALSE(words.empty()) << row[0];
    // The first word in backquotes is taken as the format's name; others in the cell are ignored.
    rows.insert(words[0]);
  }
  std::set<std::string> written;
  for (const std::string_view name : FormatWords(&FontFormat::name, FormatUse::kWritten)) {
    written.insert(std::string(name));
  }
  // Equal sets fail both for a written format without a row and for a row without a written
  // format; the order of the rows does not matter.
  EXPECT_EQ(rows, written);
}

}  // namespace
}  // namespace torlin
