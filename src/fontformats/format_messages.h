// The texts of the font format readers and writers; each "{}" is filled in order.
#pragma once

#include <string_view>

namespace torlin::messages::fontformats {

// The second placeholder takes a whole message, so the reader texts below can leave out where in
// the input they apply.
inline constexpr std::string_view kAtLine = "line {}: {}";
inline constexpr std::string_view kAtByte = "at byte {}: {}";

inline constexpr std::string_view kBdfNoStart = "not a BDF font: it does not begin with STARTFONT";
inline constexpr std::string_view kBdfNumbers = "{} takes whole numbers, {} of them";
inline constexpr std::string_view kBdfNoEndChar =
    "glyph {}: \"{}\" where ENDCHAR should follow its {} bitmap lines";
inline constexpr std::string_view kBdfTooLarge =
    "glyph {} is {} x {}, larger than the 255 x 255 a font picture takes";
inline constexpr std::string_view kBdfFarOffset =
    "glyph {} stands {} {} from the origin in its BBX, beyond the {} a glyph can lie";
inline constexpr std::string_view kBdfNegative = "glyph {} has a negative size in its BBX";
inline constexpr std::string_view kBdfOutsideGlyph = "{} outside STARTCHAR ... ENDCHAR";
inline constexpr std::string_view kBdfNestedGlyph = "STARTCHAR inside glyph {}";
inline constexpr std::string_view kBdfNoBox = "glyph {} has no BBX and the font no FONTBOUNDINGBOX";
inline constexpr std::string_view kBdfShortRow =
    "glyph {}: a bitmap line of {} hex digits, its width of {} needs {}";
inline constexpr std::string_view kBdfNotHex = "glyph {}: '{}' in a bitmap line is no hex digit";
inline constexpr std::string_view kBdfFewRows = "glyph {}: ENDCHAR after {} bitmap lines of {}";
inline constexpr std::string_view kBdfEndsInGlyph = "the file ends inside glyph {}";
inline constexpr std::string_view kBdfNoEncoding = "glyph {} has no ENCODING";
inline constexpr std::string_view kTooManyGlyphs = "more than {} glyphs";
inline constexpr std::string_view kTooManyPixels = "more than {} pixels in all its glyphs";

inline constexpr std::string_view kPsfNoMagic = "not a PSF font: no PSF1 or PSF2 magic";
inline constexpr std::string_view kPsfEndsInHeader = "the file ends inside its {}-byte header";
inline constexpr std::string_view kPsfHeaderSize = "the header size {} is below 32 or past the end";
// Filled with the header's bytes per glyph, the width, the height and the bytes those need. Rows
// are whole bytes, so 9 x 16 pixels take 2 * 16 = 32 bytes, not 18.
inline constexpr std::string_view kPsfCharSize = "{} bytes a glyph, but {} x {} pixels take {}";
// Width first, then height. The 255 is written out while ReadLayout compares with kMaxGlyphSide,
// so a change to that constant has to be made here too.
inline constexpr std::string_view kPsfBadSize =
    "glyphs of {} x {}: a font picture takes 1 to 255 each way";
// As with the sides above, the upper bound is part of the text, and ReadLayout tests against
// kMaxFontGlyphs.
inline constexpr std::string_view kPsfGlyphCount = "{} glyphs: 1 to 65536 are taken";
inline constexpr std::string_view kPsfGlyphsPastEnd =
    "glyph {} of {} runs past the end of the file";
// Glyphs are counted from 1 here and in the text above: a table that breaks off in its first entry
// of 256 ends at "glyph 1 of 256".
inline constexpr std::string_view kPsfTableEnds = "the Unicode table ends at glyph {} of {}";
// Used as it stands, without filling in; "here" is the byte position put in front of it.
inline constexpr std::string_view kPsfTableNotUtf8 = "the Unicode table holds no UTF-8 here";
// Takes the name of a surrogate value, which a 16-bit PSF1 table can hold although it stands for
// no character.
inline constexpr std::string_view kPsfTableNotCharacter =
    "the Unicode table holds {}, no character";

// A writer's refusal and what it loses, after the output's name.
inline constexpr std::string_view kPsfTooWide =
    "no PSF font: the glyph of code {} is {} columns wide, over the {} a console cell takes";
// A loss, not a refusal: the font is still written, and WritePsfFiles returns this text beside it.
// Filled with the cell's width and the line height.
inline constexpr std::string_view kWidthsLost =
    "every glyph goes in a cell of {} x {}: the glyphs' own widths, the spacing and the space "
    "width are lost";

// Takes the tag of the table whose limit was passed, such as "cmap" or "GPOS". For "head" it also
// covers a font for which no allowed em size can be found.
inline constexpr std::string_view kSfntTooLarge =
    "no OpenType font: the font is too large for the 16-bit numbers of its {} table";
// Filled with the metric, whose it is, its value and the two bounds, in the order of StrikeByte's
// arguments: a left bearing of 130 is reported as outside -128 to 127.
inline constexpr std::string_view kSfntStrikeByte =
    "no bitmap OpenType font: the {} of {} is {}, outside the {} to {} a bitmap strike's byte "
    "holds";

inline constexpr std::string_view kGzipBroken = "not a whole gzip stream ({})";
inline constexpr std::string_view kGzipTooLarge = "unpacks to more than {} bytes";

inline constexpr std::string_view kYaffNotUtf8 = "not UTF-8 from column {}";
inline constexpr std::string_view kYaffNoColon = "neither a property, a label nor a glyph line";
inline constexpr std::string_view kYaffIndent = "a glyph line of another indent than the first";
inline constexpr std::string_view kYaffRowLength =
    "a glyph row of {} pixels where the first row has {}";
inline constexpr std::string_view kYaffPixel = "'{}' is no pixel of a font of {} levels";
inline constexpr std::string_view kYaffLevels = "levels {}: 2 to 16 or 256 are taken";
inline constexpr std::string_view kYaffNumber = "{} needs a whole number, not \"{}\"";
inline constexpr std::string_view kYaffRgb =
    "rgb-table entry {} is \"{}\", not three numbers 0 to 255 (or six hex digits)";
inline constexpr std::string_view kYaffRgbCount = "rgb-table holds {} entries, more than 256";
inline constexpr std::string_view kYaffNoGlyph = "labels with no glyph after them";
inline constexpr std::string_view kYaffLabel = "the label \"{}\" is no code, character or tag";
inline constexpr std::string_view kYaffTooLarge =
    "a glyph of {} x {}, larger than the 255 x 255 a font picture takes";
inline constexpr std::string_view kYaffLevelsLate = "levels after the first glyph";

// Fonts written as one, named by their files.
inline constexpr std::string_view kMergeLineHeights =
    "{} has a line height of {} and {} one of {}: fonts written as one share their line height";
// Takes name and baseline of the one font, then name and baseline of the other; the second half
// leaves out the words the first has given.
inline constexpr std::string_view kMergeBaselines =
    "{} has its baseline {} lines down and {} {}: fonts written as one share their baseline";
inline constexpr std::string_view kMergeTooManyColours =
    "the colours of {} do not fit beside the others: fonts written as one have {} colours at most";

}  // namespace torlin::messages::fontformats
