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

}  // namespace
}  // namespace torlin
