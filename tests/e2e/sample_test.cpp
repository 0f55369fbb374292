// The real binary on a copy of the bundled sample font picture: the XQV it
// writes, record by record, against the one the sample's drawing tool wrote,
// the summary line, and the write failures that must leave files alone.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/torlin_process.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sample's code list names 157 codes; the picture holds 157 glyphs in 4 rows.
constexpr const char* kSampleSummary = "podane bylo kodow:157 ...zapisano znakow:157 rzedow:4";
// Compared as a whole line, the first of exactly two on standard error when a write fails.
constexpr const char* kWriteErrorLine = "MERVASK by QOR > write error";
constexpr std::size_t kHeaderSize = 11;
// The palette fills the bytes from 11 up to here: 779 - 11 = 768, which is 256 colours of 3 bytes.
constexpr std::size_t kGlyphsOffset = 779;

using torlin::testing::Lines;
using torlin::testing::ReadText;
using torlin::testing::SourceRoot;
using torlin::testing::WriteText;

// A scratch directory holding a copy of the sample.
class SampleDir : public torlin::testing::ScratchDirectory {
 public:
  // The checks are EXPECT because an ASSERT returns from its function, which a constructor does
  // not allow. An empty read counts as a missing sample, so the cause is reported here and not
  // only as a puzzling failure of the run.
  SampleDir() {
    const std::string samples = SourceRoot().string() + "/samples/";
    for (const char* file : {"SAMPLE.GIF", "SAMPLE.TTT"}) {
      const std::string content = ReadText(samples + file);
      EXPECT_FALSE(content.empty()) << "no sample " << samples << file;
      WriteText(*this / file, content);
    }
  }
};

using torlin::testing::Listing;

// Takes the set by value, so the caller's listing stays as it was. The "=" in the prefix ends the
// name: leaving out "OUT.FNT" does not also drop an entry for "OUT.FNT2". A name that is not
// listed changes nothing.
std::set<std::string> Without(std::set<std::string> entries, const std::string& name) {
  std::erase_if(entries,
                [&name](const std::string& entry) { return entry.starts_with(name + "="); });
  return entries;
}

// Runs torlin in dir with no display and no input, as a script would.
torlin::testing::ProcessResult RunTorlin(const SampleDir& dir,
                                         const std::vector<std::string>& arguments) {
  // The option goes in front, so the case's own arguments keep their order behind it.
  std::vector<std::string> words = {"--display=none"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return torlin::testing::RunTorlin(words, dir.Path());
}

// Compares two XQV files part by part, naming the first record that differs.
void ExpectSameFont(const std::string& actual, const std::string& expected) {
  // These two checks come first because substr throws when its start lies past the end. A failed
  // ASSERT leaves only this function; the calling test goes on to its next check.
  ASSERT_GE(expected.size(), kGlyphsOffset);
  ASSERT_GE(actual.size(), kGlyphsOffset) << "shorter than header and palette";
  EXPECT_EQ(actual.substr(0, kHeaderSize), expected.substr(0, kHeaderSize)) << "header";
  EXPECT_EQ(actual.substr(kHeaderSize, kGlyphsOffset - kHeaderSize),
            expected.substr(kHeaderSize, kGlyphsOffset - kHeaderSize))
      << "palette";
  // Walks the records by the lengths found in the expected file, so a damaged size byte in the
  // actual file cannot lead the walk astray.
  std::size_t at = kGlyphsOffset;
  for (int n = 1; at < expected.size(); ++n) {
    // Plain char may be signed, and a size of 200 would then read as -56. The at() call throws if
    // the expected file breaks off inside a record's first four bytes.
    const auto byte = [&expected](std::size_t i) {
      return static_cast<unsigned char>(expected.at(i));
    };
    // A record is four bytes (code, offset and the two sizes) and then one byte for each pixel: 8
    // x 10 gives 4 + 80 = 84. The product is taken as size_t.
    const std::size_t length = 4 + std::size_t{byte(at + 2)} * byte(at + 3);
    const std::string want = expected.substr(at, length);
    // The min keeps substr from throwing when the actual file is already used up; the result is
    // then empty and counts as a difference.
    const std::string got = actual.substr(std::min(at, actual.size()), length);
    if (got != want) {
      // The numbers come from the expected record, since the actual one may be cut short or hold
      // something else.
      ADD_FAILURE() << "glyph record " << n << " (code " << int{byte(at)} << ", offset "
                    << int{byte(at + 1)} << ", " << int{byte(at + 2)} << " x " << int{byte(at + 3)}
                    << ") differs";
      // Stops at the first difference: if a record has another length, all that follow are shifted
      // and would be reported too.
      return;
    }
    at += length;
  }
  // The loop ends with the expected file, so extra bytes in the actual one show up only here.
  EXPECT_EQ(actual.size(), expected.size()) << "bytes after the last record";
}

struct SampleCase {
  std::string name;
  // May be null, for a case that needs nothing beyond the copied sample.
  std::function<void(const SampleDir&)> prepare;
  std::vector<std::string> arguments;
  std::string written;  // the XQV the run must write; empty when it must fail
  bool needsNonRoot = false;
  std::string detail = {};  // the line after the stop line of a failure
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SampleCase& c, std::ostream* os) {
  *os << c.name;
}

class SampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleTest, ConvertsOrFailsCleanly) {
  const SampleCase& c = GetParam();
  // Permission bits do not hold back the superuser, so the write that must fail would succeed. The
  // check uses the effective user, the one that file access goes by.
  if (c.needsNonRoot && ::geteuid() == 0) {
    GTEST_SKIP() << "root ignores directory permissions";
  }
  const SampleDir dir;
  if (c.prepare) {
    c.prepare(dir);
  }
  // Taken after prepare, so that what the case itself puts there counts as the state to be kept.
  const std::set<std::string> before = Listing(dir.Path());
  const auto run = RunTorlin(dir, c.arguments);

