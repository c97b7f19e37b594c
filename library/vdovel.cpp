#include "library/vdovel.hpp"

#include "library/basic.hpp"
#include "library/state.hpp"
#include "library/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

bool rate_present() {
  const std::string& ca = state().CA;
  std::string rate = mid(ca, 228, 7);
  // A rate that reads as 0 (or less) would convert every amount to 0: it counts as missing.
  return mid(ca, 161, 6) == "$0002," && static_cast<unsigned char>(char_at(ca, 228)) > ' ' && val(rate) > 0;
}

// Waits `seconds` on the clock, or until a key is in the keyboard buffer.
void wait_or_key(double seconds) {
  auto elapsed = [start = platform::bios::now()] {
    auto t = platform::bios::now();
    double d = t.seconds - start.seconds;
    if (d < 0) d += 86400;  // across midnight
    return d;
  };
  for (;;) {
    double left = seconds - elapsed();
    if (left <= 0) return;
    platform::wait_input(left);
    if (!platform::keyboard::empty()) return;
  }
}

}  // namespace

void VDOVEL() {
  SharedState& s = state();
  s.SE = 0;
  if (rate_present()) return;
  platform::Screen& scr = platform::screen();
  const int row = scr.cursor_row, col = scr.cursor_col;
  s.MSG = "*Manca coefficiente di conversione Lire-Euro!  ";
  WTKED100();
  wait_or_key(3);
  scr.cursor_row = row;
  scr.cursor_col = col;
}

}  // namespace vardo
