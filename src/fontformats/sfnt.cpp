// The sfnt container and its shared tables. Every number here is in font
// units, a pixel being unitsPerPixel of them, so that at the line height's
// pixel size (the strike's, and the em) each pixel lands on a whole pixel.
#include "fontformats/sfnt.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include "codepage/code_page.h"
#include "common/fill_in.h"
#include "common/stop.h"
#include "fontformats/format_messages.h"

namespace torlin {
namespace {

namespace text = messages::fontformats;

constexpr std::uint32_t kVersion1 = 0x00010000;
constexpr std::uint32_t kFixedDate = 3786912000;
constexpr std::uint32_t kHeadMagic = 0x5F0F3CF5;
// What the 32-bit sum over a finished font file must come to; SfntFile sets the adjustment in the
// head table to make it so.
constexpr std::uint32_t kChecksumTotal = 0xB1B0AFBA;
constexpr std::size_t kDirectoryEntry = 16;
constexpr std::size_t kDirectoryHeader = 12;
// The adjustment follows two 32-bit words in HeadTable, the version and the revision; the offset
// must follow any change there.
constexpr std::size_t kHeadAdjustmentAt = 8;
// An em of about a thousand units, as most fonts have, in whole pixels.
constexpr int kTargetEm = 1024;
// The largest signed 16-bit number, which bounds coordinates, bearings and kerning amounts alike.
constexpr int kMaxUnit = 32767;
constexpr int kMinEm = 16;
constexpr int kMaxEm = 16384;
constexpr std::size_t kMaxWord = 0xFFFF;
// The kern table's subtable length is 16 bits: its header and 6 bytes a pair.
constexpr std::size_t kMaxKernPairs = (kMaxWord - 14) / 6;
constexpr unsigned kWeightRegular = 400;
constexpr unsigned kWidthNormal = 5;
constexpr unsigned kSelectionRegular = 0x40;
// Asks for line spacing from the typographic ascent and descent in OS/2, instead of the Windows
// pair, which Os2Table may enlarge to take in tall ink.
constexpr unsigned kSelectionTypoMetrics = 0x80;
constexpr unsigned kHeadBaselineAtZero = 0x01;
constexpr unsigned kHeadIntegerPpem = 0x08;
constexpr unsigned kPlatformUnicode = 0;
constexpr unsigned kPlatformWindows = 3;
constexpr unsigned kWindowsBmp = 1;
constexpr unsigned kWindowsFull = 10;
constexpr unsigned kUnicodeBmp = 3;
constexpr unsigned kUnicodeFull = 4;
constexpr unsigned kEnglishUs = 0x409;
constexpr char32_t kLastBmp = 0xFFFF;
constexpr std::size_t kMaxPostScriptName = 63;

// Adds up big-endian 32-bit words, wrapping at 32 bits. Missing bytes of the last word count as
// zero, so a table has the same sum before and after its padding.
constexpr std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t b = 0; b < 4; ++b) {
      word = word << 8U | (i + b < bytes.size() ? bytes[i + b] : 0U);
    }
    sum += word;
  }
  return sum;
}

// 2^floor(log2(n)) and its exponent, as the binary-search headers give them.
struct Search {
  unsigned power = 1;
  unsigned exponent = 0;
};

// For 10 entries the power is 8 and the exponent 3; for 0 or 1 they are 1 and 0. Callers that
// subtract the power from their count need at least one entry, or the subtraction wraps.
Search SearchOf(std::size_t count) {
  Search search;
  while (std::size_t{search.power} * 2 <= count) {
    search.power *= 2;
    ++search.exponent;
  }
  return search;
}

[[noreturn]] void TooLarge(std::string_view what) {
  throw Stop::Refusal(FillIn(text::kSfntTooLarge, what));
}

// The .notdef: a hollow box on the baseline, about half the em wide, in the
// lowest ink colour the font uses.
FontGlyph NotdefGlyph(const BitmapFont& font, std::size_t spacing) {
  std::uint8_t ink = 0;
  for (const FontGlyph& glyph : font.glyphs) {
    for (const std::uint8_t pixel : glyph.pixels) {
      // Index 0 is background and never chosen. A font with no ink at all falls back to index 1
      // below.
      ink = pixel != 0 && (ink == 0 || pixel < ink) ? pixel : ink;
    }
  }
  ink = ink == 0 ? 1 : ink;
  FontGlyph box;
  const auto line = static_cast<int>(std::max<std::size_t>(1, font.lineHeight));
  // The clamp gives the box at least one row and at most a line's height, whatever the baseline.
  // With a baseline of 12 in a line of 16 it is 12 high from top 0, and 8 wide.
  const int height = std::clamp(font.baseline, 1, line);
  box.top = font.baseline - height;
  box.height = static_cast<std::size_t>(height);
  box.width = std::max<std::size_t>(1, font.lineHeight / 2);
  box.advance = box.width + spacing;
  for (std::size_t y = 0; y < box.height; ++y) {
    for (std::size_t x = 0; x < box.width; ++x) {
      const bool edge = x == 0 || y == 0 || x + 1 == box.width || y + 1 == box.height;
      box.pixels.push_back(edge ? ink : 0);
    }
  }
  return box;
}

