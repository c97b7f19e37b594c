/*
 * Reads and flips the signed position words of form fields, and guards text written to the screen
 * and the layout lines.
 */
#include "programs/printmgr/formcells.hpp"

#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/screen.hpp"

namespace vardo::formcells {

// A word of -5125 means row 5, column 25, holding a value, on a skipped field.
int field_row(const MapInts& MI, int k) { return std::abs(MI[300 + k]) / 1000; }
int field_col(const MapInts& MI, int k) { return std::abs(MI[300 + k]) % 1000 % 100; }
bool holds_value(const MapInts& MI, int k) { return std::abs(MI[300 + k]) % 1000 >= 100; }

// Taking the absolute value first keeps a second skip from opening the field again.
void skip_field(MapInts& MI, int k) { MI[300 + k] = -std::abs(MI[300 + k]); }
void open_field(MapInts& MI, int k) { MI[300 + k] = std::abs(MI[300 + k]); }

void paint(int row, int col, const std::string& text, int fg, int bg) {
  if (row < 1 || row > platform::Screen::kRows || text.empty()) return;
  std::string shown = text;
  // At col -1 the text starts from its third character.
  if (col < 1) {
    // The part left of the screen is lost.
    shown = mid(text, 2 - col);
    col = 1;
  }
  if (col > platform::Screen::kCols || shown.empty()) return;
  print_at(row, col, shown, fg, bg);
}

void put_layout(MapTexts& MS, int row, int col, const std::string& text) {
  // The row limits keep the write within MS(11)-MS(35); text starting left of column 1 is dropped
  // whole, not clipped.
  if (row < 1 || row > 25 || col < 1) return;
  mid_assign(MS[10 + row], col, text);
}

int show(const std::string& text) {
  auto& S = state();
  S.MSG = text;
  S.SE = 0;
  WTKED100();
  return S.SE;
}

}  // namespace vardo::formcells
