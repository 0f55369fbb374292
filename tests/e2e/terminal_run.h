// A run of the real binary on a real terminal: torlin in a tmux pane, under a
// script that records its exit code and the terminal's settings once it has
// ended, and keeps the pane open so its last screen can be read.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/tmux_pane.h"
#include "e2e/torlin_process.h"

namespace torlin::testing {

class TerminalRun {
 public:
  // Runs torlin with arguments in dir, with the environment's variables set
  // (unset, for an empty value).
  explicit TerminalRun(const std::filesystem::path& dir,
                       const std::vector<std::string>& arguments = {"FONT"},
                       const std::map<std::string, std::string>& environment = {})
      : dir_(dir), pane_(dir, 80, 25, Script(dir, arguments, environment)) {}

  static bool Available() { return TmuxPane::Available(); }
  const TmuxPane& Pane() const { return pane_; }
  pid_t Pid() const { return static_cast<pid_t>(std::stol("0" + ReadText(dir_ / "pid"))); }
  // The exit code and the settings the script recorded, once it has ended
  // (waited for up to timeout).
  std::optional<int> ExitCode(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
    if (!WaitUntil(
            [&] {
              return std::filesystem::exists(dir_ / "stty.txt") && !ReadText(dir_ / "rc").empty();
            },
            timeout)) {
      return std::nullopt;
    }
    return std::stoi(ReadText(dir_ / "rc"));
  }
  std::string Settings() const { return ReadText(dir_ / "stty.txt"); }

 private:
  // Writes the script the pane runs; the command that starts it.
  static std::string Script(const std::filesystem::path& dir,
                            const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment) {
    // Ctrl-C in the pane reaches the whole foreground group: the script
    // outlives it (a trap, not an ignore, so torlin gets SIGINT as usual) to
    // record how torlin ended.
    std::string script = "#!/bin/sh\ntrap true INT\n";
    for (const auto& [name, value] : environment) {
      script +=
          value.empty() ? "unset " + name + "\n" : "export " + name + "=" + Quoted(value) + "\n";
    }
    script += "sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " + Quoted(TorlinBinary());
    for (const std::string& argument : arguments) {
      script += " " + Quoted(argument);
    }
    script += "\necho $? > rc\nstty -a > stty.part\nmv stty.part stty.txt\nexec sleep 60\n";
    WriteText(dir / "run.sh", script);
    std::filesystem::permissions(dir / "run.sh", std::filesystem::perms::owner_all);
    return (dir / "run.sh").string();
  }

  std::filesystem::path dir_;
  TmuxPane pane_;
};

// Line editing and echo as stty -a shows them: on after every run.
inline void ExpectLineModeBack(const std::string& settings) {
  EXPECT_NE(settings.find(" icanon"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("-icanon"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("-echo "), std::string::npos) << settings;
}

}  // namespace torlin::testing
