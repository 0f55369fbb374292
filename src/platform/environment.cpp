// The environment's variables read once, and the rules drawn from them.
#include "platform/environment.h"

#include <algorithm>
#include <array>

namespace torlin {
namespace {

// A null from lookup becomes an empty string here, since building a std::string from null is
// undefined.
std::string Value(const std::function<const char*(const char*)>& lookup, const char* name) {
  const char* value = lookup(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The fields and the variables they hold, for reading and for a look-up by name.
struct NamedField {
  const char* name;
  // A pointer to member lets one row serve both ways: Read writes the field through it, Variable
  // reads it.
  std::string Environment::*field;
};
constexpr std::array<NamedField, 7> kFields = {{
    {"TERM", &Environment::term},
    {"NO_COLOR", &Environment::noColor},
    {"DISPLAY", &Environment::display},
    {"WAYLAND_DISPLAY", &Environment::waylandDisplay},
    {"SDL_VIDEODRIVER", &Environment::videoDriver},
    {"XAUTHORITY", &Environment::xAuthority},
    {"HOME", &Environment::home},
}};

const NamedField* FieldNamed(std::string_view name) {
  const auto* found = std::find_if(kFields.begin(), kFields.end(),
                                   [name](const NamedField& f) { return f.name == name; });
  return found != kFields.end() ? found : nullptr;
}

}  // namespace

Environment Environment::Read(const std::function<const char*(const char*)>& lookup,
                              std::span<const std::string_view> names) {
  Environment environment;
  for (const NamedField& f : kFields) {
    environment.*f.field = Value(lookup, f.name);
  }
  for (const std::string_view name : names) {
    // A name that has a field is left out of others: Variable asks the fields first, so a second
    // copy would never be read.
    if (FieldNamed(name) == nullptr) {
      // A string_view need not end in a null character, which lookup's C string must, hence the
      // copy.
      const std::string variable(name);
      environment.others[variable] = Value(lookup, variable.c_str());
    }
  }
  return environment;
}

// The view points into this Environment's own strings, so it must not outlive the object or a
// change to that variable.
std::string_view Environment::Variable(std::string_view name) const {
  if (const NamedField* f = FieldNamed(name)) {
    return this->*f->field;
  }
  const auto found = others.find(name);
  return found != others.end() ? std::string_view(found->second) : std::string_view();
}

bool Environment::TermUnderstandsEscapes() const {
  return !term.empty() && term != "dumb";
}

bool Environment::DisplayServerNamed() const {
  return !display.empty() || !waylandDisplay.empty() || !videoDriver.empty();
}

std::string Environment::XDisplayToTry() const {
  // A driver value only has to contain "x11": with DISPLAY ":0", "wayland,x11" gives ":0", while
  // "wayland" gives an empty name.
  if (display.empty() || (!videoDriver.empty() && videoDriver.find("x11") == std::string::npos)) {
    return {};
  }
  return display;
}

std::string Environment::AuthorityFile() const {
  // XAUTHORITY wins over HOME; without it, a HOME of "/home/u" gives "/home/u/.Xauthority".
  if (!xAuthority.empty()) {
    return xAuthority;
  }
  return home.empty() ? std::string() : home + "/.Xauthority";
}

}  // namespace torlin
