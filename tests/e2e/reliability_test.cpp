// The real binary against files that are not regular files, inputs over
// their limits, memory and file size limits, a reader that goes away, and the
// signals that end a run: each gives its line and exit code, keeps the old
// font and leaves no temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/terminal_run.h"
#include "e2e/torlin_process.h"
#include "picture/gif_fixtures.h"
#include "support/sanitizers.h"

namespace torlin {
namespace {

namespace fs = std::filesystem;
using testing::ExpectLineModeBack;
using testing::ReadText;
using testing::ScratchDirectory;
using testing::SourceRoot;
using testing::TerminalRun;
using testing::TorlinBinary;
using testing::WriteText;

const std::string kOldFont = "the user's old font";
const std::string kFirstWait = "48\\10\\10\n";  // the sample's first range
const std::string kSummary = "\npodane bylo kodow:157 ...zapisano znakow:157 rzedow:4\n";

using testing::kAddressSanitizer;

// How one run of the binary is set up, beyond its arguments.
struct Launch {
  std::string input;          // standard input's bytes, unless keysNever
  bool keysNever = false;     // standard input: a pipe that stays open and empty
  bool stdoutClosed = false;  // standard output: a pipe whose reader is gone
  std::optional<rlim_t> addressSpace;
  std::optional<rlim_t> fileSize;
  std::vector<std::string> wrapper;  // a command the binary runs under (strace -D)
  // A signal, sent once the condition holds (checked every 10 ms for 20 s).
  int signal = 0;
  std::function<bool(const fs::path& dir, const std::string& out)> when;
  // A second signal, half a second after the first, when not 0.
  int thenSignal = 0;
  // Signals the binary is started with set to SIG_IGN, as nohup does.
  std::vector<int> ignored;
};

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs torlin in dir. A run that outlives 30 s is killed (exit code 137), so
// that a hang, such as an open() that waits for a FIFO's writer, fails its
// test instead of holding the suite.
Outcome Launched(const std::vector<std::string>& arguments, const fs::path& dir,
                 const Launch& launch) {
  const fs::path outPath = dir / ".stdout";
  const fs::path errPath = dir / ".stderr";
  const fs::path inPath = dir / ".stdin";
  WriteText(inPath, launch.input);
  int keys[2] = {-1, -1};
  int out[2] = {-1, -1};
  if ((launch.keysNever && ::pipe(keys) != 0) || (launch.stdoutClosed && ::pipe(out) != 0)) {
    return {};
  }
  std::vector<std::string> command = launch.wrapper;
  command.push_back(TorlinBinary());
  command.insert(command.end(), arguments.begin(), arguments.end());
  testing::ChildStart start;
  start.directory = dir;
  start.in = launch.keysNever ? keys[0] : testing::OpenForChild(inPath, false);
  start.out = launch.stdoutClosed ? out[1] : testing::OpenForChild(outPath, true);
  start.err = testing::OpenForChild(errPath, true);
  start.addressSpace = launch.addressSpace;
  start.fileSize = launch.fileSize;
  start.underTracer = !launch.wrapper.empty();
  start.ignoredSignals = launch.ignored;
  const pid_t pid = testing::StartChild(command, start);
  if (!launch.keysNever && start.in >= 0) {
    ::close(start.in);
  }
  if (!launch.stdoutClosed && start.out >= 0) {
    ::close(start.out);
  }
  if (start.err >= 0) {
    ::close(start.err);
  }
  if (keys[0] >= 0) {
    ::close(keys[0]);
  }
  if (out[0] >= 0) {
    ::close(out[0]);  // gone before the first line
    ::close(out[1]);
  }
  int status = 0;
  bool signalled = launch.signal == 0;
  int signalledAt = 0;
  for (int tries = 0; tries < 3000; ++tries) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      break;
    }
    if (!signalled && (tries >= 2000 || launch.when(dir, ReadText(outPath)))) {
      ::kill(pid, launch.signal);
      signalled = true;
      signalledAt = tries;
    }
    if (signalled && launch.thenSignal != 0 && tries == signalledAt + 50) {
      ::kill(pid, launch.thenSignal);
    }
    if (tries == 2999) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ::usleep(10000);
  }
  if (keys[1] >= 0) {
    ::close(keys[1]);
  }
  Outcome outcome;
  outcome.exitCode = testing::ExitCodeOf(status);
  outcome.out = ReadText(outPath);
  outcome.err = ReadText(errPath);
  for (const fs::path& path : {inPath, outPath, errPath}) {
    fs::remove(path);
  }
  return outcome;
}

