// The formats a font picture may come in, as rows of a table: the first
// bytes that tell each one, the extensions a picture named without one is
// looked for under, and its loader into the run's picture record. A new
// format is its reader's own file and one row. Beside them, the first bytes
// of the pictures of other formats that are met in their place, so that a
// refusal can say what such a file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/records.h"
#include "picture/picture_reader.h"
#include "platform/heap.h"

namespace torlin {

struct PictureFormat {
  std::string_view name;
  std::string_view magic;  // the file's first bytes
  // In the case torlin gives them to a name without an extension; the
  // completion offers each in both cases.
  std::span<const std::string_view> extensions;
  // Fills picture (the run's block) with a record of at most 320 x 200 and
  // palette with the colours from the file's bytes; every failure is a
  // numbered stop naming fileName.
  PictureReport (*load)(std::span<const std::uint8_t> bytes, const std::string& fileName,
                        HeapBlock& picture, Palette& palette, Heap& heap);
  // load, and a true-colour picture numbered as zero says; null for a format
  // that holds indices alone.
  PictureReport (*loadTrueColour)(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                  HeapBlock& picture, Palette& palette, Heap& heap,
                                  TrueColourZero zero);
};

// In the order a picture named without an extension is looked for: FONT is
// FONT.GIF, or FONT.PNG where only that is there.
std::span<const PictureFormat> PictureFormats();

// The row whose magic the file starts with; none for a file that no row
// recognises.
const PictureFormat* PictureFormatOf(std::span<const std::uint8_t> start);

// A format that no reader takes, known by bytes at a place near its start.
struct OtherFormat {
  std::string_view kind;  // as the refusal names the file: "a JPEG picture"
  std::size_t at;         // where magic stands in the file
  std::string_view magic;
};

std::span<const OtherFormat> OtherFormats();

// The other format whose magic the file has; none for a file of no row.
const OtherFormat* OtherFormatOf(std::span<const std::uint8_t> start);

// Loads the named font picture with the loader of its format. A file of no
// format is refused with number 1, naming what it is where OtherFormatOf
// knows; one too short to tell goes to the first row's loader, which says
// where it ends. otherNames are the names it was looked for under besides
// (FONT.PNG for FONT.GIF), for a missing file's detail. zero, other than
// kRefused, takes a true-colour picture of a format that can hold one.
PictureReport LoadPicture(const std::string& fileName, HeapBlock& picture, Palette& palette,
                          Heap& heap, std::span<const std::string> otherNames = {},
                          TrueColourZero zero = TrueColourZero::kRefused);

}  // namespace torlin
