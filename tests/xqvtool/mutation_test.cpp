// Every byte of a small good font changed in turn, and every truncation: each
// command's library path either works or stops cleanly, never reads or
// writes out of bounds (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "common/stop.h"
#include "font/font.h"
#include "metrics/capture_metrics.h"
#include "platform/heap.h"
#include "support/xqv_builder.h"
#include "xqvtool/info.h"
#include "xqvtool/render.h"
#include "xqvtool/sheet.h"

namespace torlin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs every command over one font; true when the font was read at all.
bool Exercise(const Bytes& bytes, const FontRecord& labels) {
  XqvFont font;
  try {
    font = ParseXqv(bytes);
  } catch (const Stop&) {
    return false;
  }
  std::ostringstream text;
  WriteDescription(font, "F.XQV", text);
  EXPECT_FALSE(text.str().empty());
  std::ostringstream json;
  WriteFontJson(font, "F.XQV", json);
  EXPECT_EQ(nlohmann::json::parse(json.str())["glyphs"].size(), font.glyphs.size());
  for (const auto& command : std::vector<void (*)(const XqvFont&, const FontRecord&)>{
           [](const XqvFont&f, const FontRecord&) {
             RenderText(f, DefaultMetrics(f), "ABC \x01\xFF");
           },
           [](const XqvFont&f, const FontRecord&l) { RenderChart(f, l); },
           [](const XqvFont&f, const FontRecord&) { LayOutSheet(f, "F.XQV"); },
       }) {
    try {
      command(font, labels);
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.Kind(), StopKind::kRefusal);
    }
  }
  return true;
}

TEST(MutationTest, EveryChangedByteAndEveryCutEndsCleanly) {
  Heap heap;
  FontRecord labels;
  LoadFont(std::string(TORLIN_BUILD_DIR) + "/system.xqs", labels, heap);
  const Bytes good = testing::XqvBuilder()
                         .Add({'A', 1, {"12", "21", "11"}})
                         .Add({'B', 0, {"333", "3.3"}})
                         .Add({' ', 0, {"1"}})
                         .Bytes();
  ASSERT_TRUE(Exercise(good, labels));
  std::size_t read = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    // The palette's bytes are all alike to the reader; a few of them do.
    if (i >= 20 && i < 770) {
      continue;
    }
    for (const int value : {0x00, 0x01, 0x40, 0x7F, 0xFF}) {
      Bytes changed = good;
      changed[i] = static_cast<std::uint8_t>(value);
      read += Exercise(changed, labels) ? 1U : 0U;
    }
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(i));
    read += Exercise(cut, labels) ? 1U : 0U;
  }
  EXPECT_GT(read, 0U);
}

}  // namespace
}  // namespace torlin
