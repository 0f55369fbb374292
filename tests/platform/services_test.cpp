// Platform services: stop lines and exit codes, the console's colours and
// break checks, the heap's out-of-memory stop, and the replacing write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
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

// Failures are checked as a caller sees them: either a false or status result, or a thrown Stop
// whose Line() and ExitCode() must match exact text and numbers. The console cases write into
// string streams, so colour sequences are compared byte for byte. The file cases share a fixture
// that gives each test a fresh directory, and its entry count reveals a leftover temporary. The
// break flag outlives a single test, so each test that raises it must lower it before it ends, or
// later writes and reads would throw too.
TEST(Stops, LinesAndExitCodes) {
  struct Case {
    Stop stop;
    const char* line;
    int exitCode;
  };
  // Apart from SIGINT, which ends like a plain break with 255, a signal's exit code is 128 plus
  // its number: SIGTERM is 15, so 143. The SIGUSR1 row has no name in brackets and needs a
  // platform where that signal is number 10, as on Linux for x86.
  const Case cases[] = {
      {Stop::Fatal("bad parameters"), "MERVASK by QOR > bad parameters", 1},
      {Stop::PictureFail(3), "Error while reading file #3", 1},
      {Stop::FontFail("system.xqs to nie XQS"), "Error > system.xqs to nie XQS", 1},
      {Stop::RuntimeError(203, RuntimePlace::kOutputBuffer), "Runtime error 203 at OutputBuffer.",
       203},
      {Stop::RuntimeError(100, RuntimePlace::kLoadFont), "Runtime error 100 at LoadFont.", 100},
      {Stop::Break(), "^C", 255},
      {Stop::Tool("cannot open a window: x"), "torlin: cannot open a window: x", 1},
      {Stop::Refusal("nothing to draw"), "nothing to draw", 1},
      {Stop::Break(SIGINT), "^C", 255},
      {Stop::Break(SIGTERM), "torlin: ended by signal 15 (SIGTERM)", 143},
      {Stop::Break(SIGHUP), "torlin: ended by signal 1 (SIGHUP)", 129},
      {Stop::Break(SIGQUIT), "torlin: ended by signal 3 (SIGQUIT)", 131},
      {Stop::Break(SIGUSR1), "torlin: ended by signal 10", 138},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.stop.Line(), c.line);
    EXPECT_EQ(c.stop.ExitCode(), c.exitCode) << c.line;
  }
}

// Every place has a row of its own and a text of its own, so no two places
// of a run-time error read alike.
TEST(Stops, EveryRuntimePlaceHasItsOwnText) {
  std::set<std::string_view> texts;
  // The index is cast to the enum, so the table's rows must stand in the order of the enumerators.
  // A text seen before makes insert() return false in second.
  for (std::size_t i = 0; i < messages::kRuntimePlaces.size(); ++i) {
    const auto place = static_cast<RuntimePlace>(i);
    EXPECT_EQ(messages::kRuntimePlaces[i].place, place) << i;
    EXPECT_TRUE(texts.insert(messages::PlaceText(place)).second) << messages::PlaceText(place);
  }
  EXPECT_EQ(messages::PlaceText(RuntimePlace::kMain), "main");
  EXPECT_EQ(messages::PlaceText(RuntimePlace::kPictureBuffer), "picture buffer");
}

TEST(Console, PlainWhenNotColoured) {
  std::ostringstream out;
  std::ostringstream err;
  // The third argument turns colours on and the fourth marks a terminal. With both off, neither
  // Clear() nor SetAttribute() may leave a byte in the output.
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
  // The low four bits are the foreground, the next ones the background. 0x0E is foreground 14,
  // bright yellow, giving 93, on background 0, giving 40.
  console.SetAttribute(0x0E);
  console.Write("b");
  console.Write("c");  // no repeat for the same attribute
  // Red and blue swap their bits between attribute and ANSI numbering: foreground 4 becomes 31 and
  // background 1 becomes 44.
  console.SetAttribute(0x14);
  console.Write("d");
  // Going back to the default attribute writes the bare reset, not a colour pair.
  console.SetAttribute(Console::kDefaultAttribute);
  console.Write("e");
  console.SetAttribute(0x01);
  console.Write("f");
  // Attribute 0x01 is still in force here, so Restore() has to end the output with a reset.
  console.Restore();
  EXPECT_EQ(out.str(), "a\x1b[0;93;40mbc\x1b[0;31;44md\x1b[0me\x1b[0;34;40mf\x1b[0m");
}

