// The chunk layout is checked here, before libpng sees the file, so that a
// damaged file is told by what is wrong with it rather than by libpng's
// wording; libpng then inflates and unfilters the rows through its low-level
// interface, with no transformation but the unpacking of small depths. Its
// setjmp error path stays inside plain functions whose locals need no
// destructor, so its longjmp never crosses a C++ frame that has one; a break
// request seen in its read callback leaves through that path too, and becomes
// the break stop once libpng has returned.
#include "picture/png_decoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "common/stop.h"
#include "common/utf8.h"
#include "platform/break_flag.h"

namespace torlin {
namespace {

constexpr std::size_t kChunkHeaderSize = 8;  // length and type
constexpr std::size_t kChunkCrcSize = 4;
constexpr std::size_t kIhdrSize = 13;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFU;
constexpr std::uint8_t kColourGrey = 0;
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourPalette = 3;
constexpr std::uint8_t kColourGreyAlpha = 4;
constexpr std::uint8_t kColourRgba = 6;
constexpr unsigned kSixteenBits = 16;
constexpr unsigned kFullComponent = 255;
constexpr int kAdam7Passes = 7;
// libpng takes image data from the file this many bytes at a time (8 KB
// unless told), and inflates what it holds before it asks for more.
constexpr std::size_t kImageDataPiece = 1024;
// What the file may hand libpng once every row is read: the rest of the
// deflate stream (its end code, an empty last block, the Adler-32) and the
// chunk seams it crosses, 12 bytes each. A stream that runs on past it holds
// image data past the rows, which is damage however it ends; since deflate
// makes at most 1,032 bytes of one, libpng has inflated at most about 2 MB
// of it (this and one piece), not the gigabytes a few megabytes of deflated
// zeros can hold.
constexpr std::size_t kMaxTailBytes = 1024;

// zlib's CRC-32, which libpng's own check uses too, is several times faster
// than a byte table.
std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(::crc32(0, bytes.data(), static_cast<unsigned>(bytes.size())));
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// The bit depths PNG allows for each colour type.
bool ValidDepth(std::uint8_t colourType, std::uint8_t depth) {
  switch (colourType) {
    case kColourGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == kSixteenBits;
    case kColourPalette:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kColourRgb:
    case kColourGreyAlpha:
    case kColourRgba:
      return depth == 8 || depth == kSixteenBits;
    default:
      return false;
  }
}

bool IsCritical(std::string_view type) {
  return (type[0] & 0x20) == 0;
}

// One chunk after another from the signature on.
class ChunkWalker {
 public:
  explicit ChunkWalker(std::span<const std::uint8_t> file) : file_(file) {}

  // The next chunk, or a status saying why there is none; Type() is the
  // chunk's whenever its length and type could be read.
  PictureStatus Next() {
    type_.clear();
    if (file_.size() - pos_ < kChunkHeaderSize) {
      return PictureStatus::kEndsBeforeIend;
    }
    const std::uint32_t length = BigEndian32(file_, pos_);
    type_.assign(reinterpret_cast<const char*>(file_.data() + pos_ + 4), 4);
    if (length > kMaxChunkLength) {
      return PictureStatus::kChunkTooLong;
    }
    if (file_.size() - pos_ - kChunkHeaderSize < std::size_t{length} + kChunkCrcSize) {
      return PictureStatus::kEndsInsideChunk;
    }
    const auto typeAndData = file_.subspan(pos_ + 4, 4 + std::size_t{length});
    data_ = typeAndData.subspan(4);
    const std::uint32_t stored = BigEndian32(file_, pos_ + kChunkHeaderSize + length);
    if (Crc(typeAndData) != stored) {
      return PictureStatus::kBadCrc;
    }
    pos_ += kChunkHeaderSize + length + kChunkCrcSize;
    return PictureStatus::kOk;
  }
  const std::string& Type() const { return type_; }
  std::span<const std::uint8_t> Data() const { return data_; }

