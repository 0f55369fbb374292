// JSON written one value at a time, never held as a tree of values: a report
// of many thousand glyphs or a font of millions of records costs its text and
// no more, and running out of memory half-way ends cleanly. Containers are
// laid out as nlohmann's dump with an indent of 2 (each member on a line of
// its own), or on one line, "[1, 2]", where the writer asks for it.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace torlin {

class JsonWriter {
 public:
  // out: where the text goes in blocks as it grows; without one it is all
  // kept for Take.
  explicit JsonWriter(std::ostream* out);
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  ~JsonWriter() { Flush(); }

  JsonWriter& BeginObject(bool oneLine = false) { return Open('{', oneLine); }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray(bool oneLine = false) { return Open('[', oneLine); }
  JsonWriter& EndArray() { return Close(']'); }
  // Keys are the program's own words, plain ASCII with nothing to escape.
  JsonWriter& Key(std::string_view key);
  template <std::integral Integer>
  JsonWriter& Number(Integer value) {
    Separate();
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
    buffer_.append(digits.begin(), end);
    return *this;
  }
  template <std::integral Integer>
  JsonWriter& Numbers(const std::vector<Integer>& values) {
    BeginArray(true);
    for (const Integer value : values) {
      Number(value);
    }
    return EndArray();
  }
  // A text of any bytes: a file name need not be UTF-8, and its odd bytes
  // are replaced by U+FFFD, not refused.
  JsonWriter& String(std::string_view value);
  // The character of a printable ASCII code, where only a quote and a
  // backslash need escaping: the quick way for a record's character.
  JsonWriter& Character(char character);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // Hands the text on once it holds a block; true while out takes it.
  bool Flow();
  void Flush();
  // The whole text with a line end, when there is no out.
  std::string Take();

 private:
  struct Level {
    bool oneLine = false;
    bool filled = false;  // holds a value yet
  };

  // What goes before a value or a key: nothing after a key, else a comma
  // after an earlier member, and a new line with the level's indent.
  void Separate();
  void NewLine();
  JsonWriter& Open(char bracket, bool oneLine);
  JsonWriter& Close(char bracket);

  std::ostream* out_;
  std::string buffer_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

}  // namespace torlin
