#include "library/eurorate.hpp"

#include "library/basic.hpp"
#include "library/state.hpp"

namespace vardo {

double RateCache::get() {
  if (!loaded) {
    rate = val(mid(state().CA, 228, 7));
    loaded = true;
  }
  return rate;
}

}  // namespace vardo
