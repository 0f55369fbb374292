// The font formats' own tools, run on what xqvtool writes: each skips its
// test when the Debian package that brings it is missing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "xqvtool/program_process.h"

namespace torlin::testing {

// Debian's python3, whatever python3 comes first in PATH: Pillow is its package.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

inline bool HaveProgram(const std::string& name) {
  if (name.starts_with('/')) {
    return ::access(name.c_str(), X_OK) == 0;
  }
  return RunProgram("sh", {"-c", "command -v " + name}, "/").exitCode == 0;
}

inline bool HavePillow() {
  return HaveProgram(kSystemPython) &&
         RunProgram(kSystemPython, {"-c", "import PIL.BdfFontFile"}, "/").exitCode == 0;
}

inline ProcessResult RunShell(const std::string& command, const std::filesystem::path& directory) {
  return RunProgram("sh", {"-c", command}, directory);
}

}  // namespace torlin::testing