void CopySample(const fs::path& dir) {
  fs::copy_file(SourceRoot() / "samples" / "SAMPLE.GIF", dir / "FONT.GIF");
  fs::copy_file(SourceRoot() / "samples" / "SAMPLE.TTT", dir / "FONT.TTT");
  WriteText(dir / "FONT.XQV", kOldFont);
}

void Sparse(const fs::path& path, std::uintmax_t size) {
  fs::remove(path);
  WriteText(path, "");
  fs::resize_file(path, size);
}

void Fifo(const fs::path& path) {
  fs::remove(path);
  EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
}

void LinkToDevZero(const fs::path& path) {
  fs::remove(path);
  EXPECT_EQ(::symlink("/dev/zero", path.c_str()), 0);
}

// Every entry of dir with its kind and size, and the content of the small
// regular files: the sparse inputs of 2 GB are not read.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const fs::file_status status = fs::symlink_status(entry.path());
    if (fs::is_regular_file(status)) {
      const std::uintmax_t size = fs::file_size(entry.path());
      entries.insert(name + "=" + std::to_string(size) + ":" +
                     (size <= (1U << 20) ? ReadText(entry.path()) : std::string()));
    } else {
      entries.insert(name + "/" + std::to_string(static_cast<int>(status.type())));
    }
  }
  return entries;
}

struct InputCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;  // after the sample is in place
  int exitCode;
  std::string err;  // every line on standard error
  std::string output = "FONT.XQV";
};

std::ostream& operator<<(std::ostream& out, const InputCase& c) {
  return out << c.name;
}

const InputCase kInputs[] = {
    {"PictureLinkedToDevZero", [](const auto& dir) { LinkToDevZero(dir / "FONT.GIF"); }, 1,
     "Error while reading file #4\ntorlin: FONT.GIF: not a regular file\n"},
    {"CodeListLinkedToDevZero", [](const auto& dir) { LinkToDevZero(dir / "FONT.TTT"); }, 1,
     "MERVASK by QOR > TTT file not found\ntorlin: FONT.TTT: not a regular file\n"},
    {"PictureIsAFifo", [](const auto& dir) { Fifo(dir / "FONT.GIF"); }, 1,
     "Error while reading file #4\ntorlin: FONT.GIF: not a regular file\n"},
    {"CodeListIsAFifo", [](const auto& dir) { Fifo(dir / "FONT.TTT"); }, 1,
     "MERVASK by QOR > TTT file not found\ntorlin: FONT.TTT: not a regular file\n"},
    {"SparsePictureOverItsLimit",
     [](const auto& dir) { Sparse(dir / "FONT.GIF", std::uintmax_t{2} << 30); }, 1,
     "Error while reading file #4\ntorlin: FONT.GIF is 2147483648 bytes, over the "
     "4194304-byte limit for a font picture\n"},
    {"SparseCodeListOverItsLimit",
     [](const auto& dir) { Sparse(dir / "FONT.TTT", std::uintmax_t{2} << 30); }, 1,
     "MERVASK by QOR > TTT file not found\ntorlin: FONT.TTT is 2147483648 bytes, over the "
     "16777216-byte limit for a code list\n"},
    {"SystemFontOverItsLimit", [](const auto& dir) { Sparse(dir / "system.xqs", 100000); }, 1,
     "Error > system.xqs to nie XQS\ntorlin: system.xqs is 100000 bytes, over the "
     "66565-byte limit for a system font\n"},
    {"OutputIsAFifoWithoutReader", [](const auto& dir) { Fifo(dir / "OUT.XQV"); }, 1,
     "MERVASK by QOR > write error\ntorlin: OUT.XQV: No such device or address\n", "OUT.XQV"},
};

class InputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputTest, StopsAtOnceWithItsLineAndKeepsTheOldFont) {
  const InputCase& c = GetParam();
  ScratchDirectory dir;
  CopySample(dir.Path());
  c.prepare(dir.Path());
  const std::set<std::string> before = Listing(dir.Path());
  const Outcome run = Launched({"FONT", c.output}, dir.Path(), {});
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(Listing(dir.Path()), before) << "the old font and nothing else";
}

