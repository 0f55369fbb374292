// The fast loader against the plain pixel-at-a-time decoder on any bytes:
// truncated and mutated files, and random code streams full of odd codes.
// Same stop number, and on success the same block and palette, byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "picture/gif_fixtures.h"
#include "picture/loader_harness.h"
#include "picture/reference_loader.h"

namespace torlin {
namespace {

using testing::Bytes;

// Compares both loaders on one file; returns an empty string when they agree.
std::string Compare(const Bytes& file, bool scale) {
  // A block just big enough for the largest record a 1024 x 1024 picture gives.
  const testing::LoadResult fast = testing::RunLoader(file, scale);
  const testing::ReferenceResult plain = testing::ReferenceLoad(
      file, scale, testing::StartPalette(), kPictureBufferSize, testing::kBlockFill);
  if (fast.gifFail != plain.gifFail) {
    return "stop " + std::to_string(fast.gifFail) + " instead of " + std::to_string(plain.gifFail);
  }
  if (fast.gifFail != 0) {
    return {};
  }
  if (const std::string d = testing::Difference(fast.record, plain.record); !d.empty()) {
    return "record " + d;
  }
  if (fast.palette != plain.palette) {
    return "palette";
  }
  return {};
}

std::vector<Bytes> SeedFiles() {
  using testing::MakePicture;
  using testing::Pattern;
  return {
      testing::EncodeGif(MakePicture(9, 7, Pattern::kNoise, 256), {.colourBits = 8}),
      testing::EncodeGif(MakePicture(5, 11, Pattern::kNoise, 4),
                         {.colourBits = 2, .interlaced = true}),
      testing::EncodeGif(MakePicture(12, 6, Pattern::kStripes, 16),
                         {.colourBits = 4, .extensions = true, .localColourTable = true}),
      testing::EncodeGif(MakePicture(40, 3, Pattern::kFlat, 2), {.colourBits = 1}),
  };
}

TEST(Differential, EveryTruncationOfSmallFiles) {
  for (const Bytes& seed : SeedFiles()) {
    for (std::size_t n = 0; n <= seed.size(); ++n) {
      const Bytes cut(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(n));
      ASSERT_EQ(Compare(cut, false), "") << "cut at " << n;
    }
  }
}

TEST(Differential, EveryByteOfSmallFilesMutated) {
  for (const Bytes& seed : SeedFiles()) {
    for (std::size_t i = 0; i < seed.size(); ++i) {
      for (const int change : {0x00, 0xFF, 0x01, 0x80, 0x21}) {
        Bytes file = seed;
        file[i] =
            static_cast<std::uint8_t>(change == 0x01 || change == 0x80 ? file[i] ^ change : change);
        for (const bool scale : {false, true}) {
          ASSERT_EQ(Compare(file, scale), "") << "byte " << i << " set from " << change;
        }
      }
    }
  }
}

// Codes of every kind at the widths a decoder reads them with: literals,
// table codes, the free code, one above it, Clear and End codes, and as a
// first code mostly literals, sometimes any value at all, including codes
// the table does not hold yet.
Bytes RandomCodes(std::mt19937& random, int minCodeSize, int count) {
  testing::CodeWriter writer;
  const unsigned clear = 1U << minCodeSize;
  int width = 0;
  unsigned freeCode = 0;
  bool first = true;
  auto reset = [&] {
    width = minCodeSize + 1;
    freeCode = clear + 2;
    first = true;
  };
  reset();
  auto pick = [&random](unsigned low, unsigned high) {
    return std::uniform_int_distribution<unsigned>(low, high)(random);
  };
  for (int i = 0; i < count; ++i) {
    const unsigned kind = pick(0, 9999);
    unsigned code = 0;
    if (kind < 30) {
      code = clear;
    } else if (kind < 40) {
      code = clear + 1;
    } else if (first) {
      code = kind < 240 ? pick(0, (1U << width) - 1) : pick(0, clear - 1);
    } else if (kind < 5000) {
      code = pick(0, clear - 1);
    } else if (kind < 9998) {
      code = pick(std::min(clear + 2, freeCode), std::min(freeCode, 4095U));
    } else {
      code = std::min(freeCode + 1, (1U << width) - 1);
    }
    writer.Put(code, width);
    if (code == clear) {
      reset();
    } else if (code == clear + 1) {
    } else if (first) {
      first = false;
    } else if (freeCode < 4096) {
      ++freeCode;
      if (freeCode == (1U << width) && width < 12) {
        ++width;
      }
    }
  }
  return writer.Data();
}

TEST(Differential, RandomCodeStreams) {
  std::mt19937 random(20261222);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 3000; ++round) {
    const int minCodeSize = round % 10 == 0 ? pick(0, 11) : pick(2, 8);
    const Bytes data = RandomCodes(random, minCodeSize, pick(1, 1500));
    const bool terminated = pick(0, 9) != 0;
    const auto blockSize = static_cast<std::size_t>(pick(0, 3) == 0 ? pick(1, 3) : pick(1, 255));
    const testing::FileLayout layout{.width = pick(0, 20) == 0 ? 0 : pick(1, 70),
                                     .height = pick(1, 60),
                                     .colourBits = pick(0, 8),
                                     .interlaced = pick(0, 1) == 1,
                                     .minCodeSize = minCodeSize};
    const Bytes file = testing::MakeFile(layout, testing::SubBlocks(data, blockSize, terminated));
    ASSERT_EQ(Compare(file, pick(0, 3) == 0), "") << "round " << round;
  }
}

TEST(Differential, LargePicturesWithOddCodes) {
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    const Bytes data = RandomCodes(random, 8, 200000);
    const testing::FileLayout layout{.width = 700 + round * 27,
                                     .height = 300 + round * 60,
                                     .colourBits = 8,
                                     .interlaced = round % 2 == 1,
                                     .minCodeSize = 8};
    const Bytes file = testing::MakeFile(layout, testing::SubBlocks(data, 255));
    for (const bool scale : {false, true}) {
      ASSERT_EQ(Compare(file, scale), "") << "round " << round;
    }
  }
}

}  // namespace
}  // namespace torlin
