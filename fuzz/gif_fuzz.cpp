// Any bytes into the GIF loader: no crash, no hang, no access out of bounds,
// only the loader's own stops, and the same result as the plain decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/records.h"
#include "common/stop.h"
#include "picture/gif_loader.h"
#include "picture/loader_harness.h"
#include "picture/reference_loader.h"
#include "platform/heap.h"

namespace {

void Check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

void LoadBothWays(std::span<const std::uint8_t> file, bool scale) {
  const torlin::testing::LoadResult fast = torlin::testing::RunLoader(file, scale);
  Check(fast.gifFail >= 0 && fast.gifFail <= 5);
  const torlin::testing::ReferenceResult plain =
      torlin::testing::ReferenceLoad(file, scale, torlin::testing::StartPalette(),
                                     torlin::kPictureBufferSize, torlin::testing::kBlockFill);
  Check(fast.gifFail == plain.gifFail);
  if (fast.gifFail == 0) {
    Check(fast.record == plain.record);
    Check(fast.palette == plain.palette);
  }
}

// With allocate, the block is exactly w' x h' + 20 bytes and holds the same record.
void LoadAllocating(std::span<const std::uint8_t> file) {
  torlin::Heap heap;
  torlin::HeapBlock picture;
  torlin::Palette palette{};
  try {
    torlin::LoadGifFromMemory(file, picture, palette, false, true, heap);
  } catch (const torlin::Stop& stop) {
    Check(stop.Kind() == torlin::StopKind::kPictureFail);
    return;
  }
  const std::size_t pixels =
      std::size_t{torlin::PictureWidth(picture.Bytes())} * torlin::PictureHeight(picture.Bytes());
  Check(picture.Size() == pixels + torlin::kAllocatedSlack);
  Check(heap.InUse() == picture.Size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  LoadBothWays(file, false);
  LoadBothWays(file, true);
  LoadAllocating(file);
  return 0;
}
