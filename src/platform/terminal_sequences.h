// Every escape sequence the program sends to a terminal or reads from one:
// xterm's and the Linux console's, which every terminal it meets today
// understands, and the two image protocols (sixel, kitty graphics) with
// the queries that tell whether a terminal has them. What sends or decodes
// them takes them from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"

namespace torlin::sequences {

inline constexpr std::uint8_t kEscape = 27;
// Control Sequence Introducer: Escape and '['.
inline constexpr std::string_view kCsi = "\x1b[";

// Select Graphic Rendition: colours and intensity.
inline constexpr std::string_view kResetAttributes = "\x1b[0m";  // the terminal's own colours
inline constexpr std::string_view kDim = "\x1b[2m";
inline constexpr char kSgrFinal = 'm';
inline constexpr char kParameterSeparator = ';';
// Parameters that open a 24-bit colour, its red, green and blue to follow.
inline constexpr std::string_view kForegroundRgb = "38;2;";
inline constexpr std::string_view kBackgroundRgb = "48;2;";
// The reset that leads a PC attribute's colours, so that nothing of the
// previous one is left; then the 8-colour foreground and background.
inline constexpr std::string_view kResetParameter = "0;";
inline constexpr int kForegroundBase = 30;
inline constexpr int kBrightForegroundBase = 90;
inline constexpr int kBackgroundBase = 40;

// The cursor and the screen.
inline constexpr char kCursorPositionFinal = 'H';  // CSI row;column H, both from 1
inline constexpr std::string_view kCursorHome = "\x1b[H";
inline constexpr std::string_view kClearScreen = "\x1b[2J";
inline constexpr std::string_view kEraseLine = "\x1b[2K";
inline constexpr std::string_view kEraseToLineEnd = "\x1b[K";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
// The alternate screen, saving the main screen and bringing it back as it was.
inline constexpr std::string_view kAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view kMainScreen = "\x1b[?1049l";

// CSI row;column H, for a row and column counted from 0.
inline void AppendCursorPosition(std::string& out, unsigned row, unsigned column) {
  out += kCsi;
  out += std::to_string(row + 1);
  out += kParameterSeparator;
  out += std::to_string(column + 1);
  out += kCursorPositionFinal;
}

// Sixel images: a device control string, pixel aspect 1:1 (from the raster
// attributes), and pixels left as they were where no bit is set.
inline constexpr std::string_view kSixelStart = "\x1bP0;1;0q";
inline constexpr char kSixelRaster = '"';  // "1;1;width;height: 1:1, and the size
inline constexpr char kSixelColour = '#';  // #n;2;r;g;b defines n in percent, #n selects it
inline constexpr std::string_view kSixelRgb = ";2;";
inline constexpr char kSixelRepeat = '!';    // !count and one sixel
inline constexpr char kSixelReturn = '$';    // back to the band's first column
inline constexpr char kSixelNextBand = '-';  // the next six pixel rows
inline constexpr char kSixelFirst = '?';     // a sixel's six bits added to this, top bit first
// Ends a device control string or an application program command.
inline constexpr std::string_view kStringTerminator = "\x1b\\";

// kitty graphics: an application program command "G", keys, ";", the
// base64 payload. a=T sends and places an image at the cursor; f=100: the
// payload is a PNG, which tells its own size; q=2 keeps the terminal from
// answering, so no answer can be taken for a key; C=1 leaves the cursor
// where it was.
inline constexpr std::string_view kKittyStart = "\x1b_G";
inline constexpr std::string_view kKittyPlacePng = "a=T,f=100,q=2,C=1";
inline constexpr std::string_view kKittyMore = "m=1";  // more chunks of this payload follow
inline constexpr std::string_view kKittyLast = "m=0";
inline constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";
// The largest payload chunk the protocol takes.
inline constexpr std::size_t kKittyChunk = 4096;

// The query, sent once before the first key wait, and the answers it gets:
// a kitty graphics query for an image that is not kept (a=q), the text
// area in pixels, and the primary device attributes last: every terminal
// answers those, in order, so once they came nothing else will.
inline constexpr std::string_view kTerminalQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // answered "Gi=31;OK" by kitty graphics
    "\x1b[14t"                                    // CSI 4;height;width t
    "\x1b[c";                                     // CSI ? n;n;... c
inline constexpr char kApcIntroducer = '_';
inline constexpr char kPrivateMarker = '?';
inline constexpr char kDeviceAttributesFinal = 'c';
inline constexpr int kSixelAttribute = 4;  // among the device attributes: sixel graphics
inline constexpr char kWindowReportFinal = 't';
inline constexpr int kWindowPixelsReport = 4;
inline constexpr std::string_view kKittyAnswerOk = "Gi=31;OK";  // after the APC introducer
// After their Escape, the beginnings of answers that no key's sequence has
// (CSI 4;5~, Ctrl-End on some terminals, goes on as a key's).
inline constexpr std::string_view kAnswerGraphics = "_G";
inline constexpr std::string_view kAnswerPrivate = "[?";
inline constexpr std::string_view kAnswerPixels = "[4;";

// What the keyboard sends: after its Escape, '[' (CSI) or 'O' (SS3), then
// parameters and a final byte.
inline constexpr char kCsiIntroducer = '[';
inline constexpr char kSs3Introducer = 'O';
inline constexpr char kNumberedKeyFinal = '~';  // CSI n ~, a modifier may follow n after ';'
// The Linux console's F1 to F5: CSI '[' and 'A' to 'E'.
inline constexpr std::string_view kConsoleFunctionKey = "[[";
// A final byte ends a control sequence.
inline constexpr std::uint8_t kFirstFinalByte = 0x40;
inline constexpr std::uint8_t kLastFinalByte = 0x7E;

struct FinalKey {
  char final;
  PcKey key;
};

// CSI x and SS3 x: cursor keys, Home, End, and F1 to F4 (SS3).
inline constexpr std::array<FinalKey, 10> kFinalKeys = {{
    {'A', PcKey::kUp},
    {'B', PcKey::kDown},
    {'C', PcKey::kRight},
    {'D', PcKey::kLeft},
    {'H', PcKey::kHome},
    {'F', PcKey::kEnd},
    {'P', PcKey::kF1},
    {'Q', PcKey::kF2},
    {'R', PcKey::kF3},
    {'S', PcKey::kF4},
}};

struct NumberedKey {
  int number;
  PcKey key;
};

// CSI n ~: the editing keys (1 and 7 Home, 4 and 8 End, as terminals differ)
// and the function keys, whose numbers skip 16 and 22.
inline constexpr std::array<NumberedKey, 20> kNumberedKeys = {{
    {1, PcKey::kHome},   {2, PcKey::kInsert},   {3, PcKey::kDelete}, {4, PcKey::kEnd},
    {5, PcKey::kPageUp}, {6, PcKey::kPageDown}, {7, PcKey::kHome},   {8, PcKey::kEnd},
    {11, PcKey::kF1},    {12, PcKey::kF2},      {13, PcKey::kF3},    {14, PcKey::kF4},
    {15, PcKey::kF5},    {17, PcKey::kF6},      {18, PcKey::kF7},    {19, PcKey::kF8},
    {20, PcKey::kF9},    {21, PcKey::kF10},     {23, PcKey::kF11},   {24, PcKey::kF12},
}};

// The Linux console's function keys, by the final byte after kConsoleFunctionKey.
inline constexpr std::array<FinalKey, 5> kConsoleFunctionKeys = {{
    {'A', PcKey::kF1},
    {'B', PcKey::kF2},
    {'C', PcKey::kF3},
    {'D', PcKey::kF4},
    {'E', PcKey::kF5},
}};

}  // namespace torlin::sequences
