// The names of a run's three files from its arguments, as torlin derives
// them and xqvtool looks for the picture and code list beside a font: the
// picture under each extension of the picture formats, the code list and
// the font beside it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace torlin {

// exists tells whether a name is a file there: the file system by default,
// a test's or a fuzzer's own answer otherwise.
using NameExists = std::function<bool(const std::string& name)>;
std::string PictureName(const std::vector<std::string>& arguments,
                        const NameExists& exists = FileExists);
// Every name the picture is looked for under, in order: the name as given
// when it has an extension, else the name with each extension of the picture
// formats, in the order of their table.
std::vector<std::string> PictureCandidates(const std::vector<std::string>& arguments);
std::string CodeListName(const std::vector<std::string>& arguments);
std::string OutputName(const std::vector<std::string>& arguments);

}  // namespace torlin
