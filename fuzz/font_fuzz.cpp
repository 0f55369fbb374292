// Any bytes as an XQS system font, then DrawText of random text at random and
// edge positions: only the font's own stops, and every pixel drawn inside the
// 64 KB video window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/stop.h"
#include "font/font.h"
#include "fuzz_input.h"
#include "screen/screen.h"
#include "support/fake_display.h"

namespace {

// The corners of the screen and of the 16-bit coordinate range, where the
// offset arithmetic wraps.
constexpr std::array<std::uint16_t, 6> kEdgeX = {0, 1, 318, 319, 320, 65535};
constexpr std::array<std::uint16_t, 6> kEdgeY = {0, 1, 198, 199, 200, 65535};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using torlin::fuzzing::Check;
  torlin::fuzzing::FuzzInput input({data, size});
  const std::uint16_t x = input.Word();
  const std::uint16_t y = input.Word();
  const std::uint8_t colour = input.Byte();
  const auto textBytes = input.Take(input.Byte());
  const std::string text(textBytes.begin(), textBytes.end());

  torlin::Heap heap;
  torlin::FontRecord font;
  try {
    torlin::LoadFontFromMemory(input.Rest(), "system.xqs", "system.xqs", font, heap);
  } catch (const torlin::Stop& stop) {
    Check(stop.Kind() == torlin::StopKind::kFontFail ||
          (stop.Kind() == torlin::StopKind::kRuntimeError &&
           stop.Number() == torlin::kRuntimeShortRead));
    return 0;
  }
  Check(font.glyphData.Size() <= 65535);
  for (std::size_t code = 0; code < font.offsets.size(); ++code) {
    if (font.offsets[code] != 0) {
      const auto& glyph = font.headers[code];
      Check(font.offsets[code] - 1U + std::size_t{glyph.width} * glyph.height <=
            font.glyphData.Size());
    }
  }
  torlin::testing::FakeDisplay display;
  torlin::Screen screen(display);
  screen.SetMode13();
  torlin::DrawText(screen, x, y, colour, text, font);
  for (const std::uint16_t edgeX : kEdgeX) {
    for (const std::uint16_t edgeY : kEdgeY) {
      torlin::DrawText(screen, edgeX, edgeY, colour, text, font);
    }
  }
  return 0;
}
