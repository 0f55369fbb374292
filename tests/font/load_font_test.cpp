// LoadFont: the name rules, the lookup order, and what it makes of short,
// foreign and malformed files.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/stop.h"
#include "font/font.h"
#include "support/temp_directory.h"
#include "support/xqs_builder.h"

namespace torlin {
namespace {

using testing::TempDirectory;
using testing::XqsBuilder;

// The stop's message as the user reads it after "Error > ".
std::string NotXqs(const std::string& name) {
  // Polish for "is not XQS". The name in front is the one LoadFont was using, so a case must
  // expect it spelled exactly as requested.
  return name + " to nie XQS";
}

// How a load ends: loaded, FontFail with a message, or a run-time error number.
struct Outcome {
  // Set only when the load ended in FontFail; an empty optional together with error 0 means the
  // font loaded.
  std::optional<std::string> fontFail;
  int runtimeError = 0;
};

Outcome Loaded() {
  return {};
}
Outcome FontFail(std::string message) {
  return {std::move(message), 0};
}
Outcome RuntimeError(int number) {
  return {std::nullopt, number};
}

// heap must outlive font: the font's block goes back to it.
Outcome Load(const std::string& name, Heap& heap, FontRecord& font,
             std::span<const std::string> directories = {}) {
  // Turns the thrown Stop into a value, so that success and both kinds of failure can sit in a
  // table of cases and be compared alike.
  try {
    LoadFont(name, font, heap, directories);
    return Loaded();
  } catch (const Stop& stop) {
    if (stop.Kind() == StopKind::kFontFail) {
      return FontFail(stop.Message());
    }
    if (stop.Kind() == StopKind::kRuntimeError) {
      return RuntimeError(stop.Number());
    }
    // A stop of another kind is no outcome a case can expect, so it goes on to the test framework
    // and fails the test.
    throw;
  }
}

// Both fields are compared, so a short read reported as FontFail does not pass for run-time error
// 100, nor the other way round.
void ExpectOutcome(const Outcome& got, const Outcome& expected) {
  EXPECT_EQ(got.fontFail, expected.fontFail);
  EXPECT_EQ(got.runtimeError, expected.runtimeError);
}

// Three columns by five rows, so 15 pixel bytes; the offsets and cut positions in the tests below
// count on that size.
const std::vector<std::string> kOne = {".#.", "##.", ".#.", ".#.", "###"};

struct LoadCase {
  // Becomes the suffix of the test's name, so it must be letters and digits only and unique within
  // its table.
  std::string name;
  std::string fileName;  // on disk, in the current directory; empty: no file
  std::vector<std::uint8_t> bytes;
  // The name handed to LoadFont, which may differ from fileName when the case is about completing
  // or missing a name.
  std::string requested;
  Outcome expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadCase; without it a failure would print the struct as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class LoadFontCaseTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadFontCaseTest, Ends) {
  TempDirectory directory;
  if (!GetParam().fileName.empty()) {
    directory.Put(GetParam().fileName, GetParam().bytes);
  }
  // Declared before the font, so it is destroyed after it.
  Heap heap;
  FontRecord font;
  ExpectOutcome(Load(GetParam().requested, heap, font), GetParam().expected);
}

// Built from kOne during static initialisation, which runs in order of definition within a file,
// so it must stay below kOne.
const std::vector<std::uint8_t> kGood = XqsBuilder().Glyph('1', 1, kOne).Bytes();

// The appended extension is upper case: asking for "system" looks for "system.XQS", which misses
// "system.xqs" on a case-sensitive file system. A dot counts only in the last path component, so
// "v1.0/font" still gets the extension. Putting "font.xqs/inside" makes "font.xqs" a directory.
INSTANTIATE_TEST_SUITE_P(
    Names, LoadFontCaseTest,
    ::testing::Values(
        LoadCase{"NoDotGetsXqsAppended", "font.XQS", kGood, "font", Loaded()},
        LoadCase{"MissingReportsCompletedName", "system.xqs", kGood, "system",
                 FontFail("system.XQS")},
        LoadCase{"DotInDirectoryPartIgnored", "v1.0/font.XQS", kGood, "v1.0/font", Loaded()},
        LoadCase{"MissingWithDotReportsNameAsGiven", "", {}, "font.bin", FontFail("font.bin")},
        LoadCase{"DirectoryOfThatNameCannotBeOpened", "font.xqs/inside", kGood, "font.xqs",
                 FontFail("font.xqs")}),
    [](const auto& test) { return test.param.name; });

// Where the file ends decides the error: inside the header, a record header or pixels it is
// run-time error 100, but at a record boundary with fewer records than declared it is FontFail.
// For the size limit, a 255 x 255 glyph takes 65025 pixel bytes; 490 trailing bytes still fit
// beside it and 491 do not, while two such glyphs need 130050.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFontCaseTest,
    ::testing::Values(
        LoadCase{"EmptyFileIsShortRead", "f.xqs", {}, "f.xqs", RuntimeError(100)},
        LoadCase{"NineByteHeaderIsShortRead", "f.xqs", XqsBuilder().CutTo(9).Bytes(), "f.xqs",
                 RuntimeError(100)},
        LoadCase{"LowerCaseMagicRefused", "f.xqs", XqsBuilder().Magic("qorfont").Bytes(), "f.xqs",
                 FontFail(NotXqs("f.xqs"))},
        LoadCase{"ForeignMagicRefusedBeforeShortRecords", "f.xqs",
                 XqsBuilder().Magic("GIF89a!").DeclaredCount(5).Bytes(), "f.xqs",
                 FontFail(NotXqs("f.xqs"))},
        LoadCase{"BytesSevenAndEightMayHoldAnything", "f.xqs",
                 XqsBuilder().Unused(0xFF, 0x1A).Glyph('1', 1, kOne).Bytes(), "f.xqs", Loaded()},
        LoadCase{"NoRecordsLoads", "f.xqs", XqsBuilder().Bytes(), "f.xqs", Loaded()},
        LoadCase{"EndsInsideRecordHeader", "f.xqs",
                 XqsBuilder().Glyph('1', 1, kOne).CutTo(12).Bytes(), "f.xqs", RuntimeError(100)},
        LoadCase{"EndsInsidePixels", "f.xqs", XqsBuilder().Glyph('1', 1, kOne).CutTo(20).Bytes(),
                 "f.xqs", RuntimeError(100)},
        LoadCase{"FewerRecordsThanDeclared", "f.xqs",
                 XqsBuilder().Glyph('1', 1, kOne).Glyph('2', 1, kOne).DeclaredCount(3).Bytes(),
                 "f.xqs", FontFail(NotXqs("f.xqs"))},
        LoadCase{"LargestGlyphBlockLoads", "f.xqs",
                 XqsBuilder().Solid('W', 255, 255).Trailing(490).Bytes(), "f.xqs", Loaded()},
        LoadCase{"TrailingBytesPushBlockPast64K", "f.xqs",
                 XqsBuilder().Solid('W', 255, 255).Trailing(491).Bytes(), "f.xqs",
                 FontFail(NotXqs("f.xqs"))},
        LoadCase{"GlyphsPast64K", "f.xqs",
                 XqsBuilder().Solid('W', 255, 255).Solid('M', 255, 255).Bytes(), "f.xqs",
                 FontFail(NotXqs("f.xqs"))}),
    [](const auto& test) { return test.param.name; });

// Pixels lie back to back without record headers, and offsets count from 1: the first '1' takes 15
// bytes at offset 1, 'A' takes 4 at 16, the second '1' takes 1 at 20.
TEST(LoadFontTest, RecordsGoIntoTheBlockInFileOrder) {
  TempDirectory directory;
  directory.Put(
      "f.xqs",
      XqsBuilder().Glyph('1', 1, kOne).Glyph('A', 2, {"ab", "c."}).Glyph('1', 0, {"#"}).Bytes());
  Heap heap;
  FontRecord font;
  ExpectOutcome(Load("f.xqs", heap, font), Loaded());
  EXPECT_EQ(font.spaceWidth, 4);
  EXPECT_EQ(font.gap, 1);
  // The second '1' replaces the first; the first one's pixels stay behind.
  EXPECT_EQ(font.offsets['1'], 1 + 15 + 4);
  EXPECT_EQ(font.headers['1'].width, 1);
  EXPECT_EQ(font.headers['1'].height, 1);
  EXPECT_EQ(font.headers['1'].verticalOffset, 0);
  EXPECT_EQ(font.offsets['A'], 1 + 15);
  EXPECT_EQ(font.headers['A'].width, 2);
  EXPECT_EQ(font.headers['A'].height, 2);
  EXPECT_EQ(font.headers['A'].verticalOffset, 2);
  const auto block = font.glyphData.Bytes();
  // Offset 16 is index 15 of the block. The rows "ab" and "c." are stored as 200, 201, 202, 0, so
  // index 17 is the start of the second row.
  EXPECT_EQ(block[15], 200);
  EXPECT_EQ(block[17], 202);
  EXPECT_EQ(block[18], 0);
  // No record has this code. Since the first glyph sits at offset 1, 0 is free to mean that a
  // glyph is absent.
  EXPECT_EQ(font.offsets['2'], 0);
  // Pixels 15 + 4 + 1 and 20 spare.
  EXPECT_EQ(font.glyphData.Size(), 20u + 20u);
}

TEST(LoadFontTest, TrailingBytesChangeOnlyTheBlockSize) {
  TempDirectory directory;
  directory.Put("plain.xqs", XqsBuilder().Glyph('1', 1, kOne).Bytes());
  directory.Put("tail.xqs", XqsBuilder().Glyph('1', 1, kOne).Trailing(7).Bytes());
  Heap heap;
  FontRecord plain;
  FontRecord tail;
  ExpectOutcome(Load("plain.xqs", heap, plain), Loaded());
  ExpectOutcome(Load("tail.xqs", heap, tail), Loaded());
  EXPECT_EQ(plain.offsets, tail.offsets);
  EXPECT_EQ(tail.glyphData.Size(), plain.glyphData.Size() + 7);
  // Only the 15 pixel bytes are compared, since the blocks differ in length after them.
  const auto a = plain.glyphData.Bytes().first(15);
  const auto b = tail.glyphData.Bytes().first(15);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
}

TEST(LoadFontTest, NoMemoryForTheBlockIsRuntimeError203) {
  TempDirectory directory;
  directory.Put("f.xqs", kGood);
  // Too small for the font's block, which holds spare bytes besides the 15 pixels.
  Heap heap(16);
  FontRecord font;
  try {
    LoadFont("f.xqs", font, heap);
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Kind(), StopKind::kRuntimeError);
    EXPECT_EQ(stop.Number(), kRuntimeOutOfMemory);
  }
}

