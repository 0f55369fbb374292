// The code page's table, asked of iconv one code at a time: each code
// converted alone, from a reset state, so a stateful or multi-byte encoding
// cannot carry one code's meaning into the next.
#include "codepage/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace torlin {
namespace {

// Builds a 256-entry table from code to Unicode value, and converts between UTF-8 and characters.
// CodePage::Open puts each code through one Converter and stores the answers; Character and Code
// then read only that table, so iconv is not needed after Open returns. CodesOfText joins both
// halves: DecodeUtf8 splits the text by repeated calls of FirstUtf8Character, and Code looks each
// character up.
constexpr std::size_t kCodes = 256;
// UTF-32LE bytes of one character; more than one character is refused.
constexpr std::size_t kCharacterBytes = 4;

class Converter {
 public:
  explicit Converter(const std::string& from) : handle_(::iconv_open("UTF-32LE", from.c_str())) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (Ok()) {
      ::iconv_close(handle_);
    }
  }
  // iconv_open's interface reports a failure as (iconv_t) -1.
  bool Ok() const {
    return handle_ != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
  }

  struct Result {
    std::optional<char32_t> character;
    // The byte was taken as the start of a longer character, or as a shift
    // into another state.
    bool partial = false;
  };

  Result Convert(std::uint8_t code) {
    ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(code);
    char out[kCharacterBytes * 2] = {};
    char* inAt = &in;
    char* outAt = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    if (::iconv(handle_, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
      return {std::nullopt, errno == EINVAL};
    }
    if (inLeft != 0) {
      return {};
    }
    // A shift back to the initial state may still be owed.
    if (::iconv(handle_, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
      return {};
    }
    const auto written = static_cast<std::size_t>(outAt - out);
    if (written != kCharacterBytes) {
      return {std::nullopt, written == 0};
    }
    const auto byte = [&](std::size_t i) { return char32_t{static_cast<unsigned char>(out[i])}; };
    const char32_t character = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    return {character <= kMaxCharacter ? std::optional<char32_t>(character) : std::nullopt};
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::optional<CodePage> CodePage::Open(std::string_view name, CodePageFault* fault) {
  const auto refuse = [&](CodePageFault why) {
    if (fault != nullptr) {
      *fault = why;
    }
    return std::nullopt;
  };
  CodePage page;
  page.name_ = std::string(name);
  if (page.name_.empty() || page.name_.find('/') != std::string::npos) {
    // "//TRANSLIT" and the like are iconv's options, not code pages
    return refuse(CodePageFault::kUnknown);
  }
  Converter converter(page.name_);
  if (!converter.Ok()) {
    return refuse(CodePageFault::kUnknown);
  }
  for (std::size_t code = 0; code < kCodes; ++code) {
    const Converter::Result result = converter.Convert(static_cast<std::uint8_t>(code));
    if (result.partial) {
      return refuse(CodePageFault::kMultiByte);
    }
    page.characters_[code] = result.character.value_or(kUndefined);
  }
  return page;
}

std::optional<char32_t> CodePage::Character(std::uint8_t code) const {
  const char32_t character = characters_[code];
  return character == kUndefined ? std::nullopt : std::optional<char32_t>(character);
}

std::optional<std::uint8_t> CodePage::Code(char32_t character) const {
  for (std::size_t code = 0; code < kCodes; ++code) {
    if (characters_[code] == character) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

// The lead byte's high bits tell the length, and each later byte carries six bits under 0x80:
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& text, char32_t character) {
  const auto put = [&](char32_t bits) { text += static_cast<char>(bits); };
  if (character < 0x80) {
    put(character);
  } else if (character < 0x800) {
    put(0xC0 | character >> 6);
    put(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    put(0xE0 | character >> 12);
    put(0x80 | (character >> 6 & 0x3F));
    put(0x80 | (character & 0x3F));
  } else {
    put(0xF0 | character >> 18);
    put(0x80 | (character >> 12 & 0x3F));
    put(0x80 | (character >> 6 & 0x3F));
    put(0x80 | (character & 0x3F));
  }
}

// Stops at the first bad byte and keeps what came before it: 41 FF 42 gives the one character 0x41
// and badByte 1.
Utf8Text DecodeUtf8(std::string_view text) {
  Utf8Text result;
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<Utf8Character> next = FirstUtf8Character(text.substr(i));
    if (!next) {
      result.badByte = i;
      return result;
    }
    result.characters.push_back(next->character);
    i += next->length;
  }
  return result;
}

// A character without a code does not end the text, but a bad byte does. With ISO-8859-1, the
// characters 0x41, 0x20AC, 0x20AC, 0xE9 give the codes 41 E9, and uncoded holds 0x20AC once.
CodedText CodesOfText(std::string_view text, const CodePage& page) {
  const Utf8Text decoded = DecodeUtf8(text);
  CodedText coded;
  coded.badByte = decoded.badByte;
  for (const char32_t character : decoded.characters) {
    if (const std::optional<std::uint8_t> code = page.Code(character)) {
      coded.codes += static_cast<char>(*code);
    } else if (std::find(coded.uncoded.begin(), coded.uncoded.end(), character) ==
               coded.uncoded.end()) {
      coded.uncoded.push_back(character);
    }
  }
  return coded;
}

}  // namespace torlin
