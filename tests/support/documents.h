// The project's own documents (the manuals, the completions, the README) as
// the tests that hold them against the option tables read them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace torlin::testing {

// A file of the source tree, by its path from the root.
inline std::string SourceFile(const std::filesystem::path& path) {
  const std::filesystem::path file = std::filesystem::path(TORLIN_SOURCE_DIR) / path;
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  return ReadText(file);
}

// The pieces of text between pairs of delimiter: "*--a*, *-b*" gives "--a" and "-b".
inline std::vector<std::string> Between(const std::string& text, char delimiter) {
  std::vector<std::string> pieces;
  std::size_t start = text.find(delimiter);
  while (start != std::string::npos) {
    const std::size_t end = text.find(delimiter, start + 1);
    if (end == std::string::npos) {
      break;
    }
    pieces.push_back(text.substr(start + 1, end - start - 1));
    start = text.find(delimiter, end + 1);
  }
  return pieces;
}

}  // namespace torlin::testing