INSTANTIATE_TEST_SUITE_P(Files, InputTest, ::testing::ValuesIn(kInputs),
                         [](const auto& p) { return std::string(p.param.name); });

// A system font in the current directory that cannot be read there is passed
// over like a missing one: the font beside the binary is used.
TEST(SystemFontHere, FifoOrDeviceIsPassedOver) {
  for (const auto& prepare : {Fifo, LinkToDevZero}) {
    ScratchDirectory dir;
    CopySample(dir.Path());
    prepare(dir.Path() / "system.xqs");
    const Outcome run = Launched({"FONT"}, dir.Path(), {});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(kSummary), std::string::npos) << run.out;
  }
}

// The least address space in which the binary starts and prints its
// version, found by halving, so that the test's limit fits this build.
rlim_t SmallestAddressSpace(const fs::path& dir) {
  rlim_t low = rlim_t{1} << 20;
  rlim_t high = rlim_t{1} << 32;
  while (high - low > (rlim_t{1} << 18)) {
    const rlim_t middle = low + (high - low) / 2;
    Launch launch;
    launch.addressSpace = middle;
    if (Launched({"--version"}, dir, launch).exitCode == 0) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return high;
}

TEST(MemoryLimit, PictureThatDoesNotFitIsRuntimeError203) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
  }
  ScratchDirectory dir;
  CopySample(dir.Path());
  // Within the picture's limit, but more than the memory the run is given.
  Sparse(dir.Path() / "FONT.GIF", std::uintmax_t{4} << 20);
  const rlim_t smallest = SmallestAddressSpace(dir.Path());
  const std::set<std::string> before = Listing(dir.Path());
  Launch launch;
  launch.addressSpace = smallest + (rlim_t{3} << 20);
  const Outcome run = Launched({"FONT"}, dir.Path(), launch);
  EXPECT_EQ(run.exitCode, 203) << run.err;
  EXPECT_EQ(run.err, "Runtime error 203 at LoadGif.\n");
  EXPECT_EQ(Listing(dir.Path()), before);
}

// The least address space in which a conversion with these arguments writes
// its font, found by halving.
rlim_t SmallestForTheFont(const std::vector<std::string>& arguments, const fs::path& dir) {
  rlim_t low = rlim_t{1} << 20;
  rlim_t high = rlim_t{1} << 32;
  while (high - low > (rlim_t{1} << 18)) {
    const rlim_t middle = low + (high - low) / 2;
    fs::remove(dir / "FONT.XQV");
    Launch launch;
    launch.addressSpace = middle;
    if (Launched(arguments, dir, launch).exitCode == 0) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return high;
}

std::string GifOf(const testing::Picture& picture) {
  const testing::Bytes bytes = testing::EncodeGif(picture, {.colourBits = 8});
  return {bytes.begin(), bytes.end()};
}

// 12,744 one-pixel glyphs, as many as the font file holds: the largest report.
std::string ManyGlyphs() {
  testing::Picture picture{320, 200, testing::Bytes(320 * 200, 0)};
  int glyphs = 0;
  for (int y = 0; y < 200 && glyphs < 12744; y += 2) {
    picture.pixels[static_cast<std::size_t>(y * 320)] = 15;
    picture.pixels[static_cast<std::size_t>(y * 320 + 1)] = 7;
    for (int x = 2; x < 320 && glyphs < 12744; x += 2, ++glyphs) {
      picture.pixels[static_cast<std::size_t>(y * 320 + x)] = 9;
    }
  }
  return GifOf(picture);
}

// A 1024 x 1024 picture with a few rows: the largest overlay at scale 8.
std::string LargePicture() {
  testing::Picture picture{1024, 1024, testing::Bytes(1024 * 1024, 0)};
  for (int top = 0; top < 190; top += 10) {
    picture.pixels[static_cast<std::size_t>(top * 1024)] = 15;
    for (int y = top; y < top + 8; ++y) {
      picture.pixels[static_cast<std::size_t>(y * 1024 + 1)] = 7;
      for (int x = 4; x < 300; x += 6) {
        picture.pixels[static_cast<std::size_t>(y * 1024 + x)] = 9;
      }
    }
  }
  return GifOf(picture);
}

constexpr rlim_t kLayoutMargin = rlim_t{1} << 20;

TEST(MemoryLimit, OptionalOutputsNeverCostTheFont) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
  }
  const struct {
    const char* name;
    std::string picture;
    std::string option;
    std::string failure;  // the line when the option's output finds no memory
  } cases[] = {
      {"a report of many glyphs", ManyGlyphs(), "--report=r.json",
       "torlin: report not written: r.json: out of memory\n"},
      {"an overlay at scale 8 of a large picture", LargePicture(), "--overlay=o.png",
       "torlin: overlay not written: o.png: out of memory\n"},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteText(dir.Path() / "FONT.GIF", c.picture);
    WriteText(dir.Path() / "FONT.TTT", "0 0 15\r\n1/12744\r\n");
    // The least found once, and a margin: where the system places its
    // mappings differs from run to run, so a run at exactly that limit may
    // find no room for the font itself, option or not.
    const rlim_t smallest = SmallestForTheFont({"--quiet", "FONT"}, dir.Path()) + kLayoutMargin;
    fs::remove(dir.Path() / "FONT.XQV");
    ASSERT_EQ(Launched({"--quiet", "FONT"}, dir.Path(), {}).exitCode, 0);
    const std::string font = ReadText(dir.Path() / "FONT.XQV");
    // From the least memory the font needs up to enough for the option too.
    for (rlim_t extra = 0; extra <= (rlim_t{24} << 20); extra += rlim_t{4} << 20) {
      fs::remove(dir.Path() / "FONT.XQV");
      Launch launch;
      launch.addressSpace = smallest + extra;
      const Outcome run =
          Launched({"--quiet", "--overlay-scale=8", c.option, "FONT"}, dir.Path(), launch);
      EXPECT_TRUE(run.exitCode == 0 || (run.exitCode == 1 && run.err == c.failure))
          << c.name << " with " << extra << " bytes more: " << run.exitCode << " " << run.err;
      EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), font) << c.name << " with " << extra;
    }
  }
}

