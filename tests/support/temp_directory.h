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

namespace torlin::testing {

class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = ::testing::TempDir() + "torlin_XXXXXX";
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDirectory() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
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
  std::string path_;
  std::filesystem::path previous_;
};

}  // namespace torlin::testing
