// The XQV file as assembled in the OutputBuffer (header, palette, records,
// the 64,500-byte limit) and as written to disk, failures included.
#include "capture/xqv_file.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "capture/code_list.h"
#include "capture/glyph_extraction.h"
#include "common/messages.h"
#include "common/records.h"
#include "common/stop.h"
#include "platform/heap.h"
#include "support/scratch.h"

namespace torlin {
namespace {

// Follows a font from bytes gathered in a block reserved on a Heap to the file that WriteFont
// leaves on disk. The first tests drive the buffer directly, and the glyph count test fills it
// through a GlyphExtractor. The disk tests share a fixture that builds one small font in its
// constructor; the name and failure suites add tables of cases to it and compare file contents and
// directory listings. StartOutput has to come before any record, and where a header is written it
// comes last, once the glyph count is known.
constexpr std::size_t kGlyphRoom = kOutputBufferSize - kXqvGlyphsOffset;  // 63,721

Palette TestPalette() {
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // Stepping by 7 modulo 64 gives 3, 10, 17 and so on, with no repeat within 64 bytes, so a
    // shifted or swapped palette shows up. The values stay within the 6-bit range.
    palette[i] = static_cast<std::uint8_t>((i * 7 + 3) % 64);
  }
  return palette;
}

// Copies without a range check, so from + count must lie within bytes; tests assert the size first
// where it could be short.
std::vector<std::uint8_t> Slice(std::span<const std::uint8_t> bytes, std::size_t from,
                                std::size_t count) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
          bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

class XqvOutputTest : public ::testing::Test {
 protected:
  // Must stay declared before output, whose initialiser reserves its block from this heap.
  Heap heap;
  XqvOutput output{heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer)};
};

TEST_F(XqvOutputTest, FontWithoutGlyphsIsHeaderAndPalette) {
  const Palette palette = TestPalette();
  output.StartOutput(palette);
  // The position counts from 1: 7 letters, 4 header bytes and 768 palette bytes make 779, and the
  // next byte is number 780.
  EXPECT_EQ(output.OutputPosition(), 780);
  // The header goes into the first 11 bytes, ahead of the palette, so writing it must not move the
  // position.
  output.WriteHeader(kXqvByte7, kXqvByte8, 0);
  EXPECT_EQ(output.OutputPosition(), 780);

  const std::span<const std::uint8_t> bytes = output.Bytes();
  ASSERT_EQ(bytes.size(), 779U);
  EXPECT_EQ(Slice(bytes, 0, 11),
            (std::vector<std::uint8_t>{'Q', 'O', 'R', 'F', 'O', 'N', 'T', 1, 0, 0, 0}));
  EXPECT_EQ(Slice(bytes, 11, kPaletteSize),
            std::vector<std::uint8_t>(palette.begin(), palette.end()));
}

TEST_F(XqvOutputTest, BytesGoBehindThePaletteInOrder) {
  output.StartOutput(Palette{});
  for (const std::uint8_t b : std::vector<std::uint8_t>{7, 0, 255, 3}) {
    output.AppendByte(b);
  }
  EXPECT_EQ(output.OutputPosition(), 784);
  EXPECT_EQ(Slice(output.Bytes(), kXqvGlyphsOffset, 4), (std::vector<std::uint8_t>{7, 0, 255, 3}));
}

TEST_F(XqvOutputTest, AClaimedRecordGoesWhereItsBytesWouldAndOnlyIfAllFit) {
  output.StartOutput(Palette{});
  output.AppendByte(9);
  // Claim moves the position at once and leaves the filling to the caller: 780, plus one appended
  // byte, plus three claimed, is 784.
  const std::span<std::uint8_t> record = output.Claim(3);
  std::copy_n(std::vector<std::uint8_t>{7, 0, 255}.begin(), 3, record.begin());
  EXPECT_EQ(output.OutputPosition(), 784);
  EXPECT_EQ(Slice(output.Bytes(), kXqvGlyphsOffset, 4), (std::vector<std::uint8_t>{9, 7, 0, 255}));
  EXPECT_THROW(output.Claim(output.Room() + 1), Stop);
  EXPECT_EQ(output.OutputPosition(), 784) << "a claim that does not fit moves nothing";
  // A claim for exactly the remaining room is allowed; 4 bytes of it were used above.
  EXPECT_EQ(output.Claim(output.Room()).size(), kGlyphRoom - 4);
  EXPECT_EQ(output.Room(), 0U);
}

