/*
 * Divides by a cached rate and cuts to whole cents.
 */
#include "library/money/euro.hpp"

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/money/eurorate.hpp"

namespace vardo {
namespace {

// The half cent in single precision: 0.004999999888241291.
constexpr double kHalfCent = static_cast<double>(0.005f);

RateCache g_rate;
ModuleReset reset_euro{"EURO", [] { g_rate = {}; }};

}  // namespace

double EURO(double lire) {
  const double rate = g_rate.get();
  if (!(rate > 0)) return 0;
  // The half cent lies just under 0.005, so an exact half is cut: 1010 at rate 2000 gives
  // 50.99..., hence 50.
  return fix((lire / rate + sgn(lire) * kHalfCent) * 100);
}

}  // namespace vardo
