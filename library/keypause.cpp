/*
 * Waits on the input for the time still left, measured from one fixed start, and only looks at the
 * buffer without taking the key.
 */
#include "library/keypause.hpp"

#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"

namespace vardo {

void pause_or_key(double seconds) {
  const double start = platform::bios::now().seconds;
  for (;;) {
    if (!platform::keyboard::empty()) return;
    double passed = platform::bios::now().seconds - start;
    // Start 86399 and now 1 give -86398, so 2 seconds passed.
    if (passed < 0) passed += 86400;  // past midnight
    if (passed >= seconds) return;
    if (platform::wait_input(seconds - passed)) return;
  }
}

}  // namespace vardo
