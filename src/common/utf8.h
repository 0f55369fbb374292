// UTF-8 read one character at a time, and the one way bytes from a file are
// shown in a line: its control characters escaped, so a name or a line quoted
// from a font, a picture or a directory cannot drive the terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torlin {

inline constexpr char32_t kMaxCharacter = 0x10FFFF;

// A control character (C0, DEL or C1): no text to show for it.
inline constexpr bool IsControlCharacter(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

struct Utf8Character {
  std::size_t length = 0;  // in bytes
  char32_t character = 0;
};
// The strict UTF-8 character text starts with (no overlong forms, surrogates
// or values past U+10FFFF); nullopt when it starts with none.
std::optional<Utf8Character> FirstUtf8Character(std::string_view text);

// The columns text takes on a terminal's line: each UTF-8 character one,
// its continuation bytes none.
std::size_t TextColumns(std::string_view text);
// The bytes of text's first columns characters (all of it when it is shorter).
std::size_t BytesOfColumns(std::string_view text, std::size_t columns);

// The bytes as a message quotes them: every control character becomes "\0"
// (NUL) or "\x1b" (its value in two hex digits), whether it is a C0 byte,
// DEL, a C1 character in UTF-8 (U+009B is "\x9b") or a lone byte 0x80 to
// 0x9F, which a terminal in 8-bit mode takes for C1 (0x9B starts a CSI).
// Valid UTF-8 ("é") and the other lone bytes of an 8-bit file stay as they
// are: they draw a character, they never move the cursor. A backslash stays
// too, so names that hold one read as they are; the escaped text holds no
// control byte, so escaping it again changes nothing.
std::string EscapeControls(std::string_view bytes);

}  // namespace torlin
