// The PC keys that yield no character, with the BIOS scan codes the capture
// screen's key waits give for them. Header only, with no link dependency, so
// that the window module maps its key events through the same table as the
// terminal's escape sequences.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace torlin {

enum class PcKey : std::uint8_t {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPageUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPageDown,
  kInsert,
  kDelete,
};

inline constexpr std::size_t kPcKeyCount = 22;

struct PcScanCodeEntry {
  PcKey key;
  std::uint8_t scanCode;
};

// In PcKey's order. F11 and F12 came with the enhanced keyboard, after the
// keypad's codes, hence their place far from F10.
inline constexpr std::array<PcScanCodeEntry, kPcKeyCount> kPcScanCodes = {{
    {PcKey::kF1, 0x3B},     {PcKey::kF2, 0x3C},       {PcKey::kF3, 0x3D},
    {PcKey::kF4, 0x3E},     {PcKey::kF5, 0x3F},       {PcKey::kF6, 0x40},
    {PcKey::kF7, 0x41},     {PcKey::kF8, 0x42},       {PcKey::kF9, 0x43},
    {PcKey::kF10, 0x44},    {PcKey::kF11, 0x85},      {PcKey::kF12, 0x86},
    {PcKey::kHome, 0x47},   {PcKey::kUp, 0x48},       {PcKey::kPageUp, 0x49},
    {PcKey::kLeft, 0x4B},   {PcKey::kRight, 0x4D},    {PcKey::kEnd, 0x4F},
    {PcKey::kDown, 0x50},   {PcKey::kPageDown, 0x51}, {PcKey::kInsert, 0x52},
    {PcKey::kDelete, 0x53},
}};

constexpr std::uint8_t ScanCodeOf(PcKey key) {
  return kPcScanCodes[static_cast<std::size_t>(key)].scanCode;
}

// The table's rows stand in PcKey's order, so ScanCodeOf can index it.
constexpr bool PcScanCodesInKeyOrder() {
  for (std::size_t i = 0; i < kPcScanCodes.size(); ++i) {
    if (static_cast<std::size_t>(kPcScanCodes[i].key) != i) {
      return false;
    }
  }
  return true;
}
static_assert(PcScanCodesInKeyOrder());

}  // namespace torlin
