// The code list's ";@" lines: comment lines to the code reading, metrics to
// everything after it. Read from the same text, separately, so the codes and
// the XQV file are the same with them as without.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "metrics/font_metrics.h"

namespace torlin {

struct Directives {
  std::optional<int> baseline;                             // ";@baseline N"
  std::optional<std::size_t> spacing;                      // ";@spacing N"
  std::optional<std::size_t> cell;                         // ";@advance N"
  std::array<std::optional<std::size_t>, 256> advances{};  // ";@advance CODE N"
  std::array<std::optional<std::size_t>, 256> bearings{};  // ";@bearing CODE N"
  std::optional<std::size_t> space;                        // ";@space N"
  std::vector<KerningPair> kerning;                        // ";@kern CODE CODE N"
  std::string codePage;                                    // ";@codepage NAME"
  std::string name;                                        // ";@name TEXT"
  std::array<bool, 256> joins{};                           // ";@join CODE"
  std::vector<std::uint32_t> kerningLines;  // the line of each kerning pair, for its warning
  std::vector<std::string> kerningTexts;    // and that line as written
  // Each ";@advance CODE N" and ";@bearing CODE N" taken, for the warning
  // where the font has no glyph of its code.
  struct CodeLine {
    std::uint8_t code = 0;
    std::uint32_t line = 0;
    std::string text;
  };
  std::vector<CodeLine> codeLines;
  // Each ";@join" taken, for the warning where no marker rows are cut.
  std::vector<DirectiveSlip> joinLines;
  std::vector<DirectiveSlip> slips;
};

// Every ";@" line of a code list's text.
Directives ReadDirectives(std::span<const std::uint8_t> text);

}  // namespace torlin
