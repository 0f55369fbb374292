// The screen operations over a fresh video window: the address rule, empty
// rectangles, masked drawing, image copies, the DAC and the mode switch.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/records.h"
#include "support/fake_display.h"

namespace torlin {
namespace {

using testing::FakeDisplay;

// Builds a picture record: the header with its two size words, then the pixels. The header space
// must exist before the size is written into it. The pixel count is not checked against w * h,
// which lets the empty-rectangle cases pass pixels that must not be drawn.
std::vector<std::uint8_t> Record(std::uint16_t w, std::uint16_t h,
                                 std::vector<std::uint8_t> pixels) {
  std::vector<std::uint8_t> record(kPictureHeaderSize);
  SetPictureSize(record, w, h);
  record.insert(record.end(), pixels.begin(), pixels.end());
  return record;
}

// One operation on a fresh screen and its full effect. An offset must lie below the window size,
// as it indexes the expected array directly, and a byte written with 0 needs no entry.
struct OperationCase {
  std::string name;
  std::function<void(Screen&)> operation;
  // Every byte of the window the operation must change, as {offset, value}.
  std::vector<std::pair<std::size_t, std::uint8_t>> changed;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the case.
void PrintTo(const OperationCase& c, std::ostream* os) {
  *os << c.name;
}

class ScreenOperationTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(ScreenOperationTest, ChangesExactlyTheseBytes) {
  FakeDisplay display;
  Screen screen(display);
  GetParam().operation(screen);
  // All zero, like the window of a new Screen, so only the listed bytes differ.
  std::array<std::uint8_t, kVideoWindowSize> expected{};
  for (const auto& [offset, value] : GetParam().changed) {
    expected[offset] = value;
  }
  const auto window = screen.Window();
  // The whole window is compared, hidden part included, so a stray write anywhere fails. ASSERT
  // ends the test at the first difference instead of reporting thousands.
  for (std::size_t offset = 0; offset < kVideoWindowSize; ++offset) {
    ASSERT_EQ(window[offset], expected[offset]) << "offset " << offset;
  }
}

// Rows 1, 2, 3 and 4, 5, 6: distinct values show which source pixel landed at which offset.
const std::vector<std::uint8_t> kThreeByTwo = Record(3, 2, {1, 2, 3, 4, 5, 6});

INSTANTIATE_TEST_SUITE_P(
    AddressRule, ScreenOperationTest,
    ::testing::Values(
        OperationCase{
            "PixelPastColumn319IsNextLine", [](Screen& s) { s.PutPixel(320, 0, 9); }, {{320, 9}}},
        OperationCase{
            "PixelOnLine200IsHidden", [](Screen& s) { s.PutPixel(0, 200, 9); }, {{64000, 9}}},
        OperationCase{"LastByteOfWindow", [](Screen& s) { s.PutPixel(255, 204, 9); }, {{65535, 9}}},
        OperationCase{"OffsetPast65535Wraps",
                      [](Screen& s) { s.PutPixel(100, 205, 9); },
                      {{65700 - 65536, 9}}},
        OperationCase{"LargestCoordinatesWrap",
                      [](Screen& s) { s.PutPixel(65535, 65535, 9); },
                      {{(65535UL * 320u + 65535u) % 65536u, 9}}},
        OperationCase{"ImageRowsRunIntoNextLine",
                      [](Screen& s) { s.PutImage(318, 0, kThreeByTwo); },
                      {{318, 1}, {319, 2}, {320, 3}, {638, 4}, {639, 5}, {640, 6}}},
        OperationCase{"ImageRowStepWrapsToTop",
                      [](Screen& s) { s.PutImage(254, 204, kThreeByTwo); },
                      {{65534, 1}, {65535, 2}, {0, 3}, {318, 4}, {319, 5}, {320, 6}}},
        OperationCase{"MaskedWrapsLikeImages",
                      [](Screen& s) {
                        s.DrawMasked(255, 204, 2, 2, std::vector<std::uint8_t>{1, 1, 1, 1}, 0, 7);
                      },
                      {{65535, 7}, {0, 7}, {319, 7}, {320, 7}}}),
    [](const auto& test) { return test.param.name; });

// A rectangle with a zero side must change nothing, even when its data holds pixels. For masks,
// the last two arguments are the key and the colour: a byte equal to the key is skipped, and any
// other byte paints the colour, whatever its own value.
INSTANTIATE_TEST_SUITE_P(
    EmptyAndMasked, ScreenOperationTest,
    ::testing::Values(
        OperationCase{"ImageOfWidthZero",
                      [](Screen& s) {
                        s.PutImage(10, 10, Record(0, 5, {1, 2, 3, 4, 5}));
                      },
                      {}},
        OperationCase{"ImageOfHeightZero",
                      [](Screen& s) {
                        s.PutImage(10, 10, Record(5, 0, {1, 2, 3, 4, 5}));
                      },
                      {}},
        OperationCase{"GetImageOfZeroSizeTouchesNoPixel",
                      [](Screen& s) {
                        // The filler would show on the screen if GetImage failed to write the zero
                        // width, since PutImage would then read 0xEE bytes as size and pixels.
                        std::vector<std::uint8_t> record(20, 0xEE);
                        s.GetImage(10, 10, 0, 3, record);
                        s.PutImage(10, 10, record);
                      },
                      {}},
        OperationCase{"MaskedOfWidthZero",
                      [](Screen& s) {
                        s.DrawMasked(10, 10, 0, 2, std::vector<std::uint8_t>{1, 1, 1, 1}, 0, 7);
                      },
                      {}},
        OperationCase{"MaskedOfHeightZero",
                      [](Screen& s) {
                        s.DrawMasked(10, 10, 2, 0, std::vector<std::uint8_t>{1, 1, 1, 1}, 0, 7);
                      },
                      {}},
        OperationCase{"MaskedAllKeyBytes",
                      [](Screen& s) {
                        s.DrawMasked(10, 10, 2, 2, std::vector<std::uint8_t>{5, 5, 5, 5}, 5, 7);
                      },
                      {}},
        OperationCase{
            "MaskedNoKeyByteIsSolidBox",
            [](Screen& s) {
              // Row 10 starts at 3200, so the box covers 3210 to 3212 and, one line on, 3530 to
              // 3532.
              s.DrawMasked(10, 10, 3, 2, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}, 0, 7);
            },
            {{3210, 7}, {3211, 7}, {3212, 7}, {3530, 7}, {3531, 7}, {3532, 7}}},
        OperationCase{"MaskedColourEqualToKeyStillPaints",
                      [](Screen& s) {
                        // The 9s are laid down first because painting colour 0 on a zero window
                        // would leave no trace. The key byte then keeps the 9 at 3210, while the
                        // byte 3 turns 3211 back to 0.
                        s.PutImage(10, 10, Record(2, 1, {9, 9}));
                        s.DrawMasked(10, 10, 2, 1, std::vector<std::uint8_t>{0, 3}, 0, 0);
                      },
                      {{3210, 9}}}),
    [](const auto& test) { return test.param.name; });

TEST(ScreenTest, GetThenPutImageLeavesScreenAndReservedByte) {
  FakeDisplay display;
  Screen screen(display);
  std::vector<std::uint8_t> pattern(kVisibleSize);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Neighbours in a row differ by 7 and pixels one line apart by 193, modulo 256, so a copy
    // shifted by one column or one line would not match.
    pattern[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  }
  screen.PutImage(0, 0, Record(kScreenWidth, kScreenHeight, pattern));
  const std::vector<std::uint8_t> before(screen.Window().begin(), screen.Window().end());

  std::vector<std::uint8_t> saved(1000, 0);
  // A mark other than the buffer's zero filler, so that even a 0 written by GetImage is noticed.
  saved[kPictureReservedByte] = 0xAB;
  screen.GetImage(290, 190, 30, 9, saved);
  screen.PutImage(290, 190, saved);

  EXPECT_EQ(std::vector<std::uint8_t>(screen.Window().begin(), screen.Window().end()), before);
  EXPECT_EQ(saved[kPictureReservedByte], 0xAB);
  EXPECT_EQ(PictureWidth(saved), 30);
  EXPECT_EQ(PictureHeight(saved), 9);
  // The last pixel saved is (319, 198): the rectangle stays on the screen.
  EXPECT_EQ(saved[kPictureHeaderSize + 30UL * 9 - 1], pattern[198UL * 320 + 319]);
}

TEST(ScreenTest, GetImageOfZeroSizeWritesSizeWordsOnly) {
  FakeDisplay display;
  Screen screen(display);
  // Only the first four bytes may change: width 0 and height 3, each a 16-bit word with its low
  // byte first.
  std::vector<std::uint8_t> record(12, 0xEE);
  screen.GetImage(0, 0, 0, 3, record);
  EXPECT_EQ(record, (std::vector<std::uint8_t>{0, 0, 3, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                               0xEE}));
}

TEST(ScreenTest, SetMode13ClearsVisibleScreenOnlyAndLoadsDefaultPalette) {
  FakeDisplay display;
  Screen screen(display);
  // Drawn before the mode switch, so there is something to clear on the visible screen.
  screen.PutPixel(5, 5, 3);
  screen.PutPixel(0, 200, 4);  // hidden part
  screen.SetMode13();
  for (std::size_t i = 0; i < kVisibleSize; ++i) {
    ASSERT_EQ(screen.Visible()[i], 0) << "offset " << i;
  }
  EXPECT_EQ(screen.Window()[64000], 4);
  const Dac expected = DefaultVgaPalette();
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), screen.DacRegisters().begin()));
}

