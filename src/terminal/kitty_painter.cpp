// RGB pixels, deflated with zlib and sent in base64 chunks.
#include "terminal/kitty_painter.h"

#include <zlib.h>

#include <array>
#include <memory>
#include <vector>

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

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_SPEED) !=
      Z_OK) {
    return {};
  }
  out.resize(size);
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

void KittyPainter::Encode(std::string& out, const Patch& patch, const PaletteColours& colours) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(patch.indices.size() * 3);
  for (const std::uint8_t index : patch.indices) {
    const std::uint32_t colour = colours[index];
    rgb.push_back(static_cast<std::uint8_t>(colour >> 16));
    rgb.push_back(static_cast<std::uint8_t>(colour >> 8));
    rgb.push_back(static_cast<std::uint8_t>(colour));
  }
  const std::vector<std::uint8_t> deflated = Deflate(rgb);
  if (deflated.empty()) {
    return;
  }
  const std::string payload = Base64(deflated);
  for (std::size_t at = 0; at < payload.size(); at += sequences::kKittyChunk) {
    const bool last = at + sequences::kKittyChunk >= payload.size();
    out += sequences::kKittyStart;
    if (at == 0) {
      out += sequences::kKittyPlaceZlibRgb;
      out += ",s=";
      out += std::to_string(patch.width);
      out += ",v=";
      out += std::to_string(patch.height);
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
}

std::unique_ptr<TerminalPainter> MakeKittyPainter(CellPixels cell) {
  return std::make_unique<KittyPainter>(cell);
}

}  // namespace torlin
