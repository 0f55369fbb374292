// The one table of the readers' failures: every status but kOk has its row,
// a number the stop line may show and a detail that names the file first.
#include "picture/picture_status.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "picture/picture_reader.h"

namespace torlin {
namespace {

TEST(PictureStatus, EveryFailureHasOneRowWithItsNumberAndTheFileFirst) {
  std::set<int> statuses;
  for (const PictureFailure& failure : kPictureFailures) {
    const auto status = static_cast<int>(failure.status);
    EXPECT_NE(failure.status, PictureStatus::kOk);
    EXPECT_TRUE(statuses.insert(status).second) << "two rows for status " << status;
    EXPECT_GE(failure.number, 1) << status;
    EXPECT_LE(failure.number, 5) << status;
    EXPECT_TRUE(failure.text.starts_with("{}")) << failure.text;
  }
  // The statuses after kOk, each with its row: one added without a row
  // would stop with no detail.
  ASSERT_EQ(statuses.size(), kPictureFailures.size());
  EXPECT_EQ(*statuses.begin(), 1);
  EXPECT_EQ(*statuses.rbegin(), static_cast<int>(kPictureFailures.size()));
  EXPECT_EQ(PictureFailNumber(PictureStatus::kOk), 0);
}

TEST(PictureStatus, TheStopIsTheNumberedLineAndTheFilledInDetail) {
  const Stop stop = PictureStop(PictureStatus::kEndsInsideChunk, "FONT.PNG", "IDAT");
  EXPECT_EQ(stop.Kind(), StopKind::kPictureFail);
  EXPECT_EQ(stop.Line(), "Error while reading file #2");
  EXPECT_EQ(stop.DetailLines(),
            std::vector<std::string>{"torlin: FONT.PNG: the file ends inside its IDAT chunk"});
  // A text with fewer holes than values takes the first ones.
  EXPECT_EQ(PictureStop(PictureStatus::kNoIdat, "FONT.PNG", "IEND").Details(),
            std::vector<std::string>{"FONT.PNG: it has no IDAT chunk, so no image data"});
}

TEST(PictureStatus, TheSizeLimitIsTheOneTheTextNames) {
  const PictureFailure* failure = FindPictureFailure(PictureStatus::kTooLarge);
  ASSERT_NE(failure, nullptr);
  EXPECT_NE(failure->text.find(" " + std::to_string(kMaxPictureSide) + " pixels"),
            std::string::npos);
}

}  // namespace
}  // namespace torlin
