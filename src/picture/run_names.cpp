// A run's file names from its arguments.
#include "picture/run_names.h"

#include <algorithm>

#include "common/file_names.h"
#include "picture/picture_formats.h"

namespace torlin {

// The first argument must be there: at(0) throws std::out_of_range on an empty list.
std::vector<std::string> PictureCandidates(const std::vector<std::string>& arguments) {
  const std::string& name = arguments.at(0);
  if (HasDot(name)) {
    return {name};
  }
  std::vector<std::string> candidates;
  for (const PictureFormat& format : PictureFormats()) {
    for (const std::string_view extension : format.extensions) {
      candidates.push_back(name + std::string(extension));
    }
  }
  return candidates;
}

std::string PictureName(const std::vector<std::string>& arguments, const NameExists& exists) {
  const std::vector<std::string> candidates = PictureCandidates(arguments);
  // The search stops at the first name that exists, so when several formats of one picture lie
  // side by side, the order of the format table decides.
  const auto found = std::find_if(candidates.begin(), candidates.end(), exists);
  // With no file found, the first candidate still gives the caller a name. front() needs a
  // non-empty list, so the format table must hold at least one extension.
  return found != candidates.end() ? *found : candidates.front();
}

std::string CodeListName(const std::vector<std::string>& arguments) {
  // Index 2 exists only from three arguments on; with two, the code list still takes the picture's
  // name.
  if (arguments.size() >= 3) {
    return WithExtension(arguments[2], kExtensionTtt);
  }
  // "torlin FONT.GIF" reads FONT.TTT, never the picture itself.
  return WithoutExtension(arguments.at(0)) + std::string(kExtensionTtt);
}

std::string OutputName(const std::vector<std::string>& arguments) {
  if (arguments.size() >= 2) {
    return WithExtension(arguments[1], kExtensionXqv);
  }
  // The picture's name without its extension, whichever the picture is.
  return WithoutExtension(arguments.at(0)) + std::string(kExtensionXqv);
}

}  // namespace torlin
