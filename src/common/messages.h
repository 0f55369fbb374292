// The exact texts the user sees: prefixes of the stop lines and the messages
// of the program's own stops, kept in one place so tests and code agree. Each
// message is a whole sentence whose "{}" places are filled in order (FillIn)
// with a name, a number or the system's reason. The warnings stand beside
// their ids in report/warning_texts.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torlin {

// The places a user can read in "Runtime error N at PLACE.": the blocks a run
// reserves and the readers whose file ends in the middle of a record.
enum class RuntimePlace : std::uint8_t {
  kCounterBackground,  // the 1,000-byte counter background
  kPictureBuffer,      // the run's 64,500-byte picture buffer
  kOutputBuffer,       // the 64,500-byte buffer the XQV file is assembled in
  kSystemFont,         // the system font's glyph block
  kInputBuffer,        // the GIF loader's 32,050-byte input buffer
  kPicture,            // a picture reader's own picture block and working buffer
  kLoadFont,           // reading the system font file
  kReadCodeList,       // reading the code list file
  kLoadPicture,        // reading the picture file
  kMain,               // memory that ran out anywhere else
};

}  // namespace torlin

namespace torlin::messages {

struct RuntimePlaceText {
  RuntimePlace place;
  std::string_view text;
};

// Each place beside its text, so a place is never told by another's text.
inline constexpr std::array<RuntimePlaceText, 10> kRuntimePlaces = {{
    {RuntimePlace::kCounterBackground, "CounterBackground"},
    {RuntimePlace::kPictureBuffer, "picture buffer"},
    {RuntimePlace::kOutputBuffer, "OutputBuffer"},
    {RuntimePlace::kSystemFont, "system font"},
    {RuntimePlace::kInputBuffer, "InputBuffer"},
    {RuntimePlace::kPicture, "picture"},
    {RuntimePlace::kLoadFont, "LoadFont"},
    {RuntimePlace::kReadCodeList, "ReadCodeList"},
    {RuntimePlace::kLoadPicture, "LoadGif"},
    {RuntimePlace::kMain, "main"},
}};

// Found by its place, never by position: a place added without its row is
// told as "main" (anywhere else) rather than read past the table.
inline constexpr std::string_view PlaceText(RuntimePlace place) {
  for (const RuntimePlaceText& row : kRuntimePlaces) {
    if (row.place == place) {
      return row.text;
    }
  }
  return kRuntimePlaces.back().text;
}

// Lines of TORLIN's own on standard error, beside the seed's stop lines.
inline constexpr std::string_view kOwnPrefix = "torlin: ";

// The three fatal routines' lines: the converter's, the picture loader's
// (with its failure's number) and the system font's.
inline constexpr std::string_view kFatalLine = "MERVASK by QOR > {}";
inline constexpr std::string_view kPictureFailLine = "Error while reading file #{}";
inline constexpr std::string_view kFontFailLine = "Error > {}";
// The system font's stop, for the name it was asked for.
inline constexpr std::string_view kNotXqs = "{} to nie XQS";
// The detail under a system font's stop: where it was looked for (the places
// one after another), or what is wrong with the file found.
inline constexpr std::string_view kFontLookedFor = "{} was looked for in: {}";
inline constexpr std::string_view kFontNoMagic =
    "no \"QORFONT\" at its start, so it is not an XQS font";
inline constexpr std::string_view kFontFewerRecords =
    "the file ends before the last of the glyph records its header counts";
inline constexpr std::string_view kFontBlockTooLarge = "its glyphs take more than 64 KB";
// The number in three digits, then the place.
inline constexpr std::string_view kRuntimeErrorLine = "Runtime error {} at {}.";
inline constexpr std::string_view kBreakLine = "^C";
// SIGTERM, SIGHUP and SIGQUIT end a run like Ctrl-C, with this line: the
// signal's number, and its name where it has one.
inline constexpr std::string_view kEndedBySignal = "ended by signal {}";
inline constexpr std::string_view kEndedBySignalNamed = "ended by signal {} ({})";
// A file and what is wrong with it: the detail under a stop, and the end of
// the lines of outputs not written.
inline constexpr std::string_view kFileReason = "{}: {}";
// The reason given for an input that is a FIFO, a device or a socket.
inline constexpr std::string_view kNotRegularFile = "not a regular file";
// A missing input, its reason, and the name found beside it.
inline constexpr std::string_view kDiffersInCase =
    "{}: {}; {} is there, whose name differs only in case (names are never changed in case)";
// The detail under the stop line of an input file larger than its reader
// takes: its name, its size, the limit, and what the limit is for (one of
// the kLimit texts).
inline constexpr std::string_view kTooLarge = "{} is {} bytes, over the {}-byte limit for {}";
inline constexpr std::string_view kLimitPicture = "a font picture";
inline constexpr std::string_view kLimitCodeList = "a code list";
inline constexpr std::string_view kLimitSystemFont = "a system font";

inline constexpr std::string_view kBadParameters = "bad parameters";
inline constexpr std::string_view kTttNotFound = "TTT file not found";
inline constexpr std::string_view kWriteError = "write error";
// The word as given.
inline constexpr std::string_view kUnknownOption = "unknown option {}";
inline constexpr std::string_view kBadOptionValue = "bad value for option {}";
// The line under kBadOptionValue: the option and what its value may be.
inline constexpr std::string_view kOptionTakes = "{} takes {}";
// The detail of --codepage naming an encoding such as UTF-8 or UTF-16.
inline constexpr std::string_view kMultiByteCodePage =
    "{} is an encoding of several bytes a character, not a code page: a code is one byte, so "
    "its code page gives each byte one character (CP437, ISO-8859-2, KOI8-R, …)";
inline constexpr std::string_view kFontTooLarge = "font larger than 64 KB";
// The screenshot, the overlay and the report, when they cannot be written:
// after kOwnPrefix, the file's name and the reason; the font is written all
// the same and the exit code says the run was not whole.
inline constexpr std::string_view kScreenshotNotWritten = "screenshot not written: {}: {}";
inline constexpr std::string_view kOverlayNotWritten = "overlay not written: {}: {}";
inline constexpr std::string_view kReportNotWritten = "report not written: {}: {}";
// An export, likewise: its file and the reason, or why its format refused
// the font.
inline constexpr std::string_view kExportNotWritten = "export not written: {}: {}";
// The line under a bad --export: the extensions, then the format words.
inline constexpr std::string_view kExportTakes =
    "--export takes a file whose extension names its format ({}), or FORMAT:FILE with FORMAT "
    "{}";
// The code page a ";@codepage" line names, where iconv knows none of that name.
inline constexpr std::string_view kExportNoCodePage = "{} is no code page that iconv knows";
// What torlin writes into an export that keeps a comment: the picture and
// the code list.
inline constexpr std::string_view kExportWrittenFrom = "written by torlin from {} and {}";
inline constexpr std::string_view kImageNotEncoded = "the image could not be encoded";
inline constexpr std::string_view kOutOfMemory = "out of memory";
// A run that captured no glyph writes no font, so a good old one survives;
// the hole is the font's name.
inline constexpr std::string_view kNoGlyphCaptured = "no glyph was captured, {} not written";
// An output that names an input or another output: "OUTPUT would overwrite
// INPUT", each a role and its name; nothing is read or written then.
inline constexpr std::string_view kWouldOverwrite = "{} would overwrite {}";
inline constexpr std::string_view kThePicture = "the picture {}";
inline constexpr std::string_view kTheCodeList = "the code list {}";
inline constexpr std::string_view kTheSystemFont = "the system font {}";
inline constexpr std::string_view kTheFont = "the font {}";
// A file an export writes beside its own: "the page F_0.png of --export=F.fnt".
inline constexpr std::string_view kTheExportFile = "the {} {} of --export={}";
// Said instead when the names meet only because the directory the run
// stands in was removed: its path as it was.
inline constexpr std::string_view kCurrentDirectoryGone =
    "the current directory {} was removed, so no name relative to it reaches a file";
// After every usage stop, and what an option's value may be.
inline constexpr std::string_view kSeeHelp = "see torlin --help";

// The displays' own texts.
inline constexpr std::string_view kKeyHint = "press a key to go on, Ctrl-C to stop";
inline constexpr std::string_view kWindowTitle = "TORLIN";
inline constexpr std::string_view kWindowTitleAtWait = "TORLIN - press a key to go on";
// The window's title while the watch shows its status line there.
inline constexpr std::string_view kWindowTitleWithStatus = "TORLIN - {}";
inline constexpr std::string_view kTerminalNeedsOutput =
    "the terminal display needs standard output to be a terminal";
inline constexpr std::string_view kTerminalNeedsEscapes =
    "the terminal display needs a terminal that understands escape sequences (TERM is unset or "
    "dumb)";
inline constexpr std::string_view kConsoleDrawsNoSextants =
    "the Linux console draws no sextants (--terminal-graphics=halfblock draws there)";
inline constexpr std::string_view kConsoleDrawsNoImages =
    "the Linux console draws no images (--terminal-graphics=halfblock draws there)";
inline constexpr std::string_view kNoKittyGraphics =
    "the terminal does not answer that it draws kitty graphics (--terminal-graphics=sextant "
    "draws on any terminal)";
inline constexpr std::string_view kNoSixelImages =
    "the terminal does not answer that it draws sixel images (--terminal-graphics=sextant draws "
    "on any terminal)";
inline constexpr std::string_view kNoPixelSize =
    "the terminal tells no size in pixels to lay an image out by (--terminal-graphics=sextant "
    "draws without one)";
// The terminal's status line at a key wait: what the picture says (the
// count, in kGlyphsCaptured), then the keys.
inline constexpr std::string_view kGlyphsCaptured = "{} glyphs captured";
inline constexpr std::string_view kStatusAtWait = "{} \xC2\xB7 press a key \xC2\xB7 Ctrl-C stops";
// The X server went away while the window was open (after kOwnPrefix).
inline constexpr std::string_view kDisplayServerGone = "the display server went away";
// --watch: what it needs, and why it cannot go on (after kOwnPrefix).
inline constexpr std::string_view kWatchNeedsDisplay =
    "--watch needs a window or the terminal display: it shows each new conversion there "
    "(--display=none, or standard input is not a terminal)";
// The system's reason, then the directory that could not be watched and it.
inline constexpr std::string_view kCannotWatchFiles = "cannot watch files: {}";
inline constexpr std::string_view kCannotWatch = "cannot watch {}: {}";
inline constexpr std::string_view kCannotWatchMore =
    "cannot watch {}: {} (too many watches; raise fs.inotify.max_user_watches)";
inline constexpr std::string_view kCannotWatchFilesMore =
    "cannot watch files: {} (too many inotify instances; raise fs.inotify.max_user_instances)";
inline constexpr std::string_view kWatchLost = "stopped watching: {} was removed or moved away";
// The watch's status line: what the keys do, and what a failed conversion left.
inline constexpr std::string_view kWatchKeys = "q quit  w warnings  o overlay";
inline constexpr std::string_view kWatchFontKept = "(the font on disk is unchanged)";
// The warning w shows: its number, the count and its text; one too wide for
// the status line is shown in parts, numbered after it.
inline constexpr std::string_view kWatchWarning = "warning {}/{}: {}";
inline constexpr std::string_view kWatchWarningPart = "warning {}/{}, part {}/{}: {}";
// After the warnings, what each export's format lost, the same way.
inline constexpr std::string_view kWatchExportLoss = "export loss {}/{}: {}";
inline constexpr std::string_view kWatchExportLossPart = "export loss {}/{}, part {}/{}: {}";
inline constexpr std::string_view kNoDisplayServer =
    "cannot open a window: no display server is named (DISPLAY and WAYLAND_DISPLAY are unset)";

inline constexpr std::string_view kBannerYellow = "QOR's";
inline constexpr std::string_view kBannerRest =
    " TORLIN Converter 1.0 - a GIF font picture to XQV converter";
inline constexpr std::string_view kVersionLine = "TORLIN Converter 1.0";

inline constexpr std::string_view kUsagePurpose = "converts GIF Font-Pictures to XQV font files";
inline constexpr std::string_view kUsageLimits = "max : 64 KB ... only 256-color files";
inline constexpr std::string_view kUsageLine = "usage: TORLIN giffile [xqvfilename] [tttfilename]";
// The end of --help: what the exit codes mean and where the manual is.
inline constexpr std::array<std::string_view, 9> kHelpExitCodes = {
    "exit codes: 0    converted",
    "            3    converted with a warning, under --strict",
    "            1    bad command line, unreadable picture or code list, missing system font,",
    "                 unwritable output, font over 64 KB, no glyph captured (no font written),",
    "                 a screenshot, overlay or report not written (the font is written)",
    "            100  a file ended inside a record; 203 out of memory",
    "            217  an unexpected failure",
    "            255  Ctrl-C",
    "            128+N  ended by signal N (SIGTERM 143, SIGHUP 129, SIGQUIT 131)",
};
inline constexpr std::string_view kHelpManual = "manual: man torlin";
// Run from the build tree, before it is installed: the page the build wrote.
inline constexpr std::string_view kHelpManualBuilt =
    "manual: man -l {} (man torlin once installed)";

// The summary line: the codes listed, the glyphs written, the rows found.
// A sheet of another engine without its code list: the list's name, the
// layout's word, the first code and its character, the last and its
// character (or none: as many as there are glyphs), and whose rule it is.
inline constexpr std::string_view kLayoutCodes =
    "{} is not there, so the {} sheet's glyphs get codes {} ({}) to {} ({}), as {} numbers them";
inline constexpr std::string_view kLayoutCodesOn =
    "{} is not there, so the {} sheet's glyphs get codes from {} ({}) on, one each, as {} "
    "numbers them";
// A true-colour picture taken for a sheet: its name, its kind ("an RGBA
// PNG"), its colours, and what index 0 became.
inline constexpr std::string_view kTrueColourTaken =
    "{} is {} of {}, taken with a palette of them: {} is index 0, the others follow in order of "
    "first appearance";
inline constexpr std::string_view kTrueColourTakenAllegro =
    "{} is {} of {}, taken with a palette of them: {} is index 0, yellow (255, 255, 0) index "
    "255, the others follow in order of first appearance";
inline constexpr std::string_view kSummary = "podane bylo kodow:{} ...zapisano znakow:{} rzedow:{}";

}  // namespace torlin::messages