// An output named like an input, or like another output, stops the run
// before anything is read or written, Ctrl-C or not.
TEST(OutputsOverInputs, AreRefusedAndNothingIsTouched) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> prepare;  // after the sample is in place
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {"overlay over the picture",
       {},
       {"--overlay=FONT.GIF", "FONT"},
       "torlin: --overlay=FONT.GIF would overwrite the picture FONT.GIF\n"},
      {"overlay over the code list",
       {},
       {"--overlay=FONT.TTT", "FONT"},
       "torlin: --overlay=FONT.TTT would overwrite the code list FONT.TTT\n"},
      {"report over the picture",
       {},
       {"--report=./FONT.GIF", "FONT"},
       "torlin: --report=./FONT.GIF would overwrite the picture FONT.GIF\n"},
      {"report over the font",
       {},
       {"--report=FONT.XQV", "FONT"},
       "torlin: --report=FONT.XQV would overwrite the font FONT.XQV\n"},
      {"the font over its own picture",
       {},
       {"FONT", "FONT.GIF"},
       "torlin: the font FONT.GIF would overwrite the picture FONT.GIF\n"},
      {"two outputs under one name",
       {},
       {"--overlay=A.png", "--report=A.png", "FONT"},
       "torlin: --report=A.png would overwrite --overlay=A.png\n"},
      {"export over the code list",
       {},
       {"--export=bdf:FONT.TTT", "FONT"},
       "torlin: --export=FONT.TTT would overwrite the code list FONT.TTT\n"},
      {"export over the font",
       {},
       {"--export=yaff:FONT.XQV", "FONT"},
       "torlin: --export=FONT.XQV would overwrite the font FONT.XQV\n"},
      {"an export's page over the overlay",
       {},
       {"--overlay=a_0.png", "--export=a.fnt", "FONT"},
       "torlin: the page a_0.png of --export=a.fnt would overwrite --overlay=a_0.png\n"},
      {"screenshot over the old font",
       {},
       {"--screenshot=FONT.XQV", "FONT"},
       "torlin: --screenshot=FONT.XQV would overwrite the font FONT.XQV\n"},
      {"a symbolic link to the picture",
       [](const fs::path& dir) { fs::create_symlink("FONT.GIF", dir / "link.png"); },
       {"--overlay=link.png", "FONT"},
       "torlin: --overlay=link.png would overwrite the picture FONT.GIF\n"},
      {"a hard link to the code list",
       [](const fs::path& dir) { fs::create_hard_link(dir / "FONT.TTT", dir / "codes.json"); },
       {"--report=codes.json", "FONT"},
       "torlin: --report=codes.json would overwrite the code list FONT.TTT\n"},
      {"the system font in use",
       [](const fs::path& dir) {
         fs::copy_file(fs::path(TorlinBinary()).parent_path() / "system.xqs", dir / "system.xqs");
       },
       {"--overlay=system.xqs", "FONT"},
       "torlin: --overlay=system.xqs would overwrite the system font system.xqs\n"},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    CopySample(dir.Path());
    if (c.prepare) {
      c.prepare(dir.Path());
    }
    const std::set<std::string> before = Listing(dir.Path());
    const Outcome run = Launched(c.arguments, dir.Path(), {});
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(Listing(dir.Path()), before) << c.name;
  }
}

