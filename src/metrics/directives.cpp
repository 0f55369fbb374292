// Reading the ";@" lines of a code list.
#include "metrics/directives.h"

namespace torlin {

Directives ReadDirectives(std::span<const std::uint8_t> /*text*/) {
  return {};
}

}  // namespace torlin