TEST(Console, ClearsOnlyATerminal) {
  std::ostringstream out;
  std::ostringstream err;
  // Colours are off here: clearing depends on the terminal flag alone. The expected sequences move
  // the cursor home and erase the screen.
  Console terminal(out, err, false, true);
  terminal.Clear();
  EXPECT_EQ(out.str(), "\x1b[H\x1b[2J");
}

TEST(Console, WritesTurnABreakRequestIntoTheBreakStop) {
  std::ostringstream out;
  std::ostringstream err;
  Console console(out, err, false, false);
  // The flag stays up after the first throw, which is why the second call throws as well. Only "y"
  // arrives in the end, so the check comes before any output.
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
  // The last byte stands for the whole block: Reserve() hands out zeroed memory.
  EXPECT_EQ(a.Bytes()[999], 0);
  try {
    // 1000 of 2000 bytes are taken, so 1001 is the smallest request that must fail.
    heap.Reserve(1001, RuntimePlace::kPictureBuffer);
    FAIL() << "reserved past the budget";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Line(), "Runtime error 203 at picture buffer.");
    EXPECT_EQ(stop.ExitCode(), 203);
  }
  // Assigning an empty block releases the old one. The zero that follows also shows that the
  // failed request was not charged.
  a = HeapBlock();  // given back
  EXPECT_EQ(heap.InUse(), 0u);
  // A request for exactly the whole budget is still granted.
  EXPECT_EQ(heap.Reserve(2000, RuntimePlace::kPicture).Size(), 2000u);
}

