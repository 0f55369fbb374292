// The mode-13h screen: a 65,536-byte video window of colour indices whose
// first 64,000 bytes are shown, the 256-register DAC, and the key wait.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/frame.h"
#include "screen/display.h"

namespace torlin {

inline constexpr std::size_t kVideoWindowSize = 65536;

// What the display shows: the text console, or the 320 x 200 picture screen.
enum class ScreenMode : std::uint8_t { kText, kPicture };

class Screen {
 public:
  explicit Screen(Display& display) : display_(display) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void SetMode13();
  void RestoreMode();
  void ClearScreen();
  // Loads registers first .. first + count - 1 from 3-byte entries of table.
  // Registers past 255 and entries the table does not hold are left alone.
  void SetPalette(std::span<const std::uint8_t> table, std::uint16_t first, std::uint16_t count);
  // Copies a PictureRecord to the screen with its top-left corner at (x, y).
  void PutImage(std::uint16_t x, std::uint16_t y, std::span<const std::uint8_t> picture);
  // Copies the w x h rectangle at (x, y) into a PictureRecord; byte 4 of the
  // record is left as it was. Copies no more pixels than the record holds.
  void GetImage(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
                std::span<std::uint8_t> picture);
  // Paints colour wherever a byte of the w x h bitmap differs from key.
  void DrawMasked(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
                  std::span<const std::uint8_t> bitmap, std::uint8_t key, std::uint8_t colour);
  void PutPixel(std::uint16_t x, std::uint16_t y, std::uint8_t colour);
  // Replaces the visible frame and the DAC with a frame composed elsewhere,
  // as one change, so no half-made frame is ever shown. Takes no more than
  // each holds.
  void ShowFrame(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac);
  // Waits for one key and returns its character. A key that yields no
  // character gives 0 now and its scan code at the next wait, without
  // reading again. Throws the break stop when Ctrl-C is pending.
  std::uint8_t WaitKey();

  // What the screen shows, in words, for a display that draws it too small to read.
  void SetCaption(std::string_view caption) { display_.SetCaption(caption); }
  // Gives the text console back on the way out of a stop.
  void RestoreOnStop() { display_.RestoreOnStop(); }

  // The whole video window, hidden part included.
  std::span<const std::uint8_t> Window() const { return window_; }
  std::span<const std::uint8_t> Visible() const { return std::span(window_).first(kVisibleSize); }
  std::span<const std::uint8_t> DacRegisters() const { return dac_; }
  ScreenMode Mode() const { return mode_; }

 private:
  // Tells the display that the frame or the DAC changed, while it is shown.
  void Changed();

  Display& display_;
  std::array<std::uint8_t, kVideoWindowSize> window_{};
  Dac dac_{};
  ScreenMode mode_ = ScreenMode::kText;       // the mode in force now
  ScreenMode savedMode_ = ScreenMode::kText;  // the mode SetMode13 found
  std::optional<std::uint8_t> pendingScanCode_;
};

}  // namespace torlin
