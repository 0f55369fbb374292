// The naming rule every file of a run follows: a name has an extension when
// its last path component (what follows the last "/") holds a ".", and
// otherwise gets its default one. Names are never changed in case.
#pragma once

#include <string>
#include <string_view>

namespace torlin {

inline constexpr std::string_view kExtensionGif = ".GIF";
inline constexpr std::string_view kExtensionPng = ".PNG";
inline constexpr std::string_view kExtensionTtt = ".TTT";
inline constexpr std::string_view kExtensionXqv = ".XQV";
inline constexpr std::string_view kExtensionXqs = ".XQS";

// Where the last path component starts: dots in directories ("./", "../",
// "v1.0/") say nothing about the file's own extension.
inline std::size_t LastComponentStart(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

inline bool HasDot(std::string_view name) {
  return name.find('.', LastComponentStart(name)) != std::string_view::npos;
}

inline std::string WithExtension(std::string_view name, std::string_view extension) {
  std::string completed(name);
  if (!HasDot(name)) {
    completed += extension;
  }
  return completed;
}

// The name with the first "." of its last component and everything after it removed.
inline std::string WithoutExtension(std::string_view name) {
  const std::size_t dot = name.find('.', LastComponentStart(name));
  return std::string(name.substr(0, dot));
}

}  // namespace torlin