 private:
  std::span<const std::uint8_t> file_;
  std::size_t pos_ = kPngSignature.size();
  std::string type_;
  std::span<const std::uint8_t> data_;
};

PngHeader Failed(PngHeader header, PictureStatus status, std::string chunk = {}) {
  header.status = status;
  header.chunk = std::move(chunk);
  return header;
}

// The first chunk, which must be IHDR, and what it says. A header whose
// colours hold no indices comes back kNotIndexed.
PngHeader ReadIhdr(ChunkWalker& walker) {
  PngHeader header;
  const PictureStatus status = walker.Next();
  if (status != PictureStatus::kOk) {
    return Failed(header, status, walker.Type());
  }
  if (walker.Type() != "IHDR") {
    return Failed(header, PictureStatus::kFirstChunkNotIhdr, walker.Type());
  }
  if (walker.Data().size() != kIhdrSize) {
    return Failed(header, PictureStatus::kBadIhdr);
  }
  const auto ihdr = walker.Data();
  header.width = BigEndian32(ihdr, 0);
  header.height = BigEndian32(ihdr, 4);
  header.bitDepth = ihdr[8];
  header.colourType = ihdr[9];
  header.interlaced = ihdr[12] == 1;
  if (header.width == 0 || header.height == 0 || header.width > kMaxChunkLength ||
      header.height > kMaxChunkLength || !ValidDepth(header.colourType, header.bitDepth) ||
      ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1) {
    return Failed(header, PictureStatus::kBadIhdr);
  }
  if ((header.colourType != kColourGrey && header.colourType != kColourPalette) ||
      header.bitDepth == kSixteenBits) {
    header.status = PictureStatus::kNotIndexed;
  }
  return header;
}

// The chunks after IHDR up to IEND: each whole, PLTE (in a palette file and
// only there) before the IDATs, the IDATs one after another, and no critical
// chunk that PNG does not have.
PngHeader CheckChunkOrder(ChunkWalker& walker, const PngHeader& header) {
  bool palette = false;
  bool imageData = false;
  bool imageDataEnded = false;
  for (;;) {
    const PictureStatus status = walker.Next();
    if (status != PictureStatus::kOk) {
      return Failed(header, status, walker.Type());
    }
    const std::string& type = walker.Type();
    if (type == "IEND") {
      return imageData ? header : Failed(header, PictureStatus::kNoIdat);
    }
    if (type == "IDAT") {
      if (imageDataEnded) {
        return Failed(header, PictureStatus::kIdatApart);
      }
      if (header.colourType == kColourPalette && !palette) {
        return Failed(header, PictureStatus::kIdatBeforePlte);
      }
      imageData = true;
      continue;
    }
    imageDataEnded = imageData;
    if (type == "PLTE") {
      const std::size_t size = walker.Data().size();
      // A true-colour file may carry a suggested palette; a greyscale one none.
      if (palette || imageData || header.colourType == kColourGrey ||
          header.colourType == kColourGreyAlpha || size == 0 || size % 3 != 0 ||
          size > kPaletteSize) {
        return Failed(header, PictureStatus::kBadPlte);
      }
      palette = true;
    } else if (IsCritical(type)) {
      return Failed(header, PictureStatus::kUnknownCritical, type);
    }
  }
}

// Everything a libpng read of one file works with, as plain data: the
// setjmp path may leave any of it half done, and nothing in it needs a
// destructor to run.
struct ReadSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::uint8_t* input = nullptr;
  std::size_t inputSize = 0;
  std::size_t inputPos = 0;
  bool outOfMemory = false;
  // Whether a break request ends the read, and whether one did.
  bool watchBreak = true;
  bool broken = false;
  // Set while the rows are read; tailBytes counts what the file hands over
  // after the last row until the rows' read returns.
  bool readingRows = false;
  bool interlaced = false;
  std::size_t tailBytes = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  int passes = 1;
  std::uint8_t* pixels = nullptr;   // columns x rows, the caller's
  std::uint8_t* work = nullptr;     // width x rows, for interlaced rows wider than columns
  std::uint8_t* scratch = nullptr;  // one row of width
  std::size_t paletteLength = 0;
  bool indicesFit = false;  // no index can be past the palette
  png_colorp plte = nullptr;
  int plteCount = 0;
  std::size_t rowBytes = 0;
  bool inkCutOff = false;
  bool past = false;
  std::uint32_t pastX = 0;
  std::uint32_t pastY = 0;
  std::uint8_t pastIndex = 0;
};

// Whether libpng has read every row, so that what it reads now is the end
// of the image data.
bool RowsDone(png_structp png, const ReadSession& session) {
  return session.interlaced ? png_get_current_pass_number(png) >= kAdam7Passes
                            : png_get_current_row_number(png) >= session.height;
}

void ReadInput(png_structp png, png_bytep out, std::size_t count) {
  auto* session = static_cast<ReadSession*>(png_get_io_ptr(png));
  if (session->watchBreak && BreakRequested()) {
    session->broken = true;
    png_error(png, "break");
  }
  if (session->readingRows && RowsDone(png, *session)) {
    session->tailBytes += count;
    if (session->tailBytes > kMaxTailBytes) {
      png_error(png, "image data past the rows");
    }
  }
  if (session->inputSize - session->inputPos < count) {
    png_error(png, "read past the end");
  }
  std::memcpy(out, session->input + session->inputPos, count);
  session->inputPos += count;
}

// libpng's own texts are not shown: the chunk check has told what it could,
// and the rest is corrupt image data.
void OnError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) {
    static_cast<ReadSession*>(png_get_mem_ptr(png))->outOfMemory = true;
  }
  return block;
}
void Free(png_structp /*png*/, png_voidp block) {
  std::free(block);
}

