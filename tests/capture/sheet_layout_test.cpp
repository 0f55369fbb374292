// Each sheet layout's cut over a small picture drawn in the test: the boxes
// it must find, their codes, the records' bytes against the picture, the
// capture points and the notes that the warnings are made from.
#include "capture/sheet_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "capture/capture_points.h"
#include "capture/code_list.h"
#include "capture/glyph_extraction.h"
#include "capture/xqv_file.h"
#include "common/messages.h"
#include "common/records.h"
#include "platform/heap.h"
#include "support/sheet.h"
#include "support/sheet_cut.h"

namespace torlin {

// Runs a sheet cut over tiny drawn pictures and holds everything it leaves behind against
// expectations written by hand. CutCases supplies the data, and one parameterised test turns the
// layout word into a layout, settles the codes, cuts the sheet, then checks the extractor's log
// before walking the output bytes record by record. CountingPoints is handed into the cut and
// checks the pixel callbacks while it runs. Two further tests look at default codes and palette
// matching without cutting anything.
void PrintTo(const SheetNote& note, std::ostream* os) {
  *os << "note " << static_cast<int>(note.kind) << ":";
  for (const std::uint32_t number : note.numbers) {
    *os << " " << number;
  }
}

namespace {

using testing::Sheet;
// The drawings use one character per pixel, so a column in the string is the x coordinate that the
// expected boxes use.
const auto Drawn = testing::DrawnSheet;

// Counts the pixels each glyph's points read and keeps its boxes.
class CountingPoints : public CapturePoints {
 public:
  void BeforePixel(std::uint16_t /*x*/, std::uint16_t /*y*/) override { ++pixels_; }
  // The count restarts after each glyph, so every box is measured by itself: a 3 x 2 box must have
  // caused six BeforePixel calls. Multiplying as size_t keeps the comparison with pixels_ unsigned
  // on both sides.
  void AfterGlyph(const GlyphBox& box, std::uint16_t glyphCount) override {
    EXPECT_EQ(pixels_, std::size_t{box.width} * box.height) << "glyph " << glyphCount;
    pixels_ = 0;
    counts.push_back(glyphCount);
  }
  std::vector<std::uint16_t> counts;

