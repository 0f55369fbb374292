// Hand-built code streams for what encoders rarely write: codes across
// sub-blocks, missing or extra Clear codes, the table's edges, early ends.
#include "picture/code_stream.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "picture/gif_fixtures.h"
#include "picture/loader_harness.h"
#include "picture/reference_loader.h"

namespace torlin {
namespace {

using testing::Bytes;
using testing::CodeWriter;
using testing::MakeFile;
using testing::SubBlocks;

// Codes as an encoder writes them: each at the width the decoder will read
// it with, the table growing by one entry per code after the first.
class StreamWriter {
 public:
  explicit StreamWriter(int minCodeSize) : minCodeSize_(minCodeSize) { Reset(); }
  unsigned Clear() const { return 1U << minCodeSize_; }
  unsigned Eoi() const { return Clear() + 1; }
  unsigned FreeCode() const { return freeCode_; }

  StreamWriter& Put(unsigned code) {
    writer_.Put(code, width_);
    if (code == Clear()) {
      Reset();
    } else if (code == Eoi()) {
    } else if (!first_) {
      if (freeCode_ < 4096) {
        ++freeCode_;
        if (freeCode_ == (1U << width_) && width_ < 12) {
          ++width_;
        }
      }
    } else {
      first_ = false;
    }
    return *this;
  }
  StreamWriter& Put(std::initializer_list<unsigned> codes) {
    for (const unsigned c : codes) {
      Put(c);
    }
    return *this;
  }
  const Bytes& Data() const { return writer_.Data(); }