  if (!c.written.empty()) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = Lines(run.out);
    // Guards the two reads below, which take the last line and the one before it.
    ASSERT_GE(lines.size(), 2U) << run.out;
    EXPECT_EQ(lines.back(), kSampleSummary);
    EXPECT_EQ(lines[lines.size() - 2], "");
    ExpectSameFont(ReadText(dir / c.written),
                   ReadText(SourceRoot().string() + "/samples/SAMPLE.XQV"));
    // The font is left out on both sides because it may be there before the run, as in
    // ReplacesAnOldFont, or appear only with it. Any other new entry, such as a leftover temporary
    // file, fails the check.
    EXPECT_EQ(Without(Listing(dir.Path()), c.written), Without(before, c.written))
        << "nothing but the font may change";
  } else {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{kWriteErrorLine, c.detail}));
    // Here the output's own entry is compared as well, so a new file under its name also fails.
    EXPECT_EQ(Listing(dir.Path()), before) << "a failed write must change nothing";
  }
}

// The last argument takes each test's name from its case; googletest accepts only letters, digits
// and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Sample, SampleTest,
    ::testing::Values(SampleCase{"DefaultNames", nullptr, {"SAMPLE"}, "SAMPLE.XQV"},
                      SampleCase{"NamedOutput", nullptr, {"SAMPLE", "OUT.FNT"}, "OUT.FNT"},
                      // The code list of "SAMPLE.GIF" is SAMPLE.TTT, not the picture.
                      SampleCase{
                          "PictureWithItsExtension", nullptr, {"./SAMPLE.GIF"}, "SAMPLE.XQV"},
                      SampleCase{"DotsInTheDirectoryPart",
                                 [](const SampleDir& dir) {
                                   // The path v1.0/../SAMPLE leads back to the scratch directory,
                                   // but only if v1.0 exists. Its dots stand before the last slash
                                   // and must not be taken for the start of an extension, so the
                                   // font is still SAMPLE.XQV.
                                   EXPECT_EQ(::mkdir((dir / "v1.0").c_str(), 0755), 0);
                                 },
                                 {"v1.0/../SAMPLE"},
                                 "SAMPLE.XQV"},
                      SampleCase{"ReplacesAnOldFont",
                                 [](const SampleDir& dir) { WriteText(dir / "SAMPLE.XQV", "old"); },
                                 {"SAMPLE"},
                                 "SAMPLE.XQV"},
                      SampleCase{"FullDevice",
                                 [](const SampleDir& dir) {
                                   // On Linux /dev/full can be opened, but each write to it fails
                                   // for lack of space. The failure thus comes after the open, and
                                   // the link itself must still be there afterwards.
                                   EXPECT_EQ(::symlink("/dev/full", (dir / "FULL.XQV").c_str()), 0);
                                 },
                                 {"SAMPLE", "FULL.XQV"},
                                 "",
                                 false,
                                 "torlin: FULL.XQV: No space left on device"},
                      SampleCase{"ReadOnlyOldFont",
                                 [](const SampleDir& dir) {
                                   WriteText(dir / "SAMPLE.XQV", "the user's old font");
                                   // The mode forbids writing to the file, while the directory
                                   // around it stays writable. The case leaves needsNonRoot false,
                                   // so it expects the same refusal under root.
                                   EXPECT_EQ(::chmod((dir / "SAMPLE.XQV").c_str(), 0444), 0);
                                 },
                                 {"SAMPLE"},
                                 "",
                                 false,
                                 "torlin: SAMPLE.XQV: Permission denied"},
                      SampleCase{"DirectoryWithoutWritePermission",
                                 [](const SampleDir& dir) {
                                   // Mode 0555 lets the run enter the directory but not create a
                                   // file in it. This holds for ordinary users only, hence the
                                   // true below.
                                   EXPECT_EQ(::mkdir((dir / "locked").c_str(), 0555), 0);
                                 },
                                 {"SAMPLE", "locked/SAMPLE.XQV"},
                                 "",
                                 true,
                                 "torlin: locked/SAMPLE.XQV: Permission denied"}),
    [](const ::testing::TestParamInfo<SampleCase>& param) { return param.param.name; });

}  // namespace
