// The screen operations under the address rule: every offset into the video
// window is 16-bit, so rows run on into the next line, past line 199 into the
// hidden 1,536 bytes, and past 65,535 back to the top.
#include "screen/screen.h"

#include <algorithm>

#include "common/records.h"
#include "platform/break_flag.h"

namespace torlin {
namespace {

// Drawing writes into one flat array of colour indices and a palette, then calls Changed, which
// hands both to the display, but only in picture mode. SetMode13 and RestoreMode enter and leave
// the display, so anything drawn in text mode stays in memory unseen. WaitKey stands apart: it
// asks the display for a key and may keep half of it for the next call.
constexpr std::uint16_t kRowStep = kScreenWidth;

std::uint16_t Offset(std::uint16_t x, std::uint16_t y) {
  // The sum is made as an int and then cut to 16 bits: x 0 and y 205 give 205 * 320 = 65,600,
  // which becomes offset 64.
  return static_cast<std::uint16_t>(y * kRowStep + x);
}

}  // namespace

void Screen::Changed() {
  if (mode_ == ScreenMode::kPicture) {
    display_.Present(Visible(), dac_);
  }
}

void Screen::SetMode13() {
  savedMode_ = mode_;
  if (mode_ != ScreenMode::kPicture) {
    display_.Enter();
  }
  // Set after Enter, so a display that throws leaves mode_ as it was, and before ClearScreen,
  // whose Changed presents nothing outside picture mode.
  mode_ = ScreenMode::kPicture;
  dac_ = DefaultVgaPalette();
  ClearScreen();
}

void Screen::RestoreMode() {
  // Worked out before mode_ is overwritten; afterwards the two modes are equal and the display
  // would never be left.
  const bool leaving = mode_ == ScreenMode::kPicture && savedMode_ != ScreenMode::kPicture;
  mode_ = savedMode_;
  if (leaving) {
    display_.Leave();
  }
}

void Screen::ClearScreen() {
  std::fill_n(window_.begin(), kVisibleSize, std::uint8_t{0});
  Changed();
}

void Screen::SetPalette(std::span<const std::uint8_t> table, std::uint16_t first,
                        std::uint16_t count) {
  const std::size_t room = first < kDacRegisters ? kDacRegisters - first : 0;
  // The smallest limit wins: first 250, count 10 and a 768-byte table leave room for 6, so
  // registers 250 to 255 are loaded.
  const std::size_t entries = std::min({std::size_t{count}, room, table.size() / 3});
  std::copy_n(table.begin(), entries * 3, dac_.begin() + std::ptrdiff_t{first} * 3);
  Changed();
}

void Screen::PutImage(std::uint16_t x, std::uint16_t y, std::span<const std::uint8_t> picture) {
  if (picture.size() < kPictureHeaderSize) {
    return;
  }
  const std::uint16_t w = PictureWidth(picture);
  const std::uint16_t h = PictureHeight(picture);
  if (w == 0 || h == 0) {
    return;
  }
  const auto pixels = picture.subspan(kPictureHeaderSize);
  std::uint16_t rowStart = Offset(x, y);
  std::size_t source = 0;
  for (std::uint16_t row = 0; row < h; ++row) {
    // A row that neither wraps past offset 65,535 nor runs out of pixels is
    // one block copy; the whole picture of a run is 200 of them.
    if (std::size_t{rowStart} + w <= kVideoWindowSize && pixels.size() - source >= w) {
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(source), w,
                  window_.begin() + rowStart);
      source += w;
      rowStart = static_cast<std::uint16_t>(rowStart + kRowStep);
      continue;
    }
    std::uint16_t a = rowStart;
    for (std::uint16_t column = 0; column < w; ++column) {
      // A picture with too few pixels keeps what was copied so far and is still presented. source
      // never passes pixels.size(), so the subtraction in the block copy test cannot wrap.
      if (source == pixels.size()) {
        Changed();
        return;
      }
      window_[a] = pixels[source++];
      ++a;
    }
    // Counted from the row's start, not from a, so a picture 400 wide has the last 80 pixels of
    // each row overwritten by the next row, except in the last.
    rowStart = static_cast<std::uint16_t>(rowStart + kRowStep);
  }
  Changed();
}

void Screen::GetImage(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
                      std::span<std::uint8_t> picture) {
  if (picture.size() < kPictureHeaderSize) {
    return;
  }
  // Written before the checks below, so the record carries the full w and h even when no pixels,
  // or too few, follow.
  SetPictureSize(picture, w, h);
  if (w == 0 || h == 0) {
    return;
  }
  const auto pixels = picture.subspan(kPictureHeaderSize);
  std::uint16_t rowStart = Offset(x, y);
  std::size_t target = 0;
  for (std::uint16_t row = 0; row < h; ++row) {
    std::uint16_t a = rowStart;
    for (std::uint16_t column = 0; column < w; ++column) {
      if (target == pixels.size()) {
        return;
      }
      pixels[target++] = window_[a];
      ++a;
    }
    rowStart = static_cast<std::uint16_t>(rowStart + kRowStep);
  }
}

void Screen::DrawMasked(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
                        std::span<const std::uint8_t> bitmap, std::uint8_t key,
                        std::uint8_t colour) {
  if (w == 0 || h == 0) {
    return;
  }
  std::uint16_t rowStart = Offset(x, y);
  std::size_t source = 0;
  for (std::uint16_t row = 0; row < h; ++row) {
    for (std::uint16_t column = 0; column < w; ++column) {
      if (source == bitmap.size()) {
        Changed();
        return;
      }
      // source moves on for key bytes too, which keeps bitmap and screen columns in step.
      if (bitmap[source++] != key) {
        window_[static_cast<std::uint16_t>(rowStart + column)] = colour;
      }
    }
    rowStart = static_cast<std::uint16_t>(rowStart + kRowStep);
  }
  Changed();
}

void Screen::PutPixel(std::uint16_t x, std::uint16_t y, std::uint8_t colour) {
  window_[Offset(x, y)] = colour;
  Changed();
}

void Screen::ShowFrame(std::span<const std::uint8_t> visible, std::span<const std::uint8_t> dac) {
  std::copy_n(visible.begin(), std::min(visible.size(), kVisibleSize), window_.begin());
  std::copy_n(dac.begin(), std::min(dac.size(), kDacSize), dac_.begin());
  Changed();
}

std::uint8_t Screen::WaitKey() {
  CheckBreak();
  if (pendingScanCode_) {
    const std::uint8_t scanCode = *pendingScanCode_;
    pendingScanCode_.reset();
    return scanCode;
  }
  const std::optional<Key> key = display_.ReadKey();
  CheckBreak();
  if (!key) {
    return 0;
  }
  // The optional marks a scan code as waiting even when it is 0, so the next call returns it
  // instead of reading another key.
  if (key->character == 0) {
    pendingScanCode_ = key->scanCode;
  }
  return key->character;
}

}  // namespace torlin
