// Reading an XQV font file back: its header, palette and glyph records, with
// every problem of a malformed file named by the byte offset where it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/records.h"
#include "common/stop.h"
#include "font/palette_font.h"
#include "platform/files.h"

namespace torlin {

// The largest file xqvtool reads. torlin writes at most 64,500 bytes; the
// margin lets info name what a larger file holds past its records.
inline constexpr std::size_t kMaxXqvtoolInputSize = std::size_t{16} << 20;

// Reads a whole XQV file held in memory. A malformed file throws the refusal
// stop "at byte N: ..." naming the offset where the problem starts.
XqvFont ParseXqv(std::span<const std::uint8_t> bytes);

// The whole file, or the refusal of one that cannot be read.
FileContents ReadToolFile(const std::string& name);
// A parser's stop, restated as a refusal that names the file.
Stop InFile(const std::string& name, const Stop& stop);

// Reads the named file; the stop's message then begins with the name.
XqvFont ReadXqv(const std::string& name);

// Reads the file name and gives its bytes to parse; a problem reading or
// parsing it is a refusal that names the file.
template <typename Parse>
auto ReadToolInput(const std::string& name, Parse parse) {
  const FileContents file = ReadToolFile(name);
  try {
    return parse(std::span<const std::uint8_t>(file.bytes));
  } catch (const Stop& stop) {
    throw InFile(name, stop);
  }
}

// The distinct colour indices other than 0 that a glyph's pixels use, in increasing order.
std::vector<std::uint8_t> ColoursUsed(const XqvGlyph& glyph);

// A character code shown as itself: printable ASCII only.
bool IsPrintableCode(std::uint8_t code);

}  // namespace torlin
