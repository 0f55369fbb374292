// Pixels of one colour go into an outline as rectangles: runs of a row,
// merged with the same run of the rows below, so that no two overlap and a
// filled area is one contour rather than one a pixel. The em is the line
// height in whole units a pixel, so at a multiple of the line height every
// edge falls on a pixel's edge and nothing is blurred.
#include "fontformats/colr.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>

#include "common/fill_in.h"
#include "common/stop.h"
#include "fontformats/format_messages.h"
#include "fontformats/sfnt.h"

namespace torlin {
namespace {

constexpr std::uint8_t kOnCurve = 0x01;
constexpr std::uint8_t kXShort = 0x02;
constexpr std::uint8_t kYShort = 0x04;
constexpr std::uint8_t kXSameOrPositive = 0x10;
constexpr std::uint8_t kYSameOrPositive = 0x20;
constexpr int kShortDelta = 255;
constexpr std::uint8_t kOpaque = 255;
constexpr std::size_t kMaxGlyphs =
    0xFFFF;  // glyph ids are 16 bits, the base glyphs' and the layers'
// FreeType puts its auto-hinter, which moves edges to its own zones, on
// the outlines of a TrueType font with no instructions at all; one control
// value program (PUSHW 511, SCANCTRL: dropout control on) makes it take the
// font's own hinting, which with no glyph instructions leaves every edge on
// its pixel. A gasp range asks the other rasterizers for no grid-fitting.
constexpr std::array<std::uint8_t, 4> kPrep = {0xB8, 0x01, 0xFF, 0x85};
constexpr std::size_t kPrepStack = 1;
constexpr unsigned kGaspSmoothOnly = 0x000A;  // grey and symmetric smoothing, no grid-fitting

// In pixels of the glyph, rows from its top, the far edges excluded.
struct Rectangle {
  std::size_t x0;
  std::size_t y0;
  std::size_t x1;
  std::size_t y1;
};

template <typename Wanted>
std::vector<Rectangle> Rectangles(const FontGlyph& glyph, Wanted wanted) {
  std::vector<Rectangle> done;
  std::map<std::pair<std::size_t, std::size_t>, Rectangle> open;  // by their run
  for (std::size_t y = 0; y <= glyph.height; ++y) {
    std::set<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t x = 0; y < glyph.height && x < glyph.width;) {
      if (!wanted(glyph.Pixel(x, y))) {
        ++x;
        continue;
      }
      const std::size_t start = x;
      while (x < glyph.width && wanted(glyph.Pixel(x, y))) {
        ++x;
      }
      runs.insert({start, x});
    }
    for (auto it = open.begin(); it != open.end();) {
      if (runs.contains(it->first)) {
        it->second.y1 = y + 1;
        runs.erase(it->first);
        ++it;
      } else {
        done.push_back(it->second);
        it = open.erase(it);
      }
    }
    for (const auto& run : runs) {
      open.emplace(run, Rectangle{run.first, y, run.second, y + 1});
    }
  }
  return done;
}

struct Point {
  int x;
  int y;
};

struct Outline {
  std::vector<std::uint8_t> glyf;  // empty: no contour
  SfntGlyphBox box;
  std::size_t points = 0;
  std::size_t contours = 0;
};

void Delta(int delta, std::uint8_t shortFlag, std::uint8_t sameFlag, std::uint8_t& flag,
           SfntBytes& out) {
  if (delta == 0) {
    flag |= sameFlag;
  } else if (std::abs(delta) <= kShortDelta) {
    flag |= shortFlag | (delta > 0 ? sameFlag : 0);
    out.U8(static_cast<unsigned>(std::abs(delta)));
  } else {
    out.I16(delta);
  }
}

// A simple glyph of the rectangles, each clockwise from its bottom left.
Outline OutlineOf(const SfntFont& font, const FontGlyph& glyph,
                  const std::vector<Rectangle>& rectangles, int advance) {
  Outline outline;
  outline.box.advance = advance;
  outline.box.xMin = static_cast<int>(glyph.left) * font.unitsPerPixel;
  if (rectangles.empty()) {
    return outline;
  }
  const int upp = font.unitsPerPixel;
  std::vector<Point> points;
  for (const Rectangle& r : rectangles) {
    const int left = static_cast<int>(glyph.left + r.x0) * upp;
    const int right = static_cast<int>(glyph.left + r.x1) * upp;
    const int top = (font.ascent - glyph.top - static_cast<int>(r.y0)) * upp;
    const int bottom = (font.ascent - glyph.top - static_cast<int>(r.y1)) * upp;
    points.insert(points.end(), {{left, bottom}, {left, top}, {right, top}, {right, bottom}});
  }
  SfntGlyphBox& box = outline.box;
  box.inked = true;
  box.xMin = points[0].x;
  box.xMax = points[0].x;
  box.yMin = points[0].y;
  box.yMax = points[0].y;
  for (const Point& p : points) {
    box.xMin = std::min(box.xMin, p.x);
    box.xMax = std::max(box.xMax, p.x);
    box.yMin = std::min(box.yMin, p.y);
    box.yMax = std::max(box.yMax, p.y);
  }
  SfntBytes out;
  out.I16(static_cast<int>(rectangles.size()));
  out.I16(box.xMin);
  out.I16(box.yMin);
  out.I16(box.xMax);
  out.I16(box.yMax);
  for (std::size_t i = 0; i < rectangles.size(); ++i) {
    out.U16(static_cast<unsigned>(i * 4 + 3));
  }
  out.U16(0);  // no instructions
  std::vector<std::uint8_t> flags;
  SfntBytes xs;
  SfntBytes ys;
  Point at{0, 0};
  for (const Point& p : points) {
    std::uint8_t flag = kOnCurve;
    Delta(p.x - at.x, kXShort, kXSameOrPositive, flag, xs);
    Delta(p.y - at.y, kYShort, kYSameOrPositive, flag, ys);
    flags.push_back(flag);
    at = p;
  }
  out.Append(flags);
  out.Append(xs.Take());
  out.Append(ys.Take());
  outline.glyf = out.Take();
  outline.points = points.size();
  outline.contours = rectangles.size();
  return outline;
}

std::vector<std::uint8_t> CpalTable(const Palette& palette) {
  SfntBytes out;
  out.U16(0);
  out.U16(static_cast<unsigned>(kPaletteEntries));
  out.U16(1);
  out.U16(static_cast<unsigned>(kPaletteEntries));
  out.U32(14);
  out.U16(0);
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    out.U8(WidenComponent(palette[i * 3 + 2]));
    out.U8(WidenComponent(palette[i * 3 + 1]));
    out.U8(WidenComponent(palette[i * 3]));
    out.U8(kOpaque);
  }
  return out.Take();
}

