// The time of day from the C library's local time.
#include "platform/clock.h"

#include <array>
#include <ctime>

namespace torlin {

std::string LocalTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::array<char, 16> text{};
  if (::localtime_r(&now, &local) == nullptr ||
      std::strftime(text.data(), text.size(), "%H:%M:%S", &local) == 0) {
    return "--:--:--";
  }
  return text.data();
}

}  // namespace torlin