// Started in a directory that was removed: every relative name reaches
// nothing, so the picture and the font cannot be told apart, and the line
// says that the directory is gone rather than that one overwrites the other.
TEST(OutputsOverInputs, InARemovedDirectoryTheLineSaysItIsGone) {
  ScratchDirectory dir;
  Launch launch;
  launch.wrapper = {"sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$@\"", "sh"};
  const Outcome run = Launched({"--display=none", "A", "B"}, dir.Path(), launch);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "torlin: the current directory " + (dir.Path() / "gone").string() +
                         " was removed, so no name relative to it reaches a file\n");
}

TEST(FileSizeLimit, WriteFailsIntoWriteErrorAndKeepsTheOldFont) {
  ScratchDirectory dir;
  CopySample(dir.Path());
  const std::set<std::string> before = Listing(dir.Path());
  Launch launch;
  launch.fileSize = 4096;  // the sample's font takes 9,836 bytes
  const Outcome run = Launched({"FONT"}, dir.Path(), launch);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.err, "MERVASK by QOR > write error\ntorlin: FONT.XQV: File too large\n");
  EXPECT_EQ(Listing(dir.Path()), before) << "no partial temporary file";
}

TEST(ClosedReader, FontIsWrittenAllTheSame) {
  ScratchDirectory dir;
  CopySample(dir.Path());
  Launch launch;
  launch.stdoutClosed = true;
  const Outcome run = Launched({"FONT"}, dir.Path(), launch);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples" / "SAMPLE.XQV"));
}

struct SignalCase {
  const char* name;
  int signal;
  int exitCode;
  std::string line;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) {
  return out << c.name;
}

const SignalCase kSignals[] = {
    {"Interrupt", SIGINT, 255, "^C\n"},
    {"Terminate", SIGTERM, 143, "torlin: ended by signal 15 (SIGTERM)\n"},
    {"HangUp", SIGHUP, 129, "torlin: ended by signal 1 (SIGHUP)\n"},
    {"Quit", SIGQUIT, 131, "torlin: ended by signal 3 (SIGQUIT)\n"},
};

class SignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalTest, AtAKeyWaitEndsTheRunAndKeepsTheOldFont) {
  const SignalCase& c = GetParam();
  ScratchDirectory dir;
  CopySample(dir.Path());
  const std::set<std::string> before = Listing(dir.Path());
  Launch launch;
  launch.keysNever = true;
  launch.signal = c.signal;
  launch.when = [](const fs::path&, const std::string& out) {
    return out.find(kFirstWait) != std::string::npos;
  };
  const Outcome run = Launched({"FONT"}, dir.Path(), launch);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(run.err, c.line);
  EXPECT_EQ(Listing(dir.Path()), before);
}

struct IgnoredSignalCase {
  const char* name;
  int ignored;     // SIG_IGN when the binary starts
  int thenSignal;  // sent after the ignored one, to end the run
};

std::ostream& operator<<(std::ostream& out, const IgnoredSignalCase& c) {
  return out << c.name;
}

// A signal ignored at start stays ignored (nohup, a background job without
// job control), so the run goes on past it and ends only at SIGTERM; SIGTERM
// itself is heard even when it was ignored.
const IgnoredSignalCase kIgnoredSignals[] = {
    {"HangUpUnderNohup", SIGHUP, SIGTERM},
    {"InterruptInABackgroundJob", SIGINT, SIGTERM},
    {"Quit", SIGQUIT, SIGTERM},
    {"TerminateIsHeardAllTheSame", SIGTERM, 0},
};

class IgnoredSignalTest : public ::testing::TestWithParam<IgnoredSignalCase> {};