std::vector<std::uint8_t> HeadTable(const SfntFont& font, const SfntGlyphBox& bounds,
                                    bool longOffsets) {
  SfntBytes out;
  out.U32(kVersion1);
  out.U32(kVersion1);  // fontRevision
  out.U32(0);          // checkSumAdjustment, set once the file is whole
  out.U32(kHeadMagic);
  // Declares that the baseline is at y = 0, as BitmapBox places it, and that sizes are to be
  // rounded to whole pixels per em.
  out.U16(kHeadBaselineAtZero | kHeadIntegerPpem);
  out.U16(static_cast<unsigned>(font.unitsPerEm));
  // Created and modified on one fixed day (2024-01-01, in seconds from
  // 1904): the same font gives the same bytes.
  for (int i = 0; i < 2; ++i) {
    out.U32(0);
    out.U32(kFixedDate);
  }
  out.I16(bounds.xMin);
  out.I16(bounds.yMin);
  out.I16(bounds.xMax);
  out.I16(bounds.yMax);
  out.U16(0);  // macStyle
  // The smallest size meant to be readable is the line height, at which a font pixel is one screen
  // pixel.
  out.U16(static_cast<unsigned>(font.lineHeight));
  out.I16(2);  // fontDirectionHint: left to right, with neutrals
  // Tells readers whether the glyph offsets of an outline font are 32-bit; it must agree with how
  // the outlines were written.
  out.I16(longOffsets ? 1 : 0);
  out.I16(0);
  return out.Take();
}

std::vector<std::uint8_t> HheaTable(const SfntFont& font, std::span<const SfntGlyphBox> boxes) {
  int widest = 0;
  int minLeft = 0;
  int minRight = 0;
  int maxExtent = 0;
  bool first = true;
  for (const SfntGlyphBox& box : boxes) {
    // Blank glyphs such as the space count for the widest advance but have no ink to give a
    // bearing.
    widest = std::max(widest, box.advance);
    if (!box.inked) {
      continue;
    }
    // The first inked glyph sets the extremes outright. Starting from 0 instead would report a
    // smallest left bearing of 0 for a font whose glyphs all start at 1 or more.
    minLeft = first ? box.xMin : std::min(minLeft, box.xMin);
    minRight = first ? box.advance - box.xMax : std::min(minRight, box.advance - box.xMax);
    maxExtent = first ? box.xMax : std::max(maxExtent, box.xMax);
    first = false;
  }
  SfntBytes out;
  out.U32(kVersion1);
  out.I16(font.ascent * font.unitsPerPixel);
  // The table measures upwards from the baseline, while font.descent is positive downwards.
  out.I16(-font.descent * font.unitsPerPixel);
  out.I16(0);  // lineGap: the line height is the ascent and the descent
  out.U16(static_cast<unsigned>(widest));
  out.I16(minLeft);
  out.I16(minRight);
  out.I16(maxExtent);
  out.I16(1);  // caretSlopeRise: upright
  out.I16(0);
  out.I16(0);
  for (int i = 0; i < 5; ++i) {
    out.I16(0);  // reserved, and metricDataFormat
  }
  // Every glyph has a full advance and bearing record; HmtxTable must write exactly as many.
  out.U16(static_cast<unsigned>(boxes.size()));
  return out.Take();
}

std::vector<std::uint8_t> MaxpTable(std::size_t glyphs,
                                    const std::optional<SfntOutlines>& outlines) {
  SfntBytes out;
  if (!outlines) {
    // Version 0.5, the glyph count alone: there are no outlines to bound.
    out.U32(0x00005000);
    out.U16(static_cast<unsigned>(glyphs));
    return out.Take();
  }
  out.U32(kVersion1);
  out.U16(static_cast<unsigned>(glyphs));
  out.U16(static_cast<unsigned>(outlines->points));
  out.U16(static_cast<unsigned>(outlines->contours));
  out.U16(0);  // maxCompositePoints
  out.U16(0);  // maxCompositeContours
  out.U16(2);  // maxZones: no twilight zone is used, but 2 is what fonts say
  for (int i = 0; i < 4; ++i) {
    out.U16(0);  // maxTwilightPoints, maxStorage, maxFunctionDefs, maxInstructionDefs
  }
  out.U16(static_cast<unsigned>(outlines->stack));
  for (int i = 0; i < 3; ++i) {
    out.U16(0);  // no glyph instructions, no components
  }
  return out.Take();
}

// The ulUnicodeRange bits of the blocks a pixel font is likely to cover.
struct UnicodeRange {
  char32_t first;
  char32_t last;
  // Counted through all four 32-bit words: bit 43 is bit 11 of the second word.
  unsigned bit;
};
constexpr std::array<UnicodeRange, 11> kUnicodeRanges = {{
    {0x0000, 0x007F, 0},
    {0x0080, 0x00FF, 1},
    {0x0100, 0x017F, 2},
    {0x0180, 0x024F, 3},
    {0x0370, 0x03FF, 7},
    {0x0400, 0x04FF, 9},
    {0x0590, 0x05FF, 11},
    {0x2000, 0x206F, 31},
    {0x2500, 0x257F, 43},
    {0x2580, 0x259F, 44},
    {0x25A0, 0x25FF, 45},
}};

// How far the ink of a character rises above the baseline: with an ascent of 12, a top of 5 and 64
// units a pixel, 7 * 64 = 448. A character that is absent or blank gives 0.
int InkHeight(const SfntFont& font, char32_t character) {
  for (const FontGlyph& glyph : font.glyphs) {
    if (glyph.character == character && glyph.height > 0) {
      return (font.ascent - glyph.top) * font.unitsPerPixel;
    }
  }
  return 0;
}

