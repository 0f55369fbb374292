// The overlay is drawn in true colour: the picture may use all 256 palette
// entries, so no index is left for the outlines, the shading or the codes.
#include "report/overlay.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "capture/capture_checks.h"
#include "common/messages.h"
#include "image/overlay_font.h"
#include "image/png_encoder.h"
#include "platform/files.h"
#include "screen/screen.h"

namespace torlin {
namespace {

constexpr int kChannels = 3;

// The colours an outline may take; the two that lie farthest from every colour
// the picture uses are taken, so boxes and warnings stand out on any picture.
constexpr std::array<Rgb, 8> kCandidates = {{
    {255, 0, 255},
    {0, 255, 255},
    {0, 255, 0},
    {255, 255, 0},
    {255, 0, 0},
    {255, 128, 0},
    {0, 128, 255},
    {255, 255, 255},
}};
constexpr Rgb kShadow = {0, 0, 0};
constexpr Rgb kLegendBackground = {24, 24, 24};
// A band pixel keeps three quarters of its colour and takes a quarter of the
// box colour: shaded, yet still the picture.
constexpr int kShadeKeep = 3;
constexpr int kShadeParts = 4;
constexpr int kCircleRadius = 5;    // in picture pixels
constexpr int kLegendTextSize = 2;  // the legend reads at every scale

int Distance(const Rgb& a, const Rgb& b) {
  int sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int d = int{a[i]} - int{b[i]};
    sum += d * d;
  }
  return sum;
}

// The candidate farthest from all of colours.
Rgb FarthestFrom(const std::vector<Rgb>& colours) {
  Rgb best = kCandidates[0];
  int bestDistance = -1;
  for (const Rgb& candidate : kCandidates) {
    int nearest = std::numeric_limits<int>::max();
    for (const Rgb& colour : colours) {
      nearest = std::min(nearest, Distance(candidate, colour));
    }
    if (nearest > bestDistance) {
      bestDistance = nearest;
      best = candidate;
    }
  }
  return best;
}

Rgb PaletteColour(const Palette& palette, std::uint8_t index) {
  const std::size_t at = std::size_t{index} * kChannels;
  return {WidenComponent(palette[at]), WidenComponent(palette[at + 1]),
          WidenComponent(palette[at + 2])};
}

std::string CodeText(std::uint8_t code) {
  // A blank is shown by its number, as it would show as nothing.
  if (IsPrintableAscii(code) && code != ' ') {
    return std::string(1, static_cast<char>(code));
  }
  return std::to_string(code);
}

// The enlarged picture and the legend below it. Each picture line is scale
// image lines, and a strip of room for codes may follow a line (lineTop gives
// where each line starts, and the picture's end). Pixels inside a glyph box
// are kept as the picture: nothing drawn later reaches them, unless drawn
// over them on purpose.
class Canvas {
 public:
  Canvas(int scale, std::vector<int> lineTop, int legendHeight)
      : scale_(scale),
        width_(kScreenWidth * scale),
        pictureHeight_(lineTop.back()),
        height_(pictureHeight_ + legendHeight),
        lineTop_(std::move(lineTop)),
        lineAt_(static_cast<std::size_t>(pictureHeight_), -1),
        rgb_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * kChannels),
        kept_(kVisibleSize, false) {
    for (int line = 0; line < kScreenHeight; ++line) {
      const int top = LineY(line);
      for (int y = top; y < top + scale_; ++y) {
        lineAt_[static_cast<std::size_t>(y)] = line;
      }
    }
  }

  int Scale() const { return scale_; }
  int Width() const { return width_; }
  int PictureHeight() const { return pictureHeight_; }
  int Height() const { return height_; }
  // The image line where picture line `line` starts.
  int LineY(int line) const { return lineTop_[static_cast<std::size_t>(line)]; }
  // The image lines from picture line `first` to the end of line `last`.
  int LinesHigh(int first, int last) const { return LineY(last) + scale_ - LineY(first); }

  void Keep(const GlyphBox& box) {
    for (int y = box.top; y < box.top + box.height && y < kScreenHeight; ++y) {
      for (int x = box.left; x < box.left + box.width && x < kScreenWidth; ++x) {
        kept_[PictureIndex(x, y)] = true;
      }
    }
  }
  bool Kept(int pictureX, int pictureY) const { return kept_[PictureIndex(pictureX, pictureY)]; }
  static std::size_t PictureIndex(int x, int y) {
    return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
  }

