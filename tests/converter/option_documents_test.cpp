// The manual's option list, the README's table of options, the bash
// completion and the command line's fuzz dictionary read against the option
// table, so none of them drifts from what the parser takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/fill_in.h"
#include "converter/command_line.h"
#include "support/documents.h"
#include "support/scratch.h"

namespace torlin {
namespace {

using testing::Between;
using testing::Lines;
using testing::SourceFile;

bool TakesValue(const OptionRow& row) {
  return row.value == OptionValue::kFileName || row.value == OptionValue::kChoice ||
         row.value == OptionValue::kRange || row.value == OptionValue::kText ||
         row.value == OptionValue::kCodePage || row.value == OptionValue::kSheetLayout;
}

// The words --sheet takes as the documents write them: "grid:WxH[+MARGIN]".
std::vector<std::string> SheetUsages() {
  std::vector<std::string> words;
  for (const SheetLayout& layout : SheetLayouts()) {
    words.emplace_back(layout.usage);
  }
  return words;
}

// What the completion offers for them: the grid's name with its colon.
std::vector<std::string> SheetOffered() {
  std::vector<std::string> words;
  for (const SheetLayout& layout : SheetLayouts()) {
    words.push_back(std::string(layout.name) + (layout.takesGeometry ? ":" : ""));
  }
  return words;
}

// The word a user types for the row up to its value: "--display=", "--strict".
std::string Offered(const OptionRow& row) {
  return std::string(row.name) + (TakesValue(row) ? "=" : "");
}

// The words keep the table's order. The manual and the completion are compared with them as
// vectors, so the same words in another order fail.
std::vector<std::string> ChoiceWords(const OptionRow& row) {
  std::vector<std::string> words;
  for (const OptionChoice& choice : row.choices) {
    words.emplace_back(choice.word);
  }
  return words;
}

std::vector<std::string> RangeWords(const OptionRow& row) {
  std::vector<std::string> words;
  // Both ends belong to the range: low 1 and high 3 give "1", "2" and "3".
  for (int number = row.low; number <= row.high; ++number) {
    words.push_back(std::to_string(number));
  }
  return words;
}

// One option as a document gives it: the manual's term line and its
// description, or a row of the README's table.
struct ManualEntry {
  std::vector<std::string> names;   // "-h", "--help"
  std::vector<std::string> values;  // the words after "=": "window", "terminal"
  std::string description;
};

// The entries by every name they give.
std::map<std::string, ManualEntry> ByName(const std::vector<ManualEntry>& found) {
  std::map<std::string, ManualEntry> entries;
  for (const ManualEntry& entry : found) {
    for (const std::string& name : entry.names) {
      entries[name] = entry;
    }
  }
  return entries;
}

// The entries of the OPTIONS section.
std::map<std::string, ManualEntry> ManualOptions() {
  bool inOptions = false;
  std::vector<ManualEntry> found;
  for (const std::string& line : Lines(SourceFile("docs/torlin.1.scd"))) {
    if (line.starts_with("# ")) {
      inOptions = line == "# OPTIONS";
    } else if (inOptions && line.starts_with("*-")) {
      ManualEntry entry;
      const std::size_t equals = line.find("=*");
      const std::string terms = equals == std::string::npos ? line : line.substr(0, equals + 2);
      for (const std::string& name : Between(terms, '*')) {
        if (name.starts_with('-')) {
          entry.names.push_back(name.substr(0, name.find('=')));
        }
      }
      if (equals != std::string::npos) {
        entry.values = Between(line.substr(equals + 2), '_');
        std::erase(entry.values, "|");
      }
      found.push_back(entry);
    } else if (inOptions && line.starts_with('\t') && !found.empty()) {
      found.back().description += line.substr(1) + " ";
    }
  }
  return ByName(found);
}

// A table row's cells, split at the bars that "\|" does not escape.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (line[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

// The README's table after "Options may stand anywhere": each row's first
// cell gives its names in backquotes ("`--display=window\|terminal\|none`",
// "`-h`"), the second what the option does.
std::map<std::string, ManualEntry> ReadmeOptions() {
  std::vector<ManualEntry> found;
  bool inTable = false;
  for (const std::string& line : Lines(SourceFile("README.md"))) {
    if (line.starts_with("Options may stand anywhere")) {
      inTable = true;
      continue;
    }
    if (!inTable || line.starts_with("| Option") || line.starts_with("|---")) {
      continue;
    }
    if (!line.starts_with('|')) {
      if (!found.empty()) {
        break;
      }
      continue;
    }
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() != 2) {
      ADD_FAILURE() << "not a row of two cells: " << line;
      continue;
    }
    ManualEntry entry;
    for (const std::string& term : Between(cells[0], '`')) {
      if (!term.starts_with('-')) {
        continue;
      }
      const std::size_t equals = term.find('=');
      entry.names.push_back(term.substr(0, equals));
      for (std::size_t start = equals; start != std::string::npos;) {
        const std::size_t bar = term.find('|', start + 1);
        entry.values.push_back(term.substr(start + 1, bar - start - 1));
        start = bar;
      }
    }
    entry.description = cells[1];
    found.push_back(entry);
  }
  EXPECT_FALSE(found.empty()) << "no table of options in the README";
  return ByName(found);
}

// Every option of the table in a document, its short form beside it, with the
// values it takes, and nothing else; defaultText says how the document gives
// a range's default ("3 by default").
void ExpectEveryOption(const std::map<std::string, ManualEntry>& document,
                       std::string_view defaultText) {
  std::set<std::string> names;
  for (const OptionRow& row : OptionTable()) {
    const std::string name(row.name);
    names.insert(name);
    if (!document.contains(name)) {
      ADD_FAILURE() << name << " is not there";
      continue;
    }
    const ManualEntry& entry = document.at(name);
    if (!row.alias.empty()) {
      names.insert(std::string(row.alias));
      EXPECT_NE(std::find(entry.names.begin(), entry.names.end(), row.alias), entry.names.end())
          << row.alias << " is not beside " << name;
    }
    switch (row.value) {
      case OptionValue::kChoice:
        EXPECT_EQ(entry.values, ChoiceWords(row)) << name;
        break;
      case OptionValue::kRange:
        EXPECT_EQ(entry.values, std::vector<std::string>{std::string(row.placeholder)}) << name;
        EXPECT_NE(entry.description.find(OptionTakes(row)), std::string::npos)
            << name << ": " << entry.description;
        EXPECT_NE(entry.description.find(FillIn(defaultText, row.fallback)), std::string::npos)
            << name << ": " << entry.description;
        break;
      case OptionValue::kSheetLayout:
        EXPECT_EQ(entry.values, SheetUsages()) << name;
        break;
      case OptionValue::kFileName:
      case OptionValue::kText:
      case OptionValue::kCodePage:
        ASSERT_FALSE(entry.values.empty()) << name;
        EXPECT_EQ(entry.values.front(), row.placeholder) << name;
        break;
      case OptionValue::kNone:
      case OptionValue::kEndOfOptions:
        EXPECT_EQ(entry.values, std::vector<std::string>{}) << name;
        break;
    }
  }
  std::set<std::string> listed;
  for (const auto& [name, entry] : document) {
    listed.insert(name);
  }
  EXPECT_EQ(listed, names) << "the options there are not the table's";
}

TEST(OptionDocuments, TheManualListsEveryOptionWithWhatItTakes) {
  ExpectEveryOption(ManualOptions(), "{} by default");
}

TEST(OptionDocuments, TheReadmeTableListsEveryOptionWithWhatItTakes) {
  ExpectEveryOption(ReadmeOptions(), "(default {})");
}

// The completion's "case" branches: each pattern ("--display=*") and the
// lines of its branch, up to its ";;".
std::map<std::string, std::string> CompletionBranches(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> branches;
  std::vector<std::string> patterns;
  std::string body;
  for (const std::string& line : lines) {
    const std::size_t first = line.find_first_not_of(' ');
    const std::string text = first == std::string::npos ? "" : line.substr(first);
    // A filled patterns list also means that a branch is open. Inside one, a line that looks like
    // a pattern is taken as part of the body, and branches whose pattern does not begin with "-"
    // are passed over.
    if (patterns.empty() && text.starts_with('-') && text.ends_with(')')) {
      std::string list = text.substr(0, text.size() - 1);
      // "-h | --help" gives "-h" here and leaves "--help" for the push after the loop. The bar
      // needs a space on both sides to separate patterns.
      for (std::size_t bar = list.find(" | "); bar != std::string::npos; bar = list.find(" | ")) {
        patterns.push_back(list.substr(0, bar));
        list.erase(0, bar + 3);
      }
      patterns.push_back(list);
    } else if (!patterns.empty()) {
      body += text + "\n";
      // The first line that ends in ";;" closes the branch and is kept in its body. Each pattern
      // of the branch gets the whole body.
      if (text.ends_with(";;")) {
        for (const std::string& pattern : patterns) {
          branches[pattern] = body;
        }
        patterns.clear();
        body.clear();
      }
    }
  }
  return branches;
}

// The words of the first 'compgen -W "..."' in text, its continued lines joined.
std::vector<std::string> CompgenWords(std::string text) {
  // Backslash and line end go together, and CompletionBranches has already removed the
  // indentation. The words on either side stay apart only through a space before the backslash.
  for (std::size_t joint = text.find("\\\n"); joint != std::string::npos;
       joint = text.find("\\\n")) {
    text.erase(joint, 2);
  }
  const std::size_t start = text.find("compgen -W \"");
  if (start == std::string::npos) {
    return {};
  }
  const std::size_t open = start + std::string_view("compgen -W \"").size();
  std::vector<std::string> words;
  // If no closing quote follows, the count passed to substr is larger than the rest of the text
  // and is cut down to it.
  std::istringstream list(text.substr(open, text.find('"', open) - open));
  for (std::string word; list >> word;) {
    words.push_back(word);
  }
  return words;
}

TEST(OptionDocuments, TheCompletionOffersEveryOptionAndItsValues) {
  const std::map<std::string, std::string> branches =
      CompletionBranches(Lines(SourceFile("data/completions/torlin")));
  ASSERT_TRUE(branches.contains("-*"));
  std::vector<std::string> offered = CompgenWords(branches.at("-*"));
  std::vector<std::string> expected;
  for (const OptionRow& row : OptionTable()) {
    // Only the long forms are offered: a short one is the same option again.
    expected.push_back(Offered(row));
    if (!TakesValue(row)) {
      continue;
    }
    const std::string pattern = Offered(row) + "*";
    if (!branches.contains(pattern)) {
      ADD_FAILURE() << pattern << " has no branch";
      continue;
    }
    const std::string& body = branches.at(pattern);
    switch (row.value) {
      case OptionValue::kChoice:
        EXPECT_EQ(CompgenWords(body), ChoiceWords(row)) << pattern;
        break;
      case OptionValue::kRange:
        EXPECT_EQ(CompgenWords(body), RangeWords(row)) << pattern;
        break;
      case OptionValue::kText:
        // Any text: nothing to offer, files least of all.
        EXPECT_EQ(body.find("compgen"), std::string::npos) << pattern << " offers words";
        break;
      case OptionValue::kSheetLayout:
        EXPECT_EQ(CompgenWords(body), SheetOffered()) << pattern;
        break;
      case OptionValue::kCodePage:
        // A few common names; iconv knows hundreds.
        EXPECT_FALSE(CompgenWords(body).empty()) << pattern << " offers no names";
        break;
      default:
        EXPECT_NE(body.find("compgen -f"), std::string::npos) << pattern << " offers no files";
        break;
    }
  }
  std::sort(offered.begin(), offered.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(offered, expected);
  for (const auto& [pattern, body] : branches) {
    EXPECT_TRUE(pattern == "-*" ||
                std::find(expected.begin(), expected.end(),
                          pattern.substr(0, pattern.size() - 1)) != expected.end())
        << pattern << " completes an option the table does not have";
  }
}

TEST(OptionDocuments, TheFuzzDictionaryHoldsEveryOptionAndItsWords) {
  std::set<std::string> entries;
  for (const std::string& line : Lines(SourceFile("fuzz/command_line.dict"))) {
    if (line.starts_with('"') && line.ends_with('"') && line.size() >= 2) {
      entries.insert(line.substr(1, line.size() - 2));
    }
  }
  for (const OptionRow& row : OptionTable()) {
    std::vector<std::string> words{Offered(row)};
    if (!row.alias.empty()) {
      words.emplace_back(row.alias);
    }
    if (row.value == OptionValue::kChoice) {
      const std::vector<std::string> choices = ChoiceWords(row);
      words.insert(words.end(), choices.begin(), choices.end());
    }
    if (row.value == OptionValue::kSheetLayout) {
      const std::vector<std::string> layouts = SheetOffered();
      words.insert(words.end(), layouts.begin(), layouts.end());
    }
    if (row.value == OptionValue::kRange) {
      // The ends of the range and the numbers just outside it.
      words.push_back(std::to_string(row.low - 1));
      words.push_back(std::to_string(row.low));
      words.push_back(std::to_string(row.high));
      words.push_back(std::to_string(row.high + 1));
    }
    for (const std::string& word : words) {
      EXPECT_TRUE(entries.contains(word)) << "\"" << word << "\" is not in the dictionary";
    }
  }
}

}  // namespace
}  // namespace torlin
