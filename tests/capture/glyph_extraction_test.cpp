// Glyph extraction over small font pictures drawn in the test: which lines
// are rows, which boxes become glyphs, their codes and their record bytes.
#include "capture/glyph_extraction.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "capture/capture_points.h"
#include "capture/code_list.h"
#include "capture/xqv_file.h"
#include "common/messages.h"
#include "common/records.h"
#include "common/stop.h"
#include "platform/heap.h"
#include "support/sheet.h"

namespace torlin {
namespace {

using testing::Sheet;

// Records the capture points and checks that the pixel points of each glyph
// walk its box line by line, left to right.
class RecordingPoints : public CapturePoints {
 public:
  // Collects the points of the glyph being stored. AfterGlyph compares and clears them, so a point
  // that belongs to no finished glyph shows up as a mismatch at the next one.
  void BeforePixel(std::uint16_t x, std::uint16_t y) override { pixels_.push_back({x, y}); }

  void AfterGlyph(const GlyphBox& box, std::uint16_t glyphCount) override {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> expected;
    for (int j = 0; j < box.height; ++j) {
      for (int i = 0; i < box.width; ++i) {
        expected.emplace_back(static_cast<std::uint16_t>(box.left + i),
                              static_cast<std::uint16_t>(box.top + j));
      }
    }
    EXPECT_EQ(pixels_, expected) << "pixel points of glyph " << glyphCount;
    pixels_.clear();
    boxes.push_back(box);
    counts.push_back(glyphCount);
  }

  std::vector<GlyphBox> boxes;
  std::vector<std::uint16_t> counts;

 private:
  std::vector<std::pair<std::uint16_t, std::uint16_t>> pixels_;
};

// The first four members stand in the order of a record's header bytes, because ParseRecords fills
// them by position.
struct Record {
  std::uint8_t code;
  std::uint8_t offset;
  std::uint8_t width;
  std::uint8_t height;
  std::vector<std::uint8_t> pixels;
};

// Splits the glyph part of an assembled file into its records.
std::vector<Record> ParseRecords(std::span<const std::uint8_t> file) {
  std::vector<Record> records;
  std::size_t at = kXqvGlyphsOffset;
  while (at < file.size()) {
    EXPECT_LE(at + kGlyphHeaderSize, file.size());
    Record r{file[at], file[at + 1], file[at + 2], file[at + 3], {}};
    const std::size_t size = std::size_t{r.width} * r.height;
    EXPECT_LE(at + kGlyphHeaderSize + size, file.size());
    r.pixels.assign(file.begin() + static_cast<std::ptrdiff_t>(at + kGlyphHeaderSize),
                    file.begin() + static_cast<std::ptrdiff_t>(at + kGlyphHeaderSize + size));
    records.push_back(std::move(r));
    // Even a record without pixels moves on by its header, so the loop ends. A record of 3 x 2
    // pixels takes 4 + 6 = 10 bytes.
    at += kGlyphHeaderSize + size;
  }
  return records;
}

// Fills the slots from 0 and leaves count at the number of codes given; glyphs numbered past it
// get code 0.
CodeList Codes(std::initializer_list<std::uint8_t> codes) {
  CodeList list;
  for (std::uint8_t code : codes) {
    list.codes[list.count++] = code;
  }
  return list;
}

// One extraction run over a sheet, as the run sequence drives it.
struct Capture {
  // Runs the whole extraction in the constructor, so a test only reads the results. The order
  // matters: joins are set before any row is scanned, FindRows fills the RowList that the loop
  // walks, and StartOutput comes before the first ScanRow, so that the records start at
  // kXqvGlyphsOffset.
  Capture(const Sheet& sheet, std::uint8_t marker, const CodeList& codes,
          const std::vector<std::uint8_t>& joins = {})
      : output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer)),
        extractor(sheet.Record(), marker, codes, output, &points) {
    std::array<bool, kCodeListEntries> joined{};
    for (const std::uint8_t code : joins) {
      joined[code] = true;
    }
    extractor.SetJoins(joined);
    extractor.FindRows();
    output.StartOutput(Palette{});
    for (std::uint16_t top : extractor.RowList()) {
      extractor.ScanRow(top);
    }
  }

  // Members are built in the order they are declared. The output is built on memory from heap, and
  // the extractor is handed both output and points, so moving a line could use a member before it
  // exists.
  Heap heap;
  RecordingPoints points;
  XqvOutput output;
  GlyphExtractor extractor;
};

struct Box {
  std::uint8_t code;
  std::uint16_t left;
  std::uint16_t top;
  std::uint8_t width;
  std::uint8_t height;
  std::uint8_t offset;
};

