/*
 * Shows messages and new values on a form while keeping its stored text in step with the screen.
 * Messages travel through MSG and SE to WTKED100, whose resulting SE becomes MI(40); field texts
 * get their place from field_place, and paint then writes both the screen and the layout lines.
 */
#include "programs/printmgr/exitscreen.hpp"

#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/wtksleep.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"

namespace vardo {

void exit_message(MapInts& MI, const std::string& text, int se) {
  auto& S = state();
  S.MSG = text;
  S.SE = se;
  WTKED100();
  MI[40] = S.SE;
}

void wait_for_key() {
  float t = 0;
  while (t == 0) {
    t = -60;
    WTKSLEEP(t);
  }
}

void refusal_tone() { platform::bios::sound(876, 2 / platform::bios::kTicksPerSecond); }

bool field_place(const MapInts& MI, int f, int& row, int& col) {
  if (f < 1 || f > 99) return false;
  const int word = std::abs(MI[300 + f]);
  if (word == 0) return false;
  row = word / 1000;
  // The hundreds digit is not part of the column: 12345 gives row 12 and column 45.
  col = word % 1000 % 100;
  return row >= 1 && row <= 25 && col >= 1;
}

void paint(MapInts& MI, MapTexts& MS, int row, int col, const std::string& text, int fg, int bg) {
  print_at(row, col, text, fg, bg);
  mid_assign(MS[10 + row], col, text);
  if (row == MI[21]) mid_assign(MS[6], col, text);
}

void paint_field(MapInts& MI, MapTexts& MS, int f, const std::string& text, int fg, int bg) {
  int row = 0, col = 0;
  if (field_place(MI, f, row, col)) paint(MI, MS, row, col, text, fg, bg);
}

}  // namespace vardo