  // Sets one pixel of the image; outside it, or inside a kept box, nothing.
  void Set(int x, int y, const Rgb& colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
      return;
    }
    if (y < pictureHeight_) {
      const int line = lineAt_[static_cast<std::size_t>(y)];
      if (line >= 0 && Kept(x / scale_, line)) {
        return;
      }
    }
    SetAlways(x, y, colour);
  }
  void SetAlways(int x, int y, const Rgb& colour) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)) *
                           kChannels;
    std::copy(colour.begin(), colour.end(), rgb_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Over a kept box too, still inside the image.
  void SetOver(int x, int y, const Rgb& colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
      SetAlways(x, y, colour);
    }
  }
  void Fill(int left, int top, int w, int h, const Rgb& colour, bool over = false) {
    for (int y = top; y < top + h; ++y) {
      for (int x = left; x < left + w; ++x) {
        if (over) {
          SetOver(x, y, colour);
        } else {
          Set(x, y, colour);
        }
      }
    }
  }
  // A frame of the given thickness drawn just outside the rectangle.
  void Frame(int left, int top, int w, int h, int thickness, const Rgb& colour) {
    Fill(left - thickness, top - thickness, w + 2 * thickness, thickness, colour);
    Fill(left - thickness, top + h, w + 2 * thickness, thickness, colour);
    Fill(left - thickness, top, thickness, h, colour);
    Fill(left + w, top, thickness, h, colour);
  }
  void Ring(int cx, int cy, int radius, int thickness, const Rgb& colour) {
    const int inner = std::max(0, radius - thickness);
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        const int d = dx * dx + dy * dy;
        if (d > inner * inner && d <= radius * radius) {
          Set(cx + dx, cy + dy, colour);
        }
      }
    }
  }

  std::vector<std::uint8_t> TakePixels() { return std::move(rgb_); }

 private:
  int scale_;
  int width_;
  int pictureHeight_;
  int height_;
  std::vector<int> lineTop_;  // kScreenHeight + 1 entries
  std::vector<int> lineAt_;   // per image line of the picture: its picture line, -1 in a strip
  std::vector<std::uint8_t> rgb_;
  std::vector<bool> kept_;  // per picture pixel: inside a glyph box
};

// Text in the overlay font, each font pixel a square of `size` image pixels.
struct TextStyle {
  int size = 1;
  int Advance() const { return (kOverlayGlyphWidth + 1) * size; }
  int LineHeight() const { return (kOverlayGlyphHeight + 2) * size; }
  int Width(const std::string& text) const {
    return text.empty() ? 0 : static_cast<int>(text.size()) * Advance() - size;
  }
};

// With a shadow one pixel down and right, so the text reads on any picture;
// over kept boxes too when asked.
void DrawText(Canvas& canvas, int x, int y, const std::string& text, const Rgb& colour,
              const TextStyle& style, bool shadow, bool over = false) {
  for (const bool shadowPass : {true, false}) {
    if (shadowPass && !shadow) {
      continue;
    }
    const int shift = shadowPass ? 1 : 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int left = x + static_cast<int>(i) * style.Advance();
      for (int gy = 0; gy < kOverlayGlyphHeight; ++gy) {
        for (int gx = 0; gx < kOverlayGlyphWidth; ++gx) {
          if (OverlayGlyphInk(text[i], gx, gy)) {
            canvas.Fill(left + gx * style.size + shift, y + gy * style.size + shift, style.size,
                        style.size, shadowPass ? kShadow : colour, over);
          }
        }
      }
    }
  }
}

struct LegendPiece {
  std::string text;
  bool warning = false;
};

