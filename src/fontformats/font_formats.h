// The font-format table: every format other than XQV, and the ways a format
// is found in it (by its word, an output's extension, an input's bytes).
// A new format is its own file and one row in font_formats.cpp; the
// command line, the help and the messages take it from here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontformats/font_format.h"

namespace torlin {

// Every format, in the order the help and the manual list them.
std::span<const FontFormat> FontFormats();

// A written format by its word; null for none.
const FontFormat* FontFormatNamed(std::string_view name);

// A written format by the output's last extension, in any case: "font.v2.bdf"
// is BDF; of two rows of one extension, the first; null for none.
const FontFormat* FontFormatOfOutput(std::string_view output);

// A read format by the bytes' start, else (a format without a magic of its
// own) by the name's extension, alone or before ".gz", in any case; null for
// none. gzip'ed bytes are to be unpacked before they are looked at.
const FontFormat* FontFormatOfInput(std::span<const std::uint8_t> bytes, std::string_view name);

// Which rows a list of the table takes.
enum class FormatUse : std::uint8_t {
  kAny,
  kRead,
  kWritten,
  kByCharacter,  // written, keyed by character: several fonts go in as one
};

// One field of each row of that use, in table order, each word once: the
// words a help text lists.
std::vector<std::string_view> FormatWords(std::string_view FontFormat::*field, FormatUse use);

// "a, b or c": the words in order, the last two joined by the conjunction.
std::string WordList(std::span<const std::string_view> words, std::string_view conjunction);

}  // namespace torlin
