// The GIF container: header and colour tables, the record, the interlace
// passes, the 320 x 200 cut and scale mode; the pixels come from the code stream.
#include "gif/gif_loader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "common/messages.h"
#include "common/stop.h"
#include "gif/code_stream.h"
#include "platform/files.h"

namespace torlin {
namespace {

constexpr std::string_view kSignature87 = "GIF87a";
constexpr std::size_t kSignatureSize = 6;
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kScreenPackedByte = 4;
// Separator, left, top, width, height, packed byte.
constexpr std::size_t kImageDescriptorSize = 10;
constexpr std::uint8_t kColourTableFlag = 0x80;
constexpr std::uint8_t kInterlacedFlag = 0x40;
constexpr std::uint8_t kExtensionIntroducer = 0x21;

struct InterlacePass {
  std::uint16_t firstRow;
  std::uint16_t step;
};
constexpr std::array<InterlacePass, 4> kInterlacePasses = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// Bytes of the header in order; a read past the end is number 2.
class HeaderReader {
 public:
  explicit HeaderReader(std::span<const std::uint8_t> file) : file_(file) {}
  std::span<const std::uint8_t> Read(std::size_t count) {
    if (file_.size() - pos_ < count) {
      GifFail(2);
    }
    const auto piece = file_.subspan(pos_, count);
    pos_ += count;
    return piece;
  }
  std::uint8_t ReadByte() { return Read(1)[0]; }
  bool NextIs(std::uint8_t value) const { return pos_ < file_.size() && file_[pos_] == value; }
  std::size_t Position() const { return pos_; }

 private:
  std::span<const std::uint8_t> file_;
  std::size_t pos_ = 0;
};

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A colour table of 2^((packed and 7) + 1) entries into the palette from
// entry 0 on, as 6-bit DAC values.
void ReadColourTable(HeaderReader& reader, std::uint8_t packed, Palette& palette) {
  const std::size_t entries = std::size_t{2} << (packed & 7);
  const auto table = reader.Read(entries * 3);
  for (std::size_t i = 0; i < table.size(); ++i) {
    palette[i] = static_cast<std::uint8_t>(table[i] >> 2);
  }
}

// An extension block: its label, then sub-blocks up to a zero-length one.
void SkipExtension(HeaderReader& reader) {
  reader.ReadByte();
  reader.ReadByte();
  for (std::size_t length = reader.ReadByte(); length != 0; length = reader.ReadByte()) {
    reader.Read(length);
  }
}

// Which columns and rows scale mode keeps, spread evenly from the first on.
// The real arithmetic is double; index i + 1 stands for column or row i.
template <std::size_t kCount>
void MarkKept(std::array<bool, kMaxGifSide + 1>& keep, std::uint16_t side) {
  const double step = static_cast<double>(side) / static_cast<double>(kCount);
  double pos = 1.0;
  for (std::size_t i = 0; i < kCount; ++i) {
    keep[static_cast<std::size_t>(pos)] = true;
    pos += step;
  }
}

// One load's decode into the record. When the record takes every decoded
// pixel in decoding order (row order, up to 320 columns, and unscaled or up
// to 200 rows) the code stream writes straight into it. Otherwise the rows
// are decoded into a working buffer the size of the decoded part of the
// picture, and the rows and columns that go into the record are copied out:
// the code stream finds earlier strings in its own output.
class PictureDecoder {
 public:
  PictureDecoder(CodeStream& stream, const GifHeader& header, std::span<std::uint8_t> pixels,
                 bool scale)
      : stream_(stream),
        width_(header.imageWidth),
        height_(header.imageHeight),
        storedWidth_(std::min(header.imageWidth, kMaxPictureWidth)),
        interlaced_(header.interlaced),
        pixels_(pixels),
        scale_(scale) {}

