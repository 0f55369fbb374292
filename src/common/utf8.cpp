// The strict UTF-8 decoder every reader shares, the escape of control
// characters built on it, and the columns UTF-8 text takes on a line.
#include "common/utf8.h"

#include <algorithm>
#include <cstdint>

namespace torlin {
namespace {

// Decodes one UTF-8 character at a time and builds the escaping of quoted bytes on that decoder.
// EscapeControls tries a whole character at each position and falls back to a single byte when the
// decoder refuses. The two column functions don't decode at all: they count the bytes that are not
// continuation bytes, so malformed text still gets a count.
constexpr std::string_view kHexDigits = "0123456789abcdef";

bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}
constexpr unsigned kFirstC1 = 0x80;
constexpr unsigned kPastC1 = 0xA0;

// Writes two hex digits at most, so value has to be below 0x100; C0, DEL and C1 all are. 0x1B
// becomes "\x1b".
void AppendEscaped(std::string& shown, unsigned value) {
  if (value == 0) {
    shown += "\\0";
    return;
  }
  shown += "\\x";
  shown += kHexDigits[value >> 4 & 0xFU];
  shown += kHexDigits[value & 0xFU];
}

}  // namespace

std::optional<Utf8Character> FirstUtf8Character(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t character = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    length = 1;
    character = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    character = lead & 0x1F;
    lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    character = lead & 0x0F;
    lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    character = lead & 0x07;
    lowest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) {
    return std::nullopt;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    character = character << 6 | (next & 0x3F);
  }
  // Each length has a lowest value it may carry. The bytes C0 80 decode to 0, below the 0x80 a
  // two-byte form needs, and are refused as overlong.
  if (character < lowest || character > kMaxCharacter ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Character{length, character};
}

std::string EscapeControls(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::optional<Utf8Character> next = FirstUtf8Character(bytes.substr(i));
    if (next) {
      if (IsControlCharacter(next->character)) {
        AppendEscaped(shown, static_cast<unsigned>(next->character));
      } else {
        shown.append(bytes.substr(i, next->length));
      }
      i += next->length;
      continue;
    }
    // No valid character starts here, so just this byte is dealt with and the next one is tried as
    // a fresh start. Skipping more could pass over a control byte that follows a broken sequence.
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte >= kFirstC1 && byte < kPastC1) {
      AppendEscaped(shown, byte);
    } else {
      shown += static_cast<char>(byte);
    }
    ++i;
  }
  return shown;
}

std::size_t TextColumns(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char byte) { return !IsContinuation(byte); }));
}

std::size_t BytesOfColumns(std::string_view text, std::size_t columns) {
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size(); ++end) {
    // Stops at the byte that starts the first character not wanted, so the last one kept has its
    // continuation bytes. For "éa" and one column, the loop passes C3 and A9 and stops at "a",
    // giving 2.
    if (!IsContinuation(text[end]) && taken++ == columns) {
      break;
    }
  }
  return end;
}

}  // namespace torlin