 private:
  std::size_t pixels_ = 0;
};

// Positions are absolute in the picture, not relative to the row; the test also uses them to look
// up the pixels it expects.
struct Box {
  std::uint16_t left;
  std::uint16_t top;
  std::uint8_t width;
  std::uint8_t height;
  std::uint8_t code;
};

// The cases are brace-initialised by position, so moving or inserting a field means changing the
// entries in CutCases as well.
struct CutCase {
  std::string name;
  std::string_view sheet;  // the --sheet word
  // A function rather than a finished Sheet, so the picture is drawn when its test runs and not
  // while the table is built.
  std::function<Sheet()> picture;
  std::vector<std::uint8_t> codes;  // empty: the layout's own
  std::vector<std::uint16_t> rowTops;
  std::vector<Box> boxes;
  // Compared whole and in order; numbers that a kind of note does not use are written as 0.
  std::vector<SheetNote> notes;
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

// The palette of every case: entry 13 is SFont's magenta, at 6 bits.
Palette CasePalette() {
  // An entry is three bytes, red, green, blue. Entry 13 starts at byte 39; red and blue at the
  // 6-bit maximum of 63 with green left 0 make full magenta.
  Palette palette{};
  palette[13 * 3] = 63;
  palette[13 * 3 + 2] = 63;
  palette[1 * 3] = 40;
  return palette;
}

std::vector<CutCase> CutCases() {
  return {
      {"StripGlyphsBetweenSeparatorColumns",
       "strip",
       [] {
         // Separators stand in columns 0, 4 and 9 of the top line, which leaves columns 1 to 3 for
         // A and 5 to 8 for B.
         return Drawn({
             "5.1.5.11.5",
             "5111511115",
             "5.1.5.11.5",
         });
       },
       {'A', 'B'},
       {0},
       {{1, 0, 3, 3, 'A'}, {5, 0, 4, 3, 'B'}},
       {}},
      // Only the top pixel tells a separator column; LÖVE erases the
      // separator colour inside a glyph.
      {"StripSeparatorInsideAGlyph",
       "strip",
       [] {
         return Drawn({
             "5.1.5.11.5",
             "5111511515",
             "5.5.5.11.5",
         });
       },
       {'A', 'B'},
       {0},
       {{1, 0, 3, 3, 'A'}, {5, 0, 4, 3, 'B'}},
       {{SheetNoteKind::kSeparatorInGlyph, {2, 2, 1, 2}}}},
      // Columns after the last mark have no right edge and are no glyph.
      {"SfontGlyphsBetweenMarksFromTheSecondLine",
       "sfont",
       [] {
         // Marks at columns 0, 4, 5 and 8 enclose columns 1 to 3 and 6 to 7. The neighbouring
         // marks 4 and 5 enclose nothing and use up no code, so the second glyph is still '"'.
         return Drawn({
             "d...dd..d.1",
             ".1.1..11..1",
             "..1...1...1",
         });
       },
       {},
       {1},
       {{1, 1, 3, 2, '!'}, {6, 1, 2, 2, '"'}},
       {}},
      {"XnaBoxesInLinesInsideTheKey",
       "xna",
       [] {
         return Drawn({
             "555555555",
             "5.1.511.5",
             "5111511.5",
             "555555555",
             "5.1.55555",
             "5111.5555",
             "555555555",
         });
       },
       {},
       {1, 4},
       {{1, 1, 3, 2, ' '}, {5, 1, 3, 2, '!'}, {1, 4, 3, 2, '"'}},
       {}},
      {"XnaKeyMissingAtTheRightAndTheBottom",
       "xna",
       [] {
         // The second box runs to the picture's right edge and the last row to its bottom edge.
         // Both are still taken at full size, and the notes name the box at 5,1 and the row at 4.
         return Drawn({
             "55555555",
             "5.1.511.",
             "5111511.",
             "55555555",
             "5.1.5555",
             "51115555",
         });
       },
       {},
       {1, 4},
       {{1, 1, 3, 2, ' '}, {5, 1, 3, 2, '!'}, {1, 4, 3, 2, '"'}},
       {{SheetNoteKind::kNoKeyRight, {5, 1, 0, 0}}, {SheetNoteKind::kNoKeyBelow, {4, 0, 0, 0}}}},
      // Cells in reading order up to the last with ink, blank parts and all.
      {"GridCellsWithAMargin",
       "grid:3x2+1",
       [] {
         return Drawn({
             ".........",
             ".1.1.11..",
             ".111.1...",
             ".........",
             ".1.......",
             ".........",
             ".........",
         });
       },
       {'a', 'b', 'c'},
       {1, 4},
       {{1, 1, 3, 2, 'a'}, {5, 1, 3, 2, 'b'}, {1, 4, 3, 2, 'c'}},
       {}},
      {"GridInkOnAMarginAndPastTheLastCell",
       "grid:3x2+1",
       [] {
         // Two pixels lie outside the cells, at 4,1 and 8,3. They are reported in one note, with
         // the first position and the count 2, and make no glyph of their own.
         return Drawn({
             ".........",
             ".1.11....",
             ".111.....",
             "........1",
         });
       },
       {'a'},
       {1},
       {{1, 1, 3, 2, 'a'}},
       {{SheetNoteKind::kInkAcrossCell, {4, 1, 2, 0}}}},
      {"GridWithoutAMarginTakesBlankCells",
       "grid:2x2",
       [] {
         // Ink stands only in the third cell, yet the two blank cells before it become glyphs, so
         // later codes do not shift.
         return Drawn({
             "....1.",
             "......",
         });
       },
       {'x', 'y', 'z'},
       {0},
       {{0, 0, 2, 2, 'x'}, {2, 0, 2, 2, 'y'}, {4, 0, 2, 2, 'z'}},
       {}},
      {"AllegroBoxesInRowsInsideIndex255",
       "allegro",
       [] {
         // The second row holds a 2 x 1 box. A height that differs between rows raises no note,
         // unlike one that differs within a row.
         return Drawn({
             "#########",
             "#.1.#11.#",
             "#111#1.1#",
             "#########",
             "#1.######",
             "#########",
         });
       },
       {},
       {1, 4},
       {{1, 1, 3, 2, ' '}, {5, 1, 3, 2, '!'}, {1, 4, 2, 1, '"'}},
       {}},
      {"AllegroBoxOfAnotherHeight",
       "allegro",
       [] {
         // The second box is one line high where its row's first box has two. It keeps its own
         // height, and the note gives its position, then 1 and 2.
         return Drawn({
             "#########",
             "#.1.#11.#",
             "#111#####",
             "#########",
         });
       },
       {},
       {1},
       {{1, 1, 3, 2, ' '}, {5, 1, 3, 1, '!'}},
       {{SheetNoteKind::kOtherHeight, {5, 1, 1, 2}}}},
  };
}

class SheetCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(SheetCutTest, FindsTheBoxesCodesAndNotes) {
  const CutCase& c = GetParam();
  const std::optional<SheetChoice> choice = ParseSheetChoice(c.sheet);
  ASSERT_TRUE(choice);
  CodeListFile codes = DefaultCodeList(*choice->layout);
  // An empty list keeps the layout's default codes; otherwise the defaults are dropped first, so
  // that the count restarts at 0.
  if (!c.codes.empty()) {
    codes = {};
    for (const std::uint8_t code : c.codes) {
      codes.list.codes.at(codes.list.count++) = code;
    }
  }
  const Sheet sheet = c.picture();
  const Palette palette = CasePalette();
  CountingPoints points;
  // The cut is complete once this object is built. The extractor, log and output bytes below are
  // read out of it, so it must outlive them.
  const testing::SheetCut cut(sheet, c.sheet, codes.list, palette, &points);
  const GlyphExtractor& extractor = cut.extractor;
  const CaptureLog& log = extractor.Log();
  std::vector<std::uint16_t> tops;
  for (const CapturedRow& row : log.rows) {
    tops.push_back(row.top);
  }
  EXPECT_EQ(tops, c.rowTops);
  // Fatal on purpose, because the loop indexes log.glyphs by the number of expected boxes.
  ASSERT_EQ(log.glyphs.size(), c.boxes.size());
  EXPECT_EQ(extractor.GlyphCount(), c.boxes.size());
  EXPECT_EQ(points.counts.size(), c.boxes.size());
  const std::span<const std::uint8_t> file = cut.output.Bytes();
  std::size_t at = kXqvGlyphsOffset;
  for (std::size_t i = 0; i < c.boxes.size(); ++i) {
    const Box& want = c.boxes[i];
    const CapturedGlyph& got = log.glyphs[i];
    EXPECT_EQ(got.box.left, want.left) << "glyph " << i + 1;
    EXPECT_EQ(got.box.top, want.top) << "glyph " << i + 1;
    EXPECT_EQ(got.box.width, want.width) << "glyph " << i + 1;
    EXPECT_EQ(got.box.height, want.height) << "glyph " << i + 1;
    EXPECT_EQ(got.code, want.code) << "glyph " << i + 1;
    // The record stores the top relative to its row, while the log's box.top is absolute.
    EXPECT_EQ(got.box.verticalOffset, got.box.top - log.rows[got.row].top);
    // The record: its header, then the box's pixels as the picture has them.
    ASSERT_LE(at + kGlyphHeaderSize + std::size_t{want.width} * want.height, file.size());
    EXPECT_EQ(file[at], want.code);
    EXPECT_EQ(file[at + 1], got.box.verticalOffset);
    EXPECT_EQ(file[at + 2], want.width);
    EXPECT_EQ(file[at + 3], want.height);
    at += kGlyphHeaderSize;
    for (std::uint16_t y = 0; y < want.height; ++y) {
      for (std::uint16_t x = 0; x < want.width; ++x) {
        EXPECT_EQ(file[at++], sheet.At(want.left + x, want.top + y))
            << "glyph " << i + 1 << " pixel " << x << "," << y;
      }
    }
  }
  // Ending exactly at the file's end shows that no bytes follow the last record.
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(log.notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SheetCutTest, ::testing::ValuesIn(CutCases()),
                         [](const auto& p) { return p.param.name; });

TEST(SheetLayouts, TheDefaultCodesAreTheEnginesOwn) {
  const auto codesOf = [](std::string_view word) {
    const CodeListFile file = DefaultCodeList(*ParseSheetChoice(word)->layout);
    return std::vector<std::uint8_t>(file.list.codes.begin(),
                                     file.list.codes.begin() + file.list.count);
  };
  std::vector<std::uint8_t> printable;
  for (int code = '!'; code <= '~'; ++code) {
    printable.push_back(static_cast<std::uint8_t>(code));
  }
  EXPECT_EQ(codesOf("sfont"), printable);
  for (const std::string_view word : {"xna", "allegro"}) {
    const std::vector<std::uint8_t> codes = codesOf(word);
    // Codes 32 to 255 inclusive are 224.
    ASSERT_EQ(codes.size(), 224U) << word;
    EXPECT_EQ(codes.front(), ' ');
    EXPECT_EQ(codes.back(), 255);
    EXPECT_TRUE(ParseSheetChoice(word)->layout->codes.asManyAsGlyphs);
  }
  // These layouts bring no codes of their own, which is why the strip and grid cases above list
  // theirs.
  for (const std::string_view word : {"marker", "strip", "grid:8x8"}) {
    EXPECT_EQ(codesOf(word).size(), 0U) << word;
  }
}

TEST(SheetLayouts, SfontsMagentaIsThePalettesNearestEntry) {
  Palette palette{};
  palette[7 * 3] = 60;
  palette[7 * 3 + 2] = 61;
  palette[9 * 3] = 63;
  // Entry 7 misses the 6-bit magenta by 3 in red and 2 in blue; entry 9 matches red exactly but
  // lacks all the blue.
  EXPECT_EQ(NearestEntry(palette, 255, 0, 255), 7);
  // The untouched entries are all black, so this also fixes that the lowest index wins a tie.
  EXPECT_EQ(NearestEntry(palette, 0, 0, 0), 0);
}

}  // namespace
}  // namespace torlin
