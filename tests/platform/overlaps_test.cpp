// The one refusal of an output over another file, in both programs' wordings:
// which file a line names as the one that overwrites, devices, and the first
// meeting of several.
#include "platform/overlaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/scratch.h"

namespace torlin {
namespace {

Stop Line(const std::string& overwriting, const std::string& overwritten) {
  return Stop::Refusal(overwriting + " would overwrite " + overwritten);
}

Stop Gone(const std::string& line) {
  return Stop::Refusal("gone: " + line);
}

constexpr OverlapRefusal kLaterOverwrites = {
    .stop = Line, .earlierOutputOverwrites = false, .devicesMayMeet = true, .directoryGone = Gone};
constexpr OverlapRefusal kEarlierOverwrites = {
    .stop = Line, .earlierOutputOverwrites = true, .devicesMayMeet = false, .directoryGone = Gone};

struct OverlapCase {
  const char* name;
  std::vector<std::string> inputs;   // names in the case's directory; "@" its absolute path
  std::vector<std::string> outputs;  // likewise
  OverlapRefusal refusal;
  std::optional<std::string> line;  // the refusal's message; none: the files pass
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
  *os << c.name;
}

// Each file is labelled by its role and its name as given: "in F.XQV", "out X".
std::vector<LabelledFile> Labelled(const std::string& role, const std::vector<std::string>& names,
                                   const std::string& directory) {
  std::vector<LabelledFile> files;
  for (const std::string& name : names) {
    const std::string path = name.starts_with('@') ? directory + name.substr(1) : name;
    files.push_back({role + " " + name, path});
  }
  return files;
}

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, RefusesTheFirstMeetingInTheProgramsWords) {
  const testing::ScratchDirectory dir;
  const std::string root = dir.Path().string();
  const std::vector<LabelledFile> inputs = Labelled("in", GetParam().inputs, root);
  const std::vector<LabelledFile> outputs = Labelled("out", GetParam().outputs, root);
  std::optional<std::string> line;
  try {
    RefuseOverlaps(inputs, outputs, GetParam().refusal);
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Kind(), StopKind::kRefusal);
    line = stop.Message();
  }
  EXPECT_EQ(line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OverlapTest,
    ::testing::Values(
        OverlapCase{"NoneMeet", {"@/F.XQV"}, {"@/A.png", "@/A.TTT"}, kLaterOverwrites, {}},
        OverlapCase{"OutputOverInput",
                    {"@/F.XQV", "@/G.XQV"},
                    {"@/A.png", "@/sub/../G.XQV"},
                    kEarlierOverwrites,
                    "out @/sub/../G.XQV would overwrite in @/G.XQV"},
        OverlapCase{"LaterOutputOverwritesTheEarlier",
                    {"@/F.XQV"},
                    {"@/A.png", "@/B.png", "@/./A.png"},
                    kLaterOverwrites,
                    "out @/./A.png would overwrite out @/A.png"},
        OverlapCase{"EarlierOutputOverwritesTheLater",
                    {"@/F.XQV"},
                    {"@/A.png", "@/B.png", "@/./A.png"},
                    kEarlierOverwrites,
                    "out @/A.png would overwrite out @/./A.png"},
        // Each output in turn, against the inputs before the outputs before it.
        OverlapCase{"TheFirstOutputToMeetIsNamed",
                    {"@/B.png"},
                    {"@/A.png", "@/./A.png", "@/B.png"},
                    kEarlierOverwrites,
                    "out @/A.png would overwrite out @/./A.png"},
        OverlapCase{"AnInputBeforeAnOutput",
                    {"@/./A.png"},
                    {"@/A.png", "@/A.png"},
                    kLaterOverwrites,
                    "out @/A.png would overwrite in @/./A.png"},
        OverlapCase{
            "OneDeviceTwiceMayPass", {"@/F.XQV"}, {"/dev/null", "/dev/null"}, kLaterOverwrites, {}},
        OverlapCase{"OneDeviceTwiceMayBeRefused",
                    {"@/F.XQV"},
                    {"/dev/null", "/dev/null"},
                    kEarlierOverwrites,
                    "out /dev/null would overwrite out /dev/null"},
        OverlapCase{"ADeviceIsNoInputToWriteOver",
                    {"/dev/null"},
                    {"/dev/null"},
                    kLaterOverwrites,
                    "out /dev/null would overwrite in /dev/null"}),
    [](const auto& p) { return p.param.name; });

// In a removed directory every relative name reaches nothing, and so each
// looks like every other: the line says that the directory is gone, not
// that one file would overwrite another. Absolute names still meet or not.
TEST(OverlapTest, NamesInARemovedDirectorySayItIsGone) {
  const testing::ScratchDirectory dir;
  const std::filesystem::path gone = dir.Path() / "gone";
  std::filesystem::create_directory(gone);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  std::optional<std::string> relative;
  std::optional<std::string> absolute;
  try {
    RefuseOverlaps({{"in A.GIF", "A.GIF"}}, {{"out B.XQV", "B.XQV"}}, kLaterOverwrites);
  } catch (const Stop& stop) {
    relative = stop.Message();
  }
  try {
    RefuseOverlaps({{"in A.GIF", dir.Path() / "A.GIF"}}, {{"out B.XQV", dir.Path() / "B.XQV"}},
                   kLaterOverwrites);
  } catch (const Stop& stop) {
    absolute = stop.Message();
  }
  const std::optional<std::string> removed = RemovedCurrentDirectory();
  std::filesystem::current_path(before);
  EXPECT_EQ(removed, gone.string());
  EXPECT_EQ(relative, "gone: the current directory " + gone.string() +
                          " was removed, so no name relative to it reaches a file");
  EXPECT_EQ(absolute, std::nullopt);
  EXPECT_EQ(RemovedCurrentDirectory(), std::nullopt);
}

}  // namespace
}  // namespace torlin