TEST(ScreenTest, SetPaletteWithCount255LeavesRegister255) {
  FakeDisplay display;
  Screen screen(display);
  screen.SetMode13();
  // Register 255 gets its own colour first. The later load of 255 registers from 0 ends at
  // register 254, so this colour must survive.
  const std::vector<std::uint8_t> marked = {10, 20, 30};
  screen.SetPalette(marked, 255, 1);
  std::vector<std::uint8_t> table(kDacSize, 63);
  screen.SetPalette(table, 0, 255);
  const auto dac = screen.DacRegisters();
  EXPECT_EQ(dac[254UL * 3], 63);
  EXPECT_EQ(dac[255UL * 3], 10);
  EXPECT_EQ(dac[255UL * 3 + 1], 20);
  EXPECT_EQ(dac[255UL * 3 + 2], 30);
}

TEST(ScreenTest, SetPaletteLoadsFromFirstRegister) {
  FakeDisplay display;
  Screen screen(display);
  screen.SetMode13();
  // Register 100 starts at byte 100 * 3 = 300 and two registers fill 300 to 305. Byte 306 belongs
  // to register 102 and must keep its default.
  screen.SetPalette(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}, 100, 2);
  const auto dac = screen.DacRegisters();
  EXPECT_EQ(std::vector<std::uint8_t>(dac.begin() + 300, dac.begin() + 306),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(dac[306], DefaultVgaPalette()[306]);
}

