/*
 * Multiplies by a cached rate and rounds halves away from zero.
 */
#include "library/money/lira.hpp"

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/money/eurorate.hpp"

namespace vardo {
namespace {

RateCache g_rate;
ModuleReset reset_lira{"LIRA", [] { g_rate = {}; }};

}  // namespace

double LIRA(double cents) {
  // -3 cents at 1950 give -58.5 - 0.5 = -59.
  return fix(cents * g_rate.get() / 100 + sgn(cents) * 0.5);
}

}  // namespace vardo
