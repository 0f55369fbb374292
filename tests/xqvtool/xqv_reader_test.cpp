// The XQV reader: well-formed files read back record by record, and every
// malformed file refused with the byte offset where its problem starts.
#include "xqvtool/xqv_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/stop.h"
#include "support/xqv_builder.h"

namespace torlin {
namespace {

using testing::SolidGlyph;
using testing::XqvBuilder;
using Bytes = std::vector<std::uint8_t>;

// The first glyph offset is 779, 11 header bytes plus 768 palette bytes. Each record then takes 4
// bytes and one per pixel: 4 + 6 for the 3 x 2 glyph, 4 + 1 for the single pixel. Code 65 occurs
// twice and both records must stay, in file order.
TEST(XqvReaderTest, ReadsEveryFieldOfEveryRecord) {
  const Bytes bytes = XqvBuilder()
                          .Add({65, 2, {"1.3", ".2."}})
                          .Add({200, 0, {"9"}})
                          .Add({65, 7, {"ab", "cd", "ef"}})
                          .Bytes();
  const XqvFont font = ParseXqv(bytes);
  EXPECT_EQ(font.size, bytes.size());
  EXPECT_EQ(font.first, 1);
  EXPECT_EQ(font.countByte, 3);
  // The palette is flat, three components to an entry, so this is the second component of entry 1.
  EXPECT_EQ(font.palette[3 * 1 + 1], testing::TestPalette()[4]);
  ASSERT_EQ(font.glyphs.size(), 3U);
  EXPECT_EQ(font.glyphs[0].offset, 779U);
  EXPECT_EQ(font.glyphs[1].offset, 779U + 4 + 6);
  EXPECT_EQ(font.glyphs[2].offset, 779U + 4 + 6 + 5);
  EXPECT_EQ(font.glyphs[2].code, 65);
  EXPECT_EQ(font.glyphs[2].verticalOffset, 7);
  EXPECT_EQ(font.glyphs[2].width, 2);
  EXPECT_EQ(font.glyphs[2].height, 3);
  // Letters in a drawn glyph stand for colours from 10 up, row after row: "ab" gives 10, 11.
  EXPECT_EQ(font.glyphs[2].pixels, (Bytes{10, 11, 12, 13, 14, 15}));
  // The rows hold 1, 3 and then 2, so the result is sorted by colour, and the dots do not count as
  // one.
  EXPECT_EQ(ColoursUsed(font.glyphs[0]), (Bytes{1, 2, 3}));
}

// One byte cannot tell 0 records from 256, nor 44 from 300, so the reader has to take the true
// number from the length of the file. The codes wrap as well: with 300 records, codes 0 to 43
// occur twice.
TEST(XqvReaderTest, CountByteIsTheRecordCountModulo256) {
  for (const std::size_t count : {0U, 255U, 256U, 300U}) {
    XqvBuilder builder;
    for (std::size_t i = 0; i < count; ++i) {
      builder.Add(SolidGlyph(static_cast<std::uint8_t>(i), 0, 1, 1));
    }
    const Bytes bytes = builder.Bytes();
    EXPECT_EQ(bytes[10], count % 256);
    EXPECT_EQ(ParseXqv(bytes).glyphs.size(), count) << count;
  }
}

struct MalformedCase {
  const char* name;
  Bytes bytes;
  // Where the message must place the problem: the end of a cut header or palette, but the start of
  // a cut record.
  std::size_t offset;
  // A part of the message, not all of it; cases may leave off the tail.
  std::string problem;
};

// GoogleTest finds this by argument type and shows the name in its reports instead of dumping the
// struct.
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.name;
}

// Sets the count without adding records, so Header(1) is a 779-byte file that promises a record it
// lacks.
Bytes Header(std::uint8_t count) {
  Bytes bytes = XqvBuilder().Bytes();
  bytes[10] = count;
  return bytes;
}

// The first argument is a copy, so calls can nest and kRecord stays as it is.
Bytes Join(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Records of 3 x 2 pixels: 10 bytes each.
const Bytes kRecord = {65, 0, 3, 2, 1, 1, 1, 1, 1, 1};

std::vector<MalformedCase> MalformedCases() {
  const Bytes empty = Header(0);
  Bytes wrongFirst = empty;
  wrongFirst[0] = 'X';
  Bytes wrongLast = empty;
  wrongLast[6] = 'X';
  // Its 256 records leave 0 in byte 10, yet the message must count 256.
  Bytes full256;
  {
    XqvBuilder builder;
    for (int i = 0; i < 256; ++i) {
      builder.Add(SolidGlyph(1, 0, 3, 2));
    }
    full256 = builder.Bytes();
  }
  // The second record of SecondRecordPixelsCut starts at 779 + 10 = 789 and needs 4 + 25 bytes but
  // has 7. The four zeros of TrailingEmptyRecord could pass for a 0 x 0 glyph; the count byte is
  // what rules them out.
  return {
      {"Empty", {}, 0, "the file ends inside its 11-byte header"},
      {"MagicOnlyBegun", {'Q', 'O', 'R', 'F'}, 4, "the file ends inside its 11-byte header"},
      {"WrongFirstByte", wrongFirst, 0, "not an XQV font"},
      {"WrongLastMagicByte", wrongLast, 6, "not an XQV font"},
      {"HeaderOnly", Bytes(empty.begin(), empty.begin() + 11), 11,
       "the file ends inside the palette"},
      {"PaletteCut", Bytes(empty.begin(), empty.begin() + 500), 500,
       "the file ends inside the palette"},
      {"CountedRecordMissing", Header(1), 779,
       "the file ends after 0 glyph records, but byte 10 counts 1"},
      {"RecordHeaderCut", Join(Header(1), {65, 0}), 779, "glyph record 1 runs past the end"},
      {"SecondRecordPixelsCut", Join(Join(Header(2), kRecord), {66, 0, 5, 5, 1, 1, 1}), 789,
       "glyph record 2 runs past the end"},
      {"TrailingBytes", Join(Join(Header(1), kRecord), {0, 0, 7}), 789,
       "bytes after the last glyph record (byte 10 counts 1 records)"},
      {"TrailingEmptyRecord", Join(Join(Header(1), kRecord), {0, 0, 0, 0}), 789,
       "bytes after the last glyph record"},
      {"TrailingAfter256", Join(full256, {9, 9}), 779 + 256 * 10,
       "bytes after the last glyph record (byte 10 counts 256 records)"},
      {"NoRecordsButTrailing", Join(Header(0), {1, 2}), 779, "bytes after the last glyph record"},
  };
}

class XqvMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(XqvMalformedTest, NamesTheOffsetWhereTheProblemStarts) {
  const MalformedCase& c = GetParam();
  try {
    ParseXqv(c.bytes);
    FAIL() << "accepted";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Kind(), StopKind::kRefusal);
    // The colon belongs to the prefix, so an expected 77 cannot match a reported 779.
    const std::string expected = "at byte " + std::to_string(c.offset) + ": ";
    EXPECT_EQ(stop.Message().substr(0, expected.size()), expected) << stop.Message();
    EXPECT_NE(stop.Message().find(c.problem), std::string::npos) << stop.Message();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, XqvMalformedTest, ::testing::ValuesIn(MalformedCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The file is 779 + 8 + 10 = 797 bytes. Cuts at 779 and 787 fall exactly between records, where
// the count byte, still 2, is what gives them away.
TEST(XqvReaderTest, EveryTruncationOfAGoodFileIsRefusedCleanly) {
  const Bytes good = XqvBuilder().Add({65, 1, {"12", "34"}}).Add({66, 0, {"5.5", "555"}}).Bytes();
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_THROW(ParseXqv(Bytes(good.begin(), good.begin() + static_cast<long>(size))), Stop)
        << size;
  }
}

TEST(XqvReaderTest, FileNameLeadsTheMessage) {
  try {
    ReadXqv("/nonexistent/FONT.XQV");
    FAIL();
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Message(), "cannot read /nonexistent/FONT.XQV: No such file or directory");
  }
}

}  // namespace
}  // namespace torlin
