// A font picture file read whole, before its first bytes tell its format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace torlin {

// The largest picture file read. A 1,024 x 1,024 GIF that stores every
// pixel in its own 12-bit code needs about 1.6 MB with its sub-block lengths;
// 4 MB leaves room for colour tables and extension blocks.
inline constexpr std::size_t kMaxPictureFileSize = std::size_t{4} << 20;

// A font picture file, whole, whatever its format: memory running out is the
// run-time error 203, a file that cannot be opened or read, or one over
// kMaxPictureFileSize, number 4 with the file name and its reason as the
// detail. otherNames are names the picture was looked for under besides
// (FONT.PNG for FONT.GIF), whose case a missing file's detail looks at too.
std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName,
                                          std::span<const std::string> otherNames = {});

}  // namespace torlin
