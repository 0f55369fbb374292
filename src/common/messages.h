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

inline constexpr std::string_view kBadParameters = "bad parameters";
inline constexpr std::string_view kTttNotFound = "TTT file not found";
inline constexpr std::string_view kWriteError = "write error";
inline constexpr std::string_view kUnknownOption = "unknown option ";
inline constexpr std::string_view kBadOptionValue = "bad value for option ";
inline constexpr std::string_view kFontTooLarge = "font larger than 64 KB";
// A screenshot that cannot be written is reported with its name; the run goes on.
inline constexpr std::string_view kScreenshotNotWritten = "screenshot not written: ";

// Lines of this program's own, outside the converter's historic texts.
inline constexpr std::string_view kToolPrefix = "torlin: ";
inline constexpr std::string_view kKeyHint = "press a key to go on, Ctrl-C to stop";
inline constexpr std::string_view kWindowTitle = "TORLIN";
inline constexpr std::string_view kWindowTitleAtWait = "TORLIN - press a key to go on";
inline constexpr std::string_view kTerminalNeedsOutput =
    "the terminal display needs standard output to be a terminal";
inline constexpr std::string_view kTerminalNeedsEscapes =
    "the terminal display needs a terminal that understands escape sequences (TERM is unset or "
    "dumb)";
inline constexpr std::string_view kNoDisplayServer =
    "cannot open a window: no display server is named (DISPLAY and WAYLAND_DISPLAY are unset)";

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
