// Questions about a finished capture that more than one report asks: which
// glyphs are short of codes, and which neighbours look like one character cut
// in two at an empty column.
#pragma once

#include <cstddef>
#include <vector>

#include "capture/capture.h"
#include "capture/code_list.h"

namespace torlin {

// Numbered past the codes the list kept, so its code 0 came from no line.
bool ShortOfCodes(const CapturedGlyph& glyph, const CodeList& codes);

// The glyphs (indices into log.glyphs) that each start a likely split: the
// glyph and the next one stand in the same row with exactly one empty column
// between them, and at least one of the two is narrow, at most a third of the
// row's median width; pairs of two narrow pieces come first. Only asked for
// when glyph and code counts differ.
std::vector<std::size_t> LikelySplits(const CaptureLog& log);

}  // namespace torlin
