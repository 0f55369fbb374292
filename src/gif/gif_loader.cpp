// The GIF container: header and colour tables, the record, the interlace
// passes, the 320 x 200 cut and scale mode; the pixels come from the code stream.
#include "gif/gif_loader.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// One load's decode of the rows into the record.
class PictureDecoder {
 public:
  PictureDecoder(CodeStream& stream, const GifHeader& header, std::span<std::uint8_t> pixels,
                 bool scale)
      : stream_(stream),
        width_(header.imageWidth),
        height_(header.imageHeight),
        storedWidth_(std::min(header.imageWidth, kMaxPictureWidth)),
        storedHeight_(std::min(header.imageHeight, kMaxPictureHeight)),
        pixels_(pixels),
        scale_(scale) {}

  void Run(bool interlaced) {
    if (scale_) {
      BuildScaleTables();
    }
    if (!interlaced && !scale_ && width_ <= kMaxPictureWidth) {
      // Every decoded row is stored whole and next to the one before.
      stream_.NextPixels(pixels_.first(std::size_t{storedWidth_} * storedHeight_));
      return;
    }
    if (!interlaced) {
      const std::uint16_t rows = scale_ ? height_ : storedHeight_;
      for (std::uint16_t y = 0; y < rows; ++y) {
        if (!DecodeRow(y)) {
          return;
        }
      }
      return;
    }
    // Unscaled, rows from 200 on are decoded and dropped.
    for (const InterlacePass& pass : kInterlacePasses) {
      for (std::uint32_t y = pass.firstRow; y < height_; y += pass.step) {
        if (!DecodeRow(static_cast<std::uint16_t>(y))) {
          return;
        }
      }
    }
  }

 private:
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
    // Up to 320 columns every column is kept and a row is stored as it comes.
    gather_ = width_ > kMaxPictureWidth;
  }

  // Decodes row y; false once the code stream is done.
  bool DecodeRow(std::uint16_t y) {
    const bool stored = scale_ ? rowKeep_[y + 1U] : y < kMaxPictureHeight;
    if (!stored) {
      stream_.NextPixels(std::span(scratch_).first(width_));
      return !stream_.Done();
    }
    const std::size_t recordRow = scale_ ? rowMap_[y] : y;
    const auto row = pixels_.subspan(recordRow * storedWidth_, storedWidth_);
    if (gather_) {
      const std::size_t got = stream_.NextPixels(std::span(scratch_).first(width_));
      for (std::size_t i = 0; i < storedWidth_ && keptColumns_[i] < got; ++i) {
        row[i] = scratch_[keptColumns_[i]];
      }
      return !stream_.Done();
    }
    stream_.NextPixels(row);
    if (stream_.Done()) {
      return false;
    }
    if (width_ > storedWidth_) {
      stream_.NextPixels(std::span(scratch_).first(width_ - storedWidth_));
    }
    return !stream_.Done();
  }

  CodeStream& stream_;
  std::uint16_t width_;
  std::uint16_t height_;
  std::uint16_t storedWidth_;
  std::uint16_t storedHeight_;
  std::span<std::uint8_t> pixels_;
  bool scale_;
  bool gather_ = false;
  std::array<std::uint8_t, kMaxGifSide> scratch_{};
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
  HeapBlock inputBuffer = heap.Reserve(kInputBufferSize, "InputBuffer");
  const std::span<std::uint8_t> record = picture.Bytes();
  std::fill_n(record.data(), pixelCount + kPictureSlack, std::uint8_t{0});
  // A picture with no pixels has nothing to decode: with a width of 0 no row
  // would ever be complete.
  if (pixelCount > 0) {
    CodeStream stream(file.subspan(header.dataOffset), inputBuffer.Bytes());
    stream.StartBits();
    stream.InitLzw(header.minCodeSize + 1, kMaxCodeWidth);
    PictureDecoder decoder(stream, header, record.subspan(kPictureHeaderSize, pixelCount), scale);
    decoder.Run(header.interlaced);
  }
  SetPictureSize(record, storedWidth, storedHeight);
}

void LoadGifFromMemory(std::span<const std::uint8_t> file, HeapBlock& picture, Palette& palette,
                       bool scale, bool allocate, Heap& heap, const GifOptions& options) {
  DecodePicture(file, picture, palette, scale, allocate, heap, options);
}

void LoadGif(const std::string& fileName, HeapBlock& picture, Palette& palette, bool scale,
             bool allocate, Heap& heap, const GifOptions& options) {
  const FileContents contents = ReadWholeFile(fileName);
  if (contents.status != FileStatus::kOk) {
    GifFail(4);
  }
  DecodePicture(contents.bytes, picture, palette, scale, allocate, heap, options);
}

}  // namespace torlin
