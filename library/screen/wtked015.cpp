/*
 * Folds a colour pair in place into its monochrome equivalent.
 */
#include "library/screen/wtked015.hpp"

namespace vardo {

void WTKED015(int& fg, int& bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) {
    fg = 7;
    bg = 0;
    return;
  }
  // Taken before fg is overwritten and added back last: 20 on 1 becomes 16 on 7.
  const int blink = fg >= 16 ? 16 : 0;
  const int f = fg % 16;
  const bool dark_bg = bg == 0 || bg == 8;
  if (f == 0 || f == 8) {
    fg = 0;
    bg = dark_bg ? 0 : 7;
  } else if (f <= 7) {
    fg = dark_bg ? 7 : 0;
    bg = dark_bg ? 0 : 7;
  } else {
    fg = 15;
    bg = dark_bg ? 0 : 7;
  }
  fg += blink;
}

}  // namespace vardo
