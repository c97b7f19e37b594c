/*
 * Polls the platform keyboard and turns a character or, when that is 0, a scan code into the key
 * code left in the shared state.
 */
#include "library/input/wtkinkey.hpp"

#include "library/core/state.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"

namespace vardo {

void WTKINKEY() {
  platform::keyboard::clear();
  for (;;) {
    platform::wait_input(1.0);
    const auto k = platform::keyboard::take();
    if (!k) continue;
    int code = 0;
    if (k->ch == 13)
      code = -1;
    else if (k->ch == 27)
      code = 11;
    else if (k->ch == 0 && k->scan == 63)
      code = 5;
    else if (k->ch == 0 && k->scan == 72)
      code = 14;
    else if (k->ch == 0 && k->scan == 80)
      code = 22;
    // Zero marks an ignored key; KEY is still untouched.
    if (code == 0) continue;
    state().KEY = code;
    lib().WKEY.clear();
    return;
  }
}

}  // namespace vardo
