// Platform services: stop lines and exit codes, the console's colours and
// break checks, the heap's out-of-memory stop, and the replacing write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/stop.h"
#include "platform/break_flag.h"
#include "platform/byte_reader.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "support/scratch.h"

namespace torlin {
namespace {

TEST(Stops, LinesAndExitCodes) {
  struct Case {
    Stop stop;
    const char* line;
    int exitCode;
  };
  const Case cases[] = {
      {Stop::Fatal("bad parameters"), "MERVASK by QOR > bad parameters", 1},
      {Stop::GifFail(3), "Error while reading file #3", 1},
      {Stop::FontFail("system.xqs to nie XQS"), "Error > system.xqs to nie XQS", 1},
      {Stop::RuntimeError(203, RuntimePlace::kOutputBuffer), "Runtime error 203 at OutputBuffer.",
       203},
      {Stop::RuntimeError(100, RuntimePlace::kLoadFont), "Runtime error 100 at LoadFont.", 100},
      {Stop::Break(), "^C", 255},
      {Stop::Tool("cannot open a window: x"), "torlin: cannot open a window: x", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.stop.Line(), c.line);
    EXPECT_EQ(c.stop.ExitCode(), c.exitCode) << c.line;
  }
}

TEST(Console, PlainWhenNotColoured) {
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  console.Clear();
  console.SetAttribute(0x1E);
  console.Write("QOR");
  console.WriteNumber(65535);
  console.EndLine();
  console.WriteErrorLine("oops");
  EXPECT_EQ(out.str(), "QOR65535\n");
  EXPECT_EQ(err.str(), "oops\n");
}

TEST(Console, AttributesBecomeAnsiColours) {
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, true, true);
  console.Write("a");  // the console's own colours need no sequence
  console.SetAttribute(0x0E);
  console.Write("b");
  console.Write("c");  // no repeat for the same attribute
  console.SetAttribute(0x14);
  console.Write("d");
  console.SetAttribute(Console::kDefaultAttribute);
  console.Write("e");
  console.SetAttribute(0x01);
  console.Write("f");
  console.Restore();
  EXPECT_EQ(out.str(), "a\x1b[0;93;40mbc\x1b[0;31;44md\x1b[0me\x1b[0;34;40mf\x1b[0m");
}

TEST(Console, ClearsOnlyATerminal) {
  std::ostringstream out;
  std::ostringstream err;
  Console terminal(out, err, false, true);
  terminal.Clear();
  EXPECT_EQ(out.str(), "\x1b[H\x1b[2J");
}

TEST(Console, WritesTurnABreakRequestIntoTheBreakStop) {
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  SetBreakRequested(true);
  EXPECT_THROW(console.Write("x"), Stop);
  EXPECT_THROW(console.EndLine(), Stop);
  SetBreakRequested(false);
  console.Write("y");
  EXPECT_EQ(out.str(), "y");
}

TEST(Heap, ReservationBeyondTheBudgetIsRuntimeError203) {
  Heap heap(2000);
  HeapBlock a = heap.Reserve(1000, RuntimePlace::kCounterBackground);
  EXPECT_EQ(a.Size(), 1000u);
  EXPECT_EQ(a.Bytes()[999], 0);
  try {
    heap.Reserve(1001, RuntimePlace::kPictureBuffer);
    FAIL() << "reserved past the budget";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(), "Runtime error 203 at picture buffer.");
    EXPECT_EQ(stop.ExitCode(), 203);
  }
  a = HeapBlock();  // given back
  EXPECT_EQ(heap.InUse(), 0u);
  EXPECT_EQ(heap.Reserve(2000, RuntimePlace::kPicture).Size(), 2000u);
}

// The variant that leaves the bytes as they are counts against the same budget.
TEST(Heap, UninitializedReservationSharesTheBudget) {
  Heap heap(2000);
  HeapBlock a = heap.ReserveUninitialized(1500, RuntimePlace::kInputBuffer);
  EXPECT_EQ(a.Size(), 1500u);
  EXPECT_EQ(heap.InUse(), 1500u);
  try {
    heap.Reserve(501, RuntimePlace::kPicture);
    FAIL() << "reserved past the budget";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(), "Runtime error 203 at picture.");
  }
  EXPECT_THROW(heap.ReserveUninitialized(501, RuntimePlace::kInputBuffer), Stop);
  a = HeapBlock();
  EXPECT_EQ(heap.InUse(), 0u);
}

TEST(ByteReader, ShortReadIsRuntimeError100) {
  const std::uint8_t bytes[3] = {1, 2, 3};
  ByteReader reader(bytes, RuntimePlace::kLoadFont);
  EXPECT_EQ(reader.ReadByte(), 1);
  EXPECT_EQ(reader.Read(2).size(), 2u);
  try {
    reader.ReadByte();
    FAIL();
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(), "Runtime error 100 at LoadFont.");
  }
}

class FilesTest : public ::testing::Test {
 protected:
  static std::string Slurp(const std::filesystem::path& path) { return testing::ReadText(path); }
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  testing::ScratchDirectory scratch_;
  const std::filesystem::path dir_ = scratch_.Path();
};

const std::vector<std::uint8_t> kBytes = {'n', 'e', 'w'};

TEST_F(FilesTest, ReplacesAnExistingFileWhole) {
  const auto target = dir_ / "OUT.XQV";
  std::ofstream(target) << "old content that is longer";
  ASSERT_TRUE(WriteFileReplacing(target.string(), kBytes));
  EXPECT_EQ(Slurp(target), "new");
  EXPECT_EQ(EntryCount(), 1u) << "no temporary file left behind";
}

TEST_F(FilesTest, ReadOnlyTargetIsRefusedAndKept) {
  const auto target = dir_ / "OUT.XQV";
  std::ofstream(target) << "old";
  std::filesystem::permissions(target, std::filesystem::perms::owner_read);
  EXPECT_FALSE(WriteFileReplacing(target.string(), kBytes));
  EXPECT_EQ(Slurp(target), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FilesTest, FullDeviceFails) {
  EXPECT_FALSE(WriteFileReplacing("/dev/full", kBytes));
  struct stat info {};
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device must never be replaced";
}

TEST_F(FilesTest, MissingDirectoryFails) {
  EXPECT_FALSE(WriteFileReplacing((dir_ / "no" / "OUT.XQV").string(), kBytes));
}

TEST_F(FilesTest, ReadWholeFileTellsMissingAndDirectoryApart) {
  EXPECT_EQ(ReadWholeFile((dir_ / "none").string()).status, FileStatus::kCannotOpen);
  EXPECT_EQ(ReadWholeFile(dir_.string()).status, FileStatus::kCannotOpen);
  std::ofstream(dir_ / "f") << "abc";
  const FileContents file = ReadWholeFile((dir_ / "f").string());
  EXPECT_EQ(file.status, FileStatus::kOk);
  EXPECT_EQ(file.bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

}  // namespace
}  // namespace torlin