struct LookupCase {
  std::string name;
  std::vector<std::string> files;  // each holds a one-glyph font whose code is its index + 'a'
  std::string requested;
  std::optional<char> foundCode;  // which file was read; empty: FontFail with requested
};

void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << c.name;
}

class LookupTest : public ::testing::TestWithParam<LookupCase> {};

// Each file's single glyph has its own code, so the code found in the loaded font tells which file
// was read.
TEST_P(LookupTest, FindsTheFirst) {
  TempDirectory directory;
  for (std::size_t i = 0; i < GetParam().files.size(); ++i) {
    directory.Put(GetParam().files[i],
                  XqsBuilder().Glyph(static_cast<char>('a' + i), 0, {"#"}).Bytes());
  }
  // Searched in this order, after the current directory.
  const std::vector<std::string> dataDirectories = {directory.Path() + "/bin",
                                                    directory.Path() + "/share/torlin"};
  Heap heap;
  FontRecord font;
  const Outcome got = Load(GetParam().requested, heap, font, dataDirectories);
  if (!GetParam().foundCode) {
    ExpectOutcome(got, FontFail(GetParam().requested));
    return;
  }
  ExpectOutcome(got, Loaded());
  EXPECT_NE(font.offsets[static_cast<std::uint8_t>(*GetParam().foundCode)], 0);
}

// Where two files compete, the one that must lose is listed first and gets 'a', so the expected
// answer is 'b'. The last case puts a file exactly where joining the share directory and
// "sub/system.xqs" would find it, yet expects a failure: a name with a directory part is tried
// only as given.
INSTANTIATE_TEST_SUITE_P(
    SystemFont, LookupTest,
    ::testing::Values(
        LookupCase{"CurrentDirectoryFirst", {"bin/system.xqs", "system.xqs"}, "system.xqs", 'b'},
        LookupCase{"ThenExecutableDirectory",
                   {"share/torlin/system.xqs", "bin/system.xqs"},
                   "system.xqs",
                   'b'},
        LookupCase{"ThenShareDirectory", {"share/torlin/system.xqs"}, "system.xqs", 'a'},
        LookupCase{"NowhereNamesTheFile", {"other.xqs"}, "system.xqs", std::nullopt},
        LookupCase{"NameWithDirectoryIsNotSearched",
                   {"share/torlin/sub/system.xqs"},
                   "sub/system.xqs",
                   std::nullopt}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace torlin
