/*
 * The flag, not the value, marks the rate as read, so 0 is kept too.
 */
#include "library/money/eurorate.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {

double RateCache::get() {
  if (!loaded) {
    rate = val(mid(state().CA, 228, 7));
    loaded = true;
  }
  return rate;
}

}  // namespace vardo
