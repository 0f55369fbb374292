// The way back from a font to its picture: xqvtool sheet lays a font out,
// the real torlin converts the picture and code list, and the font comes back
// byte for byte. Fonts the converter could never give back are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"
#include "support/xqv_builder.h"
#include "xqvtool/program_process.h"

namespace torlin::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct RoundTripCase {
  const char* name;
  Bytes font;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << c.name;
}

Bytes Sample() {
  return ReadBytes(SourceRoot() / "samples" / "SAMPLE.XQV");
}

Bytes ScatteredCodes() {
  XqvBuilder font;
  for (const int code : {200, 3, 77, 12, 255, 1, 128, 64}) {
    font.Add({static_cast<std::uint8_t>(code), 0, {"1.1", "111", "1.1"}});
  }
  return font.Bytes();
}

Bytes DuplicatesAndZeros() {
  XqvBuilder font;
  // Code 0 amid the list, runs of codes that pass 255 and go on at 0.
  for (const int code : {65, 65, 66, 65, 0, 0, 253, 254, 255, 0, 1, 2, 66}) {
    font.Add({static_cast<std::uint8_t>(code), 1, {"2", "2"}});
  }
  return font.Bytes();
}

Bytes Offsets() {
  // Tops below the row's top line, a hole in the middle of a glyph, rows
  // whose bands differ in height.
  XqvBuilder font;
  for (int i = 0; i < 60; ++i) {
    const auto offset = static_cast<std::uint8_t>((i * 7) % 23);
    font.Add({static_cast<std::uint8_t>(33 + i), offset, {"3.3", "...", "3.3", "333"}});
  }
  font.Add({200, 150, {"5", "5"}});
  return font.Bytes();
}

Bytes TinyGlyphs() {
  // 1 x 1 glyphs, more than the 256 a code list keeps: from the 257th on
  // they carry code 0, as the converter gives them.
  XqvBuilder font;
  for (int i = 0; i < 300; ++i) {
    font.Add(SolidGlyph(i < 256 ? static_cast<std::uint8_t>(i * 37 % 256) : 0, 0, 1, 1,
                        static_cast<char>('1' + i % 9)));
  }
  return font.Bytes();
}

Bytes WideGlyphs() {
  return XqvBuilder()
      .Add(SolidGlyph(87, 0, 255, 3, '7'))
      .Add(SolidGlyph(88, 1, 62, 2, '8'))
      .Add(SolidGlyph(89, 0, 255, 1, '9'))
      .Add(SolidGlyph(90, 0, 1, 4, '1'))
      .Bytes();
}

Bytes FullHeight() {
  // A glyph 200 lines down from its row's top line fills the picture.
  return XqvBuilder().Add(SolidGlyph(1, 199, 2, 1)).Bytes();
}

Bytes ManyRows() {
  // 18 rows of 10 lines, with the line between bands, take 197 of the 200.
  XqvBuilder font;
  for (int row = 0; row < 18; ++row) {
    font.Add(SolidGlyph(static_cast<std::uint8_t>(row + 1), 0, 200, 10));
  }
  return font.Bytes();
}

Bytes NoGlyphs() {
  return XqvBuilder().Bytes();
}

std::vector<RoundTripCase> RoundTripCases() {
  return {
      {"Sample", Sample()},
      {"ScatteredCodes", ScatteredCodes()},
      {"DuplicatesAndZeros", DuplicatesAndZeros()},
      {"Multicolour", MulticolourFont()},
      {"Offsets", Offsets()},
      {"TinyGlyphs", TinyGlyphs()},
      {"WideGlyphs", WideGlyphs()},
      {"FullHeight", FullHeight()},
      {"ManyRows", ManyRows()},
  };
}

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, SheetThenTorlinGivesTheSameBytes) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", GetParam().font);
  const ProcessResult sheet = RunXqvtool({"sheet", "FONT.XQV", "-o", "NEW.GIF"}, dir.Path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  EXPECT_EQ(sheet.err, "");
  EXPECT_NE(sheet.out.find("convert them back with: torlin NEW\n"), std::string::npos) << sheet.out;

  const ProcessResult run = RunTorlin({"NEW"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir.Path() / "NEW.XQV"), GetParam().font);
}

