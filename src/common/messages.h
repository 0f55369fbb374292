// The exact texts the user sees: prefixes of the stop lines and the messages
// of the program's own stops, kept in one place so tests and code agree.
#pragma once

#include <array>
#include <string_view>

namespace torlin::messages {

// Lines of TORLIN's own on standard error, beside the seed's stop lines.
inline constexpr std::string_view kOwnPrefix = "torlin: ";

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
// The overlay and the report, when they cannot be written: after kOwnPrefix,
// with the file's name and the reason.
inline constexpr std::string_view kOverlayNotWritten = "overlay not written: ";
inline constexpr std::string_view kReportNotWritten = "report not written: ";
inline constexpr std::string_view kImageNotEncoded = "the image could not be encoded";

// What each number of "Error while reading file #N" means, by number.
inline constexpr std::array<std::string_view, 6> kGifFailReasons = {
    "",
    "not a GIF file",
    "the file ends inside its header",
    "the image data is corrupt",
    "the image data ends early",
    "the picture is wider or higher than 1024 pixels",
};

// Warnings of a completed run, each one line after kOwnPrefix. The numbers
// and lists between the pieces are filled in by the run.
inline constexpr std::string_view kNoRowFound =
    "no row found: column 0 holds no pixel of the marker colour ";
inline constexpr std::string_view kColumnZeroEmpty = " (column 0 is empty)";
inline constexpr std::string_view kColumnZeroHolds = ", but ";
inline constexpr std::string_view kRenumberedPalette =
    " (a renumbered palette or a wrong marker colour?)";
inline constexpr std::string_view kNoBar = ": no bar in column 1 on the top line, so no glyph";
inline constexpr std::string_view kOneLineBar = ": the bar in column 1 is one line high";
inline constexpr std::string_view kNoGlyphInRows = "no glyph in the ";
inline constexpr std::string_view kEmptyLineEnded = ": the empty line ";
inline constexpr std::string_view kEmptyLineEndedRest =
    " ended the code list, but more values follow it";
inline constexpr std::string_view kGlyphsBut = " but ";
inline constexpr std::string_view kGotCodeZero = " got code 0, from glyph ";
inline constexpr std::string_view kCodesNotKept = "; codes past the 256th are not kept";
inline constexpr std::string_view kCodesLeftOver = " left over";
inline constexpr std::string_view kWideGlyph = ": the glyph at columns ";
inline constexpr std::string_view kWideGlyphRest = " columns wide, where the row's median is ";
inline constexpr std::string_view kTouching = " (two glyphs touching?)";
inline constexpr std::string_view kMoreWideGlyphs =
    " more glyphs far wider than their rows' others";
inline constexpr std::string_view kInkOutside =
    "ink outside every band, running on from a glyph past its band's edge: ";
inline constexpr std::string_view kInkOutsideHint =
    " (a bar in column 1 too short, or a marker below the glyphs' tops?)";
inline constexpr std::string_view kBarWithoutRow = "a bar in column 1 outside every band, on ";
inline constexpr std::string_view kBarWithoutRowHint = " (a marker missing in column 0?)";
inline constexpr std::string_view kPictureIs = "the picture is ";
inline constexpr std::string_view kCutOffInk =
    " pixels; only its top-left 320 x 200 are used, and the part cut off holds ink";

inline constexpr std::string_view kBannerYellow = "QOR's";
inline constexpr std::string_view kBannerRest =
    " TORLIN Converter 1.0 - a GIF font picture to XQV converter";
inline constexpr std::string_view kVersionLine = "TORLIN Converter 1.0";

inline constexpr std::string_view kUsage1 = "converts GIF Font-Pictures to XQV font files";
inline constexpr std::string_view kUsage2 = "max : 64 KB ... only 256-color files";
inline constexpr std::string_view kUsage4 = "usage: TORLIN giffile [xqvfilename] [tttfilename]";

inline constexpr std::string_view kSummaryCodes = "podane bylo kodow:";
inline constexpr std::string_view kSummaryGlyphs = " ...zapisano znakow:";
inline constexpr std::string_view kSummaryRows = " rzedow:";

}  // namespace torlin::messages
