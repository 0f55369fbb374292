// The key wait: the two-character rule for keys without a character, break
// requests, the headless display's bytes from a file descriptor, and the
// key reader's wait for the window.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <thread>

#include "common/stop.h"
#include "platform/break_flag.h"
#include "platform/environment.h"
#include "screen/headless_display.h"
#include "screen/screen.h"
#include "support/fake_display.h"
#include "terminal/key_reader.h"

namespace torlin {
namespace {

using testing::FakeDisplay;

constexpr std::uint8_t kCursorUpScanCode = 0x48;

class KeyWaitTest : public ::testing::Test {
 protected:
  void TearDown() override { SetBreakRequested(false); }
};

TEST_F(KeyWaitTest, KeyWithoutCharacterSatisfiesTwoWaits) {
  FakeDisplay display({Key{0, kCursorUpScanCode}, Key{'x', 0}});
  Screen screen(display);
  EXPECT_EQ(screen.WaitKey(), 0);
  EXPECT_EQ(screen.WaitKey(), kCursorUpScanCode);
  EXPECT_EQ(display.reads, 1);  // the scan code came without a second read
  EXPECT_EQ(screen.WaitKey(), 'x');
}

TEST_F(KeyWaitTest, NoMoreKeysPassesEveryWait) {
  FakeDisplay display;
  Screen screen(display);
  EXPECT_EQ(screen.WaitKey(), 0);
  EXPECT_EQ(screen.WaitKey(), 0);
}

TEST_F(KeyWaitTest, PendingBreakStopsTheWaitBeforeAnyRead) {
  FakeDisplay display({Key{'a', 0}});
  Screen screen(display);
  SetBreakRequested(true);
  try {
    screen.WaitKey();
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.Kind(), StopKind::kBreak);
    EXPECT_EQ(stop.ExitCode(), kExitBreak);
  }
  EXPECT_EQ(display.reads, 0);
}

TEST_F(KeyWaitTest, WaitShowsTheLatestFrame) {
  FakeDisplay display({Key{'a', 0}});
  Screen screen(display);
  screen.SetMode13();
  screen.PutPixel(3, 0, 12);
  screen.WaitKey();
  ASSERT_EQ(display.framesAtKeys.size(), 1u);
  EXPECT_EQ(display.framesAtKeys[0][3], 12);
}

// A pipe whose write end the test fills and closes.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    CloseWriteEnd();
    ::close(fds_[0]);
  }
  int ReadEnd() const { return fds_[0]; }
  void Write(const std::string& bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriteEnd() {
    if (fds_[1] >= 0) {
      ::close(fds_[1]);
      fds_[1] = -1;
    }
  }

 private:
  int fds_[2] = {-1, -1};
};

struct InputCase {
  std::string name;
  std::string input;  // all of standard input; the pipe is closed behind it
  std::vector<std::uint8_t> waits;
};

void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class HeadlessInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(HeadlessInputTest, KeyWaitsReturn) {
  Pipe pipe;
  pipe.Write(GetParam().input);
  pipe.CloseWriteEnd();
  HeadlessDisplay display(KeyReader(pipe.ReadEnd(), Environment{}));
  Screen screen(display);
  std::vector<std::uint8_t> got;
  for (std::size_t i = 0; i < GetParam().waits.size(); ++i) {
    got.push_back(screen.WaitKey());
  }
  EXPECT_EQ(got, GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(
    StandardInput, HeadlessInputTest,
    ::testing::Values(InputCase{"OneByteForEachWait", "ab", {'a', 'b'}},
                      InputCase{"EndOfInputPassesBothWaits", "", {0, 0}},
                      InputCase{"EndAfterTheFirstKey", "\n", {'\n', 0, 0}},
                      InputCase{
                          "NulByteCountsAsKeyWithoutCharacter", std::string("\0x", 2), {0, 0, 'x'}},
                      // Only a terminal's keys send sequences.
                      InputCase{"EscapeFromAPipeIsABytePerKey", "\x1b[A", {27, '[', 'A'}}),
    [](const auto& test) { return test.param.name; });

TEST(HeadlessDisplayTest, UnreadableDescriptorPassesEveryWait) {
  HeadlessDisplay closed(KeyReader(-1, Environment{}));
  EXPECT_FALSE(closed.ReadKey().has_value());
  EXPECT_FALSE(closed.ReadKey().has_value());

  const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  HeadlessDisplay unreadable(KeyReader(directory, Environment{}));
  EXPECT_FALSE(unreadable.ReadKey().has_value());
  ::close(directory);
}

// The window's wait: sequences decoded from any descriptor, and a wait that
// ran out of time told apart from input at its end.
TEST(KeyReaderTest, WaitDecodesSequencesAndTellsTheEndFromATimeout) {
  Pipe pipe;
  pipe.Write("\x1b[Ax");
  KeyReader keys(pipe.ReadEnd(), Environment{});
  KeyReader::Wait wait(keys);
  const std::optional<Key> up = wait.Read();
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->character, 0);
  EXPECT_EQ(up->scanCode, kCursorUpScanCode);
  EXPECT_EQ(wait.Read()->character, 'x');
  EXPECT_FALSE(wait.Read(std::chrono::milliseconds(10)).has_value());
  EXPECT_FALSE(wait.Ended());
  pipe.CloseWriteEnd();
  EXPECT_FALSE(wait.Read(std::chrono::milliseconds(10)).has_value());
  EXPECT_TRUE(wait.Ended());
}

TEST_F(KeyWaitTest, CtrlCDuringBlockingReadStopsTheWait) {
  InstallBreakHandler();
  Pipe pipe;  // the write end stays open, so the read blocks
  HeadlessDisplay display(KeyReader(pipe.ReadEnd(), Environment{}));
  Screen screen(display);
  const pthread_t waiter = pthread_self();
  // Whether the signal lands before or during the read, the wait must end.
  std::thread interrupter([waiter] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(waiter, SIGINT);
  });
  bool stopped = false;
  try {
    screen.WaitKey();
  } catch (const Stop& stop) {
    stopped = stop.Kind() == StopKind::kBreak;
  }
  interrupter.join();
  EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace torlin
