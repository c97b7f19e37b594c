#include "library/input/wtkwait.hpp"

#include <algorithm>

#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"

namespace vardo {

void WTKWAIT(float t) {
  double elapsed = 0, before = platform::bios::timer();
  while (elapsed < t) {
    platform::wait_input(std::min(0.25, t - elapsed));
    platform::keyboard::clear();  // keys typed meanwhile are dropped; the ring never fills
    const double now = platform::bios::timer();
    double step = now - before;
    if (step < 0) step += 86400;  // through midnight: the wait keeps its length
    elapsed += step;
    before = now;
  }
  platform::keyboard::clear();
}

}  // namespace vardo