std::vector<std::uint8_t> Os2Table(const SfntFont& font, std::span<const SfntGlyphBox> boxes,
                                   const SfntGlyphBox& bounds) {
  long advances = 0;
  long counted = 0;
  // Runs over font.glyphs, not boxes, which need one entry for each glyph in the same order but
  // may hold more. Glyphs without an advance stay out of the average.
  for (std::size_t id = 0; id < font.glyphs.size(); ++id) {
    if (boxes[id].advance > 0) {
      advances += boxes[id].advance;
      ++counted;
    }
  }
  std::array<std::uint32_t, 4> ranges{};
  // The two start crossed over, so a font without characters is recognised below by first being
  // greater than last, and gets 0. Characters beyond 0xFFFF count as 0xFFFF, as the fields have 16
  // bits.
  char32_t firstCharacter = kLastBmp;
  char32_t lastCharacter = 0;
  for (const FontGlyph& glyph : font.glyphs) {
    if (!glyph.character) {
      continue;
    }
    firstCharacter = std::min(firstCharacter, *glyph.character);
    lastCharacter = std::max(lastCharacter, std::min(*glyph.character, kLastBmp));
    for (const UnicodeRange& range : kUnicodeRanges) {
      if (*glyph.character >= range.first && *glyph.character <= range.last) {
        ranges[range.bit / 32] |= 1U << (range.bit % 32);
      }
    }
  }
  const int em = font.unitsPerEm;
  const int upp = font.unitsPerPixel;
  SfntBytes out;
  out.U16(4);
  out.I16(counted > 0 ? static_cast<int>(advances / counted) : 0);
  out.U16(kWeightRegular);
  out.U16(kWidthNormal);
  out.U16(0);  // fsType: installable, no restriction
  // Sub- and superscripts at half the em, a quarter below the baseline
  // (the subscript's offset counts down) and half above it.
  for (const int offset : {em / 4, em / 2}) {
    out.I16(em / 2);
    out.I16(em / 2);
    out.I16(0);
    out.I16(offset);
  }
  out.I16(upp);                    // yStrikeoutSize: a pixel
  out.I16(font.ascent * upp / 3);  // yStrikeoutPosition
  out.I16(0);                      // sFamilyClass
  for (int i = 0; i < 10; ++i) {
    out.U8(0);  // PANOSE: any
  }
  for (const std::uint32_t range : ranges) {
    out.U32(range);
  }
  out.Tag("    ");  // achVendID: none registered
  out.U16(kSelectionRegular | kSelectionTypoMetrics);
  out.U16(firstCharacter <= lastCharacter ? firstCharacter : 0);
  out.U16(lastCharacter);
  out.I16(font.ascent * upp);
  out.I16(-font.descent * upp);
  out.I16(0);
  // Windows may cut off ink outside these two, so they grow with glyphs that reach over the line.
  // The second counts downwards, hence the sign change of yMin.
  out.U16(static_cast<unsigned>(std::max(font.ascent * upp, bounds.yMax)));
  out.U16(static_cast<unsigned>(std::max(font.descent * upp, -bounds.yMin)));
  out.U32(0);  // ulCodePageRange1 and 2: the cmap says what is there
  out.U32(0);
  out.I16(InkHeight(font, U'x'));
  out.I16(InkHeight(font, U'H'));
  out.U16(0);     // usDefaultChar: the .notdef
  out.U16(0x20);  // usBreakChar
  // The longest run of glyphs that layout has to look at: two where pairs are kerned.
  out.U16(font.kerning.empty() ? 1 : 2);
  return out.Take();
}

// High byte first, with a surrogate pair beyond 0xFFFF: U+1F600 less 0x10000 is 0xF600, which
// gives 0xD83D and 0xDE00.
void AppendUtf16(std::vector<std::uint8_t>& out, std::string_view utf8) {
  for (char32_t c : DecodeUtf8(utf8).characters) {
    const auto unit = [&](unsigned value) {
      out.push_back(static_cast<std::uint8_t>(value >> 8U));
      out.push_back(static_cast<std::uint8_t>(value));
    };
    if (c > kLastBmp) {
      c -= 0x10000;
      unit(0xD800U + (c >> 10U));
      unit(0xDC00U + (c & 0x3FFU));
    } else {
      unit(c);
    }
  }
}

// The PostScript name: printable ASCII but for the characters PostScript
// gives a meaning, no space, at most 63 of them.
std::string PostScriptName(std::string_view face) {
  std::string name;
  for (const char c : face) {
    // Bytes of non-ASCII characters fail one of the first two tests whether char is signed or not.
    // "Box (8x16)" becomes "Box8x16", and a name with nothing left becomes "font".
    if (c > ' ' && c < 0x7F && std::string_view("[](){}<>/%").find(c) == std::string_view::npos &&
        name.size() < kMaxPostScriptName) {
      name += c;
    }
  }
  return name.empty() ? std::string("font") : name;
}

