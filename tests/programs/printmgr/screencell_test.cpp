/*
 * Checks two routines that hand their results back through reference arguments: one gives the
 * foreground and background of a screen cell, the other whether the display counts as monochrome.
 * The tests first set up the simulated screen, equipment byte, disk or drive list. They preload
 * the result variables with values no case expects, so a routine that leaves them untouched fails.
 */
#include <gtest/gtest.h>

#include "library/screen/screentext.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/wtked652.hpp"
#include "programs/printmgr/wtked653.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using ScreenCell = test::SuiteTest;

TEST_F(ScreenCell, ColoursOfACell) {
  // In 0x9F the low four bits give 15 and the blink bit adds 16, so fg is 31; bits 4 to 6 give bg
  // 1.
  struct Case {
    int row, col;
    uint8_t attr;
    int fg, bg;
  } cases[] = {
      {5, 10, 0x9F, 31, 1},  // blinking bright white on blue
      {1, 1, 0x1E, 14, 1},
      {25, 80, 0x70, 0, 7},
      {0, 10, 0x9F, 7, 0},   // row 0: the screen is not read
      {5, 0, 0x9F, 7, 0},
  };
  for (const Case& c : cases) {
    // Clamping to 1 writes a real cell even for row or column 0. That cell holds 0x9F, so the
    // expected 7 on 0 proves it was not read.
    platform::screen().put(std::max(c.row, 1), std::max(c.col, 1), 'x', c.attr);
    int row = c.row, col = c.col, fg = -5, bg = -5;
    WTKED652(row, col, fg, bg);
    EXPECT_EQ(fg, c.fg) << c.row << "," << c.col;
    EXPECT_EQ(bg, c.bg) << c.row << "," << c.col;
  }
  // A row past the bottom raises error 5, unlike row 0, which falls back to 7 on 0.
  int row = 26, col = 1, fg = 0, bg = 0;
  EXPECT_EQ(test::error_of([&] { WTKED652(row, col, fg, bg); }), 5);
}

TEST_F(ScreenCell, MonochromeByEquipmentBitsAndMarkerFile) {
  struct Case {
    uint8_t bits;
    int mono;
  } cases[] = {{0x20, 0}, {0x30, -1}, {0x00, -1}, {0x10, -1}};
  for (const Case& c : cases) {
    uint8_t e = platform::bios::peek(platform::bios::kEquipment);
    // Replaces just the two bits under 0x30 and keeps the rest of the equipment byte.
    platform::bios::poke(platform::bios::kEquipment, static_cast<uint8_t>((e & ~0x30) | c.bits));
    int mono = 5;
    WTKED653(mono);
    EXPECT_EQ(mono, c.mono) << int(c.bits);
  }
  platform::bios::set_monochrome(false);
  int mono = 5;
  WTKED653(mono);
  EXPECT_EQ(mono, 0);
  // An empty file is enough: its presence turns the answer from 0 to -1.
  platform::dosfile::replace("C:\\VARDOVMC", "");
  WTKED653(mono);
  EXPECT_EQ(mono, -1);
  platform::dosfile::kill("C:\\VARDOVMC");
  // no drive C
  platform::Installation inst = platform::installation();
  platform::Installation without = inst;
  without.drives.erase('C');
  platform::set_installation(without);
  mono = 5;
  WTKED653(mono);
  EXPECT_EQ(mono, -1);
  platform::set_installation(inst);
}

}  // namespace
}  // namespace vardo
