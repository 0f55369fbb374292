// The GIF container: header and colour tables, the record, the interlace
// passes, the 320 x 200 cut and scale mode; the pixels come from the code stream.
#include "picture/gif_loader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/stop.h"
#include "picture/code_stream.h"
#include "picture/picture_file.h"

namespace torlin {
namespace {

constexpr std::string_view kSignature87 = "GIF87a";
// Only these are tested without the strict switch: the version after them
// varies, and other decoders do not look at it either.
constexpr std::string_view kSignatureStart = "GIF";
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

PictureStatus FromStream(StreamStatus status) {
  switch (status) {
    case StreamStatus::kCorruptCode:
      return PictureStatus::kCorruptData;
    case StreamStatus::kDataEndedEarly:
      return PictureStatus::kDataEndsEarly;
    case StreamStatus::kBadCodeSize:
      return PictureStatus::kBadCodeSize;
    default:
      return PictureStatus::kOk;
  }
}

// Bytes of the header in order. A read past the end marks the header as
// cut short and yields zeros, so the rest of the header reads to its end.
class HeaderReader {
 public:
  explicit HeaderReader(std::span<const std::uint8_t> file) : file_(file) {}
  std::span<const std::uint8_t> Read(std::size_t count) {
    if (short_ || file_.size() - pos_ < count) {
      short_ = true;
      return std::span<const std::uint8_t>(zeros_).first(count);
    }
    const auto piece = file_.subspan(pos_, count);
    pos_ += count;
    return piece;
  }
  std::uint8_t ReadByte() { return Read(1)[0]; }
  bool NextIs(std::uint8_t value) const {
    return !short_ && pos_ < file_.size() && file_[pos_] == value;
  }
  std::size_t Position() const { return pos_; }
  bool CutShort() const { return short_; }

 private:
  std::span<const std::uint8_t> file_;
  std::size_t pos_ = 0;
  bool short_ = false;
  std::array<std::uint8_t, kPaletteSize> zeros_{};  // as long as the longest read
};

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
void MarkKept(std::array<bool, kMaxPictureSide + 1>& keep, std::uint16_t side) {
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
                 bool scale, Heap& heap)
      : stream_(stream),
        heap_(heap),
        width_(header.imageWidth),
        height_(header.imageHeight),
        storedWidth_(std::min(header.imageWidth, kMaxPictureWidth)),
        interlaced_(header.interlaced),
        pixels_(pixels),
        scale_(scale) {}