// Ink outside the kept part, and the first index past the palette.
void ScanRow(ReadSession* s, const std::uint8_t* row, std::uint32_t y) {
  if (!s->inkCutOff) {
    const std::uint32_t from = y >= s->rows ? 0 : s->columns;
    s->inkCutOff = std::any_of(row + from, row + s->width, [](std::uint8_t v) { return v != 0; });
  }
  if (s->indicesFit || (s->past && y > s->pastY)) {
    return;
  }
  for (std::uint32_t x = 0; x < s->width; ++x) {
    if (row[x] >= s->paletteLength) {
      if (!s->past || y < s->pastY || (y == s->pastY && x < s->pastX)) {
        s->past = true;
        s->pastX = x;
        s->pastY = y;
        s->pastIndex = row[x];
      }
      return;
    }
  }
}

// Up to the first IDAT, with the transformations set. 1 when done.
int ReadInfoGuarded(ReadSession* s) {
  if (setjmp(png_jmpbuf(s->png)) != 0) {
    return 0;
  }
  static constexpr std::array<png_byte, 5> kTrns = {'t', 'R', 'N', 'S', '\0'};
  png_set_read_fn(s->png, s, ReadInput);
  // Every ancillary chunk, tRNS too, is passed over unread (its CRC checked
  // already): none of them changes an index.
  png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_NEVER, kTrns.data(), 1);
  // What libpng would only warn of (image data past the rows, a wrong
  // Adler-32) is damage all the same.
  png_set_benign_errors(s->png, 0);
  // Every CRC has been checked before libpng runs.
  png_set_crc_action(s->png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_check_for_invalid_index(s->png, 0);
  png_set_compression_buffer_size(s->png, kImageDataPiece);
  png_read_info(s->png, s->info);
  png_set_packing(s->png);
  s->passes = png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  s->rowBytes = png_get_rowbytes(s->png, s->info);
  if (png_get_PLTE(s->png, s->info, &s->plte, &s->plteCount) == 0) {
    s->plte = nullptr;
    s->plteCount = 0;
  }
  return 1;
}

// Every row of every pass, then the chunks up to IEND. 1 when done.
int ReadRowsGuarded(ReadSession* s) {
  if (setjmp(png_jmpbuf(s->png)) != 0) {
    return 0;
  }
  s->readingRows = true;
  for (int pass = 0; pass < s->passes; ++pass) {
    for (std::uint32_t y = 0; y < s->height; ++y) {
      png_bytep row = s->scratch;
      const bool kept = y < s->rows;
      if (kept && s->work != nullptr) {
        row = s->work + std::size_t{y} * s->width;
      } else if (kept && s->width == s->columns) {
        row = s->pixels + std::size_t{y} * s->columns;
      } else if (s->passes > 1) {
        // Each pass writes only its own pixels into the row it is given.
        std::memset(s->scratch, 0, s->width);
      }
      png_read_row(s->png, row, nullptr);
      if (s->passes == 1 || !kept) {
        ScanRow(s, row, y);
      }
      if (s->passes == 1 && kept && row == s->scratch) {
        std::memcpy(s->pixels + std::size_t{y} * s->columns, row, s->columns);
      }
    }
  }
  // The chunks after the image data are only passed over.
  s->readingRows = false;
  png_read_end(s->png, nullptr);
  return 1;
}

// Ends the libpng read however the C++ side leaves.
class SessionGuard {
 public:
  explicit SessionGuard(ReadSession& session) : session_(session) {}
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;
  ~SessionGuard() { png_destroy_read_struct(&session_.png, &session_.info, nullptr); }

 private:
  ReadSession& session_;
};

PngDecodeReport Corrupt(const ReadSession& session) {
  if (session.outOfMemory) {
    throw std::bad_alloc();
  }
  PngDecodeReport report;
  report.status = PictureStatus::kCorruptData;
  report.bytesRead = session.inputPos;
  return report;
}

