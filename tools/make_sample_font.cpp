// Draws the glyphs of a PSF console font onto a 320 x 200 font picture and
// writes the picture (GIF), its code list (TTT) and the XQV file it must give.
//
// The expected XQV comes from what this tool placed, not from scanning the
// picture, so comparing it with the converter's output is a real cross-check.
// It shares no code with the converter on purpose.
//
// usage: make_sample_font FONT.psf OUTPUT_STEM [FONT_LABEL]
//   writes OUTPUT_STEM.GIF, OUTPUT_STEM.TTT and OUTPUT_STEM.XQV
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
constexpr int kFirstColumn = 4;  // glyphs may start at 2; a little air looks better
constexpr int kGlyphGap = 2;     // empty columns between two glyphs
constexpr int kRowGap = 5;       // empty lines between two rows
constexpr int kFirstRowTop = 3;
constexpr std::uint8_t kMarker = 15;
constexpr std::uint8_t kBar = 8;
constexpr std::uint8_t kCaption = 7;
constexpr int kInkRamp = 16;  // each row's ink runs through 16 colours, one per cell line

// A bitmap font: every glyph as rows of bits, and which glyph shows which code point.
struct BitmapFont {
  int width = 0;
  int height = 0;
  std::vector<std::vector<bool>> glyphs;  // glyph -> height x width bits, row after row
  std::map<std::uint32_t, std::size_t> glyphOf;

  bool Ink(std::size_t glyph, int x, int y) const {
    return glyphs[glyph][static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)];
  }
};

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
                                    b.at(at + 3) << 24);
}

std::vector<bool> GlyphBits(const std::vector<std::uint8_t>& file, std::size_t at, int width,
                            int height) {
  const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
  std::vector<bool> bits;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t byte =
          file.at(at + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8));
      bits.push_back(((byte >> (7 - x % 8)) & 1) != 0);
    }
  }
  return bits;
}

BitmapFont ReadPsf(const std::vector<std::uint8_t>& file) {
  BitmapFont font;
  std::size_t glyphCount = 0;
  std::size_t glyphStart = 0;
  std::size_t glyphBytes = 0;
  bool hasTable = false;
  bool utf8Table = false;
  if (file.size() >= 4 && file[0] == 0x36 && file[1] == 0x04) {
    const std::uint8_t mode = file.at(2);
    font.width = 8;
    font.height = file.at(3);
    glyphCount = (mode & 0x01) != 0 ? 512 : 256;
    hasTable = (mode & 0x06) != 0;
    glyphStart = 4;
    glyphBytes = static_cast<std::size_t>(font.height);
  } else if (file.size() >= 32 && Le32(file, 0) == 0x864AB572) {
    glyphStart = Le32(file, 8);
    hasTable = (Le32(file, 12) & 1) != 0;
    utf8Table = true;
    glyphCount = Le32(file, 16);
    glyphBytes = Le32(file, 20);
    font.height = static_cast<int>(Le32(file, 24));
    font.width = static_cast<int>(Le32(file, 28));
  } else {
    throw std::runtime_error("not a PSF1 or PSF2 font");
  }
  for (std::size_t g = 0; g < glyphCount; ++g) {
    font.glyphs.push_back(GlyphBits(file, glyphStart + g * glyphBytes, font.width, font.height));
  }
  std::size_t at = glyphStart + glyphCount * glyphBytes;
  if (!hasTable) {
    for (std::size_t g = 0; g < glyphCount; ++g) {
      font.glyphOf.emplace(static_cast<std::uint32_t>(g), g);
    }
    return font;
  }
  // The Unicode table: per glyph its code points, then sequences we skip.
  for (std::size_t g = 0; g < glyphCount && at < file.size(); ++g) {
    bool inSequence = false;
    for (;;) {
      std::uint32_t value = 0;
      if (utf8Table) {
        const std::uint8_t lead = file.at(at++);
        if (lead == 0xFF) {
          break;
        }
        if (lead == 0xFE) {
          inSequence = true;
          continue;
        }
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        value = more == 0 ? lead : static_cast<std::uint32_t>(lead & (0x3F >> more));
        while (more-- > 0) {
          value = value << 6 | (file.at(at++) & 0x3Fu);
        }
      } else {
        value = static_cast<std::uint32_t>(file.at(at) | file.at(at + 1) << 8);
        at += 2;
        if (value == 0xFFFF) {
          break;
        }
        if (value == 0xFFFE) {
          inSequence = true;
          continue;
        }
      }
      if (!inSequence) {
        font.glyphOf.emplace(value, g);
      }
    }
  }
  return font;
}

