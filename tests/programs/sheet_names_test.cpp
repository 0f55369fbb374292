// The code list name sheet writes beside its picture: the one torlin derives
// from the picture's name alone, so the pair is found again.
#include <gtest/gtest.h>

#include <string>

#include "converter/command_line.h"
#include "xqvtool/sheet.h"

namespace torlin {
namespace {

TEST(SheetCodeListName, IsTheNameTorlinReadsForThePicture) {
  const struct {
    std::string picture;
    std::string codeList;
  } cases[] = {
      {"NEW.GIF", "NEW.TTT"},
      {"new.gif", "new.TTT"},
      {"font.v2.GIF", "font.TTT"},  // the first dot of the name, not the last
      {"a.b.c.gif", "a.TTT"},
      {"out.d/new.gif", "out.d/new.TTT"},  // dots in directories do not count
      {"v1.0/font.v2.GIF", "v1.0/font.TTT"},
      {"./NEW.GIF", "./NEW.TTT"},
      {".hidden.GIF", ".TTT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodeListNameFor(c.picture), c.codeList) << c.picture;
    EXPECT_EQ(CodeListNameFor(c.picture), CodeListName({c.picture})) << c.picture;
  }
}

}  // namespace
}  // namespace torlin
