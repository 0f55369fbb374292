// The exact texts the user sees: prefixes of the stop lines and the messages
// of the program's own stops, kept in one place so tests and code agree.
#pragma once

#include <string_view>

namespace torlin::messages {

inline constexpr std::string_view kFatalPrefix = "MERVASK by QOR > ";
inline constexpr std::string_view kGifFailPrefix = "Error while reading file #";
inline constexpr std::string_view kFontFailPrefix = "Error > ";
inline constexpr std::string_view kNotXqs = " to nie XQS";
inline constexpr std::string_view kRuntimeErrorPrefix = "Runtime error ";
inline constexpr std::string_view kBreakLine = "^C";
// Lines of our own on standard error begin with this.
inline constexpr std::string_view kOwnPrefix = "torlin: ";
// SIGTERM, SIGHUP and SIGQUIT end a run like Ctrl-C, with this line and the signal.
inline constexpr std::string_view kEndedBySignal = "ended by signal ";
// The detail under the stop line of an input file larger than its reader takes:
// NAME is SIZE bytes, over the LIMIT-byte limit for WHAT.
inline constexpr std::string_view kTooLargeIs = " is ";
inline constexpr std::string_view kTooLargeOver = " bytes, over the ";
inline constexpr std::string_view kTooLargeLimit = "-byte limit for ";
inline constexpr std::string_view kLimitPicture = "a font picture";
inline constexpr std::string_view kLimitCodeList = "a code list";
inline constexpr std::string_view kLimitSystemFont = "a system font";
// Memory that ran out outside the run's own reservations.
inline constexpr std::string_view kPlaceMain = "main";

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

inline constexpr std::string_view kSummaryCodes = "podane bylo kodow:";
inline constexpr std::string_view kSummaryGlyphs = " ...zapisano znakow:";
inline constexpr std::string_view kSummaryRows = " rzedow:";

}  // namespace torlin::messages
