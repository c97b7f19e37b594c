/*
 * Converts Lire to whole Euro cents, at a rate read once from the parameter text and kept until
 * the modules are reset.
 */
#include "library/euro.hpp"

#include "library/basic.hpp"
#include "library/resets.hpp"
#include "library/state.hpp"

namespace vardo {
namespace {

// The half cent in single precision: 0.004999999888241291.
constexpr double kHalfCent = static_cast<double>(0.005f);

struct Cache {
  bool loaded = false;
  double rate = 0;
};
Cache g_cache;
ModuleReset reset_euro{"EURO", [] { g_cache = {}; }};

}  // namespace

double EURO(double lire) {
  if (!g_cache.loaded) {
    // CA must be filled before the first call: a rate read as 0 is cached too, and every result is
    // then 0 until the reset.
    g_cache.rate = val(mid(state().CA, 228, 7));
    g_cache.loaded = true;
  }
  if (!(g_cache.rate > 0)) return 0;
  // The half cent takes the amount's sign, so the cut rounds away from zero: at 1936.27, 10000
  // Lire give 5.1646, then 5.1696, then 516 cents.
  return fix((lire / g_cache.rate + sgn(lire) * kHalfCent) * 100);
}

}  // namespace vardo
