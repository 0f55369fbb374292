// The real xqvtool at its limits: fonts of millions of tiny records within
// a bounded address space, memory that runs out, and the signals that end a
// run while it writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/sanitizers.h"
#include "support/scratch.h"
#include "support/xqv_builder.h"
#include "xqvtool/program_process.h"

namespace torlin::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr rlim_t kMegabyte = rlim_t{1} << 20;

// records glyph records, every other one 0 x 0 and the rest 1 x 1 of colour
// 1, so that each takes 4 or 5 bytes: the most records a file can hold.
Bytes TinyRecords(std::size_t records) {
  Bytes bytes = XqvBuilder().Bytes();
  bytes[10] = static_cast<std::uint8_t>(records % 256);
  bytes.reserve(bytes.size() + records * 5);
  for (std::size_t i = 0; i < records; ++i) {
    const bool pixel = i % 2 == 1;
    bytes.insert(bytes.end(), {'A', 0, std::uint8_t{pixel}, std::uint8_t{pixel}});
    if (pixel) {
      bytes.push_back(1);
    }
  }
  return bytes;
}

// A million records: a tree of JSON values for them needs over a gigabyte,
// the records themselves some 60 MB.
TEST(LargeFontTest, InfoOfAMillionRecordsStaysWithinHalfAGigabyte) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any bound here";
  }
  constexpr std::size_t kRecords = 1000000;
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "BIG.XQV", TinyRecords(kRecords));
  Launch launch;
  launch.addressSpace = 512 * kMegabyte;

  const LaunchResult json = LaunchXqvtool({"info", "--json", "BIG.XQV"}, dir.Path(), launch);
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(json.err, "");
  EXPECT_GT(json.outSize, kRecords * 100);
  const std::string lastRecord =
      "    {\n      \"index\": 1000000,\n      \"offset\": 4500774,\n      \"code\": 65,\n"
      "      \"character\": \"A\",\n      \"vertical_offset\": 0,\n      \"width\": 1,\n"
      "      \"height\": 1,\n      \"colours\": [\n        1\n      ]\n    }\n  ]\n}\n";
  EXPECT_TRUE(json.outTail.ends_with(lastRecord)) << json.outTail;

  const LaunchResult text = LaunchXqvtool({"info", "BIG.XQV"}, dir.Path(), launch);
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_EQ(text.err, "");
  EXPECT_TRUE(text.outTail.ends_with("\n1000000  4500774  65 'A'          0      1       1  1\n"))
      << text.outTail;
}

// Memory that runs out while the font is read is one line and exit code 1
// for every command, never an abort, and nothing is written.
TEST(LargeFontTest, MemoryThatRunsOutIsOneLine) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any bound here";
  }
  const ScratchDirectory dir;
  // The 16 MB xqvtool reads, all in 4-byte records: over 4 million of them.
  Bytes font = XqvBuilder().Bytes();
  const std::size_t records = ((16 << 20) - font.size()) / 4;
  font[10] = static_cast<std::uint8_t>(records % 256);
  font.resize(font.size() + records * 4, 0);
  WriteBytes(dir.Path() / "BIG.XQV", font);
  const auto before = Listing(dir.Path());
  Launch launch;
  launch.addressSpace = 100 * kMegabyte;
  for (const std::vector<std::string>& words : {std::vector<std::string>{"info", "BIG.XQV"},
                                                {"info", "--json", "BIG.XQV"},
                                                {"render", "BIG.XQV", "A", "-o", "text.png"},
                                                {"chart", "BIG.XQV", "-o", "chart.png"},
                                                {"sheet", "BIG.XQV", "-o", "NEW.GIF"}}) {
    const LaunchResult run = LaunchXqvtool(words, dir.Path(), launch);
    EXPECT_EQ(run.exitCode, 1) << words[0];
    EXPECT_EQ(run.outSize, 0U) << words[0];
    EXPECT_EQ(run.err, "xqvtool: out of memory\n") << words[0];
  }
  EXPECT_EQ(Listing(dir.Path()), before);
}

struct UnreadableCase {
  const char* name;
  std::function<void(const fs::path& dir)> make;
  std::string font;
  std::string line;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
  *out << c.name;
}

class UnreadableInputTest : public ::testing::TestWithParam<UnreadableCase> {};

