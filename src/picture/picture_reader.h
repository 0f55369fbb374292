// What every picture reader shares: the largest picture taken, the room the
// run's block needs, the report a load gives with the notes its reader left
// for the warnings, and the test of a file's first bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torlin {

// The widest and highest picture a reader takes, whatever its format.
inline constexpr std::uint16_t kMaxPictureSide = 1024;
// The caller's block must hold w' x h' + kPictureSlack bytes: the header,
// the pixels and the 0 byte after them.
inline constexpr std::size_t kPictureSlack = 6;

// What a reader saw in the file that a warning of the run tells; report/
// words each kind.
enum class PictureNoteKind : std::uint8_t {
  // A pixel whose index is at or past the number of colours the file gives
  // (a PNG's PLTE may be shorter than its indices reach): the first one, top
  // to bottom, left to right, anywhere in the picture. Numbers: its x, its
  // y, its index, and the palette's number of entries.
  kIndexPastPalette,
};

inline constexpr std::size_t kMaxNoteNumbers = 4;

struct PictureNote {
  PictureNoteKind kind = PictureNoteKind::kIndexPastPalette;
  std::array<std::uint32_t, kMaxNoteNumbers> numbers{};  // in the order the kind gives

  friend bool operator==(const PictureNote&, const PictureNote&) = default;
};

// Which colour of a true-colour picture becomes index 0, the colour a glyph
// leaves undrawn; kRefused: such a picture is refused, as its indices would
// be arbitrary.
enum class TrueColourZero : std::uint8_t {
  kRefused,
  kTransparentElseBlack,    // every fully transparent pixel; without one, black
  kTransparentElseTopLeft,  // every fully transparent pixel; without one, the top-left's
  kAllegroPink,             // (255, 0, 255), Allegro's mask; (255, 255, 0) becomes 255
};

// What became of a true-colour picture that was taken.
struct TrueColourTaken {
  std::string kind;            // "an RGBA PNG"
  std::size_t colours = 0;     // distinct colours, every transparent pixel one
  std::string zero;            // what index 0 is: "the transparent colour", "black (0, 0, 0)"
  bool allegroYellow = false;  // (255, 255, 0) is index 255
};

// What a loaded picture tells beyond the record: its own size, whether the
// part of it that the record leaves out holds ink, and its reader's notes.
struct PictureReport {
  std::uint16_t imageWidth = 0;
  std::uint16_t imageHeight = 0;
  bool inkCutOff = false;
  std::vector<PictureNote> notes;
  std::optional<TrueColourTaken> trueColour;  // set when a true-colour picture was numbered
};

// Whether the file starts with magic, compared as bytes: a PNG's first one
// is 0x89, a negative char.
inline bool StartsWith(std::span<const std::uint8_t> file, std::string_view magic) {
  return file.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), file.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace torlin
