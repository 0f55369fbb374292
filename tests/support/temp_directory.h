// A fresh directory per test, made the current directory while it lives, so
// file lookups by bare name see only what the test put there.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "platform/files.h"
#include "support/scratch.h"

namespace torlin::testing {

class TempDirectory : public ScratchDirectory {
 public:
  TempDirectory()
      : previous_(std::filesystem::current_path()), path_(ScratchDirectory::Path().string()) {
    std::filesystem::current_path(path_);
  }
  ~TempDirectory() { std::filesystem::current_path(previous_); }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file by a name relative to the directory, making its folders.
  void Put(const std::string& name, std::span<const std::uint8_t> bytes) const {
    const std::filesystem::path full = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(full.parent_path());
    EXPECT_TRUE(WriteFileReplacing(full.string(), bytes)) << name;
  }

 private:
  std::filesystem::path previous_;
  std::string path_;
};

}  // namespace torlin::testing