std::vector<LegendPiece> LegendPieces(const OverlayInput& input) {
  const CaptureLog& log = input.capture.Log();
  std::size_t shortOfCodes = 0;
  std::size_t cut = 0;
  for (const CapturedGlyph& glyph : log.glyphs) {
    shortOfCodes += ShortOfCodes(glyph, input.codes) ? 1U : 0U;
    cut += glyph.cut ? 1U : 0U;
  }
  // Short pieces, each ending in its separator, so a narrow overlay can wrap
  // the legend between them.
  std::vector<LegendPiece> pieces = {
      {std::to_string(log.glyphs.size()) + " glyphs in " +
           std::to_string(input.capture.RowCount()) + " rows, ",
       false},
      {std::to_string(input.codes.count) + " codes, ", false},
      {input.capture.layout == "marker" ? "marker colour " + std::to_string(input.marker) + "; "
                                        : std::string(input.capture.layout) + " sheet; ",
       false},
      {"code 0 for want of codes: " + std::to_string(shortOfCodes) + "; ", true},
      {"cut at 255 columns: " + std::to_string(cut), true},
  };
  if (log.glyphs.empty() && input.capture.layout == "marker") {
    pieces.back().text += "; ";
    pieces.push_back({"circled: column 0 pixels ", true});
    pieces.push_back({"not in colour " + std::to_string(input.marker), true});
  }
  return pieces;
}

int TextSize(int scale) {
  return std::max(1, 2 * scale / 3);
}

// Where each piece of the legend goes: it wraps between its pieces when a
// line would run past the right edge.
struct LegendLayout {
  int margin = 0;
  int lines = 1;
  std::vector<std::pair<int, int>> placed;  // per piece: x, line
};

LegendLayout LayOutLegend(const std::vector<LegendPiece>& pieces, const TextStyle& legend,
                          int scale) {
  LegendLayout layout;
  layout.margin = 2 * legend.size;
  int pen = layout.margin;
  for (const LegendPiece& piece : pieces) {
    const std::size_t shown = piece.text.find_last_not_of(' ') + 1;
    if (pen > layout.margin &&
        pen + legend.Width(piece.text.substr(0, shown)) > kScreenWidth * scale - layout.margin) {
      ++layout.lines;
      pen = layout.margin;
    }
    layout.placed.emplace_back(pen, layout.lines - 1);
    pen += static_cast<int>(piece.text.size()) * legend.Advance();
  }
  return layout;
}

// The box colour lies farthest from every colour the picture uses, the
// warning colour farthest from those and the box colour.
void ChooseColours(const Capture& capture, const Palette& palette, OverlayImage& image) {
  std::vector<Rgb> used;
  std::array<bool, kPaletteEntries> seen{};
  for (std::uint16_t y = 0; y < kScreenHeight; ++y) {
    for (std::uint16_t x = 0; x < kScreenWidth; ++x) {
      seen[capture.GetPixel(x, y)] = true;
    }
  }
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    if (seen[i]) {
      used.push_back(PaletteColour(palette, static_cast<std::uint8_t>(i)));
    }
  }
  image.boxColour = FarthestFrom(used);
  used.push_back(image.boxColour);
  image.warningColour = FarthestFrom(used);
}

// The picture, enlarged, its bands shaded outside the glyph boxes; the boxes
// are kept from all that is drawn later. The strips of room between lines
// take the legend's background.
void ShadeBands(Canvas& canvas, const Capture& capture, const Palette& palette, const Rgb& shade) {
  const int scale = canvas.Scale();
  const std::vector<bool> inBand = capture.LinesInBands();
  for (const CapturedGlyph& glyph : capture.Log().glyphs) {
    canvas.Keep(glyph.box);
  }
  for (std::uint16_t y = 0; y < kScreenHeight; ++y) {
    const int top = canvas.LineY(y);
    for (std::uint16_t x = 0; x < kScreenWidth; ++x) {
      Rgb colour = PaletteColour(palette, capture.GetPixel(x, y));
      if (inBand[y] && !canvas.Kept(x, y)) {
        for (std::size_t c = 0; c < colour.size(); ++c) {
          colour[c] = static_cast<std::uint8_t>(
              (colour[c] * kShadeKeep + shade[c] * (kShadeParts - kShadeKeep)) / kShadeParts);
        }
      }
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          canvas.SetAlways(x * scale + dx, top + dy, colour);
        }
      }
    }
    const int stripEnd = y + 1 < kScreenHeight ? canvas.LineY(y + 1) : canvas.PictureHeight();
    for (int strip = top + scale; strip < stripEnd; ++strip) {
      for (int x = 0; x < canvas.Width(); ++x) {
        canvas.SetAlways(x, strip, kLegendBackground);
      }
    }
  }
}

