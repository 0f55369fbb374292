// The warnings of a completed run, each row its stable id beside the whole
// text a person reads after "torlin: ", so a warning reads and changes here.
#pragma once

#include <array>
#include <string_view>

namespace torlin::messages::warnings {

// Each "{}" is filled in order (FillIn) with a number, a name, or a list or
// count phrased alike in every warning: "row on line 7", "lines 2, 12 and 3
// more", "1 glyph", "3 codes". A warning told two ways has a row for each,
// under its one id.
struct WarningText {
  std::string_view id;  // lower case with underscores, for scripts: "no_row"
  std::string_view text;
};

inline constexpr WarningText kMarkerZero = {
    "marker_zero",
    "the marker colour is 0, the background colour; the code list's third value is the marker "
    "(its first two are read and ignored)"};
inline constexpr WarningText kBackground = {
    "background",
    "colour 0 is the background and must fill the empty columns; this picture's background is "
    "colour {}"};
// The line's number twice: the line after it is read as its part.
inline constexpr WarningText kLoneLineFeed = {
    "lone_line_feed",
    "line {} ends in a line feed alone; with DOS line ends it is part of the line, so the line "
    "after it is read as part of line {}"};
inline constexpr WarningText kMoreLoneLineFeeds = {"more_lone_line_feeds",
                                                   "{} more lines end in a line feed alone"};
// The marker colour; then the colours column 0 holds, each with its lines.
inline constexpr WarningText kNoRowColumnEmpty = {
    "no_row", "no row found: column 0 holds no pixel of the marker colour {} (column 0 is empty)"};
inline constexpr WarningText kNoRow = {
    "no_row",
    "no row found: column 0 holds no pixel of the marker colour {}, but {} (a renumbered palette "
    "or a wrong marker colour?)"};
// The first and last line of the bar, and how many rows' markers it runs through.
inline constexpr WarningText kMergedBarOne = {
    "merged_bars",
    "the bar in column 1 runs from line {} to line {} through the marker of 1 row; leave a line "
    "without bar between rows"};
inline constexpr WarningText kMergedBarMany = {
    "merged_bars",
    "the bar in column 1 runs from line {} to line {} through the markers of {} rows; leave a "
    "line without bar between rows"};
// The rows, by their lines.
inline constexpr WarningText kNoBar = {"no_bar",
                                       "{}: no bar in column 1 on the top line, so no glyph"};
inline constexpr WarningText kOneLineBar = {"one_line_bar",
                                            "{}: the bar in column 1 is one line high"};
inline constexpr WarningText kNoGlyphInRows = {"no_glyph_in_rows", "no glyph in the {}"};
// The code list's name and the empty line's number.
inline constexpr WarningText kEmptyLineEnd = {
    "empty_line_end", "{}: the empty line {} ended the code list, but more values follow it"};
// The line, the character after "#", its length in bytes and the code it
// gives; then its ISO-8859-1 code and the character again, or the character.
inline constexpr WarningText kHashUtf8 = {
    "hash_utf8",
    "line {}: #{} is {} bytes of UTF-8 and gives code {}; write {} for {} in ISO-8859-1"};
inline constexpr WarningText kHashUtf8NoLatin1 = {
    "hash_utf8",
    "line {}: #{} is {} bytes of UTF-8 and gives code {}; {} has no code in ISO-8859-1"};
inline constexpr WarningText kMoreHashUtf8 = {
    "more_hash_utf8", "{} more \"#\" values take the first byte of a UTF-8 character"};
// The line; then the first letter, how many there are, and the first two
// again: the letters run in order, as one range would give them.
inline constexpr WarningText kLettersInOrder = {
    "letters_passed_over", "line {}: letters are passed over; write #{}/{}, or #{} #{} \u2026"};
// The line, then the first letter twice.
inline constexpr WarningText kLetters = {
    "letters_passed_over",
    "line {}: letters are passed over; write a # before each letter (#{} for {}), or begin a "
    "comment with ;"};
// The line, the digits, the number they make and the code it gives; then the
// first digit, how many there are, and the first two again.
inline constexpr WarningText kDigitsRunTogether = {
    "digits_run_together",
    "line {}: {} is one value, {}, and gives code {}; digits as characters are written #{}/{}, or "
    "#{} #{} \u2026"};
// The line, the value as written, and the code it gives.
inline constexpr WarningText kCodeOver255 = {
    "code_over_255", "line {}: {} is over 255 and gives code {}: a code is one byte"};
// The line, the two values as written, the first, and the codes they span.
inline constexpr WarningText kRangeApart = {"range_apart",
                                            "line {}: {} is two codes; a range is written {}/{}"};
inline constexpr WarningText kMoreCodeSlips = {
    "more_code_slips",
    "{} more values or lines of the code list give other codes than they seem to"};
// The glyphs and the codes, the glyphs that got code 0, and where the first
// of them stands: its number, its place in its row, the row's line. As many
// glyphs as codes means that codes past the 256th were listed.
inline constexpr WarningText kCodesShort = {
    "codes_short", "{} but {}: {} got code 0, from glyph {} on (glyph {} of the row on line {})"};
inline constexpr WarningText kCodesShortPast256 = {
    "codes_short",
    "{} but {}: {} got code 0, from glyph {} on (glyph {} of the row on line {}); codes past the "
    "256th are not kept"};
inline constexpr WarningText kCodesPast256 = {
    "codes_short",
    "{} and {}: {} got code 0, from glyph {} on (glyph {} of the row on line {}); codes past the "
    "256th are not kept"};
// The glyphs, the codes, and the codes left over.
inline constexpr WarningText kCodesLeftOver = {"codes_left_over", "{} but {}: {} left over"};
// The row, the columns from the left glyph's start to the right one's end,
// and the two glyphs' numbers.
inline constexpr WarningText kSplitGlyph = {
    "split_glyph",
    "row {}, columns {}\u2013{}: glyphs {} and {} stand one column apart; if they are one "
    "character, the gap needs ink (glyphs are cut at empty columns)"};
inline constexpr WarningText kMoreSplitGlyphs = {
    "more_split_glyphs", "{} more pairs of glyphs stand one column apart, one of them narrow"};
// The row's line, the glyph's first and last column, its width, the row's median.
inline constexpr WarningText kWideGlyph = {
    "wide_glyph",
    "row on line {}: the glyph at columns {} to {} is {} columns wide, where the row's median is "
    "{} (two glyphs touching?)"};
inline constexpr WarningText kMoreWideGlyphs = {"more_wide_glyphs",
                                                "{} more glyphs far wider than their rows' others"};
// The pixels, and the column and line of the first.
inline constexpr WarningText kInkOutside = {
    "ink_outside",
    "ink outside every band, running on from a glyph past its band's edge: {}, the first at "
    "column {} of line {} (a bar in column 1 too short, or a marker below the glyphs' tops?)"};
// The lines of each bar.
inline constexpr WarningText kBarWithoutRow = {
    "bar_without_row",
    "a bar in column 1 outside every band, on {} (a marker missing in column 0?)"};
// The pixel's column and line, its index, and the palette's entries.
inline constexpr WarningText kIndexPastPalette = {
    "index_past_palette",
    "the picture's pixel ({}, {}) has index {}, past the {} entries of its palette; the index is "
    "kept and its colour is black (a palette cut short?)"};
inline constexpr WarningText kPictureCutOff = {
    "picture_cut_off",
    "the picture is {} x {} pixels; only its top-left 320 x 200 are used, and the part cut off "
    "holds ink"};
// A sheet of another engine: the glyphs, the codes, the codes left over and
// the first of them; then where the last glyph stands, its number and its
// place in its row, the row's line.
inline constexpr WarningText kCodesLeftOverFrom = {
    "codes_left_over",
    "{} but {}: {} left over, from code {} on, after glyph {} (glyph {} of the row on line {})"};
// xna: the box's column and line; the line of boxes' top line.
inline constexpr WarningText kKeyMissingRight = {
    "key_missing",
    "the box at column {} of line {} runs to the picture's right edge with no column of the key "
    "colour after it; raylib reads past the edge there"};
inline constexpr WarningText kKeyMissingBelow = {
    "key_missing",
    "the boxes on line {} run to the picture's last line with no line of the key colour below "
    "them; raylib reads past the edge there"};
// strip: the pixels, the separator colour, the first one's column, line and glyph.
inline constexpr WarningText kSeparatorInGlyph = {
    "separator_in_glyph",
    "{} of the separator colour {} inside glyphs, the first at column {} of line {} in glyph {}; "
    "L\u00D6VE makes them transparent"};
// grid: the pixels, and the first one's column and line.
inline constexpr WarningText kInkAcrossCell = {
    "ink_across_cell",
    "ink outside every cell: {}, the first at column {} of line {} (a cell size or margin one "
    "off, or a glyph drawn over its cell's edge?)"};
// allegro: the box's column and line, its height, the row's first box's.
inline constexpr WarningText kBoxHeight = {
    "box_height",
    "the box at column {} of line {} is {} high, where its row's first box is {}; Allegro wants "
    "a row's boxes of one height"};

// Every row, for the tests that hold the documents to the warnings.
// The line of the code list and the line as written, quoted.
inline constexpr WarningText kUnknownDirective = {
    "unknown_directive",
    "line {}: \"{}\" is no directive; the code list's directives are baseline, spacing, advance, "
    "bearing, space, kern, codepage, name and join, so this line is ignored"};
inline constexpr WarningText kDirectiveBadValue = {
    "directive_bad_value",
    "line {}: \"{}\" has a value that its directive does not take, so this line is ignored"};
inline constexpr WarningText kKernNoGlyph = {
    "kern_no_glyph",
    "line {}: \"{}\" names a code that no glyph of the font has, so this pair is ignored"};
inline constexpr WarningText kDirectiveNoGlyph = {
    "directive_no_glyph",
    "line {}: \"{}\" names a code that no glyph of the font has, so this line is ignored"};
inline constexpr WarningText kJoinOnSheet = {
    "join_on_sheet",
    "line {}: \"{}\" joins the pieces of a glyph of the marker rows; a sheet of another engine "
    "gives each box whole as the engine cuts it, so this line is ignored"};
inline constexpr WarningText kMoreDirectives = {
    "more_directive_slips", "{} more directive lines of the code list are ignored"};

inline constexpr std::array kAll = {
    kMarkerZero,        kBackground,        kLoneLineFeed,
    kMoreLoneLineFeeds, kNoRowColumnEmpty,  kNoRow,
    kMergedBarOne,      kMergedBarMany,     kNoBar,
    kOneLineBar,        kNoGlyphInRows,     kEmptyLineEnd,
    kHashUtf8,          kHashUtf8NoLatin1,  kMoreHashUtf8,
    kLettersInOrder,    kLetters,           kDigitsRunTogether,
    kCodeOver255,       kRangeApart,        kMoreCodeSlips,
    kCodesShort,        kCodesShortPast256, kCodesPast256,
    kCodesLeftOver,     kSplitGlyph,        kMoreSplitGlyphs,
    kWideGlyph,         kMoreWideGlyphs,    kInkOutside,
    kBarWithoutRow,     kIndexPastPalette,  kPictureCutOff,
    kUnknownDirective,  kDirectiveBadValue, kKernNoGlyph,
    kDirectiveNoGlyph,  kJoinOnSheet,       kMoreDirectives,
    kCodesLeftOverFrom, kKeyMissingRight,   kKeyMissingBelow,
    kSeparatorInGlyph,  kInkAcrossCell,     kBoxHeight,
};

}  // namespace torlin::messages::warnings