  void Run() {
    if (!interlaced_ && width_ <= kMaxPictureWidth && (!scale_ || height_ <= kMaxPictureHeight)) {
      // The pixels are not zeroed beforehand: those never delivered are set
      // to 0 afterwards, on a stop as well.
      stream_.Attach(pixels_);
      std::size_t decoded = 0;
      try {
        decoded = stream_.NextPixels(pixels_.size());
      } catch (...) {
        ClearFrom(stream_.Produced());
        throw;
      }
      ClearFrom(decoded);
      return;
    }
    ClearFrom(0);
    if (scale_) {
      BuildScaleTables();
    }
    // Unscaled, a picture in row order ends at row 200; an interlaced one is
    // decoded over its whole height, rows from 200 on dropped.
    const std::uint16_t rows =
        !interlaced_ && !scale_ ? std::min(height_, kMaxPictureHeight) : height_;
    const std::size_t total = std::size_t{width_} * rows;
    const std::size_t size = total + CodeStream::kChunk;
    std::unique_ptr<std::uint8_t[]> work(new (std::nothrow) std::uint8_t[size]);
    if (!work) {
      throw Stop::RuntimeError(kRuntimeOutOfMemory, "picture");
    }
    stream_.Attach({work.get(), size});
    const std::size_t decoded = std::min(stream_.NextPixels(total), total);
    std::size_t k = 0;
    auto copyRow = [&](std::uint16_t y) {
      const std::size_t from = k++ * width_;
      if (from >= decoded) {
        return false;
      }
      StoreRow(y, {work.get() + from, std::min<std::size_t>(width_, decoded - from)});
      return true;
    };
    if (!interlaced_) {
      for (std::uint16_t y = 0; y < rows; ++y) {
        if (!copyRow(y)) {
          return;
        }
      }
      return;
    }
    for (const InterlacePass& pass : kInterlacePasses) {
      for (std::uint32_t y = pass.firstRow; y < height_; y += pass.step) {
        if (!copyRow(static_cast<std::uint16_t>(y))) {
          return;
        }
      }
    }
  }

 private:
  void ClearFrom(std::size_t pos) {
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(std::min(pos, pixels_.size())),
              pixels_.end(), std::uint8_t{0});
  }

  void BuildScaleTables() {
    MarkKept<kMaxPictureWidth>(colKeep_, width_);
    MarkKept<kMaxPictureHeight>(rowKeep_, height_);
    std::uint16_t r = 0;
    for (std::uint16_t y = 0; y < height_; ++y) {
      rowMap_[y] = r;
      r = static_cast<std::uint16_t>(r + (rowKeep_[y + 1U] ? 1 : 0));
    }
    std::size_t kept = 0;
    for (std::uint16_t x = 0; x < width_; ++x) {
      if (colKeep_[x + 1U]) {
        keptColumns_[kept++] = x;
      }
    }
  }

  // Stores the decoded part of row y (all of it but for an early end).
  void StoreRow(std::uint16_t y, std::span<const std::uint8_t> row) {
    if (scale_ ? !rowKeep_[y + 1U] : y >= kMaxPictureHeight) {
      return;
    }
    std::uint8_t* const to = pixels_.data() + std::size_t{scale_ ? rowMap_[y] : y} * storedWidth_;
    if (!scale_ || width_ <= kMaxPictureWidth) {
      // Up to 320 columns scale mode keeps every column.
      std::memcpy(to, row.data(), std::min<std::size_t>(row.size(), storedWidth_));
      return;
    }
    for (std::size_t i = 0; i < storedWidth_ && keptColumns_[i] < row.size(); ++i) {
      to[i] = row[keptColumns_[i]];
    }
  }

  CodeStream& stream_;
  std::uint16_t width_;
  std::uint16_t height_;
  std::uint16_t storedWidth_;
  bool interlaced_;
  std::span<std::uint8_t> pixels_;
  bool scale_;
  std::array<bool, kMaxGifSide + 1> colKeep_{};
  std::array<bool, kMaxGifSide + 1> rowKeep_{};
  std::array<std::uint16_t, kMaxGifSide> rowMap_{};
  std::array<std::uint16_t, kMaxPictureWidth> keptColumns_{};
};

}  // namespace

