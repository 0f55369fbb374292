// The hex digits that BDF and yaff write their bitmaps in.
#pragma once

namespace torlin {

// A hex digit's value, either case; -1 for any other character.
inline constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

}  // namespace torlin
