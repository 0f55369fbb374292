// The exact texts the user sees: prefixes of the stop lines and the messages
// of the program's own stops, kept in one place so tests and code agree.
#pragma once

#include <array>
#include <string_view>

namespace torlin::messages {

inline constexpr std::string_view kFatalPrefix = "MERVASK by QOR > ";
inline constexpr std::string_view kGifFailPrefix = "Error while reading file #";
inline constexpr std::string_view kFontFailPrefix = "Error > ";
inline constexpr std::string_view kNotXqs = " to nie XQS";
inline constexpr std::string_view kRuntimeErrorPrefix = "Runtime error ";
inline constexpr std::string_view kBreakLine = "^C";

inline constexpr std::string_view kBadParameters = "bad parameters";
inline constexpr std::string_view kTttNotFound = "TTT file not found";
inline constexpr std::string_view kWriteError = "write error";
inline constexpr std::string_view kUnknownOption = "unknown option ";
inline constexpr std::string_view kBadOptionValue = "bad value for option ";
inline constexpr std::string_view kDisplayNotBuilt =
    "only --display=none is available in this build";
inline constexpr std::string_view kFontTooLarge = "font larger than 64 KB";
// A screenshot that cannot be written is reported with its name; the run goes on.
inline constexpr std::string_view kScreenshotNotWritten = "screenshot not written: ";

inline constexpr std::string_view kBannerYellow = "QOR's";
inline constexpr std::string_view kBannerRest =
    " TORLIN Converter 1.0 - a GIF font picture to XQV converter";
inline constexpr std::string_view kVersionLine = "TORLIN Converter 1.0";

inline constexpr std::string_view kUsage1 = "converts GIF Font-Pictures to XQV font files";
inline constexpr std::string_view kUsage2 = "max : 64 KB ... only 256-color files";
inline constexpr std::string_view kUsage4 = "usage: TORLIN giffile [xqvfilename] [tttfilename]";
// The end of --help: what the exit codes mean and where the manual is.
inline constexpr std::array<std::string_view, 5> kHelpExitCodes = {
    "exit codes: 0    converted",
    "            1    bad command line, unreadable picture or code list, missing system font,",
    "                 unwritable output, font over 64 KB",
    "            100  a file ended inside a record; 203 out of memory", "            255  Ctrl-C"};
inline constexpr std::string_view kHelpManual = "manual: man torlin";

inline constexpr std::string_view kSummaryCodes = "podane bylo kodow:";
inline constexpr std::string_view kSummaryGlyphs = " ...zapisano znakow:";
inline constexpr std::string_view kSummaryRows = " rzedow:";

}  // namespace torlin::messages

// xqvtool: its own stop lines begin with the tool's name; the problems of a
// malformed font name the byte offset where they start.
namespace torlin::messages::xqvtool {

inline constexpr std::string_view kPrefix = "xqvtool: ";
inline constexpr std::string_view kVersionLine = "xqvtool (TORLIN) 1.0";
inline constexpr std::string_view kCannotOpen = "cannot read ";
inline constexpr std::string_view kCannotWrite = "cannot write ";
inline constexpr std::string_view kAtByte = "at byte ";
inline constexpr std::string_view kNoMagic = "not an XQV font: no \"QORFONT\" at its start";
inline constexpr std::string_view kEndsInHeader = "the file ends inside its 11-byte header";
inline constexpr std::string_view kEndsInPalette = "the file ends inside the palette";
inline constexpr std::string_view kRecordPastEnd = "runs past the end of the file";
inline constexpr std::string_view kBytesAfterLast = "bytes after the last glyph record";
inline constexpr std::string_view kMissingRecords = "the file ends after ";
inline constexpr std::string_view kNothingToDraw = "nothing to draw";
inline constexpr std::string_view kNotInFont = "not in the font:";
inline constexpr std::string_view kImageTooLarge = "the image would be too large";
inline constexpr std::string_view kCannotEncode = "the image could not be encoded";
inline constexpr std::string_view kSheetRefused = "no sheet: ";

}  // namespace torlin::messages::xqvtool
