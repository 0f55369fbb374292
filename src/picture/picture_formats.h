// The formats a font picture may come in, as rows of a table: the first
// bytes that tell each one, and its loader into the run's picture record. A
// new format is one loader and one row.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/records.h"
#include "platform/heap.h"

namespace torlin {

// What a loaded picture tells beyond the record: its own size, and whether
// the part of it that the record leaves out holds ink.
struct PictureReport {
  std::uint16_t imageWidth = 0;
  std::uint16_t imageHeight = 0;
  bool inkCutOff = false;
  // A pixel whose index is at or past the number of colours the file gives
  // (a PNG's PLTE may be shorter than its indices reach): the first one, top
  // to bottom, left to right, anywhere in the picture.
  bool indexPastPalette = false;
  std::uint16_t pastX = 0;
  std::uint16_t pastY = 0;
  std::uint8_t pastIndex = 0;
  std::uint16_t paletteLength = 0;
};

struct PictureFormat {
  std::string_view name;
  std::string_view magic;  // the file's first bytes
  // Fills picture (the run's block) with a record of at most 320 x 200 and
  // palette with the colours from the file's bytes; every failure is the
  // format's own stop, naming fileName.
  PictureReport (*load)(std::span<const std::uint8_t> bytes, const std::string& fileName,
                        HeapBlock& picture, Palette& palette, Heap& heap);
};

std::span<const PictureFormat> PictureFormats();

// The row whose magic the file starts with; the first row for a file that
// none recognises, so that its loader says why.
const PictureFormat& PictureFormatOf(std::span<const std::uint8_t> start);

// Loads the named font picture with the loader of its format. otherNames
// are the names it was looked for under besides (FONT.PNG for FONT.GIF), for
// a missing file's detail.
PictureReport LoadPicture(const std::string& fileName, HeapBlock& picture, Palette& palette,
                          Heap& heap, std::span<const std::string> otherNames = {});

}  // namespace torlin