// The same sheet as a PNG: the font's palette as PLTE and the same indices,
// so the font comes back as from the GIF.
TEST_P(RoundTripTest, SheetAsPngThenTorlinGivesTheSameBytes) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", GetParam().font);
  const ProcessResult sheet = RunXqvtool({"sheet", "FONT.XQV", "-o", "NEW.PNG"}, dir.Path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  EXPECT_EQ(sheet.err, "");
  EXPECT_NE(sheet.out.find("convert them back with: torlin NEW.PNG\n"), std::string::npos)
      << sheet.out;
  EXPECT_TRUE(ReadText(dir.Path() / "NEW.PNG").starts_with("\x89PNG"));

  const ProcessResult run = RunTorlin({"NEW.PNG"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir.Path() / "NEW.XQV"), GetParam().font);
}

// The picture's format by the output's name, or as --format says.
TEST(RoundTripTest, TheFormatComesFromTheNameOrTheOption) {
  const struct {
    std::vector<std::string> options;
    std::string picture;
    std::string magic;
    std::string command;
  } cases[] = {
      {{"-o", "NEW.png"}, "NEW.png", "\x89PNG", "torlin NEW.png"},
      {{"-o", "NEW.PNG"}, "NEW.PNG", "\x89PNG", "torlin NEW.PNG"},
      {{"--format=png", "-o", "NEW"}, "NEW.PNG", "\x89PNG", "torlin NEW.PNG"},
      {{"--format=png", "-o", "NEW.GIF"}, "NEW.GIF", "\x89PNG", "torlin NEW"},
      {{"--format=gif", "-o", "NEW.png"}, "NEW.png", "GIF87a", "torlin NEW.png"},
      {{"-o", "NEW"}, "NEW.GIF", "GIF87a", "torlin NEW"},
  };
  for (const auto& c : cases) {
    const ScratchDirectory dir;
    WriteBytes(dir.Path() / "FONT.XQV", Sample());
    std::vector<std::string> arguments{"sheet", "FONT.XQV"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProcessResult sheet = RunXqvtool(arguments, dir.Path());
    ASSERT_EQ(sheet.exitCode, 0) << c.picture << sheet.err;
    EXPECT_TRUE(ReadText(dir.Path() / c.picture).starts_with(c.magic)) << c.picture;
    EXPECT_NE(sheet.out.find("convert them back with: " + c.command + "\n"), std::string::npos)
        << sheet.out;
    const ProcessResult run = RunTorlin({c.command.substr(7)}, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << c.picture << run.err;
    EXPECT_EQ(ReadBytes(dir.Path() / "NEW.XQV"), Sample()) << c.picture;
  }
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", Sample());
  const ProcessResult bad =
      RunXqvtool({"sheet", "FONT.XQV", "--format=bmp", "-o", "N"}, dir.Path());
  EXPECT_EQ(bad.exitCode, 2);
}

// A font without glyphs makes a sheet with nothing to capture, and the
// converter writes no empty font.
TEST(RoundTripTest, AFontWithoutGlyphsComesBackAsNoFont) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", NoGlyphs());
  const ProcessResult sheet = RunXqvtool({"sheet", "FONT.XQV", "-o", "NEW.GIF"}, dir.Path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  const ProcessResult run = RunTorlin({"NEW"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("torlin: no glyph was captured, NEW.XQV not written\n"), std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "NEW.XQV"));
}

INSTANTIATE_TEST_SUITE_P(Fonts, RoundTripTest, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& p) { return std::string(p.param.name); });

struct RefusalCase {
  const char* name;
  Bytes font;
  std::string line;  // the whole line on standard error
};

std::vector<RefusalCase> RefusalCases() {
  Bytes bigComponent = XqvBuilder().Add(SolidGlyph(65, 0, 1, 1)).Bytes();
  bigComponent[11 + 3 * 7 + 2] = 64;
  XqvBuilder tooManyRows;
  for (int row = 0; row < 19; ++row) {
    tooManyRows.Add(SolidGlyph(static_cast<std::uint8_t>(row + 1), 0, 200, 10));
  }
  XqvBuilder coded257;
  for (int i = 0; i < 257; ++i) {
    coded257.Add(SolidGlyph(65, 0, 1, 1));
  }
  const std::string prefix = "xqvtool: no sheet: ";
  return {
      {"EmptyColumn", XqvBuilder().Add({65, 0, {"1"}}).Add({66, 0, {"1.1", "1.1"}}).Bytes(),
       prefix + "glyph 2 (code 66) has an empty column 1, which a capture would cut at"},
      {"EmptyTopRow", XqvBuilder().Add({65, 0, {"..", "11"}}).Bytes(),
       prefix + "glyph 1 (code 65) has an empty top row, which a capture would leave out"},
      {"EmptyBottomRow", XqvBuilder().Add({65, 0, {"11", ".."}}).Bytes(),
       prefix + "glyph 1 (code 65) has an empty bottom row, which a capture would leave out"},
      {"ZeroWidth", XqvBuilder().Add({65, 0, {}}).Bytes(),
       prefix + "glyph 1 (code 65) is empty (0 x 0)"},
      {"BelowThePicture", XqvBuilder().Add(SolidGlyph(9, 190, 1, 11)).Bytes(),
       prefix + "glyph 1 (code 9) reaches below line 200 (vertical offset 190, height 11)"},
      {"TooManyRows", tooManyRows.Bytes(),
       prefix + "glyph 19 (code 19) and those after it do not fit: the rows need more than "
                "200 lines"},
      {"CodedPast256", coded257.Bytes(),
       prefix + "glyph 257 (code 65): glyphs after the 256th always get code 0"},
      {"ForeignHeader", XqvBuilder().Header(2, 0, 5).Bytes(),
       prefix + "bytes 7 to 9 hold 2 0 5, the converter always writes 1 0 0"},
      {"ComponentAbove63", bigComponent,
       prefix + "palette entry 7 holds 64, above the 63 a picture can give"},
      {"Malformed", Bytes{'Q', 'O', 'R'},
       "xqvtool: FONT.XQV: at byte 3: the file ends inside its 11-byte header"},
  };
}

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class SheetRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SheetRefusalTest, SaysWhyAndWritesNothing) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", GetParam().font);
  WriteText(dir.Path() / "NEW.TTT", "an older code list");
  const auto before = Listing(dir.Path());
  const ProcessResult sheet = RunXqvtool({"sheet", "FONT.XQV", "-o", "NEW.GIF"}, dir.Path());
  EXPECT_EQ(sheet.exitCode, 1);
  EXPECT_EQ(sheet.out, "");
  EXPECT_EQ(sheet.err, GetParam().line + "\n");
  EXPECT_EQ(Listing(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Fonts, SheetRefusalTest, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SheetNamesTest, OtherNamesGetTheCommandThatFindsThem) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", MulticolourFont());
  std::filesystem::create_directory(dir.Path() / "out.d");
  const ProcessResult sheet = RunXqvtool({"sheet", "FONT.XQV", "-o", "out.d/new.gif"}, dir.Path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  const std::string command = "torlin -- out.d/new.gif out.d/new.XQV out.d/new.TTT";
  EXPECT_NE(sheet.out.find("convert them back with: " + command + "\n"), std::string::npos)
      << sheet.out;
  const ProcessResult run =
      RunTorlin({"--", "out.d/new.gif", "out.d/new.XQV", "out.d/new.TTT"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir.Path() / "out.d" / "new.XQV"), MulticolourFont());
}

// A dotted picture name: the code list goes where torlin looks for it, so the
// plain "torlin font.v2.GIF" and the printed command both give the font back.
TEST(SheetNamesTest, ADottedNameGetsTheCodeListTorlinReads) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", MulticolourFont());
  const ProcessResult sheet = RunXqvtool({"sheet", "FONT.XQV", "-o", "font.v2.GIF"}, dir.Path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  EXPECT_EQ(sheet.err, "");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "font.TTT"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "font.v2.TTT"));
  const std::string command = "torlin -- font.v2.GIF font.XQV font.TTT";
  EXPECT_NE(sheet.out.find("convert them back with: " + command + "\n"), std::string::npos)
      << sheet.out;
  const ProcessResult plain = RunTorlin({"font.v2.GIF"}, dir.Path());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(ReadBytes(dir.Path() / "font.XQV"), MulticolourFont());
  std::filesystem::remove(dir.Path() / "font.XQV");
  const ProcessResult printed =
      RunTorlin({"--", "font.v2.GIF", "font.XQV", "font.TTT"}, dir.Path());
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_EQ(ReadBytes(dir.Path() / "font.XQV"), MulticolourFont());
}

