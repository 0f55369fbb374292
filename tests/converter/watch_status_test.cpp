// The watch's status line shows a stop's lines and each warning with their
// control bytes escaped: the line is drawn at a place of the screen and in
// the window's title, where a line end or an escape would move it.
#include "converter/watch_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torlin {
namespace {

TEST(WatchStatusTest, ShowsStopLinesAndWarningsEscaped) {
  const WatchStatus stopped({"Error while reading file #3", "torlin: x\x1b[2J\n.PNG: \xC2\x9B"},
                            "12:00:00");
  EXPECT_EQ(stopped.Text(0),
            "12:00:00  Error while reading file #3  x\\x1b[2J\\x0a.PNG: \\x9b  (the font on disk "
            "is unchanged)  q quit  w warnings  o overlay");

  RunReport report;
  report.glyphCount = 1;
  report.codeCount = 1;
  report.warnings.push_back({"hash_utf8", "line 7: #\x07\x9b", {}});
  WatchStatus completed(report, "12:00:01");
  completed.Key(Key{.character = 'w', .scanCode = 0}, 0);
  EXPECT_EQ(completed.Text(0), "warning 1/1: line 7: #\\x07\\x9b");
}

// What the exports lost is counted after the warnings and shown by w after
// them, each numbered among its own; then the counts again.
TEST(WatchStatusTest, ShowsTheExportLossesAfterTheWarnings) {
  RunReport report;
  report.glyphCount = 2;
  report.codeCount = 2;
  report.warnings.push_back({"codes_short", "2 glyphs but 1 codes", {}});
  report.exportLosses = {"f.bdf: the font's 3 ink colours become one: the format has no colour",
                         "f.psf: every glyph goes in a cell of 6 x 8"};
  WatchStatus status(report, "12:00:02");
  const std::string counts =
      "12:00:02  2 glyphs, 2 codes, 1 warning, 2 export losses  q quit  w warnings  o overlay";
  EXPECT_EQ(status.Text(0), counts);
  const std::vector<std::string> shown = {
      "warning 1/1: 2 glyphs but 1 codes",
      "export loss 1/2: f.bdf: the font's 3 ink colours become one: the format has no colour",
      "export loss 2/2: f.psf: every glyph goes in a cell of 6 x 8", counts};
  for (const std::string& text : shown) {
    status.Key(Key{.character = 'w', .scanCode = 0}, 0);
    EXPECT_EQ(status.Text(0), text);
  }
  // One too wide for the line comes in parts, as a warning does.
  status.Key(Key{.character = 'w', .scanCode = 0}, 40);
  status.Key(Key{.character = 'w', .scanCode = 0}, 40);
  EXPECT_EQ(status.Text(40), "export loss 1/2, part 1/6: f.bdf: the");
}

}  // namespace
}  // namespace torlin