// Each glyph's colour. Glyphs that look like one character cut at an empty
// column show in the warning colour too, where there are more glyphs than codes.
// Another engine's sheet cuts no glyph at an empty column, so none is split.
std::vector<Rgb> GlyphColours(const Capture& capture, const CodeList& codes,
                              const OverlayImage& image) {
  const CaptureLog& log = capture.Log();
  std::vector<bool> warned(log.glyphs.size(), false);
  for (std::size_t i = 0; i < log.glyphs.size(); ++i) {
    warned[i] = IsWarningGlyph(log.glyphs[i], codes);
  }
  const bool markerRows = capture.layout == "marker";
  for (const std::size_t first :
       markerRows ? LikelySplits(log, codes) : std::vector<std::size_t>{}) {
    warned[first] = warned[first + 1] = true;
  }
  std::vector<Rgb> colours;
  colours.reserve(warned.size());
  for (const bool warning : warned) {
    colours.push_back(warning ? image.warningColour : image.boxColour);
  }
  return colours;
}

// How the glyphs' marks are drawn: outlines of a thickness that grows with
// the scale, codes in their text style, each in its glyph's colour.
struct MarkStyle {
  int thickness;
  TextStyle text;
  std::vector<Rgb> colours;  // per glyph of the log
};

// Where a glyph's code goes: below its box (above it at the picture's foot),
// on the first line of codes where it overlaps no code before it. A code that would
// lie on another glyph's box is hidden there, as boxes are kept as the
// picture (rows one line apart, as xqvtool's sheets are): its row's codes
// then move, into a strip of room below the row's band, or, in an image of
// the picture's own size, over the row's own glyphs.
struct PlacedLabel {
  std::string text;
  int level = 0;
  bool above = false;
  int stripLine = -1;  // moved: the band's last line, which the strip follows; -1: in place
};

struct LabelPlan {
  std::vector<PlacedLabel> labels;  // per glyph of the log
  std::vector<int> lineTop;         // where each picture line starts, and the picture's end
};

LabelPlan PlanLabels(const CaptureLog& log, int scale, int thickness, const TextStyle& text,
                     bool keepSize) {
  LabelPlan plan;
  const int lineHeight = text.LineHeight();
  const int foot = kScreenHeight * scale;
  std::vector<bool> rowBlocked(log.rows.size(), false);
  std::vector<bool> inBox(kVisibleSize, false);
  for (const CapturedGlyph& glyph : log.glyphs) {
    for (int y = glyph.box.top; y < glyph.box.top + glyph.box.height && y < kScreenHeight; ++y) {
      for (int x = glyph.box.left; x < glyph.box.left + glyph.box.width && x < kScreenWidth; ++x) {
        inBox[Canvas::PictureIndex(x, y)] = true;
      }
    }
  }
  // Whether the image rectangle [left, right) x [top, bottom) lies on a box.
  const auto onABox = [&inBox, scale](int left, int right, int top, int bottom) {
    for (int y = std::max(0, top / scale); y <= (bottom - 1) / scale && y < kScreenHeight; ++y) {
      for (int x = left / scale; x <= (right - 1) / scale && x < kScreenWidth; ++x) {
        if (inBox[Canvas::PictureIndex(x, y)]) {
          return true;
        }
      }
    }
    return false;
  };
  std::vector<int> lastRight;  // per line of codes in the row: where its last code ends
  std::uint16_t lastRow = std::numeric_limits<std::uint16_t>::max();
  for (const CapturedGlyph& glyph : log.glyphs) {
    if (glyph.row != lastRow) {
      lastRight.clear();
      lastRow = glyph.row;
    }
    PlacedLabel label{CodeText(glyph.code)};
    const int x = glyph.box.left * scale;
    while (static_cast<std::size_t>(label.level) < lastRight.size() &&
           x <= lastRight[static_cast<std::size_t>(label.level)] + text.size) {
      ++label.level;
    }
    const int right = x + text.Width(label.text);
    if (static_cast<std::size_t>(label.level) == lastRight.size()) {
      lastRight.push_back(right);
    }
    lastRight[static_cast<std::size_t>(label.level)] = right;
    int y = (glyph.box.top + glyph.box.height) * scale + thickness + text.size +
            label.level * lineHeight;
    if (y + lineHeight > foot) {
      label.above = true;
      y = glyph.box.top * scale - thickness - text.size - lineHeight - label.level * lineHeight;
    }
    // The text and its shadow, one pixel down and right.
    const bool blocked = y < 0 || onABox(x, right + 1, y, y + kOverlayGlyphHeight * text.size + 1);
    rowBlocked[glyph.row] = rowBlocked[glyph.row] || blocked;
    plan.labels.push_back(std::move(label));
  }
  // Rows of one band end at one line: a strip there takes the codes of all of them.
  const auto lastLine = [&log](std::size_t row) {
    return std::min<int>(log.rows[row].top + log.rows[row].bandHeight, kScreenHeight) - 1;
  };
  std::vector<int> strip(kScreenHeight, 0);
  std::vector<bool> endBlocked(kScreenHeight, false);
  for (std::size_t row = 0; row < log.rows.size(); ++row) {
    if (rowBlocked[row]) {
      endBlocked[static_cast<std::size_t>(lastLine(row))] = true;
    }
  }
  for (std::size_t i = 0; i < log.glyphs.size(); ++i) {
    const int line = lastLine(log.glyphs[i].row);
    if (endBlocked[static_cast<std::size_t>(line)]) {
      PlacedLabel& label = plan.labels[i];
      label.stripLine = line;
      strip[static_cast<std::size_t>(line)] =
          std::max(strip[static_cast<std::size_t>(line)],
                   thickness + text.size + (label.level + 1) * lineHeight);
    }
  }
  plan.lineTop.assign(kScreenHeight + 1, 0);
  for (std::size_t line = 0; line < kScreenHeight; ++line) {
    plan.lineTop[line + 1] = plan.lineTop[line] + scale + (keepSize ? 0 : strip[line]);
  }
  return plan;
}

