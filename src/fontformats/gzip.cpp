// Gunzip through zlib's inflate, its window bits asking for a gzip header.
#include "fontformats/gzip.h"

#include <zlib.h>

#include <new>
#include <string>

#include "common/fill_in.h"
#include "fontformats/bitmap_font.h"
#include "fontformats/format_messages.h"

namespace torlin {
namespace {

// Unpacks gzip data into a vector chunk by chunk, with an outer loop over members and an inner one
// over output chunks. Each member gets its own Inflater, because zlib's state and its total_in
// start afresh with it; consumed carries the position across members and makes error positions
// count from the start of the whole input. Empty input gives empty output.
constexpr int kGzipWindowBits = 15 + 16;  // the largest window, gzip framing only
constexpr std::size_t kChunk = std::size_t{64} * 1024;

// Owns one zlib inflate state. It cannot be copied, since two destructors would then release the
// same state.
class Inflater {
 public:
  Inflater() : status_(inflateInit2(&stream_, kGzipWindowBits)) {
    if (status_ == Z_MEM_ERROR) {
      throw std::bad_alloc();
    }
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (status_ == Z_OK) {
      inflateEnd(&stream_);
    }
  }
  z_stream& Stream() { return stream_; }

 private:
  // Declared before status_, whose initializer already hands this stream to zlib.
  z_stream stream_{};
  int status_;
};

}  // namespace

bool LooksGzipped(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

std::vector<std::uint8_t> Gunzip(std::span<const std::uint8_t> bytes, std::size_t limit) {
  namespace text = messages::fontformats;
  std::vector<std::uint8_t> out;
  std::size_t consumed = 0;
  // Members follow one another until the bytes end, as gzip -d reads them.
  while (consumed < bytes.size()) {
    Inflater inflater;
    z_stream& stream = inflater.Stream();
    // zlib's next_in is not const by default, though inflate only reads through it.
    stream.next_in = const_cast<Bytef*>(bytes.data() + consumed);
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size() - consumed, UINT32_MAX));
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      // Tested before each further chunk, so out goes at most one chunk past limit; exactly limit
      // bytes still pass.
      if (out.size() > limit) {
        MalformedAtByte(consumed + stream.total_in, FillIn(text::kGzipTooLarge, limit));
      }
      const std::size_t before = out.size();
      out.resize(before + kChunk);
      stream.next_out = out.data() + before;
      stream.avail_out = static_cast<uInt>(kChunk);
      status = inflate(&stream, Z_NO_FLUSH);
      // Cuts off the part of the chunk that inflate left unfilled, so the next round appends right
      // behind real data.
      out.resize(before + kChunk - stream.avail_out);
      if (status == Z_MEM_ERROR) {
        throw std::bad_alloc();
      }
      // No input left and no progress means a member cut short. With input left, the loop goes
      // round with a fresh chunk.
      if (status == Z_BUF_ERROR && stream.avail_in == 0) {
        MalformedAtByte(consumed + stream.total_in, FillIn(text::kGzipBroken, "it ends early"));
      }
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        MalformedAtByte(consumed + stream.total_in,
                        FillIn(text::kGzipBroken, stream.msg != nullptr ? stream.msg : "corrupt"));
      }
    }
    consumed += stream.total_in;
    // The inner loop ends on Z_STREAM_END without another test, so a member's last chunk is
    // measured here.
    if (out.size() > limit) {
      MalformedAtByte(consumed, FillIn(text::kGzipTooLarge, limit));
    }
  }
  return out;
}

}  // namespace torlin
