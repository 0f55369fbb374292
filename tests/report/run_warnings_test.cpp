// The warnings of a completed run, each from a small picture that shows its
// cause, with the exact line the user reads.
#include "report/run_warnings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "capture/glyph_extraction.h"
#include "capture/sheet_layout.h"
#include "capture/xqv_file.h"
#include "platform/heap.h"
#include "report/warning_texts.h"
#include "support/scratch.h"
#include "support/sheet.h"
#include "support/sheet_cut.h"

namespace torlin {
namespace {

using testing::Sheet;

// The expected texts spell this colour out as "marker colour 15", so a new value here needs those
// lines changed with it. Two cases set a marker of their own instead: 0, and 14 on a canvas drawn
// in colour 15.
constexpr std::uint8_t kMarker = 15;

// Glyphs of one column each, one column apart, from column 2 on.
Sheet& Dots(Sheet& sheet, std::uint16_t line, int count) {
  // Dot i goes to column 2 + 2 * i, so the column after each dot stays empty and cuts it from the
  // next. With 159 dots the last one, i = 158, stands in column 318, still inside a sheet 320
  // wide.
  for (int i = 0; i < count; ++i) {
    sheet.Set(static_cast<std::uint16_t>(2 + 2 * i), line, 5);
  }
  return sheet;
}

// Two rows of three 3-wide glyphs, as a well-drawn picture has them.
Sheet TwoGoodRows() {
  Sheet sheet(40, 30);
  sheet.Row(2, 4, kMarker).Row(12, 4, kMarker);
  for (const std::uint16_t top : {std::uint16_t{2}, std::uint16_t{12}}) {
    sheet.Draw(3, top, {"111.222.333", "1.1.2.2.3.3", "111.222.333"});
  }
  return sheet;
}

// The cases fill these fields by position, so a new field belongs at the end with a default. A
// case that needs a late field has to write out the ones before it, as directives_ignored does
// with 0, {}, kMarker and an empty function.
struct WarningCase {
  const char* name;
  std::function<Sheet()> sheet;
  // May exceed the 256 entries the list stores: the test keeps the full number as the count but
  // fills no more entries than there are.
  std::uint16_t codes;  // listed in the code list: 65, 66, ...
  // Compared as a whole, so the number of lines and their order count as well as the wording. An
  // empty list asserts that the picture gives no warning.
  std::vector<std::string> expected;
  // The line number the warning names as the end of the list; 0 stands for a list that no empty
  // line cut short.
  std::uint32_t emptyLineEnd = 0;
  PictureReport picture = {};
  std::uint8_t marker = kMarker;
  // The code list's slips that the reader found: lone line feeds, "#" values.
  std::function<void(CodeListFile&)> slips = [](CodeListFile&) {};
  std::vector<DirectiveSlip> directiveSlips = {};  // the directives ignored
};

// 318 glyphs, more than the 256 codes a code list keeps, on one-line bars.
Sheet TwoRowsOf159Dots() {
  // The first 256 glyphs get the codes kept, so 318 - 256 = 62 go without. Glyph 257 is the first
  // of them, and 257 - 159 = 98 is its place in the second row. The bars of one line bring a
  // warning of their own, which both cases using this sheet expect first.
  Sheet sheet(320, 10);
  sheet.Row(1, 1, kMarker).Row(4, 1, kMarker);
  Dots(sheet, 1, 159);
  Dots(sheet, 4, 159);
  return sheet;
}

// One row of one-column glyphs, then four 8-wide ones, on a band of 3 lines.
Sheet FourWideGlyphs() {
  // The dots stand in columns 2 to 10 and the wide glyphs at 12 to 19, 21 to 28, 30 to 37 and 39
  // to 46. Five widths of 1 against four of 8 keep the median at 1. A fourth wide glyph is needed
  // because three are named one by one and the rest only counted.
  Sheet sheet(80, 6);
  sheet.Row(0, 3, kMarker).Draw(2, 0, {"1.1.1.1.1.22222222.33333333.44444444.55555555"});
  return sheet;
}

// Four '"' marks of two strokes an empty column apart, each after two 5-wide
// glyphs, so that the row's median stays 5.
Sheet FourSplitQuoteMarks() {
  // The marks land on columns 16 to 18, 35 to 37, 54 to 56 and 73 to 75, a step of 7 + 7 + 5 = 19.
  // The row holds ten 5-wide glyphs and eight strokes, 18 in all, so the two middle widths are
  // both 5. Three pairs are named and the fourth is counted.
  Sheet sheet(100, 6);
  sheet.Row(0, 4, kMarker);
  std::uint16_t x = 2;
  const auto wide = [&] {
    sheet.Draw(x, 0, {"11111", "1...1", "11111"});
    // Five columns of ink and two empty ones: the wider gap keeps these glyphs from standing one
    // column apart, which is what the split warning looks for.
    x += 7;
  };
  for (int i = 0; i < 4; ++i) {
    wide();
    wide();
    sheet.Draw(x, 0, {"2.3", "2.3"});
    x += 5;
  }
  wide();
  wide();
  return sheet;
}

// The slips a code list of these lines gives, as its reader notes them.
std::function<void(CodeListFile&)> SlipsOf(std::string text) {
  // The text is moved into the closure, so the case owns it until the test calls the function. The
  // slips come from the real parser, which ties these cases to what it notes and not to a list
  // written by hand.
  return [text = std::move(text)](CodeListFile& codeList) {
    std::ostringstream out;
    std::ostringstream err;
    // The console writes into the two local streams, so nothing the parser says reaches the test's
    // own output.
    Console console(out, err, false, false);
    const CodeListFile read =
        ParseCodeList(std::vector<std::uint8_t>(text.begin(), text.end()), console);
    // Only the slips and their number are taken over. The codes, count and marker the test has set
    // stay as they are, whatever this text would have given.
    codeList.slips = read.slips;
    codeList.slipCount = read.slipCount;
  };
}

// One row of three-wide glyphs: four, a '.' and a ',' one column apart,
// two glyphs touching, and three more.
Sheet NarrowGlyphsAndATouchingPair() {
  // At column 2 the picture gives ten glyphs: the '.' is column 18 and the ',' column 20, with
  // column 19 empty between them, and the touching pair fills columns 22 to 28. Seven of the ten
  // widths are 3, so the median is 3 and the 7-wide glyph stands out.
  Sheet sheet(60, 10);
  sheet.Row(0, 3, kMarker)
      .Draw(2, 0,
            {"999.111.222.333.....3333333.444.555.666", "9.9.1.1.2.2.3.3...5.3.333.3.4.4.5.5.6.6",
             "999.111.222.333.5.5.3333333.444.555.666"});
  return sheet;
}

// A bar a line too short: the foot that joins a glyph's two strokes lies
// below the band, so the strokes are two glyphs.
Sheet BarTooShortForAGlyph() {
  Sheet sheet(40, 10);
  sheet.Row(0, 3, kMarker)
      .Draw(2, 0,
            {"111.111..1.1..111.111", "1.1.1.1..1.1..1.1.1.1", "111.111..1.1..111.111",
             ".........111"});
  return sheet;
}

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of WarningCase.
void PrintTo(const WarningCase& c, std::ostream* os) {
  *os << c.name;
}

// The first field also becomes the test's name, so it has to be unique and made of letters, digits
// and underscores. Where a cause occurs often, the case goes past the number told one by one, so
// that the closing "more" line is checked too.
const WarningCase kCases[] = {
    {"clean_run", TwoGoodRows, 6, {}},
    {"renumbered_palette",
     [] {
       Sheet sheet = TwoGoodRows();
       // The two markers are overwritten with colour 3, which leaves no row at all. The bars in
       // column 1 still stand and six codes have no glyph, yet one line is expected: the missing
       // markers explain the rest.
       sheet.Set(0, 2, 3).Set(0, 12, 3).Set(0, 20, 9);
       return sheet;
     },
     6,
     {"torlin: no row found: column 0 holds no pixel of the marker colour 15, but colour 3 on "
      "lines 2, 12, colour 9 on line 20 (a renumbered palette or a wrong marker colour?)"}},
    {"many_lines_and_colours_are_cut_short",
     [] {
       Sheet sheet(10, 30);
       // Each of the five colours falls on six lines: colour 1 on 0, 5, 10, 15, 20 and 25. Four
       // lines are named and two counted, and three colours are named and two counted, so both
       // limits show in one message.
       for (std::uint16_t y = 0; y < 30; ++y) {
         sheet.Set(0, y, static_cast<std::uint8_t>(1 + y % 5));
       }
       return sheet;
     },
     0,
     {"torlin: no row found: column 0 holds no pixel of the marker colour 15, but colour 1 on "
      "lines 0, 5, 10, 15 and 2 more, colour 2 on lines 1, 6, 11, 16 and 2 more, colour 3 on "
      "lines 2, 7, 12, 17 and 2 more, and 2 more colours (a renumbered palette or a wrong marker "
      "colour?)"}},
    {"column_0_empty",
     [] { return Sheet(40, 30); },
     3,
     {"torlin: no row found: column 0 holds no pixel of the marker colour 15 (column 0 is "
      "empty)"}},
    {"missing_bar",
     [] {
       Sheet sheet = TwoGoodRows();
       for (std::uint16_t y = 12; y < 16; ++y) {
         sheet.Set(1, y, 0);
       }
       sheet.Set(1, 20, 0);
       return sheet;
     },
     3,
     {"torlin: row on line 12: no bar in column 1 on the top line, so no glyph"}},
    {"one_line_bars",
     [] {
       Sheet sheet(40, 30);
       // Both rows have the same cause and share one line of output. Three dots in each make six
       // glyphs for six codes, which keeps the count out of it.
       sheet.Row(2, 1, kMarker).Row(12, 1, kMarker);
       sheet.Draw(3, 2, {"1.2.3"}).Draw(3, 12, {"1.2.3"});
       return sheet;
     },
     6,
     {"torlin: rows on lines 2, 12: the bar in column 1 is one line high"}},
    {"rows_but_no_glyph",
     [] {
       Sheet sheet(40, 30);
       // A marker and a bar but no ink beside them: the row is found and yields nothing. Both the
       // empty rows and the five codes left over are told.
       sheet.Row(2, 4, kMarker);
       return sheet;
     },
     5,
     {"torlin: no glyph in the 1 marked row", "torlin: 0 glyphs but 5 codes: 5 codes left over"}},
    {"more_glyphs_than_codes",
     TwoGoodRows,
     4,
     {"torlin: 6 glyphs but 4 codes: 2 glyphs got code 0, from glyph 5 on (glyph 2 of the row on "
      "line 12)"}},
    {"fewer_glyphs_than_codes", TwoGoodRows, 7, {"torlin: 6 glyphs but 7 codes: 1 code left over"}},
    {"as_many_codes_as_glyphs_past_the_256th",
     TwoRowsOf159Dots,
     318,
     {"torlin: rows on lines 1, 4: the bar in column 1 is one line high",
      "torlin: 318 glyphs and 318 codes: 62 glyphs got code 0, from glyph 257 on (glyph 98 of "
      "the row on line 4); codes past the 256th are not kept"}},
    {"codes_past_the_256th",
     TwoRowsOf159Dots,
     300,
     {"torlin: rows on lines 1, 4: the bar in column 1 is one line high",
      "torlin: 318 glyphs but 300 codes: 62 glyphs got code 0, from glyph 257 on (glyph 98 of "
      "the row on line 4); codes past the 256th are not kept"}},
    {"glyphs_touching",
     [] {
       Sheet sheet(60, 10);
       // The widths are 2, 2, 2, 8 and 2, so the median is 2. The wide glyph begins at offset 9 of
       // the text, which is column 2 + 9 = 11, and ends at column 18.
       sheet.Row(0, 3, kMarker).Draw(2, 0, {"11.22.33.44444444.55", "1..2..3..4..4..4..5."});
       return sheet;
     },
     5,
     {"torlin: row on line 0: the glyph at columns 11 to 18 is 8 columns wide, where the row's "
      "median is 2 (two glyphs touching?)"}},
    {"more_glyphs_touching",
     FourWideGlyphs,
     9,
     {"torlin: row on line 0: the glyph at columns 12 to 19 is 8 columns wide, where the row's "
      "median is 1 (two glyphs touching?)",
      "torlin: row on line 0: the glyph at columns 21 to 28 is 8 columns wide, where the row's "
      "median is 1 (two glyphs touching?)",
      "torlin: row on line 0: the glyph at columns 30 to 37 is 8 columns wide, where the row's "
      "median is 1 (two glyphs touching?)",
      "torlin: 1 more glyphs far wider than their rows' others"}},
    {"glyph_past_a_short_bar",
     [] {
       Sheet sheet = TwoGoodRows();
       // A descender on the line below the first band, and one above the second.
       sheet.Draw(3, 5, {"1.1", "1.1"}).Draw(11, 11, {"3"});
       return sheet;
     },
     6,
     {"torlin: ink outside every band, running on from a glyph past its band's edge: 3 pixels, "
      "the first at column 3 of line 6 (a bar in column 1 too short, or a marker below the "
      "glyphs' tops?)"}},
    {"caption_apart_from_every_band",
     [] {
       Sheet sheet = TwoGoodRows();
       sheet.Draw(3, 20, {"12121212", "21212121"});
       return sheet;
     },
     6,
     {}},
    {"bar_without_marker",
     [] {
       Sheet sheet = TwoGoodRows();
       for (std::uint16_t y = 21; y < 25; ++y) {
         sheet.Set(1, y, 4);
       }
       sheet.Draw(3, 21, {"111"}).Set(1, 28, 4);
       return sheet;
     },
     6,
     {"torlin: a bar in column 1 outside every band, on lines 21 to 24, line 28 (a marker "
      "missing in column 0?)"}},
    {"empty_line_in_the_code_list",
     TwoGoodRows,
     4,
     {"torlin: F.TTT: the empty line 5 ended the code list, but more values follow it",
      "torlin: 6 glyphs but 4 codes: 2 glyphs got code 0, from glyph 5 on (glyph 2 of the row on "
      "line 12)"},
     5},
    {"split_quote_mark",
     [] {
       // A '"' of two one-column strokes one empty column apart, between 5-wide glyphs.
       Sheet sheet(60, 10);
       // The strokes fall on columns 9 and 11. The widths are 5, 1, 1, 5 and 5, so both strokes
       // are narrow against a median of 5. The list is one code short, as a character cut in two
       // would leave it.
       sheet.Row(0, 5, kMarker)
           .Draw(2, 0, {"11111..2.3..44444", "1...1..2.3..4...4", "11111.......44444"})
           .Draw(21, 0, {"55555", "5...5", "55555"});
       return sheet;
     },
     4,
     {"torlin: row 1, columns 9\u201311: glyphs 2 and 3 stand one column apart; if they are one "
      "character, the gap needs ink (glyphs are cut at empty columns)",
      "torlin: 5 glyphs but 4 codes: 1 glyph got code 0, from glyph 5 on (glyph 5 of the row on "
      "line 0)"}},
    {"more_split_quote_marks",
     FourSplitQuoteMarks,
     12,
     {"torlin: row 1, columns 16\u201318: glyphs 3 and 4 stand one column apart; if they are one "
      "character, the gap needs ink (glyphs are cut at empty columns)",
      "torlin: row 1, columns 35\u201337: glyphs 7 and 8 stand one column apart; if they are one "
      "character, the gap needs ink (glyphs are cut at empty columns)",
      "torlin: row 1, columns 54\u201356: glyphs 11 and 12 stand one column apart; if they are "
      "one character, the gap needs ink (glyphs are cut at empty columns)",
      "torlin: 1 more pairs of glyphs stand one column apart, one of them narrow",
      "torlin: 18 glyphs but 12 codes: 6 glyphs got code 0, from glyph 13 on (glyph 13 of the row "
      "on line 0)"}},
    {"bar_through_one_marker",
     [] {
       Sheet sheet(40, 20);
       sheet.Row(2, 8, kMarker).Set(0, 6, kMarker);
       for (const std::uint16_t top : {std::uint16_t{2}, std::uint16_t{6}}) {
         sheet.Draw(3, top, {"111.222.333", "1.1.2.2.3.3", "111.222.333"});
       }
       return sheet;
     },
     6,
     {"torlin: the bar in column 1 runs from line 2 to line 9 through the marker of 1 row; leave "
      "a line without bar between rows"}},
    {"merged_bars",
     [] {
       // Three rows drawn with no free line between them: one bar from line 2 to line 13.
       Sheet sheet(40, 20);
       sheet.Row(2, 12, kMarker).Set(0, 6, kMarker).Set(0, 10, kMarker);
       for (const std::uint16_t top : {std::uint16_t{2}, std::uint16_t{6}, std::uint16_t{10}}) {
         sheet.Draw(3, top, {"111.222.333", "1.1.2.2.3.3", "111.222.333"});
       }
       return sheet;
     },
     9,
     {"torlin: the bar in column 1 runs from line 2 to line 13 through the markers of 2 rows; "
      "leave a line without bar between rows"}},
    {"marker_zero",
     [] { return Sheet(8, 2); },
     0,
     {"torlin: the marker colour is 0, the background colour; the code list's third value is "
      "the marker (its first two are read and ignored)",
      "torlin: rows on lines 0, 1: no bar in column 1 on the top line, so no glyph",
      "torlin: no glyph in the 2 marked rows"},
     0,
     {},
     0},
    {"black_on_white",
     [] {
       Sheet sheet(40, 12);
       // Every line of column 0 holds colour 15, so with that as the marker each would begin a
       // row. The case sets the marker to 14, and the message names four of the twelve lines and
       // counts eight.
       for (std::uint16_t y = 0; y < 12; ++y) {
         for (std::uint16_t x = 0; x < 40; ++x) {
           sheet.Set(x, y, 15);
         }
       }
       sheet.Draw(3, 2, {"...3..."});
       return sheet;
     },
     3,
     {"torlin: colour 0 is the background and must fill the empty columns; this picture's "
      "background is colour 15",
      "torlin: no row found: column 0 holds no pixel of the marker colour 14, but colour 15 on "
      "lines 0, 1, 2, 3 and 8 more (a renumbered palette or a wrong marker colour?)"},
     0,
     {},
     14},
    {"code_list_written_as_a_person_writes_it",
     TwoGoodRows,
     6,
     {"torlin: line 2: letters are passed over; write #A/26, or #A #B \u2026",
      "torlin: line 3: 8364 is over 255 and gives code 172: a code is one byte",
      "torlin: line 4: #A-#Z is two codes; a range is written #A/26"},
     0,
     {},
     kMarker,
     SlipsOf("0 0 15\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n8364\r\n#A-#Z\r\n")},
    {"more_code_list_slips",
     TwoGoodRows,
     6,
     {"torlin: line 2: 0123456789 is one value, 123456789, and gives code 21; digits as "
      "characters are written #0/10, or #0 #1 \u2026",
      "torlin: line 3: #A / 26 is two codes; a range is written #A/26",
      "torlin: line 4: letters are passed over; write a # before each letter (#H for H), or "
      "begin a comment with ;",
      "torlin: line 5: 70000 is over 255 and gives code 112: a code is one byte",
      "torlin: 1 more values or lines of the code list give other codes than they seem to"},
     0,
     {},
     kMarker,
     SlipsOf("0 0 15\r\n0123456789\r\n#A / 26\r\nHello world\r\n70000\r\n300\r\n")},
    // Fewer glyphs than codes: the touching pair is named, and the narrow
    // glyphs one column apart are no split.
    {"touching_pair_before_the_count",
     NarrowGlyphsAndATouchingPair,
     11,
     {"torlin: row on line 0: the glyph at columns 22 to 28 is 7 columns wide, where the row's "
      "median is 3 (two glyphs touching?)",
      "torlin: 10 glyphs but 11 codes: 1 code left over"}},
    {"as_many_codes_as_narrow_glyphs",
     NarrowGlyphsAndATouchingPair,
     10,
     {"torlin: row on line 0: the glyph at columns 22 to 28 is 7 columns wide, where the row's "
      "median is 3 (two glyphs touching?)"}},
    // More glyphs than codes: the short bar first, then the split it makes,
    // then the count.
    {"short_bar_before_the_split_it_makes",
     BarTooShortForAGlyph,
     5,
     {"torlin: ink outside every band, running on from a glyph past its band's edge: 3 pixels, "
      "the first at column 11 of line 3 (a bar in column 1 too short, or a marker below the "
      "glyphs' tops?)",
      "torlin: row 1, columns 11\u201313: glyphs 3 and 4 stand one column apart; if they are one "
      "character, the gap needs ink (glyphs are cut at empty columns)",
      "torlin: 6 glyphs but 5 codes: 1 glyph got code 0, from glyph 6 on (glyph 6 of the row on "
      "line 0)"}},
    // A light canvas (colour 12) is named by its border, though the glyphs
    // hold most of the picture.
    {"white_canvas_with_dense_bands",
     [] {
       Sheet sheet(40, 12);
       for (std::uint16_t y = 0; y < 12; ++y) {
         for (std::uint16_t x = 0; x < 40; ++x) {
           sheet.Set(x, y, y >= 2 && y < 10 && x > 1 && x < 39 ? 3 : 12);
         }
       }
       sheet.Set(0, 2, kMarker);
       return sheet;
     },
     1,
     {"torlin: colour 0 is the background and must fill the empty columns; this picture's "
      "background is colour 12",
      "torlin: a bar in column 1 outside every band, on lines 0 to 1 (a marker missing in column "
      "0?)",
      "torlin: ink outside every band, running on from a glyph past its band's edge: 38 pixels, "
      "the first at column 2 of line 1 (a bar in column 1 too short, or a marker below the "
      "glyphs' tops?)"}},
    {"cut_off_ink",
     TwoGoodRows,
     6,
     {"torlin: the picture is 400 x 250 pixels; only its top-left 320 x 200 are used, and the "
      "part cut off holds ink"},
     0,
     {400, 250, true, {}, {}}},
    {"index_past_palette",
     TwoGoodRows,
     6,
     {"torlin: the picture's pixel (4, 2) has index 9, past the 8 entries of its palette; the "
      "index is kept and its colour is black (a palette cut short?)"},
     0,
     {40, 30, false, {{PictureNoteKind::kIndexPastPalette, {4, 2, 9, 8}}}, {}}},
    {"lone_line_feeds",
     TwoGoodRows,
     6,
     {"torlin: line 2 ends in a line feed alone; with DOS line ends it is part of the line, so "
      "the line after it is read as part of line 2",
      "torlin: line 5 ends in a line feed alone; with DOS line ends it is part of the line, so "
      "the line after it is read as part of line 5",
      "torlin: line 7 ends in a line feed alone; with DOS line ends it is part of the line, so "
      "the line after it is read as part of line 7",
      "torlin: line 9 ends in a line feed alone; with DOS line ends it is part of the line, so "
      "the line after it is read as part of line 9",
      "torlin: 3 more lines end in a line feed alone"},
     0,
     {},
     kMarker,
     [](CodeListFile& codeList) {
       // Five line numbers are kept but seven line feeds counted. The report names four and takes
       // the rest from the count, 7 - 4 = 3, not from the length of the list.
       codeList.loneLineFeeds = {{2, 5, 7, 9, 11}, 7};
     }},
    {"hash_before_utf8",
     TwoGoodRows,
     6,
     {"torlin: line 3: #\u00C4 is 2 bytes of UTF-8 and gives code 195; write 196 for \u00C4 in "
      "ISO-8859-1",
      "torlin: line 4: #\u20AC is 3 bytes of UTF-8 and gives code 226; \u20AC has no code in "
      "ISO-8859-1",
      "torlin: line 7: #\u00C4 is 2 bytes of UTF-8 and gives code 195; write 196 for \u00C4 in "
      "ISO-8859-1",
      "torlin: line 9: #\u20AC is 3 bytes of UTF-8 and gives code 226; \u20AC has no code in "
      "ISO-8859-1",
      "torlin: 2 more \"#\" values take the first byte of a UTF-8 character"},
     0,
     {},
     kMarker,
     [](CodeListFile& codeList) {
       // A-umlaut has an ISO-8859-1 code, the euro sign none.
       codeList.hashUtf8 = {{3, "\u00C4", 0xC3, 0xC4},
                            {4, "\u20AC", 0xE2, -1},
                            {7, "\u00C4", 0xC3, 0xC4},
                            {9, "\u20AC", 0xE2, -1}};
       // The count is larger than the four entries kept, and the last line is the difference, 6 -
       // 4 = 2.
       codeList.hashUtf8Count = 6;
     }},
    {"directives_ignored",
     TwoGoodRows,
     6,
     {"torlin: line 2: \";@basline 7\" is no directive; the code list's directives are baseline, "
      "spacing, advance, bearing, space, kern, codepage, name and join, so this line is ignored",
      "torlin: line 3: \";@advance #A\\x1b[2J 5\" has a value that its directive does not take, "
      "so this line is ignored",
      "torlin: line 4: \";@kern #A #z -1\" names a code that no glyph of the font has, so this "
      "pair "
      "is ignored",
      "torlin: line 6: \";@spacing -1\" has a value that its directive does not take, so this line "
      "is ignored",
      "torlin: 2 more directive lines of the code list are ignored"},
     0,
     {},
     kMarker,
     [](CodeListFile&) {},
     {{DirectiveSlipKind::kUnknown, 2, ";@basline 7"},
      {DirectiveSlipKind::kBadValue, 3, ";@advance #A\x1b[2J 5"},
      {DirectiveSlipKind::kNoGlyph, 4, ";@kern #A #z -1"},
      {DirectiveSlipKind::kBadValue, 6, ";@spacing -1"},
      {DirectiveSlipKind::kUnknown, 7, ";@x"},
      {DirectiveSlipKind::kUnknown, 8, ";@y"}}},
};

class RunWarnings : public ::testing::TestWithParam<WarningCase> {};

// Each case runs a real capture and then asks for its warnings. The order is that of a run:
// FindRows fills the row list, the output is started, and each listed row is scanned, which gives
// the glyphs their codes. The warnings are collected last, since they need the finished result.
TEST_P(RunWarnings, GivesTheExactLines) {
  const WarningCase& c = GetParam();
  const Sheet sheet = c.sheet();
  CodeListFile codeList;
  codeList.marker = c.marker;
  for (std::uint16_t i = 0; i < c.codes; ++i) {
    // Codes past the array's end are not stored, though they still count below. The values wrap:
    // entry 191 is 65 + 191 = 256, which is 0 in a byte. The expected 62 glyphs without a code
    // leave that one out, so a listed 0 is not taken for a missing code.
    if (i < kCodeListEntries) {
      codeList.list.codes[i] = static_cast<std::uint8_t>(65 + i);
    }
  }
  // The full number, even past 256: the messages about 300 and 318 codes depend on it.
  codeList.list.count = c.codes;
  codeList.emptyLineEnd = c.emptyLineEnd;
  // Runs after the plain fields are set, so a case can add slips without its changes being
  // overwritten.
  c.slips(codeList);
  Heap heap;
  XqvOutput output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer));
  GlyphExtractor extractor(sheet.Record(), c.marker, codeList.list, output, nullptr);
  extractor.FindRows();
  output.StartOutput(Palette{});
  for (const std::uint16_t top : extractor.RowList()) {
    extractor.ScanRow(top);
  }
  // The message about an empty line in the code list begins with this name.
  const std::string name = "F.TTT";
  EXPECT_EQ(WarningLines(CollectWarnings(
                {extractor.Result(), c.marker, codeList, name, c.picture, c.directiveSlips})),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, RunWarnings, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The README's list of warnings names each by its id in backquotes, and
// nothing else there in backquotes is a bare lower-case word: a warning added
// without its line there, or one gone that it still names, fails.
TEST(WarningTexts, TheReadmeNamesEveryWarningById) {
  const std::string readme =
      testing::ReadText(std::filesystem::path(TORLIN_SOURCE_DIR) / "README.md");
  // The line breaks on both sides make this match the whole heading line and not the words inside
  // a sentence.
  const std::size_t start = readme.find("\n### Warnings\n");
  ASSERT_NE(start, std::string::npos);
  // The section ends at the next second-level heading; "###" headings do not stop it, as their
  // third character is not a space. When no such heading follows, find gives npos and substr stops
  // at the end of the text.
  const std::string section = readme.substr(start, readme.find("\n## ", start) - start);
  std::set<std::string> named;
  // Backquotes are taken in pairs, so an opening one without its partner fails the test. The loop
  // moves on at the end of its body.
  for (std::size_t open = section.find('`'); open != std::string::npos;) {
    const std::size_t close = section.find('`', open + 1);
    ASSERT_NE(close, std::string::npos);
    const std::string word = section.substr(open + 1, close - open - 1);
    // An empty pair has to be ruled out first, because find_first_not_of gives npos for it as
    // well. Text with a dot, a dash or a capital, such as a file name or an option, is passed
    // over.
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos) {
      named.insert(word);
    }
    // The search goes on after the closing backquote; from the quote itself it would be taken for
    // the next opening one, and the text between two words would be read as a word.
    open = section.find('`', close + 1);
  }
  std::set<std::string> ids;
  for (const messages::warnings::WarningText& row : messages::warnings::kAll) {
    ids.emplace(row.id);
  }
  // Comparing sets checks both directions at once, while order and repeated mentions in the README
  // make no difference.
  EXPECT_EQ(named, ids);
}

// A sheet of another engine: each warning from the picture that shows its
// cause, and none of the marker rows' own.
struct SheetWarningCase {
  const char* name;
  // The layout as a user would write it, read by ParseSheetChoice; "grid:3x2+1" stands for cells 3
  // wide and 2 high with a margin of 1.
  std::string_view sheet;
  std::function<Sheet()> picture;
  std::uint16_t codes;  // listed: 65, 66, ...; 0: the layout's own
  std::vector<std::string> expected;
};

const SheetWarningCase kSheetCases[] = {
    {"XnaKeyMissingAtTheRightAndTheBottom",
     "xna",
     [] {
       return testing::DrawnSheet({
           "55555555",
           "5.1.511.",
           "5111511.",
           "55555555",
           "5.1.5555",
           "51115555",
       });
     },
     0,
     {"torlin: the box at column 5 of line 1 runs to the picture's right edge with no column of "
      "the key colour after it; raylib reads past the edge there",
      "torlin: the boxes on line 4 run to the picture's last line with no line of the key colour "
      "below them; raylib reads past the edge there"}},
    {"StripSeparatorInsideAGlyph",
     "strip",
     [] {
       return testing::DrawnSheet({"5.1.5.11.5", "5111511515", "5.5.5.11.5"});
     },
     2,
     {"torlin: 2 pixels of the separator colour 5 inside glyphs, the first at column 2 of line 2 "
      "in glyph 1; L\u00D6VE makes them transparent"}},
    {"GridInkOnAMargin",
     "grid:3x2+1",
     [] {
       return testing::DrawnSheet({".........", ".1.11....", ".111.....", "........1"});
     },
     1,
     {"torlin: ink outside every cell: 2 pixels, the first at column 4 of line 1 (a cell size or "
      "margin one off, or a glyph drawn over its cell's edge?)"}},
    {"AllegroBoxOfAnotherHeight",
     "allegro",
     [] {
       return testing::DrawnSheet({"#########", "#.1.#11.#", "#111#####", "#########"});
     },
     0,
     {"torlin: the box at column 5 of line 1 is 1 line high, where its row's first box is 2 "
      "lines; Allegro wants a row's boxes of one height"}},
    // The first code left over and the last glyph: where list and picture part.
    {"CodesLeftOverFromTheFirstWithoutAGlyph",
     "strip",
     [] {
       // The codes are 65 to 68. Two glyphs use up 65 and 66, so 67 is the first left over.
       return testing::DrawnSheet({"5.1.5.11.5", "5111511115"});
     },
     4,
     {"torlin: 2 glyphs but 4 codes: 2 codes left over, from code 67 on, after glyph 2 (glyph 2 "
      "of the row on line 0)"}},
    {"CodesShortFromTheFirstGlyphWithout",
     "strip",
     [] {
       return testing::DrawnSheet({"5.1.5.11.5", "5111511115"});
     },
     1,
     {"torlin: 2 glyphs but 1 code: 1 glyph got code 0, from glyph 2 on (glyph 2 of the row on "
      "line 0)"}},
    // SFont's own 94 codes against a sheet of two glyphs.
    {"SfontsOwnCodesLeftOver",
     "sfont",
     [] {
       // Two glyphs take the first two of the layout's codes, 33 and 34, so 35 is the first left
       // over, and 94 - 2 = 92 remain.
       return testing::DrawnSheet({"d...dd..d", ".1.1..11.", "..1...1.."});
     },
     0,
     {"torlin: 2 glyphs but 94 codes: 92 codes left over, from code 35 on, after glyph 2 (glyph 2 "
      "of the row on line 1)"}},
    // A light background, no marker and no bar: nothing of the marker rows is told.
    {"NoMarkerRowWarnings",
     "xna",
     [] {
       return testing::DrawnSheet({"77777", "7.1.7", "7.1.7", "77777"});
     },
     0,
     {}},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SheetWarningCase& c, std::ostream* os) {
  *os << c.name;
}

class SheetWarnings : public ::testing::TestWithParam<SheetWarningCase> {};

TEST_P(SheetWarnings, GivesTheExactLines) {
  const SheetWarningCase& c = GetParam();
  // The result is used without a check, so each layout in the table has to be one that parses.
  const SheetChoice choice = *ParseSheetChoice(c.sheet);
  CodeListFile codeList = DefaultCodeList(*choice.layout);
  if (c.codes > 0) {
    // Drops the layout's own codes, so that the count starts from 0 and the list holds just the
    // case's codes.
    codeList = {};
    for (std::uint16_t i = 0; i < c.codes; ++i) {
      codeList.list.codes.at(codeList.list.count++) = static_cast<std::uint8_t>('A' + i);
    }
  }
  const Sheet sheet = c.picture();
  Palette palette{};
  // Colour 13 becomes full magenta, red and blue at 63, the highest value a DAC component takes.
  // SFont tells its separators by that colour; the other entries stay black.
  palette[13 * 3] = 63;
  palette[13 * 3 + 2] = 63;
  const testing::SheetCut cut(sheet, c.sheet, codeList.list, palette);
  const GlyphExtractor& extractor = cut.extractor;
  // Some layouts list codes for as many glyphs as the picture has, a number known only after the
  // cut. Without this step the default list would be measured against the glyphs and could give a
  // count warning. SFont's fixed 94 codes and the lists given by a case keep their count.
  if (choice.layout->codes.asManyAsGlyphs && c.codes == 0) {
    codeList.list.count = extractor.GlyphCount();
  }
  const std::string name = "F.TTT";
  EXPECT_EQ(WarningLines(CollectWarnings({extractor.Result(), 0, codeList, name, {}})), c.expected);
  // These layouts have their own background or key colour, so even the sheet drawn on a light
  // colour 7 must not be told that colour 0 has to be the background.
  EXPECT_FALSE(BackgroundWarning(extractor.Result()));
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetWarnings, ::testing::ValuesIn(kSheetCases),
                         [](const auto& param) { return std::string(param.param.name); });

// One code for six glyphs is enough to show both a glyph with a code and one without. The glyph
// numbers run on across the rows, so the first glyph of the second row is number 4.
TEST(CaptureLog, KeepsEveryRowWithItsBandAndEveryGlyphWithItsPlace) {
  const Sheet sheet = TwoGoodRows();
  CodeList codes;
  codes.codes[0] = 'A';
  codes.count = 1;
  Heap heap;
  XqvOutput output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer));
  GlyphExtractor extractor(sheet.Record(), kMarker, codes, output, nullptr);
  extractor.FindRows();
  output.StartOutput(Palette{});
  for (const std::uint16_t top : extractor.RowList()) {
    extractor.ScanRow(top);
  }
  const CaptureLog& log = extractor.Log();
  ASSERT_EQ(log.rows.size(), 2U);
  EXPECT_EQ(log.rows[1].top, 12);
  EXPECT_EQ(log.rows[1].bandHeight, 4);
  ASSERT_EQ(log.glyphs.size(), 6U);
  // The second glyph of the second row: number and position count from 1, the row from 0. Its box
  // starts at column 7, after a 3-wide glyph at column 3 and one empty column.
  const CapturedGlyph& fifth = log.glyphs[4];
  EXPECT_EQ(fifth.number, 5);
  EXPECT_EQ(fifth.row, 1);
  EXPECT_EQ(fifth.position, 2);
  EXPECT_EQ(fifth.box.left, 7);
  EXPECT_EQ(fifth.box.top, 12);
  EXPECT_EQ(fifth.box.width, 3);
  // The box ends with the ink, three lines, though the band is four lines high.
  EXPECT_EQ(fifth.box.height, 3);
  EXPECT_EQ(log.glyphs[0].code, 'A');
  EXPECT_EQ(fifth.code, 0);
}

}  // namespace
}  // namespace torlin
