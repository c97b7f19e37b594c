#include "library/input/keypause.hpp"

#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"

namespace vardo {

void pause_or_key(double seconds) {
  const double start = platform::bios::now().seconds;
  while (platform::keyboard::empty()) {
    double passed = platform::bios::now().seconds - start;
    if (passed < 0) passed += 86400;  // past midnight
    if (passed >= seconds) return;
    // Returns early on a key (the loop then ends) or on a click (the wait goes on).
    platform::wait_input(seconds - passed);
  }
}

}  // namespace vardo
