// One warning of a run as a value: a stable id that scripts can test, the
// text a person reads, and the numbers it names, so nobody parses English.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/stop.h"

namespace torlin {

struct WarningField {
  std::string name;
  std::variant<std::int64_t, std::vector<std::int64_t>> value;
};

struct Warning {
  std::string id;    // lower case with underscores: "split_glyph", "no_row", ...
  std::string text;  // without the "torlin: " the console puts before it
  std::vector<WarningField> fields;

  Warning& With(std::string name, std::int64_t value) {
    fields.push_back({std::move(name), value});
    return *this;
  }
  Warning& With(std::string name, std::vector<std::int64_t> values) {
    fields.push_back({std::move(name), std::move(values)});
    return *this;
  }
  // The line on standard error.
  std::string Line() const { return OwnLine(text); }
};

inline std::vector<std::string> WarningLines(const std::vector<Warning>& warnings) {
  std::vector<std::string> lines;
  lines.reserve(warnings.size());
  for (const Warning& warning : warnings) {
    lines.push_back(warning.Line());
  }
  return lines;
}

}  // namespace torlin
