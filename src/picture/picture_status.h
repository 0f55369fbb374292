// How every picture read ends, for all the readers at once: one table gives
// each failure its number in "Error while reading file #N" and the detail
// line under it, so a text is read and changed beside its status alone.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/fill_in.h"
#include "common/stop.h"

namespace torlin {

enum class PictureStatus : std::uint8_t {
  kOk,
  // Any format.
  kCannotOpen,   // the file cannot be opened or read, or is over the size limit
  kTooLarge,     // wider or higher than 1,024
  kCorruptData,  // the image data does not decode to the picture
  // No reader's: the picture formats' table tells these.
  kUnknownFormat,  // first bytes that no format of the table has
  kOtherFormat,    // the first bytes of a known format that no reader takes (a JPEG)
  // GIF.
  kNotGif,         // the first three bytes are not "GIF"
  kNotGif87a,      // under the strict signature switch
  kHeaderEnds,     // the file ends inside its header
  kBadCodeSize,    // a minimum code size outside 2 to 11
  kDataEndsEarly,  // the image data ends before a refill could be made
  // PNG: the colours, then the chunk layout, which is checked before libpng
  // reads a byte.
  kNotIndexed,         // colour type 2, 4 or 6, or 16 bits a sample
  kNotPng,             // no PNG signature
  kEndsBeforeIend,     // the file ends between chunks, before IEND
  kEndsInsideChunk,    // the file ends inside a chunk
  kBadCrc,             // a chunk whose CRC does not match its bytes
  kChunkTooLong,       // a chunk length over 2^31 - 1
  kFirstChunkNotIhdr,  // the chunk after the signature is another
  kBadIhdr,            // an IHDR with a size, depth or colour type PNG does not have
  kNoIdat,             // IEND with no IDAT before it
  kIdatApart,          // IDAT chunks with another chunk between them
  kIdatBeforePlte,     // a palette file's IDAT before any PLTE
  kBadPlte,            // a second PLTE, one after IDAT or in a greyscale file, or of a wrong size
  kUnknownCritical,    // a critical chunk no PNG reader knows
  kTooManyColours,     // a true-colour picture of more colours than a palette holds
};

// Each "{}" of a text is filled in order: the file's name first, then what
// the text names (a chunk type; the kind of PNG and the name once more).
struct PictureFailure {
  PictureStatus status;
  int number;
  std::string_view text;
};

inline constexpr auto kPictureFailures = std::to_array<PictureFailure>({
    // The system's reason, as platform/ words it with the name.
    {PictureStatus::kCannotOpen, 4, "{}"},
    {PictureStatus::kTooLarge, 5, "{}: the picture is wider or higher than 1024 pixels"},
    {PictureStatus::kCorruptData, 3, "{}: the image data is corrupt"},
    // The formats, each named, that have a reader; then what the file is.
    {PictureStatus::kUnknownFormat, 1, "{}: not a GIF or PNG file"},
    {PictureStatus::kOtherFormat, 1,
     "{} is {}, not a GIF or PNG: save it as an indexed PNG or a GIF"},
    {PictureStatus::kNotGif, 1, "{}: not a GIF file"},
    {PictureStatus::kNotGif87a, 1, "{}: not a GIF87a file"},
    {PictureStatus::kHeaderEnds, 2, "{}: the file ends inside its header"},
    {PictureStatus::kBadCodeSize, 3, "{}: the image data is corrupt"},
    {PictureStatus::kDataEndsEarly, 4, "{}: the image data ends early"},
    // A PNG takes the GIF loader's numbers, so a picture fails alike
    // whatever its format: 1 what it is, 2 where it ends, 3 what is damaged.
    {PictureStatus::kNotIndexed, 1,
     "{} is {}, not indexed: save it with indexed colours, 8 bits or fewer (Aseprite: Sprite > "
     "Color Mode > Indexed; GIMP: Image > Mode > Indexed; ImageMagick: PNG8:{})"},
    {PictureStatus::kNotPng, 3, "{}: not a PNG file"},
    {PictureStatus::kEndsBeforeIend, 2, "{}: the file ends before its IEND chunk"},
    {PictureStatus::kEndsInsideChunk, 2, "{}: the file ends inside its {} chunk"},
    {PictureStatus::kBadCrc, 3, "{}: its {} chunk is damaged (its CRC does not match)"},
    {PictureStatus::kChunkTooLong, 3, "{}: its {} chunk claims more than 2^31 - 1 bytes"},
    {PictureStatus::kFirstChunkNotIhdr, 3, "{}: its first chunk is {}, not IHDR"},
    {PictureStatus::kBadIhdr, 3,
     "{}: its IHDR chunk gives no valid size, bit depth or colour type"},
    {PictureStatus::kNoIdat, 3, "{}: it has no IDAT chunk, so no image data"},
    {PictureStatus::kIdatApart, 3, "{}: its IDAT chunks do not follow one another"},
    {PictureStatus::kIdatBeforePlte, 3, "{}: its image data comes before any PLTE chunk"},
    {PictureStatus::kBadPlte, 3, "{}: its PLTE chunk is out of place or of a wrong size"},
    {PictureStatus::kUnknownCritical, 3,
     "{}: its {} chunk is critical, and no PNG reader knows it"},
    // The name, its kind, its colours, and the most a palette holds.
    {PictureStatus::kTooManyColours, 1,
     "{} is {} of {} colours, more than the {} of a palette: reduce its colours (GIMP: Image > "
     "Mode > Indexed; ImageMagick: -colors 256)"},
});

// The row of a failure; none for kOk.
constexpr const PictureFailure* FindPictureFailure(PictureStatus status) {
  for (const PictureFailure& failure : kPictureFailures) {
    if (failure.status == status) {
      return &failure;
    }
  }
  return nullptr;
}

// The number of "Error while reading file #N" for a failure; 0 for kOk.
constexpr int PictureFailNumber(PictureStatus status) {
  const PictureFailure* failure = FindPictureFailure(status);
  return failure != nullptr ? failure->number : 0;
}

// The numbered stop of a failure with its detail line, the row's text with
// values in its holes. Values past the text's holes are left unused, so one
// call serves every failure of a reader: the file's name, then the chunk.
template <typename... Values>
Stop PictureStop(PictureStatus status, const Values&... values) {
  const PictureFailure* failure = FindPictureFailure(status);
  const Stop stop = Stop::PictureFail(PictureFailNumber(status));
  return failure != nullptr ? stop.WithDetail(FillIn(failure->text, values...)) : stop;
}

}  // namespace torlin
