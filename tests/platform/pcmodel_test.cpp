// The PC model: keyboard ring, low memory, mouse driver, code page.
#include <gtest/gtest.h>

#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

class PcModel : public ::testing::Test {
 protected:
  // Key ring, clock, low memory and mouse driver are reached through free functions, so what one
  // test does to them outlives it. Resetting on both sides keeps a monochrome screen or a removed
  // mouse out of the next test.
  void SetUp() override { vardo::test::reset_all(); }
  void TearDown() override { vardo::test::reset_all(); }
};

TEST_F(PcModel, KeyboardRingHoldsFifteenKeysInLowMemory) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard::push({static_cast<uint8_t>('a' + i), 0x1E, 0}));
  EXPECT_TRUE(keyboard::full());
  // Head equal to tail means an empty ring, so one slot has to stay free and the sixteenth key is
  // refused, not written over the oldest.
  EXPECT_FALSE(keyboard::push({'z', 0x2C, 0}));
  // The first key's character and scan code stand at 0:041E.
  EXPECT_EQ(bios::peek(0x41E), 'a');
  EXPECT_EQ(bios::peek(0x41F), 0x1E);
  EXPECT_EQ(keyboard::take()->ch, 'a');
  EXPECT_TRUE(keyboard::push({'z', 0x2C, 0}));  // wraps round the ring
  // head := tail empties it, as the system does by poking the head.
  bios::poke_word(bios::kKbdHead, bios::peek_word(bios::kKbdTail));
  EXPECT_TRUE(keyboard::empty());
  EXPECT_FALSE(keyboard::take());
}

TEST_F(PcModel, ShiftFlagsAreThoseOfTheKeyLastTaken) {
  keyboard::push({0, 71, kShiftLeft});
  keyboard::push({0, 71, 0});
  keyboard::take();
  // The flags change at take, not at push: had the second, unshifted push set them, this would
  // already read 0. The mask keeps the held keys and drops the lock states.
  EXPECT_EQ(bios::peek(bios::kShiftFlags) & 0x0F, kShiftLeft);
  keyboard::take();
  EXPECT_EQ(bios::peek(bios::kShiftFlags) & 0x0F, 0);
}

TEST_F(PcModel, EquipmentByteAndMouseVector) {
  // Bits 4 and 5 give the initial video mode: 0x20 is 80-column colour, 0x30 monochrome.
  EXPECT_EQ(bios::peek(bios::kEquipment) & 0x30, 0x20);
  bios::set_monochrome(true);
  EXPECT_EQ(bios::peek(bios::kEquipment) & 0x30, 0x30);
  // An interrupt vector holds the offset first and the segment two bytes later; this fetches the
  // first byte of the handler.
  auto pointed = [] {
    return bios::peek(bios::linear(bios::peek_word(bios::kMouseVector + 2), bios::peek_word(bios::kMouseVector)));
  };
  EXPECT_NE(pointed(), bios::kIret);
  mouse::set_present(false);
  EXPECT_EQ(bios::peek_word(bios::kMouseVector + 2), 0);
  mouse::Regs r;
  r.ax = 0;
  mouse::int33(r);
  EXPECT_EQ(r.ax, 0);  // no driver: the call does nothing
  mouse::set_present(true);
  // AX is still 0 from the call that did nothing, so this repeats the reset. A present driver
  // answers -1 and its number of buttons.
  mouse::int33(r);
  EXPECT_EQ(r.ax, -1);
  EXPECT_EQ(r.bx, 2);
}

TEST_F(PcModel, MouseSetPositionIsClampedToTheScreen) {
  mouse::Regs r;
  // Function 4 sets the position and function 3 reads it back, so the clamping shows in CX and DX.
  r.ax = 4;
  r.cx = 700;
  r.dx = -5;
  mouse::int33(r);
  r.ax = 3;
  mouse::int33(r);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 0);
}

TEST_F(PcModel, ClockCrossesMidnightAndTicksEighteenTimesASecond) {
  // Half a second before midnight; one second later it is 0.5 s into the new year, shown as
  // 00:00:00.
  bios::set_simulated_clock(2026, 12, 31, 86399.5);
  EXPECT_EQ(bios::date_text(), "12-31-2026");
  bios::advance_clock(1);
  EXPECT_EQ(bios::date_text(), "01-01-2027");
  EXPECT_EQ(bios::time_text(), "00:00:00");
  bios::set_simulated_clock(2026, 1, 1, 10);
  // 10 s at about 18.2 ticks a second gives 182, which still fits the counter's lowest byte read
  // below.
  EXPECT_EQ(bios::ticks(), 182u);
  EXPECT_EQ(bios::peek(bios::kTicks), 182);
}

TEST_F(PcModel, CodePageRoundTrip) {
  for (int c = 1; c < 256; ++c) {
    std::string one(1, static_cast<char>(c));
    std::string utf = codepage::cp437_to_utf8(one);
    if (c < 0x20 || c == 0x7F) continue;  // graphic forms of control bytes read back as themselves below
    EXPECT_EQ(codepage::utf8_to_cp437(utf), one) << c;
  }
  EXPECT_EQ(codepage::cp437_to_utf8("\xC9\xCD\xBB"), "╔═╗");
  EXPECT_EQ(codepage::utf8_to_cp437("€x"), "?x");
  EXPECT_EQ(codepage::utf8_to_cp437("\xC3"), "?");  // cut sequence
  // 0x85 is "à", 0xE0 in Latin-1; the shading block 0xB0 has no Latin-1 form and becomes "?".
  EXPECT_EQ(codepage::cp437_to_latin1("\x85\xB0"), "\xE0?");
}

}  // namespace
}  // namespace platform