GifHeader ReadHeader(std::span<const std::uint8_t> file, Palette& palette,
                     const GifOptions& options) {
  if (options.strictSignature &&
      (file.size() < kSignatureSize ||
       std::memcmp(file.data(), kSignature87.data(), kSignatureSize) != 0)) {
    GifFail(1);
  }
  HeaderReader reader(file);
  reader.Read(kSignatureSize);
  const std::uint8_t screenPacked = reader.Read(kScreenDescriptorSize)[kScreenPackedByte];
  if ((screenPacked & kColourTableFlag) != 0) {
    ReadColourTable(reader, screenPacked, palette);
  }
  // Editors put extension blocks (graphic control, comment, application)
  // before the image; the separator byte itself is not looked at.
  while (reader.NextIs(kExtensionIntroducer)) {
    SkipExtension(reader);
  }
  const auto descriptor = reader.Read(kImageDescriptorSize);
  GifHeader header;
  header.imageWidth = Word(descriptor, 5);
  header.imageHeight = Word(descriptor, 7);
  const std::uint8_t imagePacked = descriptor[9];
  header.interlaced = (imagePacked & kInterlacedFlag) != 0;
  if ((imagePacked & kColourTableFlag) != 0) {
    ReadColourTable(reader, imagePacked, palette);
  }
  header.minCodeSize = reader.ReadByte();
  header.dataOffset = reader.Position();
  return header;
}

void DecodePicture(std::span<const std::uint8_t> file, HeapBlock& picture, Palette& palette,
                   bool scale, bool allocate, Heap& heap, const GifOptions& options) {
  const GifHeader header = ReadHeader(file, palette, options);
  if (header.imageWidth > kMaxGifSide || header.imageHeight > kMaxGifSide) {
    GifFail(5);
  }
  const std::uint16_t storedWidth = std::min(header.imageWidth, kMaxPictureWidth);
  const std::uint16_t storedHeight = std::min(header.imageHeight, kMaxPictureHeight);
  const std::size_t pixelCount = std::size_t{storedWidth} * storedHeight;
  if (allocate) {
    picture = heap.Reserve(pixelCount + kAllocatedSlack, "picture");
  } else if (picture.Size() < pixelCount + kPictureSlack) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, "picture");
  }
  HeapBlock inputBuffer = heap.ReserveUninitialized(kInputBufferSize, "InputBuffer");
  const std::span<std::uint8_t> record = picture.Bytes();
  // The pixels between are the decoder's to write or clear.
  std::fill_n(record.data(), kPictureHeaderSize, std::uint8_t{0});
  record[kPictureHeaderSize + pixelCount] = 0;
  // A picture with no pixels has nothing to decode: with a width of 0 no row
  // would ever be complete.
  if (pixelCount > 0) {
    CodeStream stream(file.subspan(header.dataOffset), inputBuffer.Bytes());
    stream.StartBits();
    stream.InitLzw(header.minCodeSize + 1, kMaxCodeWidth);
    PictureDecoder decoder(stream, header, record.subspan(kPictureHeaderSize, pixelCount), scale);
    decoder.Run();
  }
  SetPictureSize(record, storedWidth, storedHeight);
}

void LoadGifFromMemory(std::span<const std::uint8_t> file, HeapBlock& picture, Palette& palette,
                       bool scale, bool allocate, Heap& heap, const GifOptions& options) {
  DecodePicture(file, picture, palette, scale, allocate, heap, options);
}

void LoadGif(const std::string& fileName, HeapBlock& picture, Palette& palette, bool scale,
             bool allocate, Heap& heap, const GifOptions& options) {
  const FileContents contents = ReadWholeFile(fileName, kMaxGifFileSize);
  if (contents.status == FileStatus::kNoMemory) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, "LoadGif");
  }
  if (contents.status == FileStatus::kTooLarge) {
    throw Stop::GifFail(4).WithDetail(
        TooLargeDetail(fileName, contents, kMaxGifFileSize, messages::kLimitPicture));
  }
  if (contents.status != FileStatus::kOk) {
    GifFail(4);
  }
  DecodePicture(contents.bytes, picture, palette, scale, allocate, heap, options);
}

}  // namespace torlin
