// An output that would overwrite an input or another output of the same
// run, refused before anything is read or written: the file a user still
// needs would be lost, and the run would report success.
#pragma once

#include <string>
#include <vector>

#include "common/stop.h"

namespace torlin {

// A file a program reads or writes, and how its refusal names it: "the font
// F.XQV", "-o X.png", "--overlay=o.png".
struct LabelledFile {
  std::string label;
  std::string name;
};

// How a program words the refusal, so that each keeps its own line.
struct OverlapRefusal {
  // The stop of "overwriting would overwrite overwritten", from the two labels.
  Stop (*stop)(const std::string& overwriting, const std::string& overwritten);
  // Of two outputs under one name: whether the earlier is said to overwrite
  // the later, else the later the earlier.
  bool earlierOutputOverwrites;
  bool devicesMayMeet;  // two outputs to one device (/dev/null) pass: nothing is lost there
  // The stop of names that meet only because the current directory was
  // removed, from the line that says so.
  Stop (*directoryGone)(const std::string& line);
};

// Throws the refusal's stop for the first output that reaches an input or an
// earlier output (FirstNameMeeting's order, SameFile's test); returns when none does.
// Where a relative name of the two meets the other because the current
// directory was removed, the directoryGone stop says that instead.
void RefuseOverlaps(const std::vector<LabelledFile>& inputs,
                    const std::vector<LabelledFile>& outputs, const OverlapRefusal& refusal);

}  // namespace torlin