// A case holds only the recipe for its sheet; the picture is drawn when the test runs, not when
// the table is built. The rows member lists each marked line, including those that yield no glyph.
struct ExtractionCase {
  std::string name;
  std::function<Sheet()> sheet;
  std::uint8_t marker;
  CodeList codes;
  std::vector<std::uint16_t> rows;
  std::vector<Box> glyphs;
  std::vector<std::uint8_t> joins = {};  // codes whose glyph takes the next piece too
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ExtractionCase& c, std::ostream* os) {
  *os << c.name;
}

const CodeList kAbc = Codes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'});

std::vector<ExtractionCase> ExtractionCases() {
  return {
      {"OnlyExactMarkerMarksALine",
       [] {
         return Sheet(320, 8)
             .Row(0, 2, 5)
             .Draw(4, 0, {"1"})
             .Draw(0, 3, {"4"})  // another ink colour in column 0
             .Draw(0, 4, {"6"})  // the marker plus one
             .Row(6, 2, 5)
             .Draw(9, 7, {"2"});
       },
       5,
       kAbc,
       {0, 6},
       {{'A', 4, 0, 1, 1, 0}, {'B', 9, 7, 1, 1, 1}}},
      {"MarkerColourZeroMarksEveryBlankLine",
       [] { return Sheet(320, 4).Row(0, 2, 0).Draw(0, 2, {"3"}).Draw(5, 1, {"1"}); },
       0,
       kAbc,
       {0, 1, 3},
       {{'A', 5, 1, 1, 1, 1}, {'B', 5, 1, 1, 1, 0}}},
      {"RowWithoutBarCountsAndYieldsNothing",
       [] { return Sheet(320, 6).Row(0, 0, 9).Draw(3, 0, {"11"}).Row(3, 2, 9).Draw(3, 3, {"2"}); },
       9,
       kAbc,
       {0, 3},
       {{'A', 3, 3, 1, 1, 0}}},
      {"GlyphReachingLastColumnEndsTheRow",
       [] {
         // The second box covers columns 317 to 319, so no empty column closes it; the edge of the
         // picture has to.
         return Sheet(320, 3).Row(0, 3, 9).Draw(10, 0, {"1"}).Draw(317, 1, {"123", "..4"});
       },
       9,
       kAbc,
       {0},
       {{'A', 10, 0, 1, 1, 0}, {'B', 317, 1, 3, 2, 1}}},
      {"TouchingGlyphsAreOne",
       [] {
         return Sheet(320, 3).Row(0, 3, 9).Draw(4, 0, {"11.22", "11222"});
       },
       9,
       kAbc,
       {0},
       {{'A', 4, 0, 5, 2, 0}}},
      {"ColumnOverlapAtDifferentHeightsIsOneGlyph",
       [] {
         // The shapes cover columns 4 to 6 and 6 to 8. Sharing column 6 makes them one box
         // although they are three lines apart.
         return Sheet(320, 5).Row(0, 5, 9).Draw(4, 0, {"111", "...", "...", "..222"});
       },
       9,
       kAbc,
       {0},
       {{'A', 4, 0, 5, 4, 0}}},
      {"SinglePixelIsAGlyph",
       [] { return Sheet(320, 4).Row(0, 4, 9).Draw(200, 2, {"a"}); },
       9,
       kAbc,
       {0},
       {{'A', 200, 2, 1, 1, 2}}},
      {"InkBelowTopLineGivesOffsetAndOwnHeight",
       [] {
         return Sheet(320, 8).Row(1, 6, 9).Draw(3, 3, {"1.1", ".1.", "1.1"}).Draw(8, 1, {"2"});
       },
       9,
       kAbc,
       {1},
       {{'A', 3, 3, 3, 3, 2}, {'B', 8, 1, 1, 1, 0}}},
      {"NumberingRunsAcrossRows",
       [] {
         return Sheet(320, 4)
             .Row(0, 1, 9)
             .Draw(2, 0, {"1.1.1.1.1"})
             .Row(2, 2, 9)
             .Draw(50, 3, {"22"});
       },
       9,
       kAbc,
       {0, 2},
       {{'A', 2, 0, 1, 1, 0},
        {'B', 4, 0, 1, 1, 0},
        {'C', 6, 0, 1, 1, 0},
        {'D', 8, 0, 1, 1, 0},
        {'E', 10, 0, 1, 1, 0},
        {'F', 50, 3, 2, 1, 1}}},
      {"GlyphsPastTheListGetCodeZero",
       [] { return Sheet(320, 1).Row(0, 1, 9).Draw(5, 0, {"1.2.3"}); },
       9,
       Codes({'x', 'y'}),
       {0},
       {{'x', 5, 0, 1, 1, 0}, {'y', 7, 0, 1, 1, 0}, {0, 9, 0, 1, 1, 0}}},
      {"OverlappingBandsCaptureTwice",
       [] {
         return Sheet(320, 6).Row(0, 6, 9).Row(3, 0, 9).Draw(10, 1, {"1", ".", ".", "2"});
       },
       9,
       kAbc,
       {0, 3},
       {{'A', 10, 1, 1, 4, 1}, {'B', 10, 4, 1, 1, 1}}},
      {"InkOutsideTheBandIsIgnored",
       [] {
         return Sheet(320, 7).Row(2, 2, 9).Draw(6, 0, {"33", "33", "..", "4.", "33", "33"});
       },
       9,
       kAbc,
       {2},
       {{'A', 6, 3, 1, 1, 1}}},
      {"MarkerAndBarColumnsAreNeverCaptured",
       [] {
         return Sheet(320, 3).Row(0, 3, 9).Draw(0, 1, {"875", "875"});
       },
       9,
       kAbc,
       {0},
       {{'A', 2, 1, 1, 2, 1}}},
      {"InkWiderThan255IsCutIntoPieces",
       [] {
         Sheet sheet(320, 4);
         sheet.Row(0, 4, 9);
         for (std::uint16_t x = 2; x < 320; ++x) {
           sheet.Set(x, 1, 1);
         }
         return sheet.Set(300, 3, 2);
       },
       9,
       kAbc,
       {0},
       {{'A', 2, 1, 255, 1, 1}, {'B', 257, 1, 63, 3, 1}}},
      {"BarToTheLastLineEndsThere",
       [] { return Sheet(320, 4).Row(1, 3, 9).Draw(4, 3, {"11"}); },
       9,
       kAbc,
       {1},
       {{'A', 4, 3, 2, 1, 2}}},
      {"NarrowPictureIsAddressedWithItsOwnWidth",
       [] {
         // A step of 320 pixels per line would read the wrong pixels here. The second glyph ends
         // at column 99, the last of this picture.
         return Sheet(100, 3).Row(0, 3, 9).Draw(50, 1, {"12"}).Draw(98, 0, {"33", "..", "3"});
       },
       9,
       kAbc,
       {0},
       {{'A', 50, 1, 2, 1, 1}, {'B', 98, 0, 2, 3, 0}}},
      {"JoinedPiecesAreOneGlyph",
       [] {
         // The pieces at columns 4 and 6 become one box of 3 columns, and the joined piece uses up
         // no code: the glyph at column 10 is B, not C.
         return Sheet(320, 3).Row(0, 3, 9).Draw(4, 0, {"1.1", "1.1"}).Draw(10, 1, {"2"});
       },
       9,
       kAbc,
       {0},
       {{'A', 4, 0, 3, 2, 0}, {'B', 10, 1, 1, 1, 1}},
       {'A'}},
      {"JoinReachesPastManyEmptyColumns",
       [] { return Sheet(320, 3).Row(0, 3, 9).Draw(4, 2, {"1"}).Draw(20, 0, {"2"}); },
       9,
       kAbc,
       {0},
       {{'A', 4, 0, 17, 3, 0}},
       {'A'}},
      {"JoinTakesOnlyTheNextPiece",
       [] { return Sheet(320, 3).Row(0, 3, 9).Draw(4, 0, {"1.2.3"}); },
       9,
       kAbc,
       {0},
       {{'A', 4, 0, 3, 1, 0}, {'B', 8, 0, 1, 1, 0}},
       {'A'}},
      {"JoinOfAnotherCodeLeavesThePiecesApart",
       [] { return Sheet(320, 3).Row(0, 3, 9).Draw(4, 0, {"1.2.3"}); },
       9,
       kAbc,
       {0},
       {{'A', 4, 0, 1, 1, 0}, {'B', 6, 0, 3, 1, 0}},
       {'B'}},
      {"JoinStaysInItsRow",
       [] { return Sheet(320, 5).Row(0, 2, 9).Draw(4, 0, {"1"}).Row(3, 2, 9).Draw(6, 3, {"2"}); },
       9,
       kAbc,
       {0, 3},
       {{'A', 4, 0, 1, 1, 0}, {'B', 6, 3, 1, 1, 0}},
       {'A'}},
      {"JoinPast255ColumnsLeavesThePiecesApart",
       [] {
         // Together the pieces would span columns 2 to 309, which is 308 columns and more than a
         // width byte can hold.
         Sheet sheet(320, 2);
         sheet.Row(0, 2, 9);
         for (std::uint16_t x = 2; x < 202; ++x) {
           sheet.Set(x, 0, 1);
         }
         for (std::uint16_t x = 250; x < 310; ++x) {
           sheet.Set(x, 1, 2);
         }
         return sheet;
       },
       9,
       kAbc,
       {0},
       {{'A', 2, 0, 200, 1, 0}, {'B', 250, 1, 60, 1, 1}},
       {'A'}},
      {"NoMarkedLineNoGlyph",
       [] {
         return Sheet(320, 3).Draw(1, 0, {"711", "711"});
       },
       9,
       kAbc,
       {},
       {}},
  };
}

