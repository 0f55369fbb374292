// The overlay drawn from small captures and read back pixel by pixel: box
// outlines at their corners, the inside of every box left as the picture, the
// bands shaded, warning boxes, the circles of an empty capture and the legend.
#include "report/overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "capture/glyph_extraction.h"
#include "capture/sheet_layout.h"
#include "capture/xqv_file.h"
#include "common/records.h"
#include "image/overlay_font.h"
#include "platform/heap.h"
#include "support/sheet.h"
#include "support/sheet_cut.h"

namespace torlin {
namespace {

using testing::Sheet;

constexpr std::uint8_t kMarker = 15;

// Colours 1 to 5 are the outline candidates a careless choice would take
// first, so the overlay has to find others.
Palette TestPalette() {
  Palette palette{};
  const std::vector<std::array<std::uint8_t, 3>> entries = {{0, 0, 0},  {63, 0, 63}, {0, 63, 63},
                                                            {0, 63, 0}, {63, 63, 0}, {30, 30, 30}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::copy(entries[i].begin(), entries[i].end(), palette.begin() + static_cast<long>(i * 3));
  }
  palette[kMarker * 3] = 63;
  palette[kMarker * 3 + 1] = 63;
  palette[kMarker * 3 + 2] = 63;
  return palette;
}

// Rows of three 3-wide glyphs two columns apart, in the colours 1 to 5.
Sheet GlyphRows(std::initializer_list<std::uint16_t> tops, std::uint8_t marker = kMarker) {
  Sheet sheet(40, 40);
  for (const std::uint16_t top : tops) {
    sheet.Row(top, 4, marker);
    sheet.Draw(3, top, {"111..222..333", "1.1..2.4..3.3", "115..222..353"});
  }
  return sheet;
}

// A sheet captured with `listed` codes, 65, 66, ...: what the overlay reads.
// The sheet must outlive it.
struct Captured {
  CodeList codes;
  Heap heap;
  // No reservation here can fail, so the place it would name is left empty.
  XqvOutput output{heap.Reserve(kOutputBufferSize, {})};
  std::optional<GlyphExtractor> extractor;

