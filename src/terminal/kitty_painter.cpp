// Each patch an indexed PNG of the colours it uses, sent in base64 chunks.
#include "terminal/kitty_painter.h"

#include <memory>
#include <vector>

#include "image/png_encoder.h"
#include "platform/break_flag.h"
#include "platform/terminal_sequences.h"
#include "terminal/painters.h"

namespace torlin {
namespace {

// Past this many patches the terminal may keep more than a whole frame's
// worth of them; the next frame is sent whole and the patches let go.
constexpr std::uint32_t kMostPatches = 64;
constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t rest = static_cast<std::uint32_t>(bytes.size() - i);
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (rest > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0U) |
                                (rest > 2 ? std::uint32_t{bytes[i + 2]} : 0U);
    out += kBase64[(group >> 18) & 0x3F];
    out += kBase64[(group >> 12) & 0x3F];
    out += rest > 1 ? kBase64[(group >> 6) & 0x3F] : '=';
    out += rest > 2 ? kBase64[group & 0x3F] : '=';
  }
  return out;
}

}  // namespace

void KittyPainter::BeforeWhole(std::string& out) {
  out += sequences::kKittyDeleteAll;
  nextImage_ = 1;
}

bool KittyPainter::WantsWhole() const {
  return nextImage_ > kMostPatches + 1;  // image 1 is the whole frame
}

bool KittyPainter::Encode(std::string& out, const Patch& patch, const PaletteColours& colours) {
  // A frame has at most 256 colours, and a patch often a few: as a palette
  // PNG it is a fraction of its pixels in 24-bit colour, deflated.
  const NumberedColours numbered = NumberColours(patch, colours);
  const std::vector<std::uint8_t> png =
      EncodeColourMapPng(patch.width, patch.height, numbered.pixels, numbered.colours);
  if (png.empty()) {
    return true;  // nothing the encoder could make, nothing drawn
  }
  const std::string payload = Base64(png);
  for (std::size_t at = 0; at < payload.size(); at += sequences::kKittyChunk) {
    if (BreakRequested()) {
      return false;
    }
    const bool last = at + sequences::kKittyChunk >= payload.size();
    out += sequences::kKittyStart;
    if (at == 0) {
      out += sequences::kKittyPlacePng;
      out += ",i=";
      out += std::to_string(nextImage_);
      out += ',';
    }
    out += last ? sequences::kKittyLast : sequences::kKittyMore;
    out += ';';
    out.append(payload, at, sequences::kKittyChunk);
    out += sequences::kStringTerminator;
  }
  ++nextImage_;
  return true;
}

std::unique_ptr<TerminalPainter> MakeKittyPainter(CellPixels cell) {
  return std::make_unique<KittyPainter>(cell);
}

}  // namespace torlin