// Where a glyph's ink lies inside its cell.
struct InkBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The ink box of a glyph, or nothing when the glyph has no ink or an empty
// column inside its ink, which the converter would rightly take for two glyphs.
bool FindInkBox(const BitmapFont& font, std::size_t glyph, InkBox& box) {
  std::vector<bool> columnInk(static_cast<std::size_t>(font.width));
  int top = font.height;
  int bottom = -1;
  for (int y = 0; y < font.height; ++y) {
    for (int x = 0; x < font.width; ++x) {
      if (font.Ink(glyph, x, y)) {
        columnInk[static_cast<std::size_t>(x)] = true;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (bottom < 0) {
    return false;
  }
  const auto first = std::find(columnInk.begin(), columnInk.end(), true);
  const auto last = std::find(columnInk.rbegin(), columnInk.rend(), true).base();
  if (std::find(first, last, false) != last) {
    return false;
  }
  box.left = static_cast<int>(first - columnInk.begin());
  box.width = static_cast<int>(last - first);
  box.top = top;
  box.height = bottom - top + 1;
  return true;
}

// The palette as 6-bit DAC values: dark background, a grey bar, a white
// marker, then one colour ramp of 16 for each of up to 15 rows.
std::array<std::uint8_t, 768> MakePalette() {
  std::array<std::uint8_t, 768> dac{};
  auto set = [&dac](int i, int r, int g, int b) {
    const std::size_t entry = static_cast<std::size_t>(i) * 3;
    dac[entry] = static_cast<std::uint8_t>(r);
    dac[entry + 1] = static_cast<std::uint8_t>(g);
    dac[entry + 2] = static_cast<std::uint8_t>(b);
  };
  set(kCaption, 42, 42, 42);
  set(kBar, 21, 21, 21);
  set(kMarker, 63, 63, 63);
  for (int i = 16; i < 256; ++i) {
    const int ramp = (i - 16) / kInkRamp;
    const int step = (i - 16) % kInkRamp;
    set(i, (20 + ramp * 9 + step * 2) % 64, (63 - step * 3 + ramp * 5) % 64,
        (ramp * 17 + step) % 64);
  }
  return dac;
}

void WriteGif(const std::string& name, const std::vector<std::uint8_t>& pixels,
              const std::array<std::uint8_t, 768>& dac) {
  std::array<GifColorType, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // 6-bit DAC values widened to 8 bits; the loader's shift by 2 gives them back.
    auto widen = [](std::uint8_t v) { return static_cast<GifByteType>(v << 2 | v >> 4); };
    colours[i] = {widen(dac[i * 3]), widen(dac[i * 3 + 1]), widen(dac[i * 3 + 2])};
  }
  int error = 0;
  GifFileType* gif = EGifOpenFileName(name.c_str(), false, &error);
  if (gif == nullptr) {
    throw std::runtime_error("cannot create " + name);
  }
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  bool ok = map != nullptr &&
            EGifPutScreenDesc(gif, kPictureWidth, kPictureHeight, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, kPictureWidth, kPictureHeight, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(kPictureWidth);
  for (int y = 0; ok && y < kPictureHeight; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * kPictureWidth, kPictureWidth,
                line.begin());
    ok = EGifPutLine(gif, line.data(), kPictureWidth) == GIF_OK;
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) {
    throw std::runtime_error("cannot write " + name);
  }
}

void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + name);
  }
}

// The characters to draw, in order: digits, letters, punctuation, then the
// Latin-1 letters, so the code list shows ranges and single codes both.
std::vector<std::uint32_t> Repertoire() {
  std::vector<std::uint32_t> codes;
  auto add = [&codes](std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t c = from; c <= to; ++c) {
      codes.push_back(c);
    }
  };
  add('0', '9');
  add('A', 'Z');
  add('a', 'z');
  add('!', '/');
  add(':', '@');
  add('[', '`');
  add('{', '~');
  add(0xC0, 0xFF);
  return codes;
}

struct Placed {
  std::uint8_t code;
  std::size_t glyph;
  InkBox ink;
  int x;       // picture column of the ink box's left edge
  int rowTop;  // top line of its text row
  int rowIndex;
};

// Code list lines: runs of consecutive codes as ranges, the rest one by one.
std::string CodeListText(const std::vector<Placed>& placed, const std::string& label) {
  const std::string crlf = "\r\n";
  std::string text = "; Code list of the TORLIN sample font picture, drawn from " + label + crlf;
  text += "; two values without effect, the marker colour, then the codes in picture order" + crlf;
  text += "0 0 " + std::to_string(kMarker) + crlf;
  for (std::size_t i = 0; i < placed.size();) {
    std::size_t run = 1;
    while (i + run < placed.size() && placed[i + run].code == placed[i].code + run) {
      ++run;
    }
    if (run > 1) {
      text += std::to_string(placed[i].code) + "/" + std::to_string(run) + crlf;
    } else {
      text += std::to_string(placed[i].code) + crlf;
    }
    i += run;
  }
  return text + "0" + crlf;
}