// The file's colours into palette as 6-bit entries: its PLTE, or the grey
// levels of its depth; the entries past them stay black. Returns how many
// entries the file gives.
std::size_t ReadColours(const ReadSession& session, const PngHeader& header, Palette& palette) {
  palette.fill(0);
  if (header.colourType == kColourPalette) {
    const auto length = static_cast<std::size_t>(session.plteCount);
    for (std::size_t i = 0; i < length && i < kPaletteEntries; ++i) {
      palette[i * 3] = static_cast<std::uint8_t>(session.plte[i].red >> 2);
      palette[i * 3 + 1] = static_cast<std::uint8_t>(session.plte[i].green >> 2);
      palette[i * 3 + 2] = static_cast<std::uint8_t>(session.plte[i].blue >> 2);
    }
    return length;
  }
  const std::size_t length = std::size_t{1} << header.bitDepth;
  const unsigned top = static_cast<unsigned>(length) - 1;
  for (std::size_t i = 0; i < length; ++i) {
    const auto grey = static_cast<std::uint8_t>(i * kFullComponent / top >> 2);
    std::fill_n(palette.begin() + static_cast<std::ptrdiff_t>(i * 3), 3, grey);
  }
  return length;
}

// One read of the file; none when a break request ended it.
std::optional<PngDecodeReport> DecodeOnce(std::span<const std::uint8_t> file,
                                          const PngHeader& header, std::uint32_t columns,
                                          std::uint32_t rows, std::span<std::uint8_t> pixels,
                                          Palette& palette, bool watchBreak) {
  ReadSession session;
  session.input = file.data();
  session.inputSize = file.size();
  session.watchBreak = watchBreak;
  session.interlaced = header.interlaced;
  session.width = header.width;
  session.height = header.height;
  session.columns = std::min(columns, header.width);
  session.rows = std::min(rows, header.height);
  if (pixels.size() / std::max<std::uint32_t>(session.columns, 1) < session.rows) {
    PngDecodeReport report;
    report.status = PictureStatus::kCorruptData;
    return report;
  }
  session.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning,
                                         &session, Allocate, Free);
  if (session.png == nullptr) {
    throw std::bad_alloc();
  }
  const SessionGuard guard(session);
  session.info = png_create_info_struct(session.png);
  if (session.info == nullptr) {
    throw std::bad_alloc();
  }
  if (ReadInfoGuarded(&session) == 0 || session.rowBytes != header.width) {
    return session.broken ? std::nullopt : std::optional(Corrupt(session));
  }

  session.paletteLength = ReadColours(session, header, palette);
  // Where the palette has an entry for every value the depth can store (a
  // 1-bit file with two colours, any greyscale one), no index can be past it.
  session.indicesFit = session.paletteLength >= std::size_t{1} << header.bitDepth;
  std::vector<std::uint8_t> scratch(header.width);
  std::vector<std::uint8_t> work;
  if (session.passes > 1 && header.width > session.columns) {
    work.resize(std::size_t{header.width} * session.rows);
    session.work = work.data();
  }
  session.scratch = scratch.data();
  session.pixels = pixels.data();
  if (ReadRowsGuarded(&session) == 0) {
    return session.broken ? std::nullopt : std::optional(Corrupt(session));
  }
  if (session.passes > 1) {
    for (std::uint32_t y = 0; y < session.rows; ++y) {
      const std::uint8_t* row = session.work != nullptr
                                    ? session.work + std::size_t{y} * header.width
                                    : session.pixels + std::size_t{y} * session.columns;
      ScanRow(&session, row, y);
      if (session.work != nullptr) {
        std::memcpy(session.pixels + std::size_t{y} * session.columns, row, session.columns);
      }
    }
  }
  PngDecodeReport report;
  report.inkCutOff = session.inkCutOff;
  report.paletteLength = session.paletteLength;
  report.indexPastPalette = session.past;
  report.pastX = session.pastX;
  report.pastY = session.pastY;
  report.pastIndex = session.pastIndex;
  report.bytesRead = session.inputPos;
  return report;
}

}  // namespace

PngHeader ReadPngHeader(std::span<const std::uint8_t> file) {
  if (!StartsWith(file, kPngSignature)) {
    return Failed({}, PictureStatus::kNotPng);
  }
  ChunkWalker walker(file);
  PngHeader header = ReadIhdr(walker);
  if (header.status != PictureStatus::kOk) {
    return header;
  }
  return CheckChunkOrder(walker, header);
}