  // Decodes into the record; the stream's status tells how it ended.
  void Run() {
    if (!interlaced_ && width_ <= kMaxPictureWidth && (!scale_ || height_ <= kMaxPictureHeight)) {
      // The pixels are not zeroed beforehand: those never delivered are set
      // to 0 afterwards, on a failure as well.
      stream_.Attach(pixels_);
      const std::size_t decoded = stream_.NextPixels(pixels_.size());
      ClearFrom(stream_.Failed() ? stream_.Produced() : decoded);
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
    HeapBlock workBlock = heap_.ReserveUninitialized(size, RuntimePlace::kPicture);
    std::uint8_t* const work = workBlock.Bytes().data();
    stream_.Attach({work, size});
    const std::size_t decoded = std::min(stream_.NextPixels(total), total);
    if (stream_.Failed()) {
      return;
    }
    std::size_t k = 0;
    auto copyRow = [&](std::uint16_t y) {
      const std::size_t from = k++ * width_;
      if (from >= decoded) {
        return false;
      }
      StoreRow(y, {work + from, std::min<std::size_t>(width_, decoded - from)});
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
  Heap& heap_;
  std::uint16_t width_;
  std::uint16_t height_;
  std::uint16_t storedWidth_;
  bool interlaced_;
  std::span<std::uint8_t> pixels_;
  bool scale_;
  std::array<bool, kMaxPictureSide + 1> colKeep_{};
  std::array<bool, kMaxPictureSide + 1> rowKeep_{};
  std::array<std::uint16_t, kMaxPictureSide> rowMap_{};
  std::array<std::uint16_t, kMaxPictureWidth> keptColumns_{};
};

}  // namespace

GifHeader ReadHeader(std::span<const std::uint8_t> file, Palette& palette,
                     const GifOptions& options) {
  GifHeader header;
  if (options.strictSignature &&
      (file.size() < kSignatureSize ||
       std::memcmp(file.data(), kSignature87.data(), kSignatureSize) != 0)) {
    header.status = PictureStatus::kNotGif87a;
    return header;
  }
  // A PNG, a ZIP or a picture of any other kind named ".GIF" is refused
  // right away; a file too short to tell ends inside its header.
  if (file.size() >= kSignatureStart.size() &&
      std::memcmp(file.data(), kSignatureStart.data(), kSignatureStart.size()) != 0) {
    header.status = PictureStatus::kNotGif;
    return header;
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
  header.imageWidth = LittleEndian16(descriptor, 5);
  header.imageHeight = LittleEndian16(descriptor, 7);
  const std::uint8_t imagePacked = descriptor[9];
  header.interlaced = (imagePacked & kInterlacedFlag) != 0;
  if ((imagePacked & kColourTableFlag) != 0) {
    ReadColourTable(reader, imagePacked, palette);
  }
  header.minCodeSize = reader.ReadByte();
  header.dataOffset = reader.Position();
  if (reader.CutShort()) {
    header.status = PictureStatus::kHeaderEnds;
  }
  return header;
}

PictureStatus DecodePicture(std::span<const std::uint8_t> file, HeapBlock& picture,
                            Palette& palette, bool scale, bool allocate, Heap& heap,
                            const GifOptions& options) {
  const GifHeader header = ReadHeader(file, palette, options);
  if (header.status != PictureStatus::kOk) {
    return header.status;
  }
  if (header.imageWidth > kMaxPictureSide || header.imageHeight > kMaxPictureSide) {
    return PictureStatus::kTooLarge;
  }
  const std::uint16_t storedWidth = std::min(header.imageWidth, kMaxPictureWidth);
  const std::uint16_t storedHeight = std::min(header.imageHeight, kMaxPictureHeight);
  const std::size_t pixelCount = std::size_t{storedWidth} * storedHeight;
  if (allocate) {
    picture = heap.Reserve(pixelCount + kAllocatedSlack, RuntimePlace::kPicture);
  } else if (picture.Size() < pixelCount + kPictureSlack) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kPicture);
  }
  HeapBlock inputBuffer = heap.ReserveUninitialized(kInputBufferSize, RuntimePlace::kInputBuffer);
  const std::span<std::uint8_t> record = picture.Bytes();
  // The pixels between are the decoder's to write or clear.
  std::fill_n(record.data(), kPictureHeaderSize, std::uint8_t{0});
  record[kPictureHeaderSize + pixelCount] = 0;
  // A picture with no pixels has nothing to decode: with a width of 0 no row
  // would ever be complete.
  if (pixelCount > 0) {
    CodeStream stream(file.subspan(header.dataOffset), inputBuffer.Bytes(), header.minCodeSize + 1,
                      kMaxCodeWidth);
    if (stream.Failed()) {
      return FromStream(stream.Status());
    }
    PictureDecoder decoder(stream, header, record.subspan(kPictureHeaderSize, pixelCount), scale,
                           heap);
    decoder.Run();
    if (stream.Failed()) {
      return FromStream(stream.Status());
    }
  }
  SetPictureSize(record, storedWidth, storedHeight);
  return PictureStatus::kOk;
}

void LoadGifFromMemory(std::span<const std::uint8_t> file, HeapBlock& picture, Palette& palette,
                       bool scale, bool allocate, Heap& heap, const GifOptions& options) {
  const PictureStatus status =
      DecodePicture(file, picture, palette, scale, allocate, heap, options);
  if (status != PictureStatus::kOk) {
    throw Stop::PictureFail(PictureFailNumber(status));
  }
}

bool InkBeyondRecord(std::span<const std::uint8_t> file, Heap& heap) {
  Palette ignored{};
  const GifHeader header = ReadHeader(file, ignored, {});
  const std::uint16_t width = header.imageWidth;
  const std::uint16_t height = header.imageHeight;
  if (header.status != PictureStatus::kOk ||
      (width <= kMaxPictureWidth && height <= kMaxPictureHeight) || width > kMaxPictureSide ||
      height > kMaxPictureSide) {
    return false;
  }
  const std::size_t total = std::size_t{width} * height;
  try {
    HeapBlock pixelBlock =
        heap.ReserveUninitialized(total + CodeStream::kChunk, RuntimePlace::kPicture);
    HeapBlock input = heap.ReserveUninitialized(kInputBufferSize, RuntimePlace::kInputBuffer);
    const std::span<std::uint8_t> pixels = pixelBlock.Bytes();
    CodeStream stream(file.subspan(header.dataOffset), input.Bytes(), header.minCodeSize + 1,
                      kMaxCodeWidth);
    stream.Attach(pixels);
    const std::size_t decoded =
        std::min(stream.Failed() ? stream.Produced() : stream.NextPixels(total), total);
    // The picture's rows in the order they were decoded.
    std::vector<std::uint16_t> rows;
    rows.reserve(height);
    if (header.interlaced) {
      for (const InterlacePass& pass : kInterlacePasses) {
        for (std::uint32_t y = pass.firstRow; y < height; y += pass.step) {
          rows.push_back(static_cast<std::uint16_t>(y));
        }
      }
    } else {
      for (std::uint16_t y = 0; y < height; ++y) {
        rows.push_back(y);
      }
    }
    for (std::size_t k = 0; k < decoded; ++k) {
      const std::size_t x = k % width;
      if (pixels[k] != 0 && (x >= kMaxPictureWidth || rows[k / width] >= kMaxPictureHeight)) {
        return true;
      }
    }
  } catch (const Stop&) {
    // Only a warning depends on it: a picture this large that finds no
    // memory for a second look is not failed for that.
  }
  return false;
}

PictureReport LoadGif(const std::string& fileName, HeapBlock& picture, Palette& palette, bool scale,
                      bool allocate, Heap& heap, const GifOptions& options) {
  return LoadGifFile(ReadPictureFile(fileName), fileName, picture, palette, scale, allocate, heap,
                     options);
}

PictureReport LoadGifFile(std::span<const std::uint8_t> bytes, const std::string& fileName,
                          HeapBlock& picture, Palette& palette, bool scale, bool allocate,
                          Heap& heap, const GifOptions& options) {
  const PictureStatus status =
      DecodePicture(bytes, picture, palette, scale, allocate, heap, options);
  if (status != PictureStatus::kOk) {
    throw PictureStop(status, fileName);
  }
  PictureReport report;
  Palette ignored{};
  const GifHeader header = ReadHeader(bytes, ignored, options);
  report.imageWidth = header.imageWidth;
  report.imageHeight = header.imageHeight;
  report.inkCutOff = !scale && InkBeyondRecord(bytes, heap);
  return report;
}

PictureReport LoadGifPicture(std::span<const std::uint8_t> bytes, const std::string& fileName,
                             HeapBlock& picture, Palette& palette, Heap& heap) {
  return LoadGifFile(bytes, fileName, picture, palette, false, false, heap);
}

}  // namespace torlin