int Run(const std::string& fontName, const std::string& stem, const std::string& label) {
  std::ifstream in(fontName, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot open " + fontName);
  }
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
  const BitmapFont font = ReadPsf(file);

  // Place every drawable glyph: left to right, a new row when one is full.
  std::vector<Placed> placed;
  int x = kFirstColumn;
  int rowTop = kFirstRowTop;
  int rowIndex = 0;
  for (const std::uint32_t code : Repertoire()) {
    const auto found = font.glyphOf.find(code);
    InkBox ink;
    if (found == font.glyphOf.end() || !FindInkBox(font, found->second, ink)) {
      continue;
    }
    if (x + ink.width > kPictureWidth) {
      x = kFirstColumn;
      rowTop += font.height + kRowGap;
      ++rowIndex;
    }
    placed.push_back({static_cast<std::uint8_t>(code), found->second, ink, x, rowTop, rowIndex});
    x += ink.width + kGlyphGap;
  }
  const int rows = rowIndex + 1;
  const int captionTop = rowTop + font.height + kRowGap;
  if (captionTop + font.height > kPictureHeight || rows * kInkRamp > 240 ||
      font.height > kInkRamp || placed.size() > 255) {
    throw std::runtime_error("the font does not fit the sample layout");
  }

  std::vector<std::uint8_t> pixels(std::size_t{kPictureWidth} * kPictureHeight);
  auto at = [&pixels](int px, int py) -> std::uint8_t& {
    return pixels[static_cast<std::size_t>(py) * kPictureWidth + static_cast<std::size_t>(px)];
  };
  for (int r = 0; r < rows; ++r) {
    const int top = kFirstRowTop + r * (font.height + kRowGap);
    at(0, top) = kMarker;
    for (int y = top; y < top + font.height; ++y) {
      at(1, y) = kBar;
    }
  }
  auto inkColour = [](int row, int cellLine) {
    return static_cast<std::uint8_t>(16 + row * kInkRamp + cellLine);
  };
  for (const Placed& p : placed) {
    for (int y = 0; y < font.height; ++y) {
      for (int cx = 0; cx < font.width; ++cx) {
        if (font.Ink(p.glyph, cx, y)) {
          at(p.x + cx - p.ink.left, p.rowTop + y) = inkColour(p.rowIndex, y);
        }
      }
    }
  }
  // A caption in unmarked lines below the last band: ink no row may capture.
  int cx = kFirstColumn;
  for (const char c : label) {
    const auto found = font.glyphOf.find(static_cast<unsigned char>(c));
    if (found == font.glyphOf.end() || cx + font.width > kPictureWidth) {
      continue;
    }
    for (int y = 0; y < font.height; ++y) {
      for (int gx = 0; gx < font.width; ++gx) {
        if (font.Ink(found->second, gx, y)) {
          at(cx + gx, captionTop + y) = kCaption;
        }
      }
    }
    cx += font.width;
  }

  // The XQV file these placements must give: header, palette, records.
  const std::array<std::uint8_t, 768> dac = MakePalette();
  std::vector<std::uint8_t> xqv = {
      'Q', 'O', 'R', 'F', 'O', 'N', 'T', 1, 0, 0, static_cast<std::uint8_t>(placed.size())};
  xqv.insert(xqv.end(), dac.begin(), dac.end());
  for (const Placed& p : placed) {
    xqv.push_back(p.code);
    xqv.push_back(static_cast<std::uint8_t>(p.ink.top));
    xqv.push_back(static_cast<std::uint8_t>(p.ink.width));
    xqv.push_back(static_cast<std::uint8_t>(p.ink.height));
    for (int y = p.ink.top; y < p.ink.top + p.ink.height; ++y) {
      for (int gx = p.ink.left; gx < p.ink.left + p.ink.width; ++gx) {
        xqv.push_back(font.Ink(p.glyph, gx, y) ? inkColour(p.rowIndex, y) : 0);
      }
    }
  }

  WriteGif(stem + ".GIF", pixels, dac);
  const std::string ttt = CodeListText(placed, label);
  WriteBytes(stem + ".TTT", std::vector<std::uint8_t>(ttt.begin(), ttt.end()));
  WriteBytes(stem + ".XQV", xqv);
  std::cout << placed.size() << " glyphs in " << rows << " rows from " << label << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_sample_font FONT.psf OUTPUT_STEM [FONT_LABEL]\n";
    return 2;
  }
  try {
    return Run(argv[1], argv[2], argc > 3 ? argv[3] : argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "make_sample_font: " << e.what() << "\n";
    return 1;
  }
}
