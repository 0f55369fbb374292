// gzip'ed input, as Debian ships its console fonts: unpacked by zlib into
// memory, with a bound, so a small bomb cannot exhaust it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace torlin {

bool LooksGzipped(std::span<const std::uint8_t> bytes);

// The whole unpacked content of one or more gzip members. Throws "at byte N:
// ..." for a broken stream (N counted in the packed bytes), or for more than
// limit bytes unpacked; std::bad_alloc for memory zlib cannot have.
std::vector<std::uint8_t> Gunzip(std::span<const std::uint8_t> bytes, std::size_t limit);

}  // namespace torlin
