/*
 * Polls the keyboard and, if asked, the left button between short waits, adding up the clock steps
 * until the limit is reached. The argument is both input and result, so its size and sign are read
 * before anything is stored in it.
 */
#include "library/input/wtksleep.hpp"

#include <algorithm>
#include <cmath>

#include "library/input/wtkmousx.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"

namespace vardo {

void WTKSLEEP(float& t) {
  const double limit = std::fabs(t);
  const bool mouse = t > 0;
  double elapsed = 0, before = platform::bios::timer();
  for (;;) {
    if (const auto k = platform::keyboard::take()) {
      int code = -1;  // any other key
      if (k->ch == 27)
        code = 11;
      else if (k->ch == 0 && k->scan == 63)
        code = 5;
      else if (k->ch == 0 && k->scan == 64)
        code = 6;
      else if (k->ch == 0 && k->scan == 72)
        code = 14;
      else if (k->ch == 0 && k->scan == 80)
        code = 22;
      t = static_cast<float>(code);
      return;
    }
    if (mouse) {
      int row = 0, col = 0, left = 0, right = 0;
      MOUSEPOS(row, col, left, right);
      if (left) {
        t = -1;
        return;
      }
    }
    // Tested after the key and the button, so a limit of 0 still looks at both once.
    if (elapsed >= limit) break;
    platform::wait_input(std::min(0.05, limit - elapsed));
    const double now = platform::bios::timer();
    double step = now - before;
    // From 86399.9 to 0.1 the step is -86399.8, which becomes 0.2.
    if (step < 0) step += 86400;  // through midnight: the wait keeps its length
    elapsed += step;
    before = now;
  }
  t = 0;
}

}  // namespace vardo
