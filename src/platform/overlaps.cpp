// The one check of outputs against inputs for torlin and xqvtool alike.
#include "platform/overlaps.h"

#include <optional>

#include "common/fill_in.h"
#include "common/messages.h"
#include "common/utf8.h"
#include "platform/files.h"

namespace torlin {
namespace {

// Keeps the files' order and leaves none out, so an index FirstNameMeeting gives for a name also
// finds its LabelledFile.
std::vector<std::string> Names(const std::vector<LabelledFile>& files) {
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const LabelledFile& file : files) {
    names.push_back(file.name);
  }
  return names;
}

}  // namespace

void RefuseOverlaps(const std::vector<LabelledFile>& inputs,
                    const std::vector<LabelledFile>& outputs, const OverlapRefusal& refusal) {
  const std::optional<NameMeeting> meeting =
      FirstNameMeeting(Names(inputs), Names(outputs), refusal.devicesMayMeet);
  if (!meeting) {
    return;
  }
  const LabelledFile& output = outputs[meeting->output];
  const LabelledFile& other = meeting->input ? inputs[meeting->other] : outputs[meeting->other];
  // Only a relative name depends on the current directory, so two absolute names go straight to
  // the ordinary refusal. This test has to come before both stops below, which would otherwise
  // blame an overlap that the removed directory brought about.
  if (!output.name.starts_with('/') || !other.name.starts_with('/')) {
    if (const std::optional<std::string> gone = RemovedCurrentDirectory()) {
      throw refusal.directoryGone(FillIn(messages::kCurrentDirectoryGone, EscapeControls(*gone)));
    }
  }
  if (meeting->input) {
    throw refusal.stop(output.label, inputs[meeting->other].label);
  }
  const LabelledFile& earlier = outputs[meeting->other];
  // The stop takes the overwriting label first. For "-o X.png" followed by "--overlay=X.png", the
  // flag set puts "-o X.png" first, and unset puts "--overlay=X.png" first.
  throw refusal.earlierOutputOverwrites ? refusal.stop(earlier.label, output.label)
                                        : refusal.stop(output.label, earlier.label);
}

}  // namespace torlin
