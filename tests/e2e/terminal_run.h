// A run of the real binary on a real terminal: torlin in a tmux pane, under a
// script that records its exit code and the terminal's settings once it has
// ended, and keeps the pane open so its last screen can be read.
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/torlin_process.h"

namespace torlin::testing {

inline bool Shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

class TerminalRun {
 public:
  // Runs torlin with arguments in dir, with the environment's variables set
  // (unset, for an empty value).
  explicit TerminalRun(const std::filesystem::path& dir,
                       const std::vector<std::string>& arguments = {"FONT"},
                       const std::map<std::string, std::string>& environment = {})
      : dir_(dir), socket_("torlin-test-" + std::to_string(::getpid())) {
    std::string script = "#!/bin/sh\ncd '" + dir.string() + "'\n";
    for (const auto& [name, value] : environment) {
      script += value.empty() ? "unset " + name + "\n" : "export " + name + "='" + value + "'\n";
    }
    script += "sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' '" + TorlinBinary() + "'";
    for (const std::string& argument : arguments) {
      script += " '" + argument + "'";
    }
    script += "\necho $? > rc\nstty -a > stty.part\nmv stty.part stty.txt\nexec sleep 60\n";
    WriteText(dir / "run.sh", script);
    std::filesystem::permissions(dir / "run.sh", std::filesystem::perms::owner_all);
    started_ = Tmux("new-session -d -s run -x 80 -y 25 '" + (dir / "run.sh").string() + "'");
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;
  ~TerminalRun() { Tmux("kill-server"); }

  static bool Available() { return Shell("tmux -V >/dev/null 2>&1"); }
  bool Started() const { return started_; }
  bool Tmux(const std::string& arguments) const {
    return Shell("tmux -L " + socket_ + " -f /dev/null " + arguments + " >/dev/null 2>&1");
  }
  // What the pane shows now.
  std::string Screen() const {
    const std::filesystem::path shot = dir_ / ".pane";
    Shell("tmux -L " + socket_ + " capture-pane -p -t run > '" + shot.string() + "' 2>/dev/null");
    return ReadText(shot);
  }
  // Waits (up to 20 s) until the pane shows text; false when it never does.
  bool WaitForScreen(const std::string& text) const {
    for (int tries = 0; tries < 2000; ++tries) {
      if (Screen().find(text) != std::string::npos) {
        return true;
      }
      ::usleep(10000);
    }
    return false;
  }
  // Waits (up to 20 s) until the terminal is in single-key mode: the key wait has begun.
  bool WaitForSingleKeyMode() const {
    const int fd = ::open(PaneTty().c_str(), O_RDWR | O_NOCTTY);
    bool single = false;
    for (int tries = 0; fd >= 0 && tries < 2000 && !single; ++tries) {
      termios mode{};
      single = ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
      ::usleep(10000);
    }
    if (fd >= 0) {
      ::close(fd);
    }
    return single;
  }
  pid_t Pid() const { return static_cast<pid_t>(std::stol("0" + ReadText(dir_ / "pid"))); }
  std::string PaneTty() const {
    const std::filesystem::path out = dir_ / ".tty";
    Shell("tmux -L " + socket_ + " display -p -t run '#{pane_tty}' > '" + out.string() +
          "' 2>/dev/null");
    std::string tty = ReadText(out);
    while (!tty.empty() && tty.back() == '\n') {
      tty.pop_back();
    }
    return tty;
  }
  // The exit code and the settings the script recorded, once it has ended.
  std::optional<int> ExitCode() const {
    for (int tries = 0; tries < 2000; ++tries) {
      if (std::filesystem::exists(dir_ / "stty.txt") && !ReadText(dir_ / "rc").empty()) {
        return std::stoi(ReadText(dir_ / "rc"));
      }
      ::usleep(10000);
    }
    return std::nullopt;
  }
  std::string Settings() const { return ReadText(dir_ / "stty.txt"); }

 private:
  std::filesystem::path dir_;
  std::string socket_;
  bool started_ = false;
};

// Line editing and echo as stty -a shows them: on after every run.
inline void ExpectLineModeBack(const std::string& settings) {
  EXPECT_NE(settings.find(" icanon"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("-icanon"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("-echo "), std::string::npos) << settings;
}

}  // namespace torlin::testing