// Each input it cannot read is named with the reason, as torlin gives it,
// by every command that reads a font, and nothing is written.
TEST_P(UnreadableInputTest, SaysWhyAndWritesNothing) {
  const ScratchDirectory dir;
  GetParam().make(dir.Path());
  const auto before = Listing(dir.Path());
  for (const std::vector<std::string>& words : {std::vector<std::string>{"info", GetParam().font},
                                                {"sheet", GetParam().font, "-o", "NEW.GIF"},
                                                {"export", GetParam().font, "-o", "out.bdf"}}) {
    const ProcessResult run = RunXqvtool(words, dir.Path());
    EXPECT_EQ(run.exitCode, 1) << words[0];
    EXPECT_EQ(run.out, "") << words[0];
    EXPECT_EQ(run.err, "xqvtool: " + GetParam().line + "\n") << words[0];
  }
  EXPECT_EQ(Listing(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UnreadableInputTest,
    ::testing::Values(
        UnreadableCase{"Missing", [](const fs::path&) {}, "NONE.XQV",
                       "cannot read NONE.XQV: No such file or directory"},
        UnreadableCase{
            "MissingBesideItsCaseVariant",
            [](const fs::path& dir) { WriteBytes(dir / "font.xqv", XqvBuilder().Bytes()); },
            "FONT.XQV",
            "cannot read FONT.XQV: No such file or directory; font.xqv is there, whose "
            "name differs only in case (names are never changed in case)"},
        // Sparse: its size is all that is looked at before it is refused.
        UnreadableCase{"OverTheLimit",
                       [](const fs::path& dir) {
                         WriteBytes(dir / "BIG.XQV", XqvBuilder().Bytes());
                         fs::resize_file(dir / "BIG.XQV", (std::uintmax_t{16} << 20) + 1);
                       },
                       "BIG.XQV",
                       "cannot read BIG.XQV: it is 16777217 bytes, over the 16777216-byte limit "
                       "of a font xqvtool reads"},
        UnreadableCase{"Fifo",
                       [](const fs::path& dir) { ::mkfifo((dir / "PIPE.XQV").c_str(), 0600); },
                       "PIPE.XQV", "cannot read PIPE.XQV: not a regular file"},
        UnreadableCase{"Device", [](const fs::path&) {}, "/dev/zero",
                       "cannot read /dev/zero: not a regular file"},
        UnreadableCase{"Directory",
                       [](const fs::path& dir) { fs::create_directory(dir / "DIR.XQV"); },
                       "DIR.XQV", "cannot read DIR.XQV: Is a directory"}),
    [](const auto& p) { return std::string(p.param.name); });

bool StraceWorks() {
  return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

struct SignalCase {
  const char* name;
  std::vector<std::string> arguments;
  int signal;
  int exitCode;
  std::string line;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class SignalTest : public ::testing::TestWithParam<SignalCase> {};

// Every fsync slowed to two seconds by strace, and the signal sent while the
// temporary file stands beside its target: the old files stay, the
// temporary file goes, and the exit code is 128 + the signal.
TEST_P(SignalTest, DuringTheWriteKeepsTheOldFilesAndRemovesTheTemporaryFile) {
  if (!StraceWorks()) {
    GTEST_SKIP() << "needs strace (and ptrace) to slow the write down";
  }
  const ScratchDirectory dir;
  WriteBytes(dir.Path() / "FONT.XQV", XqvBuilder().Add(SolidGlyph('A', 0, 2, 2)).Bytes());
  WriteText(dir.Path() / "NEW.TTT", "an older code list");
  WriteText(dir.Path() / "NEW.GIF", "an older picture");
  WriteText(dir.Path() / "text.png", "an older text");
  const auto before = Listing(dir.Path());
  Launch launch;
  launch.wrapper = {"strace", "-D",          "-o", "/dev/null",
                    "-e",     "trace=fsync", "-e", "inject=fsync:delay_enter=2000000"};
  launch.signal = GetParam().signal;
  launch.when = [](const fs::path& path) {
    for (const auto& entry : fs::directory_iterator(path)) {
      if (entry.path().filename().string().starts_with("torlin.")) {
        return true;
      }
    }
    return false;
  };
  const LaunchResult run = LaunchXqvtool(GetParam().arguments, dir.Path(), launch);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_EQ(run.outSize, 0U);
  EXPECT_EQ(run.err, GetParam().line + "\n");
  EXPECT_EQ(Listing(dir.Path()), before) << "the old files, no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(SignalCase{"SheetTerminated",
                                                      {"sheet", "FONT.XQV", "-o", "NEW.GIF"},
                                                      SIGTERM,
                                                      143,
                                                      "xqvtool: ended by signal 15 (SIGTERM)"},
                                           SignalCase{"SheetHungUp",
                                                      {"sheet", "FONT.XQV", "-o", "NEW.GIF"},
                                                      SIGHUP,
                                                      129,
                                                      "xqvtool: ended by signal 1 (SIGHUP)"},
                                           SignalCase{"RenderInterrupted",
                                                      {"render", "FONT.XQV", "A", "-o", "text.png"},
                                                      SIGINT,
                                                      130,
                                                      "xqvtool: ended by signal 2 (SIGINT)"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace torlin::testing