std::vector<std::uint8_t> NameTable(const WriteRequest& request) {
  const std::string face = request.face.empty() ? std::string("font") : std::string(request.face);
  // By name id, as the records are to be sorted.
  const std::vector<std::pair<unsigned, std::string>> names = {
      {1, face},
      {2, "Regular"},
      {3, "xqvtool: " + face},
      {4, face},
      {5, "Version 1.0"},
      {6, PostScriptName(face)},
      {10, std::string(request.comment)},
  };
  // The texts are gathered apart because all the records come first, with offsets counted from the
  // start of the texts: 6 + 7 * 12 = 90 bytes into the table.
  std::vector<std::uint8_t> strings;
  SfntBytes out;
  out.U16(0);
  out.U16(static_cast<unsigned>(names.size()));
  out.U16(static_cast<unsigned>(6 + names.size() * 12));
  for (const auto& [id, value] : names) {
    const std::size_t offset = strings.size();
    AppendUtf16(strings, value);
    // Tested before the record is written, so offset and length both fit their 16 bits. Lengths
    // are in bytes, two for each UTF-16 unit.
    if (strings.size() > kMaxWord) {
      TooLarge("name");
    }
    out.U16(kPlatformWindows);
    out.U16(kWindowsBmp);
    out.U16(kEnglishUs);
    out.U16(id);
    out.U16(static_cast<unsigned>(strings.size() - offset));
    out.U16(static_cast<unsigned>(offset));
  }
  out.Append(strings);
  return out.Take();
}

// Runs of consecutive characters, which go to consecutive glyph ids as the
// glyphs stand in character order.
struct CharacterRun {
  char32_t first;
  char32_t last;
  std::uint16_t glyph;  // the first character's
};

// Starts after the .notdef, the one glyph without a character, and relies on the ascending order
// LayOutSfnt gives the rest. Glyphs 1, 2 and 3 for A, B and D make the runs A to B from glyph 1,
// and D from glyph 3.
std::vector<CharacterRun> Runs(const SfntFont& font, char32_t last) {
  std::vector<CharacterRun> runs;
  for (std::size_t id = 1; id < font.glyphs.size(); ++id) {
    const char32_t c = *font.glyphs[id].character;
    if (c > last) {
      break;
    }
    if (!runs.empty() && runs.back().last + 1 == c) {
      runs.back().last = c;
    } else {
      runs.push_back({c, c, static_cast<std::uint16_t>(id)});
    }
  }
  return runs;
}

std::vector<std::uint8_t> Format4(const SfntFont& font) {
  // 0xFFFF itself is left out, since the closing segment takes it and segments must not overlap.
  std::vector<CharacterRun> runs = Runs(font, kLastBmp - 1);
  runs.push_back({kLastBmp, kLastBmp, 0});  // the closing segment, to the .notdef
  const std::size_t segments = runs.size();
  const Search search = SearchOf(segments);
  SfntBytes out;
  out.U16(4);
  // 14 bytes of header, 2 of padding and four 16-bit numbers a segment. A length too large for the
  // field is caught by the size check at the end, before the table is returned.
  out.U16(static_cast<unsigned>(16 + segments * 8));
  out.U16(0);  // language
  out.U16(static_cast<unsigned>(segments * 2));
  // For 10 segments the three search numbers are 16, 3 and 4: twice the power, its exponent, and
  // twice the segments beyond the power.
  out.U16(search.power * 2);
  out.U16(search.exponent);
  out.U16(static_cast<unsigned>(segments * 2 - std::size_t{search.power} * 2));
  for (const CharacterRun& run : runs) {
    out.U16(run.last);
  }
  out.U16(0);  // reservedPad
  for (const CharacterRun& run : runs) {
    out.U16(run.first);
  }
  // For A (0x41) as glyph 1 the delta is 0xFFC0, and 0x41 + 0xFFC0 = 0x10001 leaves 1. Glyph 0
  // marks only the closing segment, as runs begin at glyph 1.
  for (const CharacterRun& run : runs) {
    // The glyph is the character plus idDelta, modulo 65536: the closing
    // segment's 0xFFFF + 1 is glyph 0.
    out.U16(run.glyph == 0 ? 1U : (run.glyph - run.first) & 0xFFFFU);
  }
  for (std::size_t i = 0; i < segments; ++i) {
    out.U16(0);  // idRangeOffset: every glyph by idDelta
  }
  if (out.Size() > kMaxWord) {
    TooLarge("cmap");
  }
  return out.Take();
}

// Holds all the characters, those of format 4 included, as a reader uses one subtable and not
// both. It needs no closing segment.
std::vector<std::uint8_t> Format12(const SfntFont& font) {
  const std::vector<CharacterRun> runs = Runs(font, kMaxCharacter);
  SfntBytes out;
  out.U16(12);
  out.U16(0);
  out.U32(static_cast<std::uint32_t>(16 + runs.size() * 12));
  out.U32(0);  // language
  out.U32(static_cast<std::uint32_t>(runs.size()));
  for (const CharacterRun& run : runs) {
    out.U32(run.first);
    out.U32(run.last);
    out.U32(run.glyph);
  }
  return out.Take();
}

// Format 4 for the Basic Multilingual Plane, and format 12 beside it when
// a character lies past it, each under its Unicode and Windows encodings.
std::vector<std::uint8_t> CmapTable(const SfntFont& font) {
  const bool full = std::any_of(font.glyphs.begin(), font.glyphs.end(), [](const FontGlyph& g) {
    return g.character && *g.character > kLastBmp;
  });
  const std::vector<std::uint8_t> bmp = Format4(font);
  const std::vector<std::uint8_t> all = full ? Format12(font) : std::vector<std::uint8_t>{};
  struct Encoding {
    unsigned platform;
    unsigned encoding;
    bool full;
  };
  // The records must be sorted by platform, then encoding, so the ones for format 12 are put in
  // between and not added at the end.
  std::vector<Encoding> encodings = {{kPlatformUnicode, kUnicodeBmp, false}};
  if (full) {
    encodings.push_back({kPlatformUnicode, kUnicodeFull, true});
  }
  encodings.push_back({kPlatformWindows, kWindowsBmp, false});
  if (full) {
    encodings.push_back({kPlatformWindows, kWindowsFull, true});
  }
  // Offsets count from the table's start: the first subtable stands at 20 with two records and at
  // 36 with four. Records of the same format share one subtable.
  const std::size_t first = 4 + encodings.size() * 8;
  SfntBytes out;
  out.U16(0);
  out.U16(static_cast<unsigned>(encodings.size()));
  for (const Encoding& encoding : encodings) {
    out.U16(encoding.platform);
    out.U16(encoding.encoding);
    out.U32(static_cast<std::uint32_t>(encoding.full ? first + bmp.size() : first));
  }
  out.Append(bmp);
  out.Append(all);
  return out.Take();
}