// A register number and its red, green and blue in the DAC's range of 0 to 63.
struct PaletteEntryCase {
  std::size_t index;
  std::array<std::uint8_t, 3> rgb;
};

// The components are widened to int because a stream would print a std::uint8_t as a character.
void PrintTo(const PaletteEntryCase& c, std::ostream* os) {
  *os << "entry " << c.index << ": " << int{c.rgb[0]} << ' ' << int{c.rgb[1]} << ' '
      << int{c.rgb[2]};
}

class DefaultPaletteTest : public ::testing::TestWithParam<PaletteEntryCase> {};

TEST_P(DefaultPaletteTest, Entry) {
  const Dac dac = DefaultVgaPalette();
  const std::size_t i = GetParam().index;
  // The extra parentheses keep the commas within the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array<std::uint8_t, 3>{dac[i * 3], dac[i * 3 + 1], dac[i * 3 + 2]}),
            GetParam().rgb);
}

// Reference points of the VGA BIOS table, one or two per group.
INSTANTIATE_TEST_SUITE_P(
    VgaTable, DefaultPaletteTest,
    ::testing::Values(PaletteEntryCase{0, {0, 0, 0}}, PaletteEntryCase{6, {42, 21, 0}},
                      PaletteEntryCase{9, {21, 21, 63}}, PaletteEntryCase{15, {63, 63, 63}},
                      PaletteEntryCase{16, {0, 0, 0}}, PaletteEntryCase{23, {24, 24, 24}},
                      PaletteEntryCase{31, {63, 63, 63}}, PaletteEntryCase{32, {0, 0, 63}},
                      PaletteEntryCase{37, {63, 0, 47}}, PaletteEntryCase{40, {63, 0, 0}},
                      PaletteEntryCase{45, {47, 63, 0}}, PaletteEntryCase{52, {0, 63, 63}},
                      PaletteEntryCase{55, {0, 16, 63}}, PaletteEntryCase{57, {39, 31, 63}},
                      PaletteEntryCase{83, {58, 45, 63}}, PaletteEntryCase{107, {21, 0, 28}},
                      PaletteEntryCase{131, {24, 14, 28}}, PaletteEntryCase{155, {26, 20, 28}},
                      PaletteEntryCase{179, {12, 0, 16}}, PaletteEntryCase{203, {14, 8, 16}},
                      PaletteEntryCase{227, {15, 11, 16}}, PaletteEntryCase{247, {11, 12, 16}},
                      PaletteEntryCase{248, {0, 0, 0}}, PaletteEntryCase{255, {0, 0, 0}}));

// Follows one screen from text mode to picture mode and back, checking the display's counters
// after each step, so the order of the calls matters.
TEST(ScreenTest, ModeSwitchEntersAndLeavesTheDisplayOnce) {
  FakeDisplay display;
  Screen screen(display);
  screen.PutPixel(1, 1, 1);
  EXPECT_EQ(display.presents, 0);  // nothing is shown in text mode
  screen.SetMode13();
  EXPECT_EQ(screen.Mode(), ScreenMode::kPicture);
  EXPECT_EQ(display.enters, 1);
  screen.PutPixel(1, 1, 1);
  // The exact number of presents is left open; by now there must have been at least one.
  EXPECT_GT(display.presents, 0);
  screen.RestoreMode();
  EXPECT_EQ(screen.Mode(), ScreenMode::kText);
  EXPECT_EQ(display.leaves, 1);
  // The mode is already text again, so this second restore must not leave the display twice.
  screen.RestoreOnStop();
  EXPECT_EQ(display.leaves, 1);
}

}  // namespace
}  // namespace torlin
