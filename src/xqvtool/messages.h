// xqvtool's own texts, apart from the converter's.
#pragma once

#include <string_view>

// xqvtool: its own lines begin with the tool's name; each "{}" is filled in
// with a number or a name, in order. The problems of a malformed font begin
// with the byte offset where they start.
namespace torlin::messages::xqvtool {

inline constexpr std::string_view kPrefix = "xqvtool: ";
inline constexpr std::string_view kVersionLine = "xqvtool (TORLIN) 1.0";
// With why, as torlin words it: "F.XQV: No such file or directory", "F:
// not a regular file" (a FIFO or a device), "F.XQV: No such file or
// directory; f.xqv is there, whose name differs only in case (...)".
inline constexpr std::string_view kCannotOpen = "cannot read {}";
// The name, its size and the limit.
inline constexpr std::string_view kCannotOpenTooLarge =
    "cannot read {}: it is {} bytes, over the {}-byte limit of a font xqvtool reads";
inline constexpr std::string_view kCannotWrite = "cannot write {}";
inline constexpr std::string_view kCannotWriteBecause = "cannot write {}: {}";
inline constexpr std::string_view kOutOfMemory = "out of memory";
// info's lines that could not go out, and the system's reason.
inline constexpr std::string_view kCannotWriteOutput = "cannot write standard output: {}";
inline constexpr std::string_view kInFile = "{}: {}";
// An output that names an input or another output: "-o X.TTT would
// overwrite the code list X.TTT", each "{}" a file as the lines below name it.
inline constexpr std::string_view kWouldOverwrite = "{} would overwrite {}";
inline constexpr std::string_view kGivenOutput = "-o {}";
// An output that is no file's name, refused before anything is read.
inline constexpr std::string_view kOutputEmpty = "-o \"\" names no file";
inline constexpr std::string_view kOutputStandard =
    "-o - would be standard output, which xqvtool writes no file to: name a file (./- for one "
    "named -)";
inline constexpr std::string_view kOutputDirectory = "-o {} names a directory, not a file";
inline constexpr std::string_view kOutputNoStem = "-o {} has no name before its extension";
// The output, and the kind of the file named after it: "code list", "page".
inline constexpr std::string_view kOutputNotFile = "-o {} is no regular file to name its {} after";
inline constexpr std::string_view kCodeListKind = "code list";
inline constexpr std::string_view kTheCodeList = "the code list {}";
inline constexpr std::string_view kTheFont = "the font {}";
inline constexpr std::string_view kTheLabelFont = "the label font {}";
inline constexpr std::string_view kThePicture = "the picture {}";
// A file a format writes beside its output, by its kind: "the page F_0.png".
inline constexpr std::string_view kTheExtraFile = "the {} {}";

inline constexpr std::string_view kAtByte = "at byte {}: {}";
inline constexpr std::string_view kNoMagic = "not an XQV font: no \"QORFONT\" at its start";
inline constexpr std::string_view kEndsInHeader = "the file ends inside its 11-byte header";
inline constexpr std::string_view kEndsInPalette = "the file ends inside the palette";
inline constexpr std::string_view kRecordPastEnd = "glyph record {} runs past the end of the file";
inline constexpr std::string_view kBytesAfterLast =
    "bytes after the last glyph record (byte 10 counts {} records)";
inline constexpr std::string_view kMissingRecords =
    "the file ends after {} glyph records, but byte 10 counts {}";

inline constexpr std::string_view kInfoFile = "{}: XQV font, {} bytes, {} glyph records";
inline constexpr std::string_view kInfoHeader =
    "header: \"QORFONT\", bytes 7 to 9 {} {} {}, record count byte {}";
inline constexpr std::string_view kInfoPalette =
    "palette: {} of 256 entries not black, {} used by the glyphs";
inline constexpr std::string_view kInfoColumns =
    "glyph  offset  code      voffset  width  height  colours";

inline constexpr std::string_view kNothingToDraw = "nothing to draw";
inline constexpr std::string_view kNotInFont = "not in the font:";
inline constexpr std::string_view kNotInCodePage = "not in {}:";
inline constexpr std::string_view kTextNotUtf8 = "the text is not UTF-8 from its byte {} on";
inline constexpr std::string_view kBytesWithCodePage =
    "--bytes takes each byte of the text as its code, so no --codepage codes its characters";

inline constexpr std::string_view kSheetRefused = "no sheet: {}";
inline constexpr std::string_view kGlyphName = "glyph {} (code {})";
inline constexpr std::string_view kGlyphEmpty = "{} is empty ({} x {})";
inline constexpr std::string_view kGlyphTooLow =
    "{} reaches below line {} (vertical offset {}, height {})";
inline constexpr std::string_view kGlyphEmptyColumn =
    "{} has an empty column {}, which a capture would cut at";
inline constexpr std::string_view kGlyphEmptyTop =
    "{} has an empty top row, which a capture would leave out";
inline constexpr std::string_view kGlyphEmptyBottom =
    "{} has an empty bottom row, which a capture would leave out";
inline constexpr std::string_view kGlyphCodedPast256 =
    "{}: glyphs after the 256th always get code 0";
inline constexpr std::string_view kFontTooBig =
    "the font has {} bytes, more than the {} the converter writes";
inline constexpr std::string_view kForeignHeader =
    "bytes 7 to 9 hold {} {} {}, the converter always writes 1 0 0";
inline constexpr std::string_view kComponentTooHigh =
    "palette entry {} holds {}, above the 63 a picture can give";
inline constexpr std::string_view kRowsTooMany =
    "{} and those after it do not fit: the rows need more than {} lines";

// A sheet of another engine: the layout's word first where a text names it.
inline constexpr std::string_view kEngineNoGlyph = "the font has no glyph";
inline constexpr std::string_view kEngineTooWide =
    "the {} sheet needs {} columns, more than the 320 torlin reads";
inline constexpr std::string_view kEngineTooHigh =
    "the {} sheet needs {} lines, more than the 200 torlin reads";
inline constexpr std::string_view kGlyphOverCell =
    "{} is {} x {} from its row's top, larger than the {} x {} cell";
inline constexpr std::string_view kNoFreeColour =
    "the glyphs use every colour index, so none is left for the {} sheet's own colour";
inline constexpr std::string_view kColourIsMagenta =
    "the glyphs use colour {}, which SFont would read as its magenta";
inline constexpr std::string_view kBorderUsed =
    "the glyphs use colour 255, which Allegro reads as the border between boxes";
// The picture, the code list, the glyphs counted, the layout's word.
inline constexpr std::string_view kEngineSheetWritten = "{} and {}: {} as {} sheet";
inline constexpr std::string_view kListHeading = "code list written by xqvtool sheet from {}";
inline constexpr std::string_view kListLeading =
    "two values without effect, then the marker colour";
inline constexpr std::string_view kListRow = "row {}: glyphs {} to {}";
inline constexpr std::string_view kListEnd = "the end of the list";
// The picture, the code list, the glyphs and the rows counted ("1 glyph",
// "3 rows"), the marker colour.
inline constexpr std::string_view kSheetWritten = "{} and {}: {} in {}, marker colour {}";
inline constexpr std::string_view kConvertBack = "convert them back with: {}";

inline constexpr std::string_view kImportUncoded =
    "{} glyphs have a character that {} gives no code, and are left out";
// After kImportUncoded: the common code page that holds the most of the
// font's characters, how many of how many, what the page used holds, and
// the best one again.
inline constexpr std::string_view kImportBestCodePage =
    "{} holds {} of the font's {} characters, where {} holds {}: give --codepage={}";
inline constexpr std::string_view kImportNoInk =
    "{} glyphs have no ink, which a picture cannot hold:";
inline constexpr std::string_view kImportSplit =
    "{} glyphs left out, their ink in parts an empty column apart (join the parts, or give "
    "each part a code of its own):";
inline constexpr std::string_view kImportTooLow =
    "the glyph of code {} starts {} lines below its row's top, more than the {} a record holds";
inline constexpr std::string_view kImportBaseline =
    "the baseline is line {} of each row: export it back with --baseline={}";
inline constexpr std::string_view kUnknownCodePage =
    "{}: no code page of that name (iconv --list names those there are)";
inline constexpr std::string_view kMultiByteCodePage =
    "{}: an encoding of several bytes a character, not a code page: a code is one byte, so its "
    "code page gives each byte one character (CP437, ISO-8859-2, KOI8-R, …)";
// The second "{}" lists the formats: "give --format=a, b or c".
inline constexpr std::string_view kNoFormat =
    "cannot tell the format of {} by its extension: give --format={}";
inline constexpr std::string_view kWrittenFrom = "written by xqvtool export from {}";
inline constexpr std::string_view kExported = "{}: {} font of {} glyphs";
// Where an export's metrics came from: the picture and the code list the
// font was converted from, captured again.
inline constexpr std::string_view kMetricsFrom = "metrics from {} and {}";
inline constexpr std::string_view kMoreCodePagesThanFonts =
    "{} --codepage for {} fonts: each --codepage goes with one font, in turn";
inline constexpr std::string_view kSourcesOfSeveral =
    "--codes and --picture name one font's files: fonts written as one take their metrics from "
    "the files beside each";
// A sheet of another engine without its code list: "... and the sfont sheet's own codes".
inline constexpr std::string_view kMetricsFromOwnCodes =
    "metrics from {} and the {} sheet's own codes, as {} is not there";
inline constexpr std::string_view kMetricsNotTheFontOwnCodes =
    "{} and the {} sheet's own codes do not give the glyphs of {}: the metrics are the defaults";
// The two were there but give other glyphs (edited since, or another font's).
inline constexpr std::string_view kMetricsNotTheFont =
    "{} and {} do not give the glyphs of {}: the metrics are the defaults";
// With the file its format writes beside it: "F.X and its page F_0.png: ...".
inline constexpr std::string_view kExportedWithExtra = "{} and its {} {}: {} font of {} glyphs";

}  // namespace torlin::messages::xqvtool
