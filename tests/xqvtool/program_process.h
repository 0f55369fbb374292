// xqvtool and the other programs of its tests (torlin, cmake, man), run as the
// end-to-end tests run torlin.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/torlin_process.h"
#include "support/scratch.h"

namespace torlin::testing {

inline std::string XqvtoolBinary() {
  const char* path = std::getenv("XQVTOOL_BINARY");
  return path != nullptr ? path : XQVTOOL_BINARY_PATH;
}

// binary is a path, or a bare name looked up in PATH. Standard input is empty.
inline ProcessResult RunProgram(const std::string& binary,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& directory) {
  return RunProcess(binary, arguments, directory);
}

inline ProcessResult RunXqvtool(const std::vector<std::string>& arguments,
                                const std::filesystem::path& directory) {
  return RunProgram(XqvtoolBinary(), arguments, directory);
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteText(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace torlin::testing
