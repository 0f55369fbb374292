// An RGB or RGBA PNG as a sheet of another engine comes, numbered into a
// palette: one colour as index 0 as the sheet's layout says, the others in
// order of first appearance, at most 256 in all.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/records.h"
#include "picture/picture_reader.h"
#include "platform/heap.h"

namespace torlin {

// The PNG row's loader for a layout that takes true colour: an 8-bit RGB or
// RGBA file is numbered so, the colours of its top-left 320 x 200 counted
// (every fully transparent pixel one colour); any other PNG is read as
// LoadPngPicture reads it. More colours than a palette holds is the
// numbered stop that names how many.
PictureReport LoadPngTrueColour(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                HeapBlock& picture, Palette& palette, Heap& heap,
                                TrueColourZero zero);

}  // namespace torlin
