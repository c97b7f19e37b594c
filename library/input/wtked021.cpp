/*
 * Plays sweeps of 113 tones each, the higher tones lasting longer.
 */
#include "library/input/wtked021.hpp"

#include "platform/bios.hpp"

namespace vardo {

void WTKED021(int n) {
  // Zero or negative n sounds nothing.
  for (int sweep = 0; sweep < n; ++sweep)
    for (int f = 440; f <= 1000; f += 5)
      platform::bios::sound(f, f / 10000.0 / platform::bios::kTicksPerSecond);
}

}  // namespace vardo
