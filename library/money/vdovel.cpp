#include "library/money/vdovel.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

bool rate_present() {
  const std::string& ca = state().CA;
  std::string rate = mid(ca, 228, 7);
  // A rate that reads as 0 (or less) would convert every amount to 0: it counts as missing.
  return mid(ca, 161, 6) == "$0002," && static_cast<unsigned char>(char_at(ca, 228)) > ' ' && val(rate) > 0;
}

}  // namespace

void VDOVEL() {
  SharedState& S = state();
  S.SE = 0;
  if (rate_present()) return;
  platform::Screen& scr = platform::screen();
  const int row = scr.cursor_row, col = scr.cursor_col;
  S.MSG = "*Manca coefficiente di conversione Lire-Euro!  ";
  WTKED100();
  pause_or_key(3);
  scr.cursor_row = row;
  scr.cursor_col = col;
}

}  // namespace vardo
