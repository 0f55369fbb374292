// The export's own texts: its refusals and what a format loses, each "{}"
// filled in with a number or a name, in order. The programs put their own
// name in front.
#pragma once

#include <string_view>

namespace torlin::messages::fontexport {

inline constexpr std::string_view kCannotEncode = "the image could not be encoded: {}";
inline constexpr std::string_view kNothingToExport = "no export: {} has no glyph";
inline constexpr std::string_view kShadowedRecords =
    "{} glyph records share their code with a later record, which goes out in their place";
inline constexpr std::string_view kNoCharacterLeftOut =
    "{} codes have no character in {} and are left out: {}";
inline constexpr std::string_view kNoCharacterKept =
    "{} codes have no character in {} and go out under their code alone: {}";
// A loss as a program's line says it: the export's file, then the loss.
inline constexpr std::string_view kLossOfFile = "{}: {}";
inline constexpr std::string_view kColoursLost =
    "the font's {} ink colours become one: the format has no colour";
// Several fonts written as one.
inline constexpr std::string_view kSeveralByCode =
    "no export: {} keys its glyphs by code, and several fonts go as one only into a format keyed "
    "by character: {}";
inline constexpr std::string_view kLossOfFont = "of {}: {}";
inline constexpr std::string_view kOverlaps =
    "{} characters are in more than one of the fonts: each goes out as the first font has it";

}  // namespace torlin::messages::fontexport
