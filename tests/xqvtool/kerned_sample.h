// The sample's picture with its code list and kerning, a bearing and two
// glyphs' own advances said in ";@" lines, converted by torlin with its
// exports, as a user makes a kerned font: the source that the consumers'
// tests (LÖVE, HarfBuzz, Pango) each draw a line of.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/torlin_process.h"
#include "support/scratch.h"

namespace torlin::testing {

// A, V, T, o and i: three pairs kerned closer, o wider, i one column in.
inline constexpr const char* kKernedDirectives =
    ";@kern #A #V -2\r\n"
    ";@kern #T #o -1\r\n"
    ";@kern #V #A -1\r\n"
    ";@bearing #i 2\r\n"
    ";@advance #i 5\r\n"
    ";@advance #o 9\r\n";

// The line every consumer draws: each pair, the bearing, the two advances
// and the space, the last glyph one whose advance passes its ink.
inline constexpr const char* kKernedText = "AVAToi VA iT";

// Where each glyph of kKernedText moves the pen, the kerning in: A 7 - 2,
// V 7 - 1, A 7, T 8 - 1, o 9, i 5, the space 8, ... The sample's line is
// 16 rows.
inline const std::vector<int> kKernedAdvances = {5, 6, 7, 7, 9, 5, 8, 6, 7, 8, 5, 8};
inline constexpr int kKernedLineHeight = 16;

// F.GIF and F.TTT in dir, then torlin F with exports to F.fnt, F.otb and
// F.bdf; the run's result.
inline ProcessResult ConvertKernedSample(const std::filesystem::path& dir) {
  std::filesystem::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir / "F.GIF");
  WriteText(dir / "F.TTT", ReadText(SourceRoot() / "samples" / "SAMPLE.TTT") + kKernedDirectives);
  return RunTorlin({"--export=F.fnt", "--export=F.otb", "--export=F.bdf", "F"}, dir);
}

}  // namespace torlin::testing