TEST_F(XqvOutputTest, NothingIsStoredPastTheBuffer) {
  output.StartOutput(Palette{});
  EXPECT_EQ(output.Room(), kGlyphRoom);
  for (std::size_t i = 0; i < kGlyphRoom; ++i) {
    output.AppendByte(static_cast<std::uint8_t>(i));
  }
  EXPECT_EQ(output.Room(), 0U);
  // A full buffer leaves the position one past the last byte, 64,501.
  EXPECT_EQ(output.OutputPosition(), kOutputBufferSize + 1);
  // Caught by hand rather than with EXPECT_THROW, because the message and exit code are checked
  // too.
  try {
    output.AppendByte(1);
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(), "MERVASK by QOR > font larger than 64 KB");
    EXPECT_EQ(stop.ExitCode(), kExitOwnStop);
  }
  // The refused byte must leave both the position and the size as they were.
  EXPECT_EQ(output.OutputPosition(), kOutputBufferSize + 1);
  EXPECT_EQ(output.Bytes().size(), kOutputBufferSize);
}

TEST(XqvOutputLimitTest, ALargerBlockStillHolds64500Bytes) {
  Heap heap;
  XqvOutput output(heap.Reserve(65536, RuntimePlace::kOutputBuffer));
  output.StartOutput(Palette{});
  // The limit comes from the file format's constant and not from the block, so the extra 1,036
  // bytes stay unused.
  EXPECT_EQ(output.Room(), kGlyphRoom);
}

// A run of n 1 x 1 glyphs: the header's count byte is the glyph count modulo 256.
class GlyphCountByteTest : public ::testing::TestWithParam<std::pair<int, std::uint8_t>> {};

TEST_P(GlyphCountByteTest, HeaderCountsRecordsModulo256) {
  const auto [glyphs, countByte] = GetParam();
  // Rows of 1 x 1 glyphs two columns apart, 159 to a row, rows two lines apart.
  std::vector<std::uint8_t> picture(kPictureHeaderSize + 320 * 8);
  SetPictureSize(picture, 320, 8);
  auto set = [&picture](int x, int y, std::uint8_t colour) {
    picture[kPictureHeaderSize + static_cast<std::size_t>(y * 320 + x)] = colour;
  };
  for (int n = 0; n < glyphs; ++n) {
    const int y = n / 159 * 2;
    set(0, y, 9);
    set(1, y, 1);
    set(2 + n % 159 * 2, y, static_cast<std::uint8_t>(n % 200 + 1));
  }
  Heap heap;
  XqvOutput output(heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer));
  CodeList codes;
  GlyphExtractor extractor(picture, 9, codes, output, nullptr);
  // Fills the row list that the loop below reads. StartOutput must then run before the first
  // ScanRow, since the records are appended behind the palette.
  extractor.FindRows();
  output.StartOutput(TestPalette());
  for (std::uint16_t top : extractor.RowList()) {
    extractor.ScanRow(top);
  }
  output.WriteHeader(kXqvByte7, kXqvByte8,
                     static_cast<std::uint8_t>(extractor.GlyphCount() & 0xFF));

  const std::span<const std::uint8_t> bytes = output.Bytes();
  EXPECT_EQ(extractor.GlyphCount(), glyphs);
  // A record is 4 header bytes and one pixel, so 300 glyphs end at 779 + 1,500 = 2,279. The size
  // shows the true count even where the count byte has wrapped, as 256 does to 0.
  ASSERT_EQ(bytes.size(), kXqvGlyphsOffset + static_cast<std::size_t>(glyphs) * 5);
  EXPECT_EQ(Slice(bytes, 7, 4), (std::vector<std::uint8_t>{1, 0, 0, countByte}));
  // Without glyphs the last five bytes would belong to the palette. With 300, the last glyph's
  // colour is 299 % 200 + 1 = 100.
  if (glyphs > 0) {
    // The last record: code 0 (no list), offset 0, 1 x 1, its colour.
    EXPECT_EQ(
        Slice(bytes, bytes.size() - 5, 5),
        (std::vector<std::uint8_t>{0, 0, 1, 1, static_cast<std::uint8_t>((glyphs - 1) % 200 + 1)}));
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, GlyphCountByteTest,
                         ::testing::Values(std::pair<int, std::uint8_t>{0, 0},
                                           std::pair<int, std::uint8_t>{1, 1},
                                           std::pair<int, std::uint8_t>{255, 255},
                                           std::pair<int, std::uint8_t>{256, 0},
                                           std::pair<int, std::uint8_t>{300, 44}));

