// Fills the "{}" places of a message text in order, so whole sentences stay
// in the message table instead of fragments glued together in the code.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

namespace torlin {

namespace detail {
inline std::string AsText(std::string_view text) {
  return std::string(text);
}
inline std::string AsText(const std::string& text) {
  return text;
}
inline std::string AsText(const char* text) {
  return text;
}
template <std::integral Number>
std::string AsText(Number number) {
  return std::to_string(number);
}
}  // namespace detail

template <typename... Values>
std::string FillIn(std::string_view pattern, const Values&... values) {
  std::string result;
  const std::string texts[] = {detail::AsText(values)..., std::string()};
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 2, "{}") == 0 && next < sizeof...(Values)) {
      result += texts[next++];
      ++i;
    } else {
      result += pattern[i];
    }
  }
  return result;
}

// A count and its noun, for a "{}" that names how many: "1 row", "3 rows".
inline std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count).append(" ").append(count == 1 ? one : many);
}

}  // namespace torlin
