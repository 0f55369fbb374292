// The picture formats table: a file's first bytes pick its loader, and a file
// no row recognises goes to the first row, whose loader says why.
#include "capture/picture_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torlin {
namespace {

TEST(PictureFormats, TheFirstBytesPickTheLoader) {
  const struct {
    std::string start;
    std::string_view format;
  } cases[] = {
      {"GIF89a", "GIF"},
      {"GIF87a", "GIF"},
      {"\x89PNG\r\n\x1A\n", "GIF"},  // no row yet: the first row's loader refuses it
      {"GI", "GIF"},                 // too short for any magic
      {"", "GIF"},                   // nothing could be read
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> start(c.start.begin(), c.start.end());
    EXPECT_EQ(PictureFormatOf(start).name, c.format) << c.start;
  }
  EXPECT_EQ(PictureFormats().front().name, "GIF");
}

}  // namespace
}  // namespace torlin
