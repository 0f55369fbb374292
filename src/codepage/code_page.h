// A single-byte code page: what each of the 256 character codes means in
// Unicode, taken from glibc's iconv(3) once, so that any name iconv knows
// works and no table of our own can drift from it. And UTF-8, both ways.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"

namespace torlin {

// Code = Unicode value: the code page a font means when nothing else is said.
inline constexpr std::string_view kDefaultCodePage = "ISO-8859-1";

// Why a name gives no code page.
enum class CodePageFault : std::uint8_t {
  kUnknown,    // iconv knows no encoding of that name
  kMultiByte,  // an encoding in which a character may take several bytes
};

class CodePage {
 public:
  // nullopt when iconv knows no code page of that name, or when the name is
  // an encoding that takes some bytes as the start of a longer character
  // (UTF-8, UTF-16, SHIFT_JIS, ISO-2022-JP): a font's code is one byte, so
  // such a table would leave most codes without a character. fault, when
  // given, says which.
  static std::optional<CodePage> Open(std::string_view name, CodePageFault* fault = nullptr);

  const std::string& Name() const { return name_; }
  // nullopt for a code the code page leaves undefined (0x81 in CP1252) or
  // gives as more than one character.
  std::optional<char32_t> Character(std::uint8_t code) const;
  // The lowest code of a character; nullopt when the code page lacks it.
  std::optional<std::uint8_t> Code(char32_t character) const;

 private:
  static constexpr char32_t kUndefined = 0xFFFFFFFF;
  std::string name_;
  std::array<char32_t, 256> characters_{};
};

void AppendUtf8(std::string& text, char32_t character);

struct Utf8Text {
  std::vector<char32_t> characters;
  std::optional<std::size_t> badByte;  // where the text stops being UTF-8
};

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
Utf8Text DecodeUtf8(std::string_view text);

struct CodedText {
  std::string codes;                   // one byte a character, as far as the text is UTF-8
  std::vector<char32_t> uncoded;       // the characters the code page lacks, once each
  std::optional<std::size_t> badByte;  // where the text stops being UTF-8
};

// UTF-8 text as the codes of page; what it lacks is left out.
CodedText CodesOfText(std::string_view text, const CodePage& page);

}  // namespace torlin
