// The visible screen written as an indexed PNG with the DAC as its palette.
#include "screen/screenshot.h"

#include "common/messages.h"
#include "image/png_encoder.h"
#include "platform/files.h"

namespace torlin {

// Turns the visible screen into indexed PNG bytes and puts them on disk. SaveScreenshot hands the
// encoder's result straight to WriteImageFile, and an empty vector carries a failure between the
// two: a frame shorter than 64,000 bytes ends as a reason in the result, with no file written.
std::vector<std::uint8_t> EncodeScreenshot(std::span<const std::uint8_t> visible,
                                           std::span<const std::uint8_t> dac) {
  if (visible.size() < kVisibleSize) {
    return {};
  }
  return EncodeIndexedPng(kScreenWidth, kScreenHeight, visible, dac);
}

ImageFileResult WriteImageFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) {
    return {false, std::string(messages::kImageNotEncoded)};
  }
  int error = 0;
  if (!WriteFileReplacing(name, bytes, &error)) {
    return {false, SystemErrorText(error)};
  }
  return {true, {}};
}

ImageFileResult SaveScreenshot(const Screen& screen, const std::string& name) {
  return WriteImageFile(name, EncodeScreenshot(screen.Visible(), screen.DacRegisters()));
}

}  // namespace torlin