struct Layer {
  std::uint16_t glyph;
  std::uint8_t colour;
};

}  // namespace

WrittenFont WriteColrFiles(const BitmapFont& font, const WriteRequest& request) {
  const SfntFont sfnt = LayOutSfnt(font, request.spacing);
  std::vector<Outline> outlines;
  // The layers of each base glyph, in the order they are drawn: by colour.
  std::map<std::uint16_t, std::vector<Layer>> layers;
  for (const FontGlyph& glyph : sfnt.glyphs) {
    const int advance = static_cast<int>(glyph.advance) * sfnt.unitsPerPixel;
    outlines.push_back(
        OutlineOf(sfnt, glyph, Rectangles(glyph, [](std::uint8_t p) { return p != 0; }), advance));
  }
  for (std::size_t id = 1; id < sfnt.glyphs.size(); ++id) {
    const FontGlyph& glyph = sfnt.glyphs[id];
    const std::set<std::uint8_t> colours(glyph.pixels.begin(), glyph.pixels.end());
    for (const std::uint8_t colour : colours) {
      if (colour == 0) {
        continue;
      }
      layers[static_cast<std::uint16_t>(id)].push_back(
          {static_cast<std::uint16_t>(outlines.size()), colour});
      outlines.push_back(OutlineOf(
          sfnt, glyph, Rectangles(glyph, [colour](std::uint8_t p) { return p == colour; }),
          outlines[id].box.advance));
    }
  }
  if (outlines.size() > kMaxGlyphs) {
    throw Stop::Refusal(FillIn(messages::fontformats::kSfntTooLarge, "maxp"));
  }
  std::vector<SfntGlyphBox> boxes;
  SfntOutlines most{.points = 0, .contours = 0, .longOffsets = true, .stack = kPrepStack};
  SfntBytes glyf;
  SfntBytes loca;
  for (const Outline& outline : outlines) {
    boxes.push_back(outline.box);
    most.points = std::max(most.points, outline.points);
    most.contours = std::max(most.contours, outline.contours);
    loca.U32(static_cast<std::uint32_t>(glyf.Size()));
    glyf.Append(outline.glyf);
    glyf.Pad(4);
  }
  loca.U32(static_cast<std::uint32_t>(glyf.Size()));

  SfntBytes colr;
  std::size_t layerCount = 0;
  for (const auto& [base, list] : layers) {
    layerCount += list.size();
  }
  constexpr std::uint32_t kHeader = 14;
  colr.U16(0);
  colr.U16(static_cast<unsigned>(layers.size()));
  colr.U32(kHeader);
  colr.U32(static_cast<std::uint32_t>(kHeader + layers.size() * 6));
  colr.U16(static_cast<unsigned>(layerCount));
  std::size_t first = 0;
  for (const auto& [base, list] : layers) {
    colr.U16(base);
    colr.U16(static_cast<unsigned>(first));
    colr.U16(static_cast<unsigned>(list.size()));
    first += list.size();
  }
  for (const auto& [base, list] : layers) {
    for (const Layer& layer : list) {
      colr.U16(layer.glyph);
      colr.U16(layer.colour);
    }
  }

  std::vector<SfntTable> tables = SharedTables(sfnt, boxes, request, most);
  tables.push_back({"glyf", glyf.Take()});
  tables.push_back({"loca", loca.Take()});
  tables.push_back({"COLR", colr.Take()});
  tables.push_back({"CPAL", CpalTable(sfnt.palette)});
  tables.push_back({"prep", {kPrep.begin(), kPrep.end()}});
  SfntBytes gasp;
  gasp.U16(1);
  gasp.U16(1);
  gasp.U16(0xFFFF);  // every size
  gasp.U16(kGaspSmoothOnly);
  tables.push_back({"gasp", gasp.Take()});
  WrittenFont written;
  written.files.push_back({std::string(request.output), SfntFile(std::move(tables))});
  written.glyphs = SfntGlyphCount(sfnt);
  return written;
}

}  // namespace torlin