std::vector<std::uint8_t> PostTable(const SfntFont& font, std::span<const SfntGlyphBox> boxes) {
  // The .notdef is skipped because its width comes from the line height and would make most
  // fixed-width fonts look proportional. With no other glyph the range is empty and boxes[1] is
  // not touched; the size test below then keeps the flag at 0.
  const bool fixed = std::all_of(
      boxes.begin() + 1, boxes.begin() + static_cast<std::ptrdiff_t>(font.glyphs.size()),
      [&](const SfntGlyphBox& box) { return box.advance == boxes[1].advance; });
  SfntBytes out;
  out.U32(0x00030000);           // version 3: no glyph names
  out.U32(0);                    // italicAngle
  out.I16(-font.unitsPerPixel);  // underlinePosition: the row below the baseline
  out.I16(font.unitsPerPixel);   // underlineThickness: one pixel
  out.U32(fixed && font.glyphs.size() > 1 ? 1 : 0);
  for (int i = 0; i < 4; ++i) {
    out.U32(0);  // memory use: unknown
  }
  return out.Take();
}

std::vector<std::uint8_t> HmtxTable(std::span<const SfntGlyphBox> boxes) {
  SfntBytes out;
  for (const SfntGlyphBox& box : boxes) {
    out.U16(static_cast<unsigned>(box.advance));
    out.I16(box.xMin);
  }
  return out.Take();
}

// Version 0 with one horizontal subtable of format 0, the pairs sorted:
// what FreeType's FT_Get_Kerning reads.
std::vector<std::uint8_t> KernTable(const SfntFont& font) {
  std::vector<SfntKerning> pairs = font.kerning;
  // Readers search the pairs by left and right glyph taken as one 32-bit key, which this order
  // matches.
  std::sort(pairs.begin(), pairs.end(), [](const SfntKerning& a, const SfntKerning& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  });
  const Search search = SearchOf(pairs.size());
  SfntBytes out;
  out.U16(0);
  out.U16(1);
  out.U16(0);
  // Fits 16 bits because LayOutSfnt refuses more than kMaxKernPairs, which is 10920.
  out.U16(static_cast<unsigned>(14 + pairs.size() * 6));
  out.U16(0x0001);  // horizontal, format 0
  out.U16(static_cast<unsigned>(pairs.size()));
  out.U16(search.power * 6);
  out.U16(search.exponent);
  out.U16(static_cast<unsigned>((pairs.size() - search.power) * 6));
  for (const SfntKerning& pair : pairs) {
    out.U16(pair.left);
    out.U16(pair.right);
    out.I16(pair.amount * font.unitsPerPixel);
  }
  return out.Take();
}

// One 'kern' feature of one pair-adjustment lookup under the default
// script: what HarfBuzz (Pango, Qt, browsers) applies, ignoring the kern
// table once a GPOS is there.
std::vector<std::uint8_t> GposTable(const SfntFont& font) {
  // The nested maps sort the pairs by first and then second glyph, the order that both the
  // coverage and the pair sets need.
  std::map<std::uint16_t, std::map<std::uint16_t, int>> sets;
  for (const SfntKerning& pair : font.kerning) {
    sets[pair.left][pair.right] = pair.amount * font.unitsPerPixel;
  }
  // The lists have fixed sizes of 20 and 14 bytes, so they start at 10, 30 and 44. A change to
  // what is written for a list must be carried into these numbers.
  constexpr unsigned kScriptList = 10;
  constexpr unsigned kFeatureList = kScriptList + 20;
  constexpr unsigned kLookupList = kFeatureList + 14;
  constexpr unsigned kXAdvance = 0x0004;
  SfntBytes out;
  out.U32(kVersion1);
  out.U16(kScriptList);
  out.U16(kFeatureList);
  out.U16(kLookupList);
  // ScriptList: DFLT, its default LangSys with the one feature.
  out.U16(1);
  out.Tag("DFLT");
  out.U16(8);
  out.U16(4);  // defaultLangSysOffset
  out.U16(0);
  out.U16(0);       // lookupOrderOffset
  out.U16(0xFFFF);  // no required feature
  out.U16(1);
  out.U16(0);
  // FeatureList: kern, lookup 0.
  out.U16(1);
  out.Tag("kern");
  out.U16(8);
  out.U16(0);
  out.U16(1);
  out.U16(0);
  // LookupList: one lookup of type 2, one subtable.
  out.U16(1);
  out.U16(4);
  out.U16(2);
  out.U16(0);
  out.U16(1);
  out.U16(8);
  // PairPos format 1: pair sets by first glyph, then its coverage.
  const std::size_t subtable = out.Size();
  out.U16(1);
  // The coverage comes after the pair sets, whose size is not known yet; its offset is filled in
  // once they are written.
  const std::size_t coverageAt = out.Size();
  out.U16(0);
  // Only the first glyph's advance is changed and the second glyph has no value, so a pair record
  // is just a glyph id and an amount.
  out.U16(kXAdvance);
  out.U16(0);
  out.U16(static_cast<unsigned>(sets.size()));
  const std::size_t offsetsAt = out.Size();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    out.U16(0);
  }
  std::size_t index = 0;
  for (const auto& [first, seconds] : sets) {
    // Set just before the pair set is written, when the size of the output is where the set will
    // begin. All these offsets count from the subtable's start.
    out.SetU16(offsetsAt + index++ * 2, static_cast<unsigned>(out.Size() - subtable));
    out.U16(static_cast<unsigned>(seconds.size()));
    for (const auto& [second, amount] : seconds) {
      out.U16(second);
      out.I16(amount);
    }
  }
  // The coverage has the largest offset of the subtable, so this one check covers the pair sets'
  // offsets as well.
  if (out.Size() - subtable > kMaxWord) {
    TooLarge("GPOS");
  }
  out.SetU16(coverageAt, static_cast<unsigned>(out.Size() - subtable));
  out.U16(1);
  out.U16(static_cast<unsigned>(sets.size()));
  // The place of a glyph in the coverage picks its pair set, so both loops must go through the map
  // in the same order.
  for (const auto& [first, seconds] : sets) {
    out.U16(first);
  }
  return out.Take();
}

