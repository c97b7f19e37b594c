// The VAT recomputation before a register print: the ventilation step
// machine (VDOIVI) and the used-goods step machine (VDOIBU) are set up for the
// period printed, one operation code at a time in WVATOP.
//
//   ventilation (firms with activities or ventilation groups, when the run
//   recomputes the VAT): 0; the frequency digit (252); 15, or 10 + the number
//   of groups (253) for a firm with activities (245 "A" or higher); 6 + 1 from
//   245 "B" + 1 from "K"; minus the four-digit year and minus the month of the
//   period end; 90 in a Euro run.
//   used goods (regime digit 2-8 at 229, every run): 0; the regime digit; 1
//   for a quarterly firm (252 above "0"); 90 in a Euro run.
//
// The two programs differ only in when they stop: the periodic VAT program on
// a status above 200, the statutory books on any status but 0.
#pragma once
#include <functional>
#include <string>

namespace vardo::vat {

// The step machines as the recomputation calls them; tests replace them (back
// to VDOIVI and VDOIBU at every program start).
struct VatSteps {
  std::function<void()> vdoivi;
  std::function<void()> vdoibu;
};
VatSteps& vat_steps();

enum class StopRule { Above200, NonZero };

struct Recompute {
  const std::string* firm;   // the firm's status record
  bool euro = false;         // amounts in Euro cents
  std::string end;           // the period end, DDMMYY
  bool ventilation = false;  // the run recomputes the VAT (the ventilation sequence may run)
  StopRule stop = StopRule::Above200;
};

// The used-goods regime digit of a firm record (2-8), or 0.
int used_goods_regime(const std::string& firm);

struct RecomputeResult {
  bool stopped = false;         // a step failed: SE and MSG as it left them
  bool ventilated = false;      // the ventilation sequence ran to its end
  bool used_goods = false;      // the used-goods sequence ran to its end
};

RecomputeResult recompute_vat(const Recompute& r);

}  // namespace vardo::vat
