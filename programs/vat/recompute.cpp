/*
 * Feeds two replaceable step machines their operation codes in a fixed order, ventilation before
 * used goods. Each code passes through one helper that makes the call and applies the caller's
 * stop rule to the shared status. The first failing step ends the run, so the result flags show
 * which sequences finished.
 */
#include "programs/vat/recompute.hpp"

#include "accounting/vat/vdoibu.hpp"
#include "accounting/vat/vdoivi.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"

namespace vardo::vat {
namespace {

VatSteps real_steps() { return {[] { VDOIVI(); }, [] { VDOIBU(); }}; }

VatSteps g_steps = real_steps();
ModuleReset reset_steps{"VAT recomputation", [] { g_steps = real_steps(); }};

// One step: the code into WVATOP and the call; true when the run must stop.
bool step(const std::function<void()>& machine, int code, StopRule stop) {
  SharedState& S = state();
  lib().WVATOP = code;
  // Cleared before the call, so a status left by earlier work cannot stop this step.
  S.SE = 0;
  machine();
  return stop == StopRule::Above200 ? S.SE > 200 : S.SE != 0;
}

}  // namespace

VatSteps& vat_steps() { return g_steps; }

int used_goods_regime(const std::string& firm) {
  const char c = char_at(firm, 229);
  return c >= '2' && c <= '8' ? c - '0' : 0;
}

RecomputeResult recompute_vat(const Recompute& r) {
  const std::string& firm = *r.firm;
  RecomputeResult out;
  const char activity = char_at(firm, 245);
  const bool quarterly = mid(firm, 252, 1) > "0";
  if (r.ventilation && mid(firm, 253, 1) > "0") {
    const int year = static_cast<int>(val(left(DATEKEY(r.end), 4)));
    const int month = static_cast<int>(val(mid(r.end, 3, 2)));
    // The two activity tests add up: "C" sends 7 and "K" sends 8. A period end of "311224" sends
    // -12 as its month code.
    const int codes[] = {
        0,
        static_cast<int>(val(mid(firm, 252, 1))),
        mid(firm, 245, 1) < "A" ? 15 : static_cast<int>(val(mid(firm, 253, 1))) + 10,
        6 + (activity >= 'B' ? 1 : 0) + (activity >= 'K' ? 1 : 0),
        -year,
        -month,
        90,
    };
    const int last = r.euro ? 6 : 5;
    for (int k = 0; k <= last; ++k) {
      if (step(g_steps.vdoivi, codes[k], r.stop)) {
        out.stopped = true;
        return out;
      }
    }
    out.ventilated = true;
  }
  const int regime = used_goods_regime(firm);
  if (regime != 0) {
    const int codes[] = {0, regime, 1, 90};
    for (int k = 0; k <= 3; ++k) {
      // Skipped codes leave the others in order: regime 4, neither quarterly nor Euro, sends just
      // 0 and 4.
      if (k == 2 && !quarterly) continue;
      if (k == 3 && !r.euro) continue;
      if (step(g_steps.vdoibu, codes[k], r.stop)) {
        out.stopped = true;
        return out;
      }
    }
    out.used_goods = true;
  }
  return out;
}

}  // namespace vardo::vat