// The plain tests further down share this name but not this class: TEST makes its own, and the
// table's tests run under the prefix Pictures/.
class ExtractionTest : public ::testing::TestWithParam<ExtractionCase> {};

// Holds three views of one run against the case: the extractor's counts, the boxes told to the
// capture points, and the records in the output bytes. The last two must agree glyph by glyph, in
// the same order.
TEST_P(ExtractionTest, FindsRowsAndTightBoxes) {
  const ExtractionCase& c = GetParam();
  const Sheet sheet = c.sheet();
  Capture capture(sheet, c.marker, c.codes, c.joins);

  EXPECT_EQ(std::vector<std::uint16_t>(capture.extractor.RowList().begin(),
                                       capture.extractor.RowList().end()),
            c.rows);
  EXPECT_EQ(capture.extractor.RowCount(), c.rows.size());
  EXPECT_EQ(capture.extractor.GlyphCount(), c.glyphs.size());

  const std::vector<Record> records = ParseRecords(capture.output.Bytes());
  ASSERT_EQ(records.size(), c.glyphs.size());
  ASSERT_EQ(capture.points.boxes.size(), c.glyphs.size());
  for (std::size_t n = 0; n < c.glyphs.size(); ++n) {
    SCOPED_TRACE("glyph " + std::to_string(n + 1));
    const Box& want = c.glyphs[n];
    const GlyphBox& box = capture.points.boxes[n];
    EXPECT_EQ(box.left, want.left);
    EXPECT_EQ(box.top, want.top);
    EXPECT_EQ(box.width, want.width);
    EXPECT_EQ(box.height, want.height);
    EXPECT_EQ(box.verticalOffset, want.offset);
    // The count passed to AfterGlyph already includes the glyph just finished.
    EXPECT_EQ(capture.points.counts[n], n + 1);

    const Record& r = records[n];
    EXPECT_EQ(r.code, want.code);
    EXPECT_EQ(r.offset, want.offset);
    EXPECT_EQ(r.width, want.width);
    EXPECT_EQ(r.height, want.height);
    // The record's pixels are the picture's, background included.
    std::vector<std::uint8_t> pixels;
    for (int j = 0; j < want.height; ++j) {
      for (int i = 0; i < want.width; ++i) {
        pixels.push_back(sheet.At(static_cast<std::uint16_t>(want.left + i),
                                  static_cast<std::uint16_t>(want.top + j)));
      }
    }
    EXPECT_EQ(r.pixels, pixels);
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ExtractionTest, ::testing::ValuesIn(ExtractionCases()),
                         [](const ::testing::TestParamInfo<ExtractionCase>& param) {
                           return param.param.name;
                         });

TEST(ExtractionTest, RecordHoldsCodeOffsetSizeThenPixelsTopRowFirst) {
  const Sheet sheet = Sheet(320, 4).Row(0, 4, 9).Draw(20, 1, {"1.3", "a5."});
  Capture capture(sheet, 9, Codes({'Q'}));
  const std::span<const std::uint8_t> bytes = capture.output.Bytes();
  ASSERT_EQ(bytes.size(), kXqvGlyphsOffset + 10);
  const std::vector<std::uint8_t> record(bytes.begin() + kXqvGlyphsOffset, bytes.end());
  EXPECT_EQ(record, (std::vector<std::uint8_t>{'Q', 1, 3, 2, 1, 0, 3, 10, 5, 0}));
}

TEST(ExtractionTest, EveryMarkedLineIsKept) {
  Sheet sheet(320, kMaxPictureHeight);
  for (std::uint16_t y = 0; y < kMaxPictureHeight; ++y) {
    sheet.Set(0, y, 9);
  }
  sheet.Row(199, 1, 9).Draw(3, 199, {"1"});
  Capture capture(sheet, 9, Codes({'z'}));
  EXPECT_EQ(capture.extractor.RowCount(), kMaxPictureHeight);
  EXPECT_EQ(capture.extractor.RowList().back(), 199);
  EXPECT_EQ(capture.extractor.GlyphCount(), 1);
}

TEST(ExtractionTest, CodesComeFromTheListUpTo256ThenZero) {
  // Two rows of 1 x 1 glyphs, 159 each, two columns apart.
  Sheet sheet(320, 3);
  sheet.Row(0, 1, 9).Row(2, 1, 9);
  for (std::uint16_t y = 0; y < 3; y += 2) {
    for (std::uint16_t x = 2; x < 320; x += 2) {
      sheet.Set(x, y, 1);
    }
  }
  CodeList codes;
  for (std::size_t i = 0; i < kCodeListEntries; ++i) {
    // The values run from 1 to 255 and then 1 again, so a 0 in a record can only mean that the
    // list was used up.
    codes.codes[i] = static_cast<std::uint8_t>(i % 255 + 1);  // never 0
  }
  codes.count = kCodeListEntries;
  Capture capture(sheet, 9, codes);
  const std::vector<Record> records = ParseRecords(capture.output.Bytes());
  ASSERT_EQ(records.size(), 318U);
  for (std::size_t n = 1; n <= records.size(); ++n) {
    const std::uint8_t want = n <= kCodeListEntries ? codes.codes[n - 1] : 0;
    EXPECT_EQ(records[n - 1].code, want) << "glyph " << n;
  }
}

// The first row takes 4 + 255 * 200 and 4 + 63 * 200 bytes, 63,608 together. That leaves 113 of
// the 63,721, far less than the next row's first piece needs, so the stop comes with two records
// stored.
TEST(ExtractionTest, RecordsThatDoNotFitStopTheRun) {
  // Rows on every line, each band down to the end, ink everywhere: far more
  // than 63,721 bytes of records.
  Sheet sheet(320, kMaxPictureHeight);
  for (std::uint16_t y = 0; y < kMaxPictureHeight; ++y) {
    sheet.Row(y, static_cast<std::uint16_t>(kMaxPictureHeight - y), 9);
    for (std::uint16_t x = 2; x < 320; ++x) {
      sheet.Set(x, y, 1);
    }
  }
  Heap heap;
  XqvOutput output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer));
  CodeList codes;
  GlyphExtractor extractor(sheet.Record(), 9, codes, output, nullptr);
  extractor.FindRows();
  output.StartOutput(Palette{});
  try {
    for (std::uint16_t top : extractor.RowList()) {
      extractor.ScanRow(top);
    }
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Kind(), StopKind::kFatal);
    EXPECT_EQ(stop.Message(), "font larger than 64 KB");
  }
  // Only whole records were stored, and none past the buffer.
  EXPECT_LE(output.Bytes().size(), kOutputBufferSize);
  const std::vector<Record> records = ParseRecords(output.Bytes());
  EXPECT_EQ(records.size(), 2U);  // the first row's two pieces: 255 x 200 and 63 x 200
}

