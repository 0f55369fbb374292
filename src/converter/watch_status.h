// What the watch's status line says: when the last conversion ran, what it
// counted or why it stopped, and, one by one as w is pressed, its warnings.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "converter/run.h"
#include "screen/display.h"

namespace torlin {

class WatchStatus {
 public:
  // A conversion that completed, at time.
  WatchStatus(const std::optional<RunReport>& report, std::string time);
  // One that stopped, with its stop line and detail lines.
  WatchStatus(const std::vector<std::string>& stopLines, std::string time);

  // The line as it stands now.
  std::string Text() const;
  // w shows the next warning, and after the last the counts again.
  void Key(const Key& key);

 private:
  std::string counts_;
  std::vector<std::string> warnings_;
  std::size_t showing_ = 0;  // 0: the counts; n: warning n
};

}  // namespace torlin
