// The code list file (".TTT"): the marker colour and the character code of
// every glyph, read value by value, with a progress line for each range.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/dos_text.h"
#include "platform/console.h"

namespace torlin {

inline constexpr std::size_t kCodeListEntries = 256;
// The largest code list file read. A list keeps 256 codes, but every value
// and range still counts and prints its progress line, so a long file is
// still used; 16 MB is far beyond any real list and bounds the memory.
inline constexpr std::size_t kMaxCodeListFileSize = std::size_t{16} << 20;

struct CodeList {
  std::array<std::uint8_t, kCodeListEntries> codes{};  // entry n of the list at index n - 1
  std::uint16_t count = 0;  // codes the file listed, also past the 256 that are kept

  // The code of glyph number n (1-based); 0 past the 256 entries.
  std::uint8_t Entry(std::uint32_t n) const {
    return n >= 1 && n <= kCodeListEntries ? codes[n - 1] : 0;
  }
};

// A "#" followed by the lead byte of a UTF-8 character: the code is that one
// byte, and the rest of the character is passed over.
struct HashUtf8 {
  std::uint32_t line = 0;    // of the file, from 1
  std::string character;     // the character's UTF-8 bytes
  std::uint8_t code = 0;     // what the "#" gave: the lead byte
  std::int32_t latin1 = -1;  // the character's ISO-8859-1 code; -1 where it has none
};

// How many of each slip the code list keeps for the warnings; the rest are counted.
inline constexpr std::size_t kKeptSlips = 8;

// What a person writes that the rules read otherwise. The codes stay as the
// rules give them; these are only noted, for the warnings that name the line.
enum class CodeSlipKind : std::uint8_t {
  kLetters,            // a line of letters and no value: passed over, no code
  kDigitsRunTogether,  // "0123456789": one value, not ten digits
  kOverOneByte,        // "8364": a code keeps only its low byte
  kRangeApart,         // "#A-#Z", "#A / 26": two codes, not a range
};

struct CodeSlip {
  CodeSlipKind kind = CodeSlipKind::kLetters;
  std::uint32_t line = 0;  // of the file, from 1
  // As the line has it: "0123456789", "8364", "#A-#Z"; for letters, the first
  // two ("AB", or "H" alone), each shown after a "#" as its code is written.
  std::string written;
  // Digits: the number they make, without leading zeros; a range apart: its
  // first value as written ("#A", "65").
  std::string value;
  std::uint32_t count = 0;  // the codes a range written as such would give
  std::uint8_t code = 0;    // digits and a value over 255: the code the rules gave
  bool inOrder = false;     // letters: each the one after the one before, so one range
};

struct CodeListFile {
  std::uint8_t marker = 0;  // the marker colour: the third value's low 8 bits
  CodeList list;
  // The number of the empty line that ended the list while more values
  // follow it (the usual slip of a blank line between two parts); 0: none.
  std::uint32_t emptyLineEnd = 0;
  // The line of the file that gave each kept entry (a range's first value
  // for all its codes), for reports that trace a glyph back to its code.
  std::array<std::uint32_t, kCodeListEntries> entryLines{};
  // Every line feed alone in a file with carriage returns (its line, from 1):
  // under the DOS rules it joins the next line to its own.
  LoneLineFeeds loneLineFeeds;
  // The first kKeptSlips values "#" gave from a UTF-8 character, and how many there were.
  std::vector<HashUtf8> hashUtf8;
  std::size_t hashUtf8Count = 0;
  // The first kKeptSlips values and lines written as a person writes them, in
  // the order of the file, and how many there were.
  std::vector<CodeSlip> slips;
  std::size_t slipCount = 0;
};

// A value at the start of text as a warning can quote it, and as the
// directives' values are read: digits, or "#" and a visible ASCII character.
struct WrittenValue {
  std::size_t length = 0;
  std::uint64_t number = 0;  // past 2,147,483,647 it grows no more
  bool hash = false;         // "#" and a character: a code, never a count
};
std::optional<WrittenValue> ValueAt(std::string_view text);

// What a "#" at the very end of its line yields: the carriage return that ends it.
inline constexpr std::uint16_t kHashAtLineEnd = 0x0D;

// Yields the values of an open code list file one at a time.
class CodeListReader {
 public:
  explicit CodeListReader(std::span<const std::uint8_t> text) : file_(text) {}

  // The next value; 0 for an empty line that stands for 0 and when no line is left.
  std::uint16_t ReadValue();
  // The value just read was directly followed by "/".
  bool AtRangeSlash() const { return position_ < line_.size() && line_[position_] == '/'; }
  // The value just read as its line writes it ("65", "#A"); empty for an
  // empty line or the end. Valid until the next ReadValue.
  std::string_view ValueText() const;
  // What its line holds after the value just read.
  std::string_view RestOfLine() const;

  // The number of the line the value just read came from, from 1.
  std::uint32_t LineNumber() const { return lineNumber_; }
  // The number of the empty line that gave the value just read, 0 when another did.
  std::uint32_t EmptyLineRead() const { return emptyLineRead_; }
  // Any value left in the file after the one just read: reads the rest of it.
  bool ValuesFollow();
  // The "#" values read so far that took the lead byte of a UTF-8 character.
  const std::vector<HashUtf8>& HashUtf8Values() const { return hashUtf8_; }
  std::size_t HashUtf8Count() const { return hashUtf8Count_; }
  // Notes a slip: the first kKeptSlips are kept, all are counted. The reader
  // notes lines of letters itself as it reads them.
  void NoteSlip(CodeSlip slip);
  const std::vector<CodeSlip>& Slips() const { return slips_; }
  std::size_t SlipCount() const { return slipCount_; }

 private:
  void NoteLetters();

  DosTextReader file_;
  std::string line_;  // the current line; characters before position_ are used up
  std::size_t position_ = 0;
  bool afterDropped_ = false;     // the last line read was a comment or a dropped empty line
  std::uint32_t lineNumber_ = 0;  // of the current line, from 1
  std::uint32_t emptyLineRead_ = 0;
  std::vector<HashUtf8> hashUtf8_;
  std::size_t hashUtf8Count_ = 0;
  std::size_t valueStart_ = 0;  // where the value just read begins in line_
  std::size_t valueEnd_ = 0;
  std::vector<CodeSlip> slips_;
  std::size_t slipCount_ = 0;
};

// Parses a code list held in memory, writing the progress lines to console.
CodeListFile ParseCodeList(std::span<const std::uint8_t> text, Console& console);

// The named code list file's bytes, for the codes and the directives alike.
// Throws the Fatal stop "TTT file not found" when it cannot be opened.
std::vector<std::uint8_t> ReadCodeListText(const std::string& name);

// Opens, reads and closes the named code list file. Throws the Fatal stop
// "TTT file not found" when it cannot be opened.
CodeListFile ReadCodeList(const std::string& name, Console& console);

}  // namespace torlin
