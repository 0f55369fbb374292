// A real terminal for end-to-end runs: a tmux server of its own with one
// pane, driven the way a user would, by keys, and read back as text.
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/tool_process.h"

namespace torlin::testing {

class TmuxPane {
 public:
  // One width x height pane running the shell command in dir. The server's
  // name is the test's own, so tests running side by side never meet.
  TmuxPane(const std::filesystem::path& dir, int width, int height, const std::string& command)
      : server_("torlin-test-" + std::to_string(::getpid()) + "-" + dir.filename().string()) {
    int status = -1;
    Capture("tmux -L " + server_ + " -f /dev/null new-session -d -s run -x " +
                std::to_string(width) + " -y " + std::to_string(height) + " -c " +
                Quoted(dir.string()) + " " + Quoted(command) + " 2>/dev/null",
            &status);
    started_ = status == 0;
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;
  ~TmuxPane() { Tmux("kill-server"); }

  static bool Available() { return ToolOnPath("tmux"); }
  bool Started() const { return started_; }

  // Types a command line and Enter.
  void Type(const std::string& line) const {
    Tmux("send-keys -t run -l " + Quoted(line));
    Tmux("send-keys -t run Enter");
  }
  // Presses keys by tmux's names (x, Up, C-c).
  void Press(const std::string& keys) const { Tmux("send-keys -t run " + keys); }
  // The pane's text; with colours, its escape sequences too.
  std::string Text(bool colours = false) const {
    return Tmux(std::string("capture-pane -p -t run") + (colours ? " -e" : ""));
  }
  // A pane variable such as alternate_on, with its line end.
  std::string Flag(const std::string& name) const {
    return Tmux("display -p -t run '#{" + name + "}'");
  }
  // Waits (up to 20 s) until the pane shows text.
  bool Shows(const std::string& text, bool colours = false) const {
    return WaitUntil([&] { return Text(colours).find(text) != std::string::npos; });
  }
  std::string Tty() const {
    std::string tty = Flag("pane_tty");
    while (!tty.empty() && tty.back() == '\n') {
      tty.pop_back();
    }
    return tty;
  }
  // Waits (up to 20 s) until the pane's terminal is in single-key mode: a
  // key wait has begun.
  bool WaitForSingleKeyMode() const {
    const int fd = ::open(Tty().c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
      return false;
    }
    const bool single = WaitUntil([fd] {
      termios mode{};
      return ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
    });
    ::close(fd);
    return single;
  }
  std::string Tmux(const std::string& arguments) const {
    return Capture("tmux -L " + server_ + " " + arguments + " 2>/dev/null");
  }

 private:
  std::string server_;
  bool started_ = false;
};

}  // namespace torlin::testing