// A number of a bitmap strike's metrics, which are single bytes.
int StrikeByte(int value, int low, int high, std::string_view what, std::string_view whose) {
  if (value < low || value > high) {
    throw Stop::Refusal(FillIn(text::kSfntStrikeByte, what, whose, value, low, high));
  }
  return value;
}

// Clamps where StrikeByte refuses: it serves the strike's summary of extremes, not the metrics
// that place a single glyph.
int SignedByte(long value) {
  return static_cast<int>(std::clamp<long>(value, -128, 127));
}

std::string GlyphName(const FontGlyph& glyph) {
  return glyph.character ? CharacterName(*glyph.character) : std::string(".notdef");
}

// The number of lines from the baseline up to the glyph's top: an ascent of 12 and a top of 3 give
// 9. It is negative for a glyph that begins below the baseline.
int BearingY(const SfntFont& font, const FontGlyph& glyph) {
  return font.ascent - glyph.top;
}

}  // namespace

void SfntBytes::U16(unsigned value) {
  U8(value >> 8U);
  U8(value);
}

void SfntBytes::U32(std::uint32_t value) {
  U16(value >> 16U);
  U16(value & 0xFFFFU);
}

void SfntBytes::Tag(std::string_view tag) {
  for (const char c : tag) {
    U8(static_cast<unsigned char>(c));
  }
}

void SfntBytes::Pad(std::size_t alignment) {
  while (bytes_.size() % alignment != 0) {
    bytes_.push_back(0);
  }
}

// Overwrites two bytes that must already be there; used for values known only after later bytes
// are written.
void SfntBytes::SetU16(std::size_t at, unsigned value) {
  bytes_[at] = static_cast<std::uint8_t>(value >> 8U);
  bytes_[at + 1] = static_cast<std::uint8_t>(value);
}

void SfntBytes::SetU32(std::size_t at, std::uint32_t value) {
  SetU16(at, value >> 16U);
  SetU16(at + 2, value & 0xFFFFU);
}

std::vector<std::uint8_t> SfntFile(std::vector<SfntTable> tables) {
  // Readers may search the directory by tag, so it must be sorted. The order is by byte, which
  // puts "OS/2" and other capitals before "cmap".
  std::sort(tables.begin(), tables.end(),
            [](const SfntTable& a, const SfntTable& b) { return a.tag < b.tag; });
  const Search search = SearchOf(tables.size());
  SfntBytes out;
  out.U32(kVersion1);
  out.U16(static_cast<unsigned>(tables.size()));
  out.U16(search.power * kDirectoryEntry);
  out.U16(search.exponent);
  out.U16(static_cast<unsigned>((tables.size() - search.power) * kDirectoryEntry));
  // Tables follow the directory: with 10 of them the first starts at 12 + 160 = 172, a multiple of
  // 4.
  std::size_t offset = kDirectoryHeader + tables.size() * kDirectoryEntry;
  std::size_t headAt = 0;
  for (const SfntTable& table : tables) {
    out.Tag(table.tag);
    // Taken before padding, which adds only zeros. For head it is taken while the adjustment is
    // still 0, as the format asks.
    out.U32(Checksum(table.bytes));
    out.U32(static_cast<std::uint32_t>(offset));
    out.U32(static_cast<std::uint32_t>(table.bytes.size()));
    if (table.tag == "head") {
      headAt = offset;
    }
    // Rounds up to 4 exactly as Pad does below, or the offsets would miss their tables: the 54
    // bytes of head take up 56.
    offset += (table.bytes.size() + 3) / 4 * 4;
  }
  for (const SfntTable& table : tables) {
    out.Append(table.bytes);
    out.Pad(4);
  }
  // Has to be the last step, as it sums the whole file with the adjustment still 0. The tables
  // must include head, since headAt would otherwise point at the directory.
  out.SetU32(headAt + kHeadAdjustmentAt, kChecksumTotal - Checksum(out.Bytes()));
  return out.Take();
}

