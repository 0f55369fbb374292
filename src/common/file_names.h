// The DOS naming rule every file of a run follows: a name has an extension
// when it holds a "." anywhere, a directory part included, and otherwise gets
// its default one. Names are never changed in case.
#pragma once

#include <string>
#include <string_view>

namespace torlin {

inline constexpr std::string_view kExtensionGif = ".GIF";
inline constexpr std::string_view kExtensionTtt = ".TTT";
inline constexpr std::string_view kExtensionXqv = ".XQV";
inline constexpr std::string_view kExtensionXqs = ".XQS";

inline bool HasDot(std::string_view name) {
  return name.find('.') != std::string_view::npos;
}

inline std::string WithExtension(std::string_view name, std::string_view extension) {
  std::string completed(name);
  if (!HasDot(name)) {
    completed += extension;
  }
  return completed;
}

}  // namespace torlin