// Whatever the old code list is, the picture that cannot be written keeps
// it: none at all, a small one, one too large to be read back (over the 16
// MB xqvtool reads) and one it may write but not read (mode 0200).
struct OldListCase {
  const char* name;
  std::string list;  // "" for none
  bool writeOnly;
};

void PrintTo(const OldListCase& c, std::ostream* out) {
  *out << c.name;
}

class SheetWriteTest : public ::testing::TestWithParam<OldListCase> {};

TEST_P(SheetWriteTest, APictureThatCannotBeWrittenLeavesTheCodeListAsItWas) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", MulticolourFont());
  std::filesystem::create_directory(dir.Path() / "NEW.GIF");
  const std::filesystem::path list = dir.Path() / "NEW.TTT";
  if (!GetParam().list.empty()) {
    WriteText(list, GetParam().list);
  }
  const auto before = Listing(dir.Path());
  if (GetParam().writeOnly) {
    std::filesystem::permissions(list, std::filesystem::perms::owner_write);
  }
  const ProcessResult sheet = RunXqvtool({"sheet", "FONT.XQV", "-o", "NEW.GIF"}, dir.Path());
  EXPECT_EQ(sheet.exitCode, 1);
  EXPECT_EQ(sheet.out, "");
  EXPECT_EQ(sheet.err, "xqvtool: cannot write NEW.GIF: Is a directory\n");
  if (GetParam().writeOnly) {
    EXPECT_EQ(std::filesystem::status(list).permissions(), std::filesystem::perms::owner_write);
    std::filesystem::permissions(list, std::filesystem::perms::owner_all);
  }
  EXPECT_EQ(Listing(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    OldLists, SheetWriteTest,
    ::testing::Values(OldListCase{"None", "", false}, OldListCase{"Small", "0 0 1 65", false},
                      OldListCase{"OverTheReadLimit", std::string((16 << 20) + 1, '1'), false},
                      OldListCase{"WriteOnly", "0 0 1 66", true}),
    [](const auto& p) { return std::string(p.param.name); });

// A code list that cannot be replaced names its reason, and its picture is
// not written either.
TEST(SheetWriteTest, AReadOnlyCodeListKeepsThePictureOut) {
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", MulticolourFont());
  WriteText(dir.Path() / "NEW.TTT", "0 0 1 65");
  std::filesystem::permissions(dir.Path() / "NEW.TTT", std::filesystem::perms::owner_read);
  const auto before = Listing(dir.Path());
  const ProcessResult sheet = RunXqvtool({"sheet", "FONT.XQV", "-o", "NEW.GIF"}, dir.Path());
  EXPECT_EQ(sheet.exitCode, 1);
  EXPECT_EQ(sheet.err, "xqvtool: cannot write NEW.TTT: Permission denied\n");
  EXPECT_EQ(Listing(dir.Path()), before);
}

}  // namespace
}  // namespace torlin::testing