// Gives each character one glyph id, in character order after the .notdef at 0, carries the
// kerning over to those ids, and picks the scale from pixels to font units. The table writers rely
// on this order and on the limits checked here.
SfntFont LayOutSfnt(const BitmapFont& font, std::size_t spacing) {
  SfntFont sfnt;
  sfnt.palette = font.palette;
  sfnt.lineHeight = std::max<std::size_t>(1, font.lineHeight);
  sfnt.ascent = font.baseline;
  sfnt.descent = static_cast<int>(sfnt.lineHeight) - font.baseline;
  sfnt.glyphs.push_back(NotdefGlyph(font, spacing));
  std::map<char32_t, std::size_t> byCharacter;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    if (font.glyphs[i].character) {
      // emplace leaves an existing entry alone, so the first glyph of a repeated character is the
      // one kept.
      byCharacter.emplace(*font.glyphs[i].character, i);
    }
  }
  std::map<std::size_t, std::uint16_t> idOf;
  for (const auto& [character, index] : byCharacter) {
    idOf[index] = static_cast<std::uint16_t>(sfnt.glyphs.size());
    sfnt.glyphs.push_back(font.glyphs[index]);
  }
  // Glyph ids and counts are 16 bits. Ids that wrapped in the loop above are not used, as this
  // refusal comes before the kerning reads them.
  if (sfnt.glyphs.size() > kMaxWord) {
    TooLarge("maxp");
  }
  for (const FontKerning& pair : font.kerning) {
    const auto left = idOf.find(pair.left);
    const auto right = idOf.find(pair.right);
    // A pair is dropped if either glyph got no id, having no character or repeating an earlier
    // one, or if it moves nothing.
    if (left != idOf.end() && right != idOf.end() && pair.amount != 0) {
      sfnt.kerning.push_back({left->second, right->second, pair.amount});
    }
  }
  if (sfnt.kerning.size() > kMaxKernPairs) {
    TooLarge("kern");
  }
  // The farthest any number of the tables reaches from the origin, in pixels.
  long reach = std::max<long>(
      {static_cast<long>(sfnt.lineHeight), std::abs(sfnt.ascent), std::abs(sfnt.descent)});
  for (const FontGlyph& glyph : sfnt.glyphs) {
    const long bottom = static_cast<long>(glyph.top) + static_cast<long>(glyph.height);
    // Takes in the advance, the right edge of the ink and the distances of its top and bottom from
    // the baseline, so that glyphs standing out of the line are counted too.
    reach = std::max<long>(
        {reach, static_cast<long>(glyph.advance), static_cast<long>(glyph.left + glyph.width),
         std::abs(sfnt.ascent - static_cast<long>(glyph.top)), std::abs(sfnt.ascent - bottom)});
  }
  for (const SfntKerning& pair : sfnt.kerning) {
    reach = std::max<long>(reach, std::abs(pair.amount));
  }
  const auto line = static_cast<long>(sfnt.lineHeight);
  long upp = std::max<long>(1, kTargetEm / line);
  // A line of 16 gives 1024 / 16 = 64 units a pixel and an em of 1024; a line of 12 gives 85 and
  // 1020. A far-reaching glyph lowers the scale until its numbers fit 16 bits. The reach is at
  // least 1, as the line height is.
  upp = std::min(upp, kMaxUnit / reach);
  // Refused if a pixel would be less than one unit or the em leaves the allowed range: a line of 1
  // with a reach of 5000 gets 6 units a pixel, an em of only 6.
  if (upp < 1 || line * upp < kMinEm || line * upp > kMaxEm) {
    TooLarge("head");
  }
  sfnt.unitsPerPixel = static_cast<int>(upp);
  sfnt.unitsPerEm = static_cast<int>(line * upp);
  return sfnt;
}

// Turns lines counted down from the top of the line into units counted up from the baseline. With
// an ascent of 12 and 64 units a pixel, a glyph of top 3 and height 9 spans y from 576 down to 0.
// A blank glyph keeps only its advance and left edge.
SfntGlyphBox BitmapBox(const SfntFont& font, const FontGlyph& glyph) {
  const int upp = font.unitsPerPixel;
  SfntGlyphBox box;
  box.advance = static_cast<int>(glyph.advance) * upp;
  box.xMin = static_cast<int>(glyph.left) * upp;
  box.inked = glyph.width > 0 && glyph.height > 0;
  if (box.inked) {
    box.xMax = box.xMin + static_cast<int>(glyph.width) * upp;
    box.yMax = (font.ascent - glyph.top) * upp;
    box.yMin = box.yMax - static_cast<int>(glyph.height) * upp;
  }
  return box;
}

