// The same 320 x 200 font sheet as an indexed PNG through TORLIN's reader,
// through libpng's simplified reader, and as a GIF through the GIF loader:
// pixels per second, and the PNG reader's time against the GIF loader's
// measured in turn within each iteration; and a two-colour sheet as a 1-bit
// PNG, where unpacking and scanning the rows weigh more than inflating.
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <vector>

#include "picture/gif_fixtures.h"
#include "picture/gif_loader.h"
#include "picture/png_decoder.h"
#include "platform/heap.h"
#include "support/png_writer.h"

namespace torlin {
namespace {

using testing::Bytes;

// 320 x 200 gives 64,000, which serves both as the byte size of the index buffers, one byte per
// pixel, and as the items per iteration behind the pixel rates.
constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPixels = kWidth * kHeight;

testing::Picture Sheet(int colours = 256) {
  return testing::MakePicture(kWidth, kHeight, testing::Pattern::kFontSheet, colours, 42);
}

// The sheet in colours entries at the depth that holds them.
Bytes SheetPng(int colours = 256, int bitDepth = 8) {
  const testing::Picture picture = Sheet(colours);
  testing::PngFixture fixture;
  fixture.width = kWidth;
  fixture.height = kHeight;
  fixture.bitDepth = bitDepth;
  for (const GifColorType& colour : testing::FixtureColours(colours, 42)) {
    fixture.palette.insert(fixture.palette.end(), {colour.Red, colour.Green, colour.Blue});
  }
  fixture.samples.assign(picture.pixels.begin(), picture.pixels.end());
  return testing::WritePng(fixture);
}

Bytes SheetGif() {
  return testing::EncodeGif(Sheet(), {.colourBits = 8});
}

// What the picture row does once the file is in memory.
PictureStatus ReadPng(const Bytes& file, std::vector<std::uint8_t>& pixels, Palette& palette) {
  const PngHeader header = ReadPngHeader(file);
  const PngDecodeReport report =
      DecodeIndexedPng(file, header, kMaxPictureWidth, kMaxPictureHeight, pixels, palette);
  benchmark::DoNotOptimize(report.status);
  benchmark::DoNotOptimize(pixels.data());
  benchmark::ClobberMemory();
  return report.status;
}

// The sheet in colours entries at bitDepth bits.
void BenchTorlinPng(benchmark::State& state, int colours, int bitDepth) {
  const Bytes file = SheetPng(colours, bitDepth);
  std::vector<std::uint8_t> pixels(kPixels);
  Palette palette{};
  for (auto _ : state) {
    if (ReadPng(file, pixels, palette) != PictureStatus::kOk) {
      state.SkipWithError("the sheet does not decode");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BenchSimplifiedPng(benchmark::State& state) {
  const Bytes file = SheetPng();
  std::vector<std::uint8_t> pixels(kPixels);
  // Up to 256 colour map entries of four RGBA bytes each, 1,024 bytes in all.
  std::vector<std::uint8_t> colourMap(256 * 4);
  for (auto _ : state) {
    // libpng needs a zeroed structure with its version set before each read begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    // Set after the read has begun, because that call fills in the format with the file's own. A
    // colour-mapped format writes one index byte per pixel, so kPixels bytes are enough.
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    // A row stride of 0 means tightly packed rows, here 320 bytes each.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, colourMap.data()) == 0) {
      state.SkipWithError(image.message);
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BenchTorlinGif(benchmark::State& state) {
  const Bytes file = SheetGif();
  Heap heap;
  HeapBlock picture = heap.Reserve(kPictureBufferSize, RuntimePlace::kPicture);
  Palette palette{};
  for (auto _ : state) {
    LoadGifFromMemory(file, picture, palette, false, false, heap);
    benchmark::DoNotOptimize(picture.Bytes().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

// The PNG reader and the GIF loader in turn: "png_over_gif" above 1 means
// the PNG takes longer.
void BenchPngOverGif(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Bytes png = SheetPng();
  const Bytes gif = SheetGif();
  std::vector<std::uint8_t> pixels(kPixels);
  Heap heap;
  HeapBlock picture = heap.Reserve(kPictureBufferSize, RuntimePlace::kPicture);
  Palette palette{};
  Clock::duration pngTime{};
  Clock::duration gifTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ReadPng(png, pixels, palette);
    // One reading ends the PNG's share and starts the GIF's, so no time falls between them.
    const auto t1 = Clock::now();
    LoadGifFromMemory(gif, picture, palette, false, false, heap);
    benchmark::DoNotOptimize(picture.Bytes().data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    pngTime += t1 - t0;
    gifTime += t2 - t1;
  }
  // A ratio of summed times, not a mean of ratios: 3 ms against 2 ms in total gives 1.5.
  state.counters["png_over_gif"] = std::chrono::duration<double>(pngTime).count() /
                                   std::chrono::duration<double>(gifTime).count();
  state.counters["png_bytes"] = static_cast<double>(png.size());
  state.counters["gif_bytes"] = static_cast<double>(gif.size());
}

BENCHMARK_CAPTURE(BenchTorlinPng, sheet, 256, 8)->Name("torlin_png/sheet_320x200");
BENCHMARK_CAPTURE(BenchTorlinPng, sheet_1bit, 2, 1)->Name("torlin_png/sheet_320x200_1bit");
BENCHMARK(BenchSimplifiedPng)->Name("libpng_simplified/sheet_320x200");
BENCHMARK(BenchTorlinGif)->Name("torlin_gif/sheet_320x200");
BENCHMARK(BenchPngOverGif)->Name("png_over_gif/sheet_320x200");

}  // namespace
}  // namespace torlin

BENCHMARK_MAIN();