 private:
  void Reset() {
    width_ = minCodeSize_ + 1;
    freeCode_ = Clear() + 2;
    first_ = true;
  }
  int minCodeSize_;
  int width_ = 0;
  unsigned freeCode_ = 0;
  bool first_ = true;
  CodeWriter writer_;
};

struct StreamCase {
  const char* name;
  int width;
  int height;
  std::vector<unsigned> codes;  // minimum code size 2: Clear 4, End 5, table from 6
  int expectedFail;
  Bytes expectedPixels;     // the whole record's pixels
  std::size_t padding = 0;  // zero bytes after the codes, inside the data
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

const StreamCase kStreamCases[] = {
    {"literals_and_width_growth", 4, 1, {4, 1, 2, 3, 0, 5}, 0, {1, 2, 3, 0}},
    {"no_leading_clear", 4, 1, {1, 2, 3, 0, 5}, 0, {1, 2, 3, 0}},
    {"code_equal_to_free_code", 6, 1, {4, 1, 6, 7, 5}, 0, {1, 1, 1, 1, 1, 1}},
    // After the second Clear code, 6 is (3, 3), no longer (1, 2).
    {"clear_mid_stream", 6, 1, {4, 1, 2, 4, 3, 3, 6, 5}, 0, {1, 2, 3, 3, 3, 3}},
    {"table_code", 5, 1, {4, 2, 1, 6, 5}, 0, {2, 1, 2, 1, 0}},
    {"code_above_free_code", 4, 1, {4, 1, 7}, 3, {}},
    // End of Information ends nothing: it takes a pixel (0) and decoding goes on.
    {"end_code_mid_picture", 3, 1, {4, 1, 5, 2}, 0, {1, 0, 2}, 4},
    // The data runs out after the sixth pixel (a code of padding bits, 0).
    // What may follow a Clear code, and stand first in a stream: another
    // Clear code (no pixel), End of Information (a pixel; the next code is
    // first again), a single character, never a table code.
    {"clear_clear", 4, 1, {4, 4, 1, 2, 6, 5}, 0, {1, 2, 1, 2}},
    {"many_clears_mid_stream", 4, 1, {4, 4, 4, 1, 4, 4, 2, 6, 5}, 0, {1, 2, 2, 2}},
    {"clear_then_end", 5, 1, {4, 5, 1, 2, 6, 5}, 0, {0, 1, 2, 1, 2}},
    {"end_as_first_code", 3, 1, {5, 1, 2, 5}, 0, {0, 1, 2}, 4},
    {"end_end_then_first_code", 4, 1, {4, 5, 5, 3, 6}, 0, {0, 0, 3, 3}},
    {"table_code_after_clear", 4, 1, {4, 6}, 3, {}},
    {"table_code_as_first_code", 4, 1, {6}, 3, {}},
    {"table_code_after_two_clears", 4, 1, {4, 1, 4, 4, 7}, 3, {}},
    {"table_code_after_clear_and_end", 4, 1, {4, 5, 6}, 3, {}},
    {"done_before_last_row",
     4,
     4,
     {4, 1, 1, 1, 1, 1},
     0,
     {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

class HandBuiltStream : public ::testing::TestWithParam<std::tuple<StreamCase, std::size_t>> {};

TEST_P(HandBuiltStream, DecodesTheSameInAnySubBlockSize) {
  const auto& [c, blockSize] = GetParam();
  StreamWriter writer(2);
  for (const unsigned code : c.codes) {
    writer.Put(code);
  }
  Bytes data = writer.Data();
  data.resize(data.size() + c.padding, 0);
  const Bytes file = MakeFile({.width = c.width, .height = c.height}, SubBlocks(data, blockSize));
  const testing::LoadResult loaded = testing::RunLoader(file);
  const testing::ReferenceResult plain = testing::ReferenceLoad(
      file, false, testing::StartPalette(), kPictureBufferSize, testing::kBlockFill);
  ASSERT_EQ(loaded.gifFail, c.expectedFail);
  ASSERT_EQ(plain.gifFail, c.expectedFail) << "the plain decoder";
  if (c.expectedFail == 0) {
    EXPECT_EQ(testing::RecordPixels(loaded.record), c.expectedPixels);
    EXPECT_EQ(testing::RecordPixels(plain.record), c.expectedPixels) << "the plain decoder";
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, HandBuiltStream,
                         ::testing::Combine(::testing::ValuesIn(kStreamCases),
                                            ::testing::Values(std::size_t{1}, std::size_t{2},
                                                              std::size_t{255})),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_blocks_of_" +
                                  std::to_string(std::get<1>(param.param));
                         });

// Its tables point into its own arrays: a copy would read the source's.
static_assert(!std::is_copy_constructible_v<CodeStream>);
static_assert(!std::is_copy_assignable_v<CodeStream>);
static_assert(!std::is_move_constructible_v<CodeStream>);

// A code stream read straight from its sub-blocks into an output of outputSize.
struct DirectStream {
  DirectStream(const Bytes& blocks, int minCodeSize, std::size_t outputSize)
      : buffer(kInputBufferSize),
        output(outputSize),
        stream(blocks, buffer, minCodeSize + 1, kMaxCodeWidth) {
    stream.Attach(output);
  }
  // Decodes count pixels; the output up to there, or "" when fewer came.
  Bytes Decode(std::size_t count) {
    if (stream.NextPixels(count) < count) {
      return {};
    }
    return {output.begin(), output.begin() + static_cast<std::ptrdiff_t>(count)};
  }
  Bytes buffer;
  Bytes output;
  CodeStream stream;
};

TEST(CodeStream, TheTableFullUntilTheNextClearCode) {
  // Literals only: every code after the first adds an entry, so the table
  // fills, the width stays 12, and after the Clear code it is 3 again.
  StreamWriter writer(2);
  Bytes expected;
  writer.Put(writer.Clear());
  for (int i = 0; i < 5000; ++i) {
    const auto literal = static_cast<unsigned>((i * 7 + i / 3) % 4);
    writer.Put(literal);
    expected.push_back(static_cast<std::uint8_t>(literal));
  }
  writer.Put(writer.Clear());
  for (const unsigned literal : {3U, 2U, 1U}) {
    writer.Put(literal);
    expected.push_back(static_cast<std::uint8_t>(literal));
  }
  writer.Put(6);  // (3, 2) after the Clear code
  expected.insert(expected.end(), {3, 2});
  writer.Put(writer.Eoi());
  DirectStream direct(SubBlocks(writer.Data(), 255), 2, expected.size());
  EXPECT_EQ(testing::Difference(direct.Decode(expected.size()), expected), "");
}

TEST(CodeStream, AStringLongerThan1024ComesOutWholeAndLendsItsFirstCharacter) {
  // 6 = (1, 2); then each code equal to the free code adds a 1: the string
  // of the last such code is 1, 2 and 1,100 ones.
  StreamWriter writer(2);
  writer.Put({4, 1, 2, 6});
  Bytes expected = {1, 2, 1, 2};
  unsigned longCode = 0;
  Bytes longString = {1, 2};
  for (int i = 0; i < 1100; ++i) {
    longCode = writer.FreeCode();
    writer.Put(longCode);
    longString.push_back(1);
    expected.insert(expected.end(), longString.begin(), longString.end());
  }
  ASSERT_GT(longString.size(), 1024U);
  // 3 makes (long, 3); the long code again makes (3, 1), whose string is 3, 1.
  const unsigned threeOne = writer.FreeCode() + 1;
  writer.Put({3, longCode, threeOne, writer.Eoi()});
  expected.push_back(3);
  expected.insert(expected.end(), longString.begin(), longString.end());
  expected.insert(expected.end(), {3, 1});
  DirectStream direct(SubBlocks(writer.Data(), 255), 2, expected.size());
  EXPECT_EQ(testing::Difference(direct.Decode(expected.size()), expected), "");
}

TEST(CodeStream, NextPixelAndNextPixelsHandOutTheSameValuesAndEnd) {
  const testing::Picture picture =
      testing::MakePicture(300, 120, testing::Pattern::kFontSheet, 256, 5);
  const Bytes file = testing::EncodeGif(picture, {.colourBits = 8});
  const Bytes blocks(file.begin() + 13 + 768 + 11, file.end());
  constexpr std::size_t kRoom = 100000;
  DirectStream one(blocks, 8, kRoom);
  Bytes single;
  while (!one.stream.Done() && single.size() < kRoom) {
    single.push_back(static_cast<std::uint8_t>(one.stream.NextPixel()));
  }
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{7}, std::size_t{320}, std::size_t{5000}}) {
    DirectStream bulk(blocks, 8, kRoom);
    std::size_t produced = 0;
    while (!bulk.stream.Done() && produced < kRoom) {
      produced = bulk.stream.NextPixels(std::min(kRoom, produced + chunk));
    }
    const Bytes many(bulk.output.begin(),
                     bulk.output.begin() + static_cast<std::ptrdiff_t>(produced));
    EXPECT_EQ(testing::Difference(many, single), "") << "chunks of " << chunk;
  }
  // The picture, then End of Information and the padding code until the data is used up.
  ASSERT_GE(single.size(), picture.pixels.size());
  EXPECT_EQ(testing::Difference(Bytes(single.begin(), single.begin() + 36000), picture.pixels), "");
}

struct EndCase {
  const char* name;
  Bytes blocks;  // everything after the minimum code size byte
  int expectedFail;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

Bytes Codes(std::initializer_list<unsigned> codes, std::size_t padding = 0) {
  StreamWriter writer(2);
  writer.Put(codes);
  Bytes data = writer.Data();
  data.resize(data.size() + padding, 0);
  return data;
}

class StreamEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(StreamEnd, RefillsFailWith4OnlyWhenMoreDataIsNeeded) {
  const EndCase& c = GetParam();
  const Bytes file = MakeFile({.width = 2, .height = 1}, c.blocks);
  EXPECT_EQ(testing::RunLoader(file).gifFail, c.expectedFail);
}

const EndCase kEndCases[] = {
    {"no_zero_block_but_no_refill_due", SubBlocks(Codes({4, 1, 2}, 8), 255, false), 0},
    {"no_zero_block_and_a_refill_due", SubBlocks(Codes({4, 1, 2}), 255, false), 4},
    {"no_zero_block_in_small_blocks", SubBlocks(Codes({4, 1, 2}, 8), 1, false), 0},
    {"file_ends_after_the_code_size", {}, 4},
    {"sub_block_cut_short", {10, 0x0C, 0x0A, 0x00}, 4},
    {"zero_block_right_away", {0}, 0},
};

INSTANTIATE_TEST_SUITE_P(Ends, StreamEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace torlin
