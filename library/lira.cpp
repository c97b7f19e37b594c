/*
 * Converts with a rate read from CA once and cached until the module reset.
 */
#include "library/lira.hpp"

#include "library/basic.hpp"
#include "library/resets.hpp"
#include "library/state.hpp"

namespace vardo {
namespace {

struct Cache {
  bool loaded = false;
  double rate = 0;
};
Cache g_cache;
ModuleReset reset_lira{"LIRA", [] { g_cache = {}; }};

}  // namespace

double LIRA(double cents) {
  if (!g_cache.loaded) {
    g_cache.rate = val(mid(state().CA, 228, 7));
    g_cache.loaded = true;
  }
  // The half takes the amount's sign: 1 cent at 1950 gives 19.5 + 0.5 = 20.
  return fix(cents * g_cache.rate / 100 + sgn(cents) * 0.5);
}

}  // namespace vardo