// The variant that leaves the bytes as they are counts against the same budget.
TEST(Heap, UninitializedReservationSharesTheBudget) {
  Heap heap(2000);
  HeapBlock a = heap.ReserveUninitialized(1500, RuntimePlace::kInputBuffer);
  EXPECT_EQ(a.Size(), 1500u);
  EXPECT_EQ(heap.InUse(), 1500u);
  try {
    // 1500 + 501 is 2001, one byte over, whichever of the two calls asks for it.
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
    // One byte and then two have used up all three, so this fourth one is the short read. The
    // place given to the constructor appears in the error line.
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
    // Counts names of every type, hidden ones included, but does not descend into subdirectories.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  testing::ScratchDirectory scratch_;
  // Initialized from scratch_, so it must stay declared after it.
  const std::filesystem::path dir_ = scratch_.Path();
};

const std::vector<std::uint8_t> kBytes = {'n', 'e', 'w'};

TEST_F(FilesTest, ReplacesAnExistingFileWhole) {
  const auto target = dir_ / "OUT.XQV";
  // The old text is longer than the new, so writing over it without truncating would leave a
  // visible tail. The unnamed stream closes at the end of the statement, before the file is
  // replaced.
  std::ofstream(target) << "old content that is longer";
  ASSERT_TRUE(WriteFileReplacing(target.string(), kBytes));
  EXPECT_EQ(Slurp(target), "new");
  EXPECT_EQ(EntryCount(), 1u) << "no temporary file left behind";
}

TEST_F(FilesTest, ReadOnlyTargetIsRefusedAndKept) {
  const auto target = dir_ / "OUT.XQV";
  std::ofstream(target) << "old";
  // A rename needs write permission on the directory only, so the target's own mode has to be
  // respected separately.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read);
  EXPECT_FALSE(WriteFileReplacing(target.string(), kBytes));
  EXPECT_EQ(Slurp(target), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FilesTest, FullDeviceFails) {
  // Every write to this device fails with "no space left".
  EXPECT_FALSE(WriteFileReplacing("/dev/full", kBytes));
  struct stat info {};
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device must never be replaced";
}

TEST_F(FilesTest, MissingDirectoryFails) {
  EXPECT_FALSE(WriteFileReplacing((dir_ / "no" / "OUT.XQV").string(), kBytes));
}

TEST_F(FilesTest, ReadWholeFileTellsMissingAndDirectoryApart) {
  // A missing name and a directory both end in the same status.
  EXPECT_EQ(ReadWholeFile((dir_ / "none").string(), 100).status, FileStatus::kCannotOpen);
  EXPECT_EQ(ReadWholeFile(dir_.string(), 100).status, FileStatus::kCannotOpen);
  std::ofstream(dir_ / "f") << "abc";
  const FileContents file = ReadWholeFile((dir_ / "f").string(), 100);
  EXPECT_EQ(file.status, FileStatus::kOk);
  EXPECT_EQ(file.bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

// What a reader with a limit of 8 bytes gets from each kind of file: only a
// regular file within the limit is read, and opening never blocks.
struct ReadCase {
  const char* name;
  // Called inside the test body, because the directory does not exist yet when the parameters are
  // built.
  std::function<std::string(const std::filesystem::path&)> prepare;  // gives the file name
  FileStatus status;
  // The real size even when the file is too large to be read, and 0 when it cannot be opened.
  std::uint64_t size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase; otherwise a failure prints raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

// FilesTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ReadLimitTest : public FilesTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadLimitTest, ReadsOnlyRegularFilesWithinTheLimit) {
  const ReadCase& c = GetParam();
  const std::string name = c.prepare(dir_);
  const FileContents file = ReadWholeFile(name, 8);
  EXPECT_EQ(file.status, c.status);
  EXPECT_EQ(file.size, c.size);
  if (c.status != FileStatus::kOk) {
    EXPECT_TRUE(file.bytes.empty());
  }
}

std::string Sized(const std::filesystem::path& dir, std::uintmax_t size) {
  const auto name = dir / "f";
  std::ofstream(name) << "";
  // Growing the file this way writes no data, so the two-gigabyte case takes hardly any disk space
  // where sparse files are supported.
  std::filesystem::resize_file(name, size);
  return name.string();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadLimitTest,
    ::testing::Values(ReadCase{"AtTheLimit", [](const auto& dir) { return Sized(dir, 8); },
                               FileStatus::kOk, 8},
                      ReadCase{"OneOver", [](const auto& dir) { return Sized(dir, 9); },
                               FileStatus::kTooLarge, 9},
                      ReadCase{"SparseTwoGigabytes",
                               [](const auto& dir) { return Sized(dir, std::uintmax_t{2} << 30); },
                               FileStatus::kTooLarge, std::uint64_t{2} << 30},
                      ReadCase{"Fifo",
                               [](const auto& dir) {
                                 // Nobody opens the other end, so a plain blocking open for
                                 // reading would hang here. EXPECT is used because ASSERT cannot
                                 // return from a function that gives a value.
                                 EXPECT_EQ(::mkfifo((dir / "p").c_str(), 0644), 0);
                                 return (dir / "p").string();
                               },
                               FileStatus::kCannotOpen, 0},
                      ReadCase{"LinkToDevZero",
                               [](const auto& dir) {
                                 // The link is followed to a device that never reports an end of
                                 // file, so reading until the end would not finish.
                                 EXPECT_EQ(::symlink("/dev/zero", (dir / "z").c_str()), 0);
                                 return (dir / "z").string();
                               },
                               FileStatus::kCannotOpen, 0},
                      ReadCase{"LinkToARegularFile",
                               [](const auto& dir) {
                                 std::ofstream(dir / "f") << "abc";
                                 // The target is relative to the link's own directory. The
                                 // expected size 3 is that of the file reached; the link itself
                                 // would have length 1.
                                 EXPECT_EQ(::symlink("f", (dir / "l").c_str()), 0);
                                 return (dir / "l").string();
                               },
                               FileStatus::kOk, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FilesTest, BreakDuringAReadIsTheBreakStop) {
  std::ofstream(dir_ / "f") << "abc";
  SetBreakRequested(true);
  EXPECT_THROW(ReadWholeFile((dir_ / "f").string(), 100), Stop);
  SetBreakRequested(false);
}

TEST_F(FilesTest, BreakBeforeTheRenameKeepsTheOldFileAndNoTemporary) {
  const auto target = dir_ / "OUT.XQV";
  std::ofstream(target) << "old";
  SetBreakRequested(true);
  try {
    WriteFileReplacing(target.string(), kBytes);
    // Not FAIL(), which would return at once and leave the break flag raised for the tests that
    // follow.
    ADD_FAILURE() << "no break stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Kind(), StopKind::kBreak);
  }
  SetBreakRequested(false);
  EXPECT_EQ(Slurp(target), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FilesTest, DisarmedBreakNoLongerStops) {
  SetBreakRequested(true);
  // The request is still pending, but CheckBreak() ignores it until the flag is raised anew.
  DisarmBreak();
  EXPECT_NO_THROW(CheckBreak());
  SetBreakRequested(true);
  EXPECT_THROW(CheckBreak(), Stop) << "raising the flag again re-arms it";
  SetBreakRequested(false);
}

TEST_F(FilesTest, LongestLegalNameIsWritten) {
  // The name has no room left, so a temporary named by adding a suffix to the target's name would
  // be too long to create.
  const auto target = dir_ / std::string(NAME_MAX, 'F');
  ASSERT_TRUE(WriteFileReplacing(target.string(), kBytes));
  EXPECT_EQ(Slurp(target), "new");
  EXPECT_EQ(EntryCount(), 1u);
}

// The new file takes the old one's permission bits, never its set-uid,
// set-gid or sticky bits.
TEST_F(FilesTest, ReplacementKeepsOnlyThePermissionBits) {
  for (const mode_t mode : {mode_t{0640}, mode_t{04755}, mode_t{02775}, mode_t{01777}}) {
    const auto target = dir_ / "OUT.XQV";
    std::ofstream(target) << "old";
    // chmod is not subject to the umask, so the old file has exactly these bits. 02775 must come
    // out as 0775; a file merely created with that mode under umask 022 would end as 0755.
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileReplacing(target.string(), kBytes));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode & 0777) << std::oct << mode;
  }
}

// A link is replaced by a regular file of its own; what it pointed to (or
// shared its inode with) keeps the old content.
TEST_F(FilesTest, LinksAreReplacedAndTheirFilesKept) {
  std::ofstream(dir_ / "kept") << "old";
  ASSERT_EQ(::chmod((dir_ / "kept").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("kept", (dir_ / "SYM.XQV").c_str()), 0);
  ASSERT_EQ(::link((dir_ / "kept").c_str(), (dir_ / "HARD.XQV").c_str()), 0);
  for (const char* name : {"SYM.XQV", "HARD.XQV"}) {
    ASSERT_TRUE(WriteFileReplacing((dir_ / name).string(), kBytes)) << name;
    struct stat info {};
    // lstat looks at the name itself; stat would follow a symbolic link and report a regular file
    // even if the link were still there.
    ASSERT_EQ(::lstat((dir_ / name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
    EXPECT_EQ(Slurp(dir_ / name), "new");
  }
  EXPECT_EQ(Slurp(dir_ / "kept"), "old");
  // The three are kept, SYM.XQV and HARD.XQV.
  EXPECT_EQ(EntryCount(), 3u);
}

TEST_F(FilesTest, FifoWithoutAReaderFailsAtOnce) {
  const auto fifo = dir_ / "OUT.XQV";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Opening a FIFO for writing normally waits for a reader, so this call must fail without
  // blocking. Unlike a link, the FIFO is left in place.
  EXPECT_FALSE(WriteFileReplacing(fifo.string(), kBytes));
  struct stat info {};
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace torlin