// The boxes stand in glyph id order. The glyph count, and the number of advances, come from them
// and not from font.glyphs, so they must cover every glyph in the file.
std::vector<SfntTable> SharedTables(const SfntFont& font, std::span<const SfntGlyphBox> boxes,
                                    const WriteRequest& request,
                                    const std::optional<SfntOutlines>& outlines) {
  SfntGlyphBox bounds;
  for (const SfntGlyphBox& box : boxes) {
    if (!box.inked) {
      continue;
    }
    // bounds.inked is false until the first inked box, which then sets all four sides, so the
    // origin is not drawn into the bounds by mistake.
    bounds.xMin = bounds.inked ? std::min(bounds.xMin, box.xMin) : box.xMin;
    bounds.yMin = bounds.inked ? std::min(bounds.yMin, box.yMin) : box.yMin;
    bounds.xMax = bounds.inked ? std::max(bounds.xMax, box.xMax) : box.xMax;
    bounds.yMax = bounds.inked ? std::max(bounds.yMax, box.yMax) : box.yMax;
    bounds.inked = true;
  }
  std::vector<SfntTable> tables;
  tables.push_back({"head", HeadTable(font, bounds, outlines && outlines->longOffsets)});
  tables.push_back({"hhea", HheaTable(font, boxes)});
  tables.push_back({"maxp", MaxpTable(boxes.size(), outlines)});
  tables.push_back({"OS/2", Os2Table(font, boxes, bounds)});
  tables.push_back({"name", NameTable(request)});
  tables.push_back({"cmap", CmapTable(font)});
  tables.push_back({"post", PostTable(font, boxes)});
  tables.push_back({"hmtx", HmtxTable(boxes)});
  // Both writers expect at least one pair; without any, the search numbers of the kern table would
  // wrap.
  if (!font.kerning.empty()) {
    tables.push_back({"kern", KernTable(font)});
    tables.push_back({"GPOS", GposTable(font)});
  }
  return tables;
}

// Called for its refusals; the returned values are not needed. The line height is tested because
// it becomes the strike's pixel size, a single byte.
void CheckStrike(const SfntFont& font) {
  StrikeByte(static_cast<int>(font.lineHeight), 1, 255, "line height", "the font");
  StrikeByte(font.ascent, -128, 127, "ascent", "the font");
  StrikeByte(-font.descent, -128, 127, "descent", "the font");
}

// Five bytes in a fixed order: height, width, left bearing, top bearing, advance. The image rows
// follow directly, so their position depends on this size.
void SmallMetrics(SfntBytes& out, const SfntFont& font, const FontGlyph& glyph) {
  const std::string name = GlyphName(glyph);
  out.U8(static_cast<unsigned>(glyph.height));
  out.U8(static_cast<unsigned>(glyph.width));
  out.I8(StrikeByte(static_cast<int>(glyph.left), -128, 127, "left bearing", name));
  out.I8(StrikeByte(BearingY(font, glyph), -128, 127, "top bearing", name));
  out.U8(
      static_cast<unsigned>(StrikeByte(static_cast<int>(glyph.advance), 0, 255, "advance", name)));
}

// offsets holds one entry more than there are glyphs: a glyph's data runs from its own entry to
// the next, and the last entry marks the end.
std::vector<std::uint8_t> StrikeLocations(const SfntFont& font, std::uint32_t version,
                                          std::uint8_t bitDepth, std::uint16_t imageFormat,
                                          std::span<const std::uint32_t> offsets) {
  CheckStrike(font);
  const auto ppem = static_cast<unsigned>(font.lineHeight);
  long widest = 0;
  long minOrigin = 127;
  long minAdvance = 127;
  long maxBefore = -128;
  long minAfter = 127;
  for (const FontGlyph& glyph : font.glyphs) {
    const auto left = static_cast<long>(glyph.left);
    const auto width = static_cast<long>(glyph.width);
    widest = std::max(widest, width);
    minOrigin = std::min(minOrigin, left);
    // The space to the right of the ink: an advance of 8 less a left bearing of 1 and a width of 6
    // leaves 1. It is negative where ink reaches past the advance.
    minAdvance = std::min(minAdvance, static_cast<long>(glyph.advance) - left - width);
    maxBefore = std::max<long>(maxBefore, BearingY(font, glyph));
    minAfter = std::min<long>(minAfter, BearingY(font, glyph) - static_cast<long>(glyph.height));
  }
  const std::size_t glyphs = font.glyphs.size();
  // 8 bytes for the array entry, 8 for the subtable's header and 4 for each offset; it must match
  // what is written below.
  const std::uint32_t subtablesSize = 8 + 8 + 4 * static_cast<std::uint32_t>(offsets.size());
  SfntBytes out;
  out.U32(version);
  out.U32(1);  // one strike
  out.U32(8 + 48);
  out.U32(subtablesSize);
  out.U32(1);  // one index subtable
  out.U32(0);  // colorRef
  // The horizontal line metrics, and the vertical ones alike, as no glyph
  // here is set vertically.
  for (int i = 0; i < 2; ++i) {
    out.I8(font.ascent);
    out.I8(-font.descent);
    out.U8(static_cast<unsigned>(std::min<long>(widest, 255)));
    out.I8(1);  // caret slope: upright
    out.I8(0);
    out.I8(0);
    out.I8(SignedByte(minOrigin));
    out.I8(SignedByte(minAdvance));
    out.I8(SignedByte(maxBefore));
    out.I8(SignedByte(minAfter));
    out.I8(0);
    out.I8(0);
  }
  out.U16(0);
  // The .notdef is always there, so the count is at least 1 and the last glyph id does not wrap.
  out.U16(static_cast<unsigned>(glyphs - 1));
  out.U8(ppem);
  out.U8(ppem);
  out.U8(bitDepth);
  out.I8(1);  // horizontal metrics
  // The index subtable array, then the one subtable: format 1, an offset
  // a glyph from the image data's start, just after the data table's version.
  out.U16(0);
  out.U16(static_cast<unsigned>(glyphs - 1));
  // Counted from the start of the subtable array, whose single entry is 8 bytes, so the subtable
  // comes right after it.
  out.U32(8);
  out.U16(1);
  out.U16(imageFormat);
  out.U32(4);
  for (const std::uint32_t offset : offsets) {
    out.U32(offset);
  }
  return out.Take();
}

}  // namespace torlin