void OutlineBoxes(Canvas& canvas, const CaptureLog& log, const MarkStyle& marks) {
  const int scale = canvas.Scale();
  for (std::size_t i = 0; i < log.glyphs.size(); ++i) {
    const GlyphBox& box = log.glyphs[i].box;
    canvas.Frame(box.left * scale, canvas.LineY(box.top), box.width * scale,
                 canvas.LinesHigh(box.top, box.top + box.height - 1), marks.thickness,
                 marks.colours[i]);
  }
}

void LabelCodes(Canvas& canvas, const CaptureLog& log, const MarkStyle& marks,
                const LabelPlan& plan, bool keepSize) {
  const int scale = canvas.Scale();
  const TextStyle& text = marks.text;
  const int lineHeight = text.LineHeight();
  for (std::size_t i = 0; i < log.glyphs.size(); ++i) {
    const GlyphBox& box = log.glyphs[i].box;
    const PlacedLabel& label = plan.labels[i];
    const int below = canvas.LineY(box.top + box.height - 1) + scale;
    const int shift = label.level * lineHeight;
    int y = below + marks.thickness + text.size + shift;
    bool over = false;
    if (label.stripLine >= 0 && keepSize) {
      y = canvas.LineY(box.top) + shift;
      over = true;
    } else if (label.stripLine >= 0) {
      y = canvas.LineY(label.stripLine) + scale + marks.thickness + text.size + shift;
    } else if (label.above) {
      y = canvas.LineY(box.top) - marks.thickness - text.size - lineHeight - shift;
    }
    if (over) {
      // On a backing of the shadow's colour, so the code reads on the glyph's own ink.
      canvas.Fill(box.left * scale, y, text.Width(label.text) + 1,
                  kOverlayGlyphHeight * text.size + 1, kShadow, true);
    }
    DrawText(canvas, box.left * scale, y, label.text, marks.colours[i], text, true, over);
  }
}

// The baseline under the ink that stands on it, across the row's glyphs, and
// where each glyph's advance ends, a tick down from it: drawn under the boxes,
// in the marks' colour, so the glyphs still show.
void MarkMetrics(Canvas& canvas, const CaptureLog& log, const FontMetrics& metrics,
                 const MarkStyle& marks, const Rgb& colour) {
  const int scale = canvas.Scale();
  for (std::size_t r = 0; r < log.rows.size() && r < metrics.rows.size(); ++r) {
    const CapturedRow& row = log.rows[r];
    const int line = row.top + metrics.rows[r].baseline - 1;
    if (row.bandHeight == 0 || line < 0 || line >= kScreenHeight) {
      continue;
    }
    canvas.Fill(kFirstGlyphColumn * scale, canvas.LineY(line) + scale,
                canvas.Width() - kFirstGlyphColumn * scale, marks.thickness, colour);
  }
  for (std::size_t i = 0; i < log.glyphs.size() && i < metrics.glyphs.size(); ++i) {
    const CapturedGlyph& glyph = log.glyphs[i];
    const GlyphMetrics& placed = metrics.glyphs[i];
    const int line = log.rows[glyph.row].top + metrics.rows[glyph.row].baseline - 1;
    if (line < 0 || line >= kScreenHeight) {
      continue;
    }
    const int x =
        (glyph.box.left - static_cast<int>(placed.bearing) + static_cast<int>(placed.advance)) *
        scale;
    canvas.Fill(x, canvas.LineY(line) + scale, marks.thickness, scale + marks.thickness,
                marks.colours[i]);
  }
}

