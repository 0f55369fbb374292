// The status line's texts, from a run's report or its stop.
#include "converter/watch_status.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "common/fill_in.h"
#include "common/messages.h"
#include "common/utf8.h"

namespace torlin {
namespace {

constexpr char kWarningsKey = 'w';
constexpr std::string_view kGap = "  ";
// Below this many columns for the text, parts would help no more than the
// cut end of one line: the warning is left whole for the line to cut.
constexpr std::size_t kLeastPartColumns = 12;

// "torlin: X" is a line of its own on standard error; on one status line the
// prefix would only repeat.
std::string WithoutPrefix(const std::string& line) {
  return line.starts_with(messages::kOwnPrefix) ? line.substr(messages::kOwnPrefix.size()) : line;
}

// text in lines of at most room columns, broken at spaces, and inside a word
// only where the word alone is wider.
std::vector<std::string> Wrapped(std::string_view text, std::size_t room) {
  std::vector<std::string> lines;
  std::string line;
  const auto flush = [&] {
    if (!line.empty()) {
      lines.push_back(std::move(line));
      line.clear();
    }
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, space - at);
    at = space + 1;
    if (word.empty()) {
      continue;
    }
    if (!line.empty() && TextColumns(line) + 1 + TextColumns(word) <= room) {
      line.append(" ").append(word);
      continue;
    }
    flush();
    while (TextColumns(word) > room) {
      const std::size_t cut = BytesOfColumns(word, room);
      lines.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    line = word;
  }
  flush();
  return lines;
}

std::size_t Digits(std::size_t number) {
  return std::to_string(number).size();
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
  counts_.append(Counted(report->glyphCount, "glyph", "glyphs")).append(", ");
  counts_.append(Counted(report->codeCount, "code", "codes")).append(", ");
  counts_.append(Counted(report->warnings.size(), "warning", "warnings"));
  for (const Warning& warning : report->warnings) {
    warnings_.push_back(WithoutPrefix(warning.Line()));
  }
  // Counted only where there are any: a run without exports reads as before.
  if (!report->exportLosses.empty()) {
    counts_.append(", ").append(
        Counted(report->exportLosses.size(), "export loss", "export losses"));
  }
  losses_ = report->exportLosses;
}

WatchStatus::WatchStatus(const std::vector<std::string>& stopLines, std::string time)
    : counts_(std::move(time)) {
  for (const std::string& line : stopLines) {
    counts_.append(kGap).append(WithoutPrefix(line));
  }
  counts_.append(kGap).append(messages::kWatchFontKept);
}

std::vector<std::string> WatchStatus::Parts(std::size_t n, std::size_t columns) const {
  const bool warning = n <= warnings_.size();
  const std::string_view wholeText = warning ? messages::kWatchWarning : messages::kWatchExportLoss;
  const std::string_view partText =
      warning ? messages::kWatchWarningPart : messages::kWatchExportLossPart;
  if (!warning) {
    n -= warnings_.size();
  }
  const std::string text = EscapeControls(warning ? warnings_[n - 1] : losses_[n - 1]);
  const std::size_t count = warning ? warnings_.size() : losses_.size();
  std::string whole = FillIn(wholeText, n, count, text);
  if (columns == 0 || TextColumns(whole) <= columns) {
    return {whole};
  }
  // The numbers take room of their own: laid out again while the count of
  // parts needs more digits than the room was left for.
  std::vector<std::string> lines;
  for (std::size_t total = 1;; total = lines.size()) {
    const std::size_t numbers = TextColumns(FillIn(partText, n, count, total, total, ""));
    if (numbers + kLeastPartColumns > columns) {
      return {whole};
    }
    lines = Wrapped(text, columns - numbers);
    if (lines.empty()) {
      return {whole};
    }
    if (Digits(lines.size()) <= Digits(total)) {
      break;
    }
  }
  std::vector<std::string> parts;
  parts.reserve(lines.size());
  for (std::size_t part = 0; part < lines.size(); ++part) {
    parts.push_back(FillIn(partText, n, count, part + 1, lines.size(), lines[part]));
  }
  return parts;
}

// Escaped once more as a whole: the line is drawn at a place of the screen
// (and in the window's title), where a line end or an escape from a file
// name would move it; what a message quoted is escaped already.
std::string WatchStatus::Text(std::size_t columns) const {
  if (showing_ == 0) {
    std::string text = counts_;
    text.append(kGap).append(messages::kWatchKeys);
    return EscapeControls(text);
  }
  const std::vector<std::string> parts = Parts(showing_, columns);
  return EscapeControls(parts[std::min(part_, parts.size() - 1)]);
}

void WatchStatus::Key(const torlin::Key& key, std::size_t columns) {
  const std::size_t notes = warnings_.size() + losses_.size();
  if (key.character != kWarningsKey || notes == 0) {
    return;
  }
  if (showing_ != 0 && part_ + 1 < Parts(showing_, columns).size()) {
    ++part_;
    return;
  }
  part_ = 0;
  showing_ = showing_ == notes ? 0 : showing_ + 1;
}

}  // namespace torlin
