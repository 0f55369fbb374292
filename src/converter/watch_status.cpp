// The status line's texts, from a run's report or its stop.
#include "converter/watch_status.h"

#include <utility>

#include "common/messages.h"
#include "common/utf8.h"

namespace torlin {
namespace {

constexpr char kWarningsKey = 'w';
constexpr std::string_view kGap = "  ";

// "torlin: X" is a line of its own on standard error; on one status line the
// prefix would only repeat.
std::string WithoutPrefix(const std::string& line) {
  return line.starts_with(messages::kOwnPrefix) ? line.substr(messages::kOwnPrefix.size()) : line;
}

// "1 glyph", "157 glyphs".
std::string Counted(std::size_t count, std::string_view what) {
  std::string text = std::to_string(count);
  text.append(" ").append(what);
  if (count != 1) {
    text += 's';
  }
  return text;
}

}  // namespace

WatchStatus::WatchStatus(const std::optional<RunReport>& report, std::string time)
    : counts_(std::move(time)) {
  if (!report) {
    return;
  }
  counts_.append(kGap);
  if (!report->fontWritten) {
    counts_.append(WithoutPrefix(NoGlyphLine(report->outputName))).append(", ");
  }
  counts_.append(Counted(report->glyphCount, "glyph")).append(", ");
  counts_.append(Counted(report->codeCount, "code")).append(", ");
  counts_.append(Counted(report->warnings.size(), "warning"));
  for (const Warning& warning : report->warnings) {
    warnings_.push_back(WithoutPrefix(warning.Line()));
  }
}

WatchStatus::WatchStatus(const std::vector<std::string>& stopLines, std::string time)
    : counts_(std::move(time)) {
  for (const std::string& line : stopLines) {
    counts_.append(kGap).append(WithoutPrefix(line));
  }
  counts_.append(kGap).append(messages::kWatchFontKept);
}

// Escaped once more as a whole: the line is drawn at a place of the screen
// (and in the window's title), where a line end or an escape from a file
// name would move it; what a message quoted is escaped already.
std::string WatchStatus::Text() const {
  if (showing_ == 0) {
    std::string text = counts_;
    text.append(kGap).append(messages::kWatchKeys);
    return EscapeControls(text);
  }
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) of
  // "literal" + std::string.
  std::string text("warning ");
  text.append(std::to_string(showing_)).append("/").append(std::to_string(warnings_.size()));
  text.append(": ");
  return EscapeControls(text.append(warnings_[showing_ - 1]));
}

void WatchStatus::Key(const torlin::Key& key) {
  if (key.character != kWarningsKey) {
    return;
  }
  if (warnings_.empty()) {
    return;
  }
  showing_ = showing_ == warnings_.size() ? 0 : showing_ + 1;
}

}  // namespace torlin
