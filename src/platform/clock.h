// The wall clock as a person reads it.
#pragma once

#include <string>

namespace torlin {

// The local time of day now, "14:03:27".
std::string LocalTimeOfDay();

}  // namespace torlin