TEST_P(IgnoredSignalTest, AtAKeyWaitLeavesTheRunGoingOn) {
  const IgnoredSignalCase& c = GetParam();
  ScratchDirectory dir;
  CopySample(dir.Path());
  Launch launch;
  launch.keysNever = true;
  launch.ignored = {c.ignored};
  launch.signal = c.ignored;
  launch.thenSignal = c.thenSignal;
  launch.when = [](const fs::path&, const std::string& out) {
    return out.find(kFirstWait) != std::string::npos;
  };
  const Outcome run = Launched({"FONT"}, dir.Path(), launch);
  EXPECT_EQ(run.exitCode, 143) << run.err;
  EXPECT_EQ(run.err, "torlin: ended by signal 15 (SIGTERM)\n");
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), kOldFont);
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignalTest, ::testing::ValuesIn(kIgnoredSignals),
                         [](const auto& p) { return std::string(p.param.name); });

bool StraceWorks() {
  int status = -1;
  testing::Capture("strace -o /dev/null true >/dev/null 2>&1", &status);
  return status == 0;
}

// The final fsync slowed to two seconds by strace, and the signal sent while
// the temporary file stands beside the target: the rename must not happen.
TEST_P(SignalTest, DuringTheWriteKeepsTheOldFontAndRemovesTheTemporaryFile) {
  const SignalCase& c = GetParam();
  if (!StraceWorks()) {
    GTEST_SKIP() << "needs strace (and ptrace) to slow the write down";
  }
  ScratchDirectory dir;
  CopySample(dir.Path());
  const std::set<std::string> before = Listing(dir.Path());
  Launch launch;
  launch.wrapper = {"strace", "-D",          "-o", "/dev/null",
                    "-e",     "trace=fsync", "-e", "inject=fsync:delay_enter=2000000"};
  launch.signal = c.signal;
  launch.when = [](const fs::path& path, const std::string&) {
    for (const auto& entry : fs::directory_iterator(path)) {
      if (entry.path().filename().string().starts_with("torlin.")) {
        return true;
      }
    }
    return false;
  };
  const Outcome run = Launched({"FONT"}, dir.Path(), launch);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(run.err, c.line);
  EXPECT_EQ(Listing(dir.Path()), before) << "the old font, no temporary file";
}

// The directory's fsync, after the rename, slowed instead: the new font is on
// disk, so the signal no longer changes the outcome.
TEST_P(SignalTest, AfterTheRenameTheRunSucceeds) {
  const SignalCase& c = GetParam();
  if (!StraceWorks()) {
    GTEST_SKIP() << "needs strace (and ptrace) to slow the write down";
  }
  ScratchDirectory dir;
  CopySample(dir.Path());
  const std::string font = ReadText(SourceRoot() / "samples" / "SAMPLE.XQV");
  Launch launch;
  launch.wrapper = {"strace", "-D",          "-o", "/dev/null",
                    "-e",     "trace=fsync", "-e", "inject=fsync:delay_enter=2000000:when=2"};
  launch.signal = c.signal;
  launch.when = [&font](const fs::path& path, const std::string&) {
    return ReadText(path / "FONT.XQV") == font;
  };
  const Outcome run = Launched({"FONT"}, dir.Path(), launch);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find(kSummary), std::string::npos) << run.out;
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), font);
  EXPECT_EQ(Listing(dir.Path()).size(), 3U) << "no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::ValuesIn(kSignals),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WriteEdges, LongestLegalNameIsWritten) {
  ScratchDirectory dir;
  CopySample(dir.Path());
  const std::string name = std::string(251, 'O') + ".XQV";  // 255 bytes
  const Outcome run = Launched({"FONT", name}, dir.Path(), {});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadText(dir.Path() / name), ReadText(SourceRoot() / "samples" / "SAMPLE.XQV"));
  EXPECT_EQ(Listing(dir.Path()).size(), 4U) << "picture, code list, old font, new font";
}