  Captured(const Sheet& sheet, std::uint16_t listed) {
    for (std::uint16_t i = 0; i < listed; ++i) {
      codes.codes[i] = static_cast<std::uint8_t>(65 + i);
    }
    codes.count = listed;
    extractor.emplace(sheet.Record(), kMarker, codes, output, nullptr);
    extractor->FindRows();
    output.StartOutput(Palette{});
    for (const std::uint16_t top : extractor->RowList()) {
      extractor->ScanRow(top);
    }
  }
};

struct OverlayCase {
  const char* name;
  std::function<Sheet()> sheet;
  std::uint16_t codes;  // listed: 65, 66, ...
  std::uint16_t scale;
  std::vector<bool> warning;  // per glyph: drawn in the warning colour
  std::string legend;
  std::vector<std::uint16_t> circled = {};     // column-0 lines with a ring
  std::vector<std::uint16_t> notCircled = {};  // column-0 lines without one
  int strips = 0;  // image lines of room opened between picture lines for codes
};

void PrintTo(const OverlayCase& c, std::ostream* os) {
  *os << c.name;
}

const OverlayCase kCases[] = {
    {"codes_as_listed",
     [] {
       return GlyphRows({2, 12});
     },
     6,
     3,
     {false, false, false, false, false, false},
     "6 glyphs in 2 rows, 6 codes, marker colour 15; code 0 for want of codes: 0; cut at 255 "
     "columns: 0"},
    // The codes of the upper row would fall on the boxes of the lower one,
    // which must still show the picture: a strip of room below the upper
    // band holds them, an outline and a code line of 14 image lines.
    {"rows_one_line_apart",
     [] {
       return GlyphRows({2, 7});
     },
     6,
     3,
     {false, false, false, false, false, false},
     "6 glyphs in 2 rows, 6 codes, marker colour 15; code 0 for want of codes: 0; cut at 255 "
     "columns: 0",
     {},
     {},
     1 + 2 + 14},
    {"codes_run_short",
     [] {
       return GlyphRows({2, 12});
     },
     4,
     2,
     {false, false, false, false, true, true},
     "6 glyphs in 2 rows, 4 codes, marker colour 15; code 0 for want of codes: 2; cut at 255 "
     "columns: 0"},
    {"ink_cut_at_255_columns",
     [] {
       Sheet sheet(320, 20);
       sheet.Row(2, 3, kMarker);
       for (std::uint16_t x = 2; x < 302; ++x) {
         sheet.Set(x, 3, 5);
       }
       sheet.Draw(305, 2, {"111", "1.1"});
       return sheet;
     },
     3,
     1,
     {true, true, false},
     "3 glyphs in 1 rows, 3 codes, marker colour 15; code 0 for want of codes: 0; cut at 255 "
     "columns: 2"},
    // Cut pieces past the last code count under both.
    {"cut_pieces_short_of_codes",
     [] {
       Sheet sheet(320, 20);
       sheet.Row(2, 3, kMarker);
       for (std::uint16_t x = 2; x < 302; ++x) {
         sheet.Set(x, 3, 5);
       }
       return sheet;
     },
     1,
     2,
     {true, true},
     "2 glyphs in 1 rows, 1 codes, marker colour 15; code 0 for want of codes: 1; cut at 255 "
     "columns: 2"},
    // The two strokes of a '"' cut at the empty column between them, when the
    // counts differ; the last glyph is short of a code as well.
    {"likely_split_is_marked",
     [] {
       Sheet sheet(40, 20);
       sheet.Row(2, 3, kMarker).Draw(2, 2, {"11111..2.3..44444", "1...1..2.3..4...4"});
       return sheet;
     },
     3,
     3,
     {false, true, true, true},
     "4 glyphs in 1 rows, 3 codes, marker colour 15; code 0 for want of codes: 1; cut at 255 "
     "columns: 0"},
    {"renumbered_marker_is_circled",
     [] {
       return GlyphRows({2, 12}, 3);
     },
     6,
     3,
     {},
     "0 glyphs in 0 rows, 6 codes, marker colour 15; code 0 for want of codes: 0; cut at 255 "
     "columns: 0; circled: column 0 pixels not in colour 15",
     {2, 12},
     {7, 30}},
    {"marker_found_but_no_bar",
     [] {
       Sheet sheet(40, 40);
       sheet.Set(0, 2, kMarker).Set(0, 20, 4);
       sheet.Draw(3, 2, {"111"});
       return sheet;
     },
     1,
     2,
     {},
     "0 glyphs in 1 rows, 1 codes, marker colour 15; code 0 for want of codes: 0; cut at 255 "
     "columns: 0; circled: column 0 pixels not in colour 15",
     {20},
     {2}},
};

Rgb Colour(const Palette& palette, std::uint8_t index) {
  return {WidenComponent(palette[index * 3U]), WidenComponent(palette[index * 3U + 1]),
          WidenComponent(palette[index * 3U + 2])};
}

class OverlayTable : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayTable, DrawsBoxesBandsCodesAndCircles) {
  const OverlayCase& c = GetParam();
  const Sheet sheet = c.sheet();
  const Captured captured(sheet, c.codes);
  const GlyphExtractor& capture = *captured.extractor;
  const Palette palette = TestPalette();
  const OverlayInput input{capture.Result(), palette, kMarker, captured.codes, c.scale};
  const OverlayImage image = DrawOverlay(input);
  const int s = c.scale;
  ASSERT_EQ(image.width, 320U * c.scale);
  ASSERT_GT(image.height, 200U * c.scale) << "a legend below the picture";
  ASSERT_EQ(image.rgb.size(), std::size_t{image.width} * image.height * 3);
  const auto at = [&](int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
    return Rgb{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
  };
  const auto pictureColour = [&](int x, int y) {
    return Colour(palette,
                  capture.GetPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
  };
  // Picture lines stand scale image lines high, with strips of room between some.
  ASSERT_EQ(image.lineTops.size(), 201U);
  const auto lineY = [&](int line) {
    return static_cast<int>(image.lineTops[static_cast<std::size_t>(line)]);
  };

  for (std::uint16_t y = 0; y < 200; ++y) {
    for (std::uint16_t x = 0; x < 320; ++x) {
      const std::uint8_t used = capture.GetPixel(x, y);
      ASSERT_NE(image.boxColour, Colour(palette, used)) << "box colour is picture colour " << +used;
      ASSERT_NE(image.warningColour, Colour(palette, used)) << "warning colour is " << +used;
    }
  }
  EXPECT_NE(image.boxColour, image.warningColour);

  const CaptureLog& log = capture.Log();
  ASSERT_EQ(log.glyphs.size(), c.warning.size());
  for (std::size_t g = 0; g < log.glyphs.size(); ++g) {
    const GlyphBox& box = log.glyphs[g].box;
    const Rgb expected = c.warning[g] ? image.warningColour : image.boxColour;
    const int left = box.left * s - 1;
    const int right = (box.left + box.width) * s;
    const int top = lineY(box.top) - 1;
    const int bottom = lineY(box.top + box.height - 1) + s;
    EXPECT_EQ(at(left, top), expected) << "glyph " << g + 1 << " top left";
    EXPECT_EQ(at(right, top), expected) << "glyph " << g + 1 << " top right";
    EXPECT_EQ(at(left, bottom), expected) << "glyph " << g + 1 << " bottom left";
    EXPECT_EQ(at(right, bottom), expected) << "glyph " << g + 1 << " bottom right";
    for (int line = box.top; line < box.top + box.height; ++line) {
      for (int y = lineY(line); y < lineY(line) + s; ++y) {
        for (int x = box.left * s; x < right; ++x) {
          ASSERT_EQ(at(x, y), pictureColour(x / s, line))
              << "glyph " << g + 1 << " inside at " << x << "," << y;
        }
      }
    }
  }

  // Bands are shaded where no box is: column 319 of each band is background.
  const Rgb black = Colour(palette, 0);
  for (const CapturedRow& row : log.rows) {
    for (int y = row.top; y < row.top + row.bandHeight; ++y) {
      Rgb shaded{};
      for (std::size_t i = 0; i < 3; ++i) {
        shaded[i] = static_cast<std::uint8_t>((black[i] * 3 + image.boxColour[i]) / 4);
      }
      EXPECT_EQ(at(319 * s, lineY(y)), shaded) << "band line " << y;
    }
  }
  EXPECT_EQ(at(319 * s, lineY(199)), black) << "outside every band the picture is left alone";

  for (const std::uint16_t y : c.circled) {
    EXPECT_EQ(at(s / 2 + 5 * s, lineY(y) + s / 2), image.warningColour) << "ring around line " << y;
    EXPECT_EQ(at(s / 2, lineY(y) + s / 2), pictureColour(0, y)) << "the circled pixel itself";
  }
  for (const std::uint16_t y : c.notCircled) {
    EXPECT_NE(at(s / 2 + 5 * s, lineY(y) + s / 2), image.warningColour) << "no ring at line " << y;
  }
  EXPECT_EQ(OverlayLegend(input), c.legend);
  EXPECT_EQ(lineY(200) - 200 * s, c.strips) << "the room opened for codes";

  // The legend's text is drawn in the legend area.
  std::size_t legendInk = 0;
  for (std::uint32_t y = image.lineTops[200]; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      legendInk += at(static_cast<int>(x), static_cast<int>(y)) == image.boxColour ? 1U : 0U;
    }
  }
  EXPECT_GT(legendInk, 50U);
}

INSTANTIATE_TEST_SUITE_P(Captures, OverlayTable, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A sheet of another engine: its whole boxes outlined, blank columns and
// all, its codes below them, and its layout in the legend where the marker
// colour would be.
TEST(Overlay, OutlinesTheBoxesOfAnotherEnginesSheet) {
  Sheet sheet(320, 12);
  for (std::uint16_t x = 0; x < 320; x += 10) {
    for (std::uint16_t y = 0; y < 12; ++y) {
      sheet.Set(x, y, 5);  // the strip's separator columns
    }
  }
  sheet.Draw(12, 2, {"..1..", ".1.1.", "11111"}).Draw(22, 2, {"1111", "1..1"});
  CodeList codes;
  codes.codes[0] = 'A';
  codes.codes[1] = 'B';
  codes.count = 2;
  const Palette palette = TestPalette();
  const testing::SheetCut cut(sheet, "strip", codes, palette);
  const GlyphExtractor& extractor = cut.extractor;
  ASSERT_EQ(extractor.GlyphCount(), 32);
  const OverlayInput input{extractor.Result(), palette, 0, codes, 3};
  const OverlayImage image = DrawOverlay(input);
  const auto at = [&](int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
    return Rgb{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
  };
  const CaptureLog& log = extractor.Log();
  for (std::size_t g = 0; g < 2; ++g) {
    const GlyphBox& box = log.glyphs[g].box;
    EXPECT_EQ(box.width, 9);
    EXPECT_EQ(box.height, 12) << "the strip's whole height";
    const int left = box.left * 3 - 1;
    const int right = (box.left + box.width) * 3;
    const int top = static_cast<int>(image.lineTops[box.top]) - 1;
    EXPECT_EQ(at(left, top + 1), image.boxColour) << "glyph " << g + 1 << " left edge";
    EXPECT_EQ(at(right, top + 1), image.boxColour) << "glyph " << g + 1 << " right edge";
  }
  EXPECT_EQ(OverlayLegend(input),
            "32 glyphs in 1 rows, 2 codes, strip sheet; code 0 for want of codes: 30; cut at 255 "
            "columns: 0");
}

TEST(Overlay, CodesArePrintedAsCharactersOrNumbers) {
  // The same glyph under a printable code and under a blank: the blank is
  // written as its number, which takes more ink than one character.
  const auto labelInk = [](std::uint8_t code) {
    Sheet sheet(40, 40);
    sheet.Row(2, 4, kMarker).Draw(3, 2, {"111", "1.1", "111"});
    CodeList codes;
    codes.codes[0] = code;
    codes.count = 1;
    Heap heap;
    XqvOutput output(heap.Reserve(kOutputBufferSize, {}));
    GlyphExtractor capture(sheet.Record(), kMarker, codes, output, nullptr);
    capture.FindRows();
    output.StartOutput(Palette{});
    capture.ScanRow(2);
    const Palette palette = TestPalette();
    const OverlayImage image = DrawOverlay({capture.Result(), palette, kMarker, codes, 3});
    std::size_t ink = 0;
    for (std::size_t y = 0; y < 200U * 3; ++y) {
      for (std::size_t x = 0; x < image.width; ++x) {
        const std::size_t i = (y * image.width + x) * 3;
        ink += Rgb{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]} == image.boxColour ? 1U : 0U;
      }
    }
    return ink;
  };
  const std::size_t bar = labelInk('|');    // 5 font pixels
  const std::size_t one = labelInk('1');    // 8 font pixels
  const std::size_t blank = labelInk(' ');  // "32": 10 + 11 font pixels
  EXPECT_LT(bar, one);
  EXPECT_LT(one, blank);
  // Each font pixel is a 2 x 2 square at scale 3; the outline is the same in all.
  EXPECT_EQ(one - bar, (8U - 5U) * 4U);
  EXPECT_EQ(blank - bar, (21U - 5U) * 4U);
}

// Rows one line apart, as xqvtool's sheets stand: every code reads, each
// font pixel of it in the box colour. The file's overlay opens a strip of
// room below the upper band for its codes; the screen's keeps the picture's
// size and puts them over their own glyphs, at each box's top left.
TEST(Overlay, EveryCodeReadsWhenRowsStandOneLineApart) {
  const Sheet sheet = GlyphRows({2, 7});
  const Captured captured(sheet, 6);
  const Palette palette = TestPalette();
  const CaptureLog& log = captured.extractor->Log();
  ASSERT_EQ(log.glyphs.size(), 6U);
  for (const bool keepSize : {false, true}) {
    const int s = keepSize ? 1 : 3;
    const OverlayImage image =
        DrawOverlay({captured.extractor->Result(), palette, kMarker, captured.codes,
                     static_cast<std::uint16_t>(s), keepSize});
    const int size = std::max(1, 2 * s / 3);
    const int thickness = std::max(1, s / 3);
    for (const CapturedGlyph& glyph : log.glyphs) {
      const GlyphBox& box = glyph.box;
      const int x = box.left * s;
      int y = static_cast<int>(image.lineTops[box.top + box.height - 1U]) + s + thickness + size;
      if (glyph.row == 0) {
        // The upper band ends on line 5.
        y = keepSize ? static_cast<int>(image.lineTops[box.top])
                     : static_cast<int>(image.lineTops[5]) + s + thickness + size;
      }
      for (int gy = 0; gy < kOverlayGlyphHeight; ++gy) {
        for (int gx = 0; gx < kOverlayGlyphWidth; ++gx) {
          if (!OverlayGlyphInk(static_cast<char>(glyph.code), gx, gy)) {
            continue;
          }
          const std::size_t i = (static_cast<std::size_t>(y + gy * size) * image.width +
                                 static_cast<std::size_t>(x + gx * size)) *
                                3;
          EXPECT_EQ((Rgb{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]}), image.boxColour)
              << "scale " << s << ", code " << glyph.code << ", font pixel " << gx << "," << gy;
        }
      }
    }
    if (keepSize) {
      EXPECT_EQ(image.lineTops[200], 200U) << "the screen's overlay keeps its size";
    } else {
      EXPECT_GT(image.lineTops[6], image.lineTops[5] + 3U) << "room below the upper band";
    }
  }
}

// With metrics the overlay draws each row's baseline under the line its ink
// stands on, and a tick where each glyph's advance ends; both in the marks'
// colour and under the boxes, so the glyphs still show.
TEST(Overlay, DrawsEachRowsBaselineAndEachGlyphsAdvance) {
  const Sheet sheet = GlyphRows({2});
  const Captured captured(sheet, 3);
  const Palette palette = TestPalette();
  FontMetrics metrics;
  metrics.rows.push_back({.top = 2, .lineHeight = 4, .baseline = 2});
  for (int i = 0; i < 3; ++i) {
    metrics.glyphs.push_back({.shift = 0, .bearing = 0, .advance = 4});
  }
  constexpr std::uint16_t kScale = 3;
  const OverlayInput plain{captured.extractor->Result(), palette, kMarker, captured.codes, kScale};
  OverlayInput marked = plain;
  marked.metrics = &metrics;
  const OverlayImage without = DrawOverlay(plain);
  const OverlayImage with = DrawOverlay(marked);
  const auto at = [](const OverlayImage& image, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
    return Rgb{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
  };
  // The baseline is line 3 of the picture (the band's second): the mark
  // runs along the top of line 4, in the gap between the first two glyphs.
  const int below = static_cast<int>(with.lineTops[4]);
  EXPECT_EQ(at(with, 20, below), with.boxColour);
  EXPECT_NE(at(without, 20, below), without.boxColour);
  EXPECT_NE(at(with, 20, below - 1), with.boxColour) << "one line thick at scale 3";
  // The first glyph starts at column 3 and advances 4: its tick stands in column 7.
  EXPECT_EQ(at(with, 7 * kScale, below + 2), with.boxColour);
  EXPECT_NE(at(without, 7 * kScale, below + 2), without.boxColour);
  EXPECT_NE(at(with, 7 * kScale - 1, below + 2), with.boxColour);
  // Inside a box the picture stays as it is.
  EXPECT_EQ(at(with, 4 * kScale + 1, below), at(without, 4 * kScale + 1, below));
}

}  // namespace
}  // namespace torlin
