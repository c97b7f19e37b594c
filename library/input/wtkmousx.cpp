/*
 * Turns calls for the interrupt 33h driver into register values, and its pixel position into text
 * cells. Position, show and hide requests go through MOUSECALL, which settles g_driver on first
 * use and from then on either reaches the driver or returns with the arguments untouched. The
 * first call's AX is the verdict, so a reset (function 0) belongs before the others.
 */
#include "library/input/wtkmousx.hpp"

#include <cmath>
#include <cstdint>

#include "library/core/resets.hpp"
#include "platform/bios.hpp"
#include "platform/mouse.hpp"

namespace vardo {
namespace {

enum class Driver { Unchecked, Absent, Present };
Driver g_driver = Driver::Unchecked;

ModuleReset reset_driver{"WTKMOUSX", [] { g_driver = Driver::Unchecked; }};

bool vector_points_at_driver() {
  namespace bios = platform::bios;
  const uint16_t offset = bios::peek_word(bios::kMouseVector);
  // An interrupt vector holds the offset in its low word and the segment in the word above.
  const uint16_t segment = bios::peek_word(bios::kMouseVector + 2);
  if (offset == 0 && segment == 0) return false;
  return bios::peek(bios::linear(segment, offset)) != bios::kIret;
}

void call(int& m1, int& m2, int& m3, int& m4) {
  platform::mouse::Regs r{m1, m2, m3, m4};
  platform::mouse::int33(r);
  m1 = r.ax;
  m2 = r.bx;
  m3 = r.cx;
  m4 = r.dx;
}

// BASIC's conversion of a single to an integer: to nearest, halves to even.
int to_integer(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

void MOUSECALL(int& m1, int& m2, int& m3, int& m4) {
  if (g_driver == Driver::Absent) return;
  if (g_driver == Driver::Unchecked) {
    if (!vector_points_at_driver()) {
      g_driver = Driver::Absent;
      return;
    }
    call(m1, m2, m3, m4);
    g_driver = m1 != 0 ? Driver::Present : Driver::Absent;
    return;
  }
  call(m1, m2, m3, m4);
}

void MOUSEPOS(int& row, int& col, int& left, int& right) {
  int m1 = 3, m2 = 0, m3 = 0, m4 = 0;
  MOUSECALL(m1, m2, m3, m4);
  // Tested after the call, because that call may itself settle g_driver; without a driver the
  // arguments still hold their input values.
  if (g_driver != Driver::Present) {
    row = col = left = right = 0;
    return;
  }
  // Pixel 16 gives row 3; between cells halves go to even, so pixel 12 (2.5) gives 2 and pixel 20
  // (3.5) gives 4.
  row = to_integer(m4 / 8.0 + 1);
  col = to_integer(m3 / 8.0 + 1);
  left = (m2 & 1) ? -1 : 0;
  right = (m2 & 2) ? -1 : 0;
}

void MOUSESHOW() {
  int m1 = 1, m2 = 0, m3 = 0, m4 = 0;
  MOUSECALL(m1, m2, m3, m4);
}

void MOUSEHIDE() {
  int m1 = 2, m2 = 0, m3 = 0, m4 = 0;
  MOUSECALL(m1, m2, m3, m4);
}

bool mouse_driver_found() { return g_driver == Driver::Present; }

}  // namespace vardo