TEST(WriteEdges, SetUidTargetKeepsOnlyItsPermissionBits) {
  ScratchDirectory dir;
  CopySample(dir.Path());
  ASSERT_EQ(::chmod((dir.Path() / "FONT.XQV").c_str(), 06755), 0);
  const Outcome run = Launched({"FONT"}, dir.Path(), {});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  struct stat info {};
  ASSERT_EQ(::stat((dir.Path() / "FONT.XQV").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755U);
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples" / "SAMPLE.XQV"));
}

TEST(WriteEdges, SymbolicLinkIsReplacedAndItsFileKept) {
  ScratchDirectory dir;
  CopySample(dir.Path());
  fs::rename(dir.Path() / "FONT.XQV", dir.Path() / "kept");
  ASSERT_EQ(::symlink("kept", (dir.Path() / "FONT.XQV").c_str()), 0);
  const Outcome run = Launched({"FONT"}, dir.Path(), {});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::is_symlink(dir.Path() / "FONT.XQV"));
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples" / "SAMPLE.XQV"));
  EXPECT_EQ(ReadText(dir.Path() / "kept"), kOldFont);
}

class TerminalSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignalTest, AtAKeyWaitRestoresTheTerminal) {
  const SignalCase& c = GetParam();
  if (!TerminalRun::Available()) {
    GTEST_SKIP() << "needs tmux for a terminal";
  }
  ScratchDirectory dir;
  CopySample(dir.Path());
  TerminalRun run(dir.Path());
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(run.Pane().Shows("48\\10\\10"));
  ASSERT_TRUE(run.Pane().WaitForSingleKeyMode());
  ::kill(run.Pid(), c.signal);
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, c.exitCode);
  ExpectLineModeBack(run.Settings());
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), kOldFont);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignalTest, ::testing::ValuesIn(kSignals),
                         [](const auto& p) { return std::string(p.param.name); });

// Ctrl-S stops the terminal's output, so the picture's drawing waits in
// write(); SIGTERM must end the run all the same, leaving unwritten what the
// stopped terminal cannot take.
TEST(TerminalOutputStopped, SigtermEndsTheRunWhileCtrlSHoldsTheDrawing) {
  if (!TerminalRun::Available()) {
    GTEST_SKIP() << "needs tmux for a terminal";
  }
  ScratchDirectory dir;
  CopySample(dir.Path());
  TerminalRun run(dir.Path(), {"--display=terminal", "FONT"});
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(run.Pane().Shows("48\\10\\10"));
  ASSERT_TRUE(run.Pane().WaitForSingleKeyMode());
  run.Pane().Press("C-s");
  run.Pane().Press("Enter");
  ::usleep(500000);
  ::kill(run.Pid(), SIGTERM);
  const std::optional<int> exitCode = run.ExitCode(std::chrono::seconds(5));
  run.Pane().Press("C-q");
  ASSERT_TRUE(exitCode.has_value()) << "the run waited for the terminal to take its output";
  EXPECT_EQ(*exitCode, 143);
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), kOldFont);
}

// Stopped and continued at a key wait, while the shell put the terminal back
// into line mode: the wait takes single keys again.
TEST(TerminalContinue, SingleKeyModeComesBackAfterSigcont) {
  if (!TerminalRun::Available()) {
    GTEST_SKIP() << "needs tmux for a terminal";
  }
  ScratchDirectory dir;
  CopySample(dir.Path());
  TerminalRun run(dir.Path());
  ASSERT_TRUE(run.Pane().Started());
  ASSERT_TRUE(run.Pane().Shows("48\\10\\10"));
  ASSERT_TRUE(run.Pane().WaitForSingleKeyMode());
  const pid_t pid = run.Pid();
  const std::string tty = run.Pane().Tty();
  const int fd = ::open(tty.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0) << tty;
  ::kill(pid, SIGSTOP);
  termios mode{};
  ASSERT_EQ(::tcgetattr(fd, &mode), 0);
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0U) << "single-key mode at the wait";
  mode.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &mode), 0);
  ::kill(pid, SIGCONT);
  bool single = false;
  for (int tries = 0; tries < 500 && !single; ++tries) {
    ::usleep(10000);
    ASSERT_EQ(::tcgetattr(fd, &mode), 0);
    single = (mode.c_lflag & (ICANON | ECHO)) == 0;
  }
  ::close(fd);
  EXPECT_TRUE(single) << "single-key mode set again after SIGCONT";
  // One key for each wait, without Enter.
  run.Pane().Press("a");
  ::usleep(200000);
  run.Pane().Press("b");
  const std::optional<int> exitCode = run.ExitCode();
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 0);
  ExpectLineModeBack(run.Settings());
  EXPECT_EQ(ReadText(dir.Path() / "FONT.XQV"), ReadText(SourceRoot() / "samples" / "SAMPLE.XQV"));
}

}  // namespace
}  // namespace torlin
