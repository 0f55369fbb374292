// The way round through another engine's sheet: xqvtool sheet --layout lays
// a font out, the real torlin --sheet cuts it, and xqvtool lays the font it
// wrote out as the very same sheet again; what a layout cannot hold is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"
#include "support/xqv_builder.h"
#include "xqvtool/program_process.h"

namespace torlin::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// More boxes than one line of 320 columns holds, at three offsets.
Bytes ManyGlyphs() {
  XqvBuilder font;
  for (int i = 0; i < 60; ++i) {
    font.Add({static_cast<std::uint8_t>(33 + i),
              static_cast<std::uint8_t>(i % 3),
              {"3.3.3", ".....", "3.3.3", "33333"}});
  }
  return font.Bytes();
}

struct EngineCase {
  const char* name;
  std::string layout;
  Bytes font;
};

void PrintTo(const EngineCase& c, std::ostream* out) {
  *out << c.name;
}

// The code list after its heading line, which names the font it came from.
std::string AfterHeading(const std::string& list) {
  return list.substr(list.find('\n') + 1);
}

class EngineSheetTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineSheetTest, SheetThenTorlinThenSheetGivesTheSameSheet) {
  const EngineCase& c = GetParam();
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", c.font);
  const ProcessResult first =
      RunXqvtool({"sheet", "FONT.XQV", "--layout=" + c.layout, "-o", "A.GIF"}, dir.Path());
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_NE(first.out.find("convert them back with: torlin --sheet=" + c.layout + " A\n"),
            std::string::npos)
      << first.out;

  const ProcessResult run = RunTorlin({"--sheet=" + c.layout, "A"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no warning for the tool's own sheet";

  const ProcessResult second =
      RunXqvtool({"sheet", "A.XQV", "--layout=" + c.layout, "-o", "B.GIF"}, dir.Path());
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(ReadBytes(dir.Path() / "B.GIF"), ReadBytes(dir.Path() / "A.GIF"));
  EXPECT_EQ(AfterHeading(ReadText(dir.Path() / "B.TTT")),
            AfterHeading(ReadText(dir.Path() / "A.TTT")));
  // And once more through torlin: the font is the same from then on.
  const ProcessResult again = RunTorlin({"--sheet=" + c.layout, "B"}, dir.Path());
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(ReadBytes(dir.Path() / "B.XQV"), ReadBytes(dir.Path() / "A.XQV"));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, EngineSheetTest,
    ::testing::Values(EngineCase{"StripMulticolour", "strip", MulticolourFont()},
                      EngineCase{"SfontMulticolour", "sfont", MulticolourFont()},
                      EngineCase{"XnaMulticolour", "xna", MulticolourFont()},
                      EngineCase{"XnaManyLines", "xna", ManyGlyphs()},
                      EngineCase{"GridWithAMargin", "grid:5x6+1", MulticolourFont()},
                      EngineCase{"GridManyLines", "grid:5x6", ManyGlyphs()},
                      EngineCase{"AllegroMulticolour", "allegro", MulticolourFont()},
                      EngineCase{"AllegroManyRows", "allegro", ManyGlyphs()}),
    [](const auto& p) { return p.param.name; });

// What a layout cannot hold, refused with the reason; a layout torlin does
// not take is a bad command line.
TEST(EngineSheet, RefusesWhatTheLayoutCannotHold) {
  const struct {
    const char* name;
    Bytes font;
    std::string layout;
    int exitCode;
    std::string err;
  } cases[] = {
      {"a glyph over its cell", MulticolourFont(), "grid:4x4", 1,
       "xqvtool: no sheet: glyph 2 (code 66) is 5 x 6 from its row's top, larger than the 4 x 4 "
       "cell\n"},
      {"a strip wider than 320", ManyGlyphs(), "strip", 1,
       "xqvtool: no sheet: the strip sheet needs 361 columns, more than the 320 torlin reads\n"},
      {"no such layout", MulticolourFont(), "grid", 2,
       "xqvtool: --layout=grid: a layout is one of marker, strip, sfont, xna, grid:WxH[+MARGIN] "
       "or allegro\n"},
  };
  for (const auto& c : cases) {
    const ScratchDirectory dir;
    WriteBytes(dir.Path() / "FONT.XQV", c.font);
    const ProcessResult sheet =
        RunXqvtool({"sheet", "FONT.XQV", "--layout=" + c.layout, "-o", "A.GIF"}, dir.Path());
    EXPECT_EQ(sheet.exitCode, c.exitCode) << c.name << sheet.err;
    if (c.exitCode != 2) {
      EXPECT_EQ(sheet.err, c.err) << c.name;
    } else {
      EXPECT_NE(sheet.err.find(c.err), std::string::npos) << c.name << sheet.err;
    }
  }
}

}  // namespace
}  // namespace torlin::testing