bool IsTrueColour(const PngHeader& header) {
  return (header.colourType == kColourRgb || header.colourType == kColourRgba) &&
         header.bitDepth != kSixteenBits;
}

PngHeader ReadTrueColourPngHeader(std::span<const std::uint8_t> file) {
  if (!StartsWith(file, kPngSignature)) {
    return Failed({}, PictureStatus::kNotPng);
  }
  ChunkWalker walker(file);
  PngHeader header = ReadIhdr(walker);
  if (header.status == PictureStatus::kNotIndexed && IsTrueColour(header)) {
    header.status = PictureStatus::kOk;
  }
  if (header.status != PictureStatus::kOk) {
    return header;
  }
  return CheckChunkOrder(walker, header);
}

PngDecodeReport DecodeIndexedPng(std::span<const std::uint8_t> file, const PngHeader& header,
                                 std::uint32_t columns, std::uint32_t rows,
                                 std::span<std::uint8_t> pixels, Palette& palette) {
  std::optional<PngDecodeReport> report =
      DecodeOnce(file, header, columns, rows, pixels, palette, true);
  if (!report) {
    CheckBreak();
    // Once a break no longer stops the run, it does not stop the read either.
    report = DecodeOnce(file, header, columns, rows, pixels, palette, false);
  }
  return *report;
}

std::string PngKind(const PngHeader& header) {
  std::string kind = header.bitDepth == kSixteenBits ? "a 16-bit " : "";
  const bool rgb = header.colourType == kColourRgb || header.colourType == kColourRgba;
  if (kind.empty()) {
    kind = rgb ? "an " : "a ";
  }
  kind += header.colourType == kColourRgb       ? "RGB"
          : header.colourType == kColourRgba    ? "RGBA"
          : header.colourType == kColourPalette ? "palette"
                                                : "greyscale";
  kind += " PNG";
  if (header.colourType == kColourGreyAlpha) {
    kind += " with alpha";
  }
  return kind;
}

PictureReport LoadPngPicture(std::span<const std::uint8_t> bytes, const std::string& fileName,
                             HeapBlock& picture, Palette& palette, Heap& /*heap*/) {
  const PngHeader header = ReadPngHeader(bytes);
  if (header.status == PictureStatus::kNotIndexed) {
    throw PictureStop(header.status, fileName, PngKind(header), fileName);
  }
  // The size an IHDR gives is refused before what is wrong with the rest.
  if (header.width > kMaxPictureSide || header.height > kMaxPictureSide) {
    throw PictureStop(PictureStatus::kTooLarge, fileName);
  }
  if (header.status != PictureStatus::kOk) {
    // A chunk type is four bytes of the file, whatever they are.
    throw PictureStop(header.status, fileName, EscapeControls(header.chunk));
  }
  const auto storedWidth =
      static_cast<std::uint16_t>(std::min<std::uint32_t>(header.width, kMaxPictureWidth));
  const auto storedHeight =
      static_cast<std::uint16_t>(std::min<std::uint32_t>(header.height, kMaxPictureHeight));
  const std::size_t pixelCount = std::size_t{storedWidth} * storedHeight;
  if (picture.Size() < pixelCount + kPictureSlack) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kPicture);
  }
  const std::span<std::uint8_t> record = picture.Bytes();
  std::fill_n(record.data(), kPictureHeaderSize, std::uint8_t{0});
  record[kPictureHeaderSize + pixelCount] = 0;
  PngDecodeReport decoded;
  try {
    decoded = DecodeIndexedPng(bytes, header, kMaxPictureWidth, kMaxPictureHeight,
                               record.subspan(kPictureHeaderSize, pixelCount), palette);
  } catch (const std::bad_alloc&) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, RuntimePlace::kPicture);
  }
  if (decoded.status != PictureStatus::kOk) {
    throw PictureStop(decoded.status, fileName);
  }
  SetPictureSize(record, storedWidth, storedHeight);
  PictureReport report;
  report.imageWidth = static_cast<std::uint16_t>(header.width);
  report.imageHeight = static_cast<std::uint16_t>(header.height);
  report.inkCutOff = decoded.inkCutOff;
  if (decoded.indexPastPalette) {
    report.notes.push_back({PictureNoteKind::kIndexPastPalette,
                            {decoded.pastX, decoded.pastY, decoded.pastIndex,
                             static_cast<std::uint32_t>(decoded.paletteLength)}});
  }
  return report;
}

}  // namespace torlin
