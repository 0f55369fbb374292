// What the watch's status line says: when the last conversion ran, what it
// counted or why it stopped, and, one by one as w is pressed, its warnings,
// each whole: one wider than the line in parts that each fit it.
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

  // The line as it stands now, on a line of columns characters (0: of any
  // length).
  std::string Text(std::size_t columns) const;
  // w shows the next warning, or the next part of one too wide for columns,
  // then each export loss so, and after the last the counts again.
  void Key(const Key& key, std::size_t columns);

 private:
  // Note n's texts (a warning, else an export loss) as w shows them on a
  // line of columns characters.
  std::vector<std::string> Parts(std::size_t n, std::size_t columns) const;

  std::string counts_;
  std::vector<std::string> warnings_;
  std::vector<std::string> losses_;
  std::size_t showing_ = 0;  // 0: the counts; n: note n, the warnings first
  std::size_t part_ = 0;     // the part of it shown
};

}  // namespace torlin