// Nothing captured: circle what column 0 holds instead of the marker colour.
void CircleColumnZero(Canvas& canvas, const Capture& capture, std::uint8_t marker,
                      const MarkStyle& marks, const Rgb& colour) {
  const int scale = canvas.Scale();
  for (std::uint16_t y = 0; y < capture.Lines(); ++y) {
    const std::uint8_t found = capture.GetPixel(kMarkerColumn, y);
    if (found != 0 && found != marker) {
      canvas.Ring(scale / 2, canvas.LineY(y) + scale / 2, kCircleRadius * scale, marks.thickness,
                  colour);
    }
  }
}

void DrawLegend(Canvas& canvas, const std::vector<LegendPiece>& pieces, const LegendLayout& layout,
                const TextStyle& legend, const OverlayImage& image) {
  canvas.Fill(0, canvas.PictureHeight(), canvas.Width(), canvas.Height() - canvas.PictureHeight(),
              kLegendBackground);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    DrawText(canvas, layout.placed[i].first,
             canvas.PictureHeight() + layout.margin + layout.placed[i].second * legend.LineHeight(),
             pieces[i].text, pieces[i].warning ? image.warningColour : image.boxColour, legend,
             false);
  }
}

}  // namespace

bool IsWarningGlyph(const CapturedGlyph& glyph, const CodeList& codes) {
  return glyph.cut || ShortOfCodes(glyph, codes);
}

std::string OverlayLegend(const OverlayInput& input) {
  std::string text;
  for (const LegendPiece& piece : LegendPieces(input)) {
    text += piece.text;
  }
  return text;
}

OverlayImage DrawOverlay(const OverlayInput& input) {
  const Capture& capture = input.capture;
  const CaptureLog& log = capture.Log();
  const int scale = std::max<int>(1, input.scale);
  const TextStyle legend{std::max(kLegendTextSize, TextSize(scale))};
  const std::vector<LegendPiece> pieces = LegendPieces(input);
  const LegendLayout layout = LayOutLegend(pieces, legend, scale);
  OverlayImage image;
  ChooseColours(capture, input.palette, image);
  const MarkStyle marks = {std::max(1, scale / 3), TextStyle{TextSize(scale)},
                           GlyphColours(capture, input.codes, image)};
  const LabelPlan plan = PlanLabels(log, scale, marks.thickness, marks.text, input.keepSize);
  image.lineTops.assign(plan.lineTop.begin(), plan.lineTop.end());
  Canvas canvas(scale, plan.lineTop, layout.lines * legend.LineHeight() + 2 * layout.margin);

  ShadeBands(canvas, capture, input.palette, image.boxColour);
  if (input.metrics != nullptr) {
    MarkMetrics(canvas, log, *input.metrics, marks, image.boxColour);
  }
  OutlineBoxes(canvas, log, marks);
  LabelCodes(canvas, log, marks, plan, input.keepSize);
  if (log.glyphs.empty() && capture.layout == "marker") {
    CircleColumnZero(canvas, capture, input.marker, marks, image.warningColour);
  }
  DrawLegend(canvas, pieces, layout, legend, image);

  image.width = static_cast<std::uint32_t>(canvas.Width());
  image.height = static_cast<std::uint32_t>(canvas.Height());
  image.rgb = canvas.TakePixels();
  return image;
}

ImageFileResult SaveOverlay(const OverlayInput& input, const std::string& name) {
  const OverlayImage image = DrawOverlay(input);
  return WriteImageFile(name, EncodeRgbPng(image.width, image.height, image.rgb));
}

}  // namespace torlin
