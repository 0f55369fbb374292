// Reading an XQV font file back: its header, palette and glyph records, with
// every problem of a malformed file named by the byte offset where it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/records.h"
#include "font/palette_font.h"

namespace torlin {

// The largest file xqvtool reads. torlin writes at most 64,500 bytes; the
// margin lets info name what a larger file holds past its records.
inline constexpr std::size_t kMaxXqvtoolInputSize = std::size_t{16} << 20;

// Reads a whole XQV file held in memory. A malformed file throws the refusal
// stop "at byte N: ..." naming the offset where the problem starts.
XqvFont ParseXqv(std::span<const std::uint8_t> bytes);

// Reads the named file; the stop's message then begins with the name.
XqvFont ReadXqv(const std::string& name);

// The distinct colour indices other than 0 that a glyph's pixels use, in increasing order.
std::vector<std::uint8_t> ColoursUsed(const XqvGlyph& glyph);

// A character code shown as itself: printable ASCII only.
bool IsPrintableCode(std::uint8_t code);

}  // namespace torlin