using TempDir = torlin::testing::ScratchDirectory;
using torlin::testing::Listing;

class XqvWriteTest : public ::testing::Test {
 protected:
  XqvWriteTest() {
    output.StartOutput(TestPalette());
    // One whole record: code 'A', vertical offset 0, 2 wide, 1 high, then the pixels 5 and 6. The
    // file is thus 785 bytes long.
    for (const std::uint8_t b : std::vector<std::uint8_t>{'A', 0, 2, 1, 5, 6}) {
      output.AppendByte(b);
    }
    output.WriteHeader(kXqvByte7, kXqvByte8, 1);
  }
  std::string Expected() const { return {output.Bytes().begin(), output.Bytes().end()}; }

  Heap heap;
  XqvOutput output{heap.Reserve(kOutputBufferSize, RuntimePlace::kOutputBuffer)};
  TempDir dir;
};

struct NameCase {
  std::string name;
  std::string given;
  std::string written;
  std::string directory;  // made first, when not empty
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface is used because XqvWriteTest already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class XqvNameTest : public XqvWriteTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(XqvNameTest, WritesTheWholeFileUnderItsName) {
  const NameCase& c = GetParam();
  if (!c.directory.empty()) {
    ASSERT_EQ(::mkdir((dir / c.directory).c_str(), 0755), 0);
  }
  output.WriteFont(dir / c.given);
  EXPECT_EQ(testing::ReadText(dir / c.written), Expected());
  // Lists the directory the font went into, so the font must be its only entry; the scratch
  // directory itself would show just the subdirectory.
  const std::set<std::string> entries =
      Listing(c.directory.empty() ? dir.Path().string() : dir / c.directory);
  EXPECT_EQ(entries.size(), 1U) << "a temporary file was left behind";
}

// .XQV is added only when the part after the last slash has no dot: A.B/FONT becomes A.B/FONT.XQV,
// while A.B/F.X stays as given.
INSTANTIATE_TEST_SUITE_P(
    Names, XqvNameTest,
    ::testing::Values(NameCase{"NoDotGetsXqv", "FONT", "FONT.XQV", ""},
                      NameCase{"OwnExtensionKept", "FONT.FNT", "FONT.FNT", ""},
                      NameCase{"DotInDirectoryIgnored", "A.B/FONT", "A.B/FONT.XQV", "A.B"},
                      NameCase{"DotInLastComponent", "A.B/F.X", "A.B/F.X", "A.B"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return param.param.name; });

TEST_F(XqvWriteTest, ReplacesAnExistingWritableFileKeepingItsMode) {
  const std::string name = dir / "FONT.XQV";
  testing::WriteText(name, "an older font that is much longer than the new one will be, surely");
  // 0640 differs from the 0644 that a new file commonly gets, so a replacement that did not carry
  // the mode over would be noticed.
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  output.WriteFont(name);
  EXPECT_EQ(testing::ReadText(name), Expected());
  struct stat info {};
  ASSERT_EQ(::stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640U);
}

// Lowers the file size limit for as long as it lives, so that a write into a
// regular file fails part way as on a full disk, for root as well.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error instead, so this must happen before the limit is lowered.
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft one
    // again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // A copy would restore the limit and the signal handler a second time, possibly while the other
  // object still needs them.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  // Undoes the constructor in reverse, so SIGXFSZ stays ignored until the old limit is back.
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

struct FailureCase {
  std::string name;
  // Prepares the directory and gives the name to write to.
  std::function<std::string(const TempDir&)> prepare;
  bool fullDisk = false;
  bool needsNonRoot = false;  // root writes into any directory regardless of its mode
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class XqvWriteFailureTest : public XqvWriteTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(XqvWriteFailureTest, StopsWithWriteErrorAndChangesNothing) {
  const FailureCase& c = GetParam();
  // Root would succeed in writing there, and the expected stop would never come.
  if (c.needsNonRoot && ::geteuid() == 0) {
    GTEST_SKIP() << "root ignores directory permissions";
  }
  const std::string target = c.prepare(dir);
  // Taken after prepare, so that the files it makes count as already present; a leftover temporary
  // file would then be an extra entry below.
  const std::set<std::string> before = Listing(dir.Path());
  try {
    if (c.fullDisk) {
      // At 100 bytes the 785-byte font fails part way. The object lives in this block only, so the
      // old limit is back before the catch clause and the final listing run.
      const FullDisk full(100);
      output.WriteFont(target);
    } else {
      output.WriteFont(target);
    }
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Kind(), StopKind::kFatal);
    EXPECT_EQ(stop.Line(), "MERVASK by QOR > write error");
    EXPECT_EQ(stop.ExitCode(), 1);
  }
  EXPECT_EQ(Listing(dir.Path()), before);
}

// A name with a dot (so it is taken as given) for the always-full device.
std::string FullDevice(const TempDir& dir) {
  const std::string name = dir / "FULL.XQV";
  // Writes to /dev/full fail with a no-space error for any user, and the link gives it a name
  // inside the scratch directory.
  EXPECT_EQ(::symlink("/dev/full", name.c_str()), 0);
  return name;
}

std::string ExistingFont(const TempDir& dir, mode_t mode) {
  const std::string name = dir / "FONT.XQV";
  testing::WriteText(name, "the user's old font");
  // Sets the mode explicitly, as the mode a file is created with depends on the umask. With 0444
  // the write must be refused even for root, since that case is not skipped.
  EXPECT_EQ(::chmod(name.c_str(), mode), 0);
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, XqvWriteFailureTest,
    ::testing::Values(
        FailureCase{"FullDevice", [](const TempDir& dir) { return FullDevice(dir); }},
        FailureCase{"FullDiskOverExistingFont",
                    [](const TempDir& dir) { return ExistingFont(dir, 0644); }, true},
        FailureCase{"ReadOnlyExistingFont",
                    [](const TempDir& dir) { return ExistingFont(dir, 0444); }},
        FailureCase{"DirectoryWithoutWritePermission",
                    [](const TempDir& dir) {
                      const std::string locked = dir / "locked";
                      EXPECT_EQ(::mkdir(locked.c_str(), 0555), 0);
                      return locked + "/FONT.XQV";
                    },
                    false, true},
        FailureCase{"DirectoryThatTakesNoFile",
                    [](const TempDir&) { return std::string("/proc/self/FONT.XQV"); }},
        FailureCase{"MissingDirectory", [](const TempDir& dir) { return dir / "none/FONT.XQV"; }},
        FailureCase{"NameOfADirectory",
                    [](const TempDir& dir) {
                      // The target name is taken by a directory, which must still be there after
                      // the stop.
                      EXPECT_EQ(::mkdir((dir / "FONT.XQV").c_str(), 0755), 0);
                      return dir / "FONT.XQV";
                    }}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

TEST_F(XqvWriteTest, FullDeviceIsWrittenInPlaceAndStaysADevice) {
  EXPECT_THROW(output.WriteFont(FullDevice(dir)), Stop);
  struct stat info {};
  // Looks at the device itself, not the link: writing a temporary file and renaming it over the
  // resolved name could have put a regular file in its place.
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

}  // namespace
}  // namespace torlin