// All eight pixels are nonzero, so a 0 cannot come from the picture. Without a check on x, pixel
// (4, 0) would land at 0 * 4 + 4, which is the 5 that starts the next line.
TEST(ExtractionTest, GetPixelReadsNothingOutsideThePicture) {
  const Sheet sheet = Sheet(4, 2).Draw(0, 0, {"1234", "5678"});
  Heap heap;
  XqvOutput output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer));
  CodeList codes;
  const GlyphExtractor extractor(sheet.Record(), 9, codes, output, nullptr);
  EXPECT_EQ(extractor.GetPixel(3, 1), 8);
  EXPECT_EQ(extractor.GetPixel(0, 1), 5);
  EXPECT_EQ(extractor.GetPixel(4, 0), 0);
  EXPECT_EQ(extractor.GetPixel(0, 2), 0);
}

TEST(ExtractionTest, HeightFieldBeyondTheBufferIsNotRead) {
  // A record that claims more lines than it holds: only the lines present count.
  Sheet sheet(320, 2);
  sheet.Row(0, 2, 9).Draw(5, 1, {"1"});
  std::vector<std::uint8_t> record(sheet.Record().begin(), sheet.Record().end());
  SetPictureSize(record, 320, 150);
  Heap heap;
  XqvOutput output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer));
  CodeList codes;
  GlyphExtractor extractor(record, 9, codes, output, nullptr);
  extractor.FindRows();
  output.StartOutput(Palette{});
  for (std::uint16_t top : extractor.RowList()) {
    extractor.ScanRow(top);
  }
  EXPECT_EQ(extractor.RowCount(), 1);
  EXPECT_EQ(extractor.GlyphCount(), 1);
}

}  // namespace
}  // namespace torlin
