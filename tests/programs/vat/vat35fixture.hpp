// Program 35 started as the print manager leaves it, on a demo firm, for an
// options text: what the run found at its start (taken as the program hands
// over), its outcome and the codes the VAT step machines received.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "accounting/vat/vdoibu.hpp"
#include "accounting/vat/vdoivi.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "programs/frame/frame.hpp"
#include "programs/vat/recompute.hpp"
#include "programs/vat/vardo35.hpp"
#include "tests/programs/frame/framefixture.hpp"

namespace vardo::test {

// The options text of program 35: start and end (register run) or the year
// (periodic run) at 0, the end at 15, the collective flags at 8 and 30, "S"
// at 46, "E" at 50.
inline std::string vat_options(const std::string& from, const std::string& to, char coll30 = ' ', char force = ' ',
                               char euro = ' ', char coll8 = ' ') {
  std::string o = pad(from, 60);
  mid_assign(o, 16, to);
  mid_assign(o, 9, std::string(1, coll8));
  mid_assign(o, 31, std::string(1, coll30));
  mid_assign(o, 47, std::string(1, force));
  mid_assign(o, 51, std::string(1, euro));
  return o;
}

class Vat35Test : public FrameTest {
 protected:
  struct Seen {
    vat::Run35 run;
    std::string P4, WOUT;
    int LEFTMARGIN = 0;
    bool silent = false;
    int SE = 0;
  };
  // Runs program 35 on `firm` with request letter `letter`; `change` may
  // change the shared state once the menu opened the firm.
  std::string run35(const std::string& firm, char letter, const std::string& opts,
                    const std::function<void()>& change = nullptr, char dest = 'Z', const std::string& tail = "") {
    open(firm);
    SharedState& S = state();
    mid_assign(current_firm_record(), 241, std::string(1, letter));
    if (change) change();
    const std::string record_text = opts + record(dest, 1, "66", tail);
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(record_text.size());
    S.CA += pad("$3501," + record_text, 160);
    S.PRTCODE = 3501;
    ivi.clear();
    ivi_fields.clear();
    ibu.clear();
    run(35, [&] {
      vat::vat_steps() = {[this] {
                            ivi.push_back(lib().WVATOP);
                            ivi_fields.push_back(lib().WFIELD);
                            if (real_steps) VDOIVI();
                          },
                          [this] {
                            ibu.push_back(lib().WVATOP);
                            if (real_steps) VDOIBU();
                          }};
      open_output();
      state().PRTCMD = 101;
      WTKED141();
      state().SE = state().SHOWN = 101;
      try {
        VARDO35();
      } catch (const ProgramSwitch&) {
        seen = {vat::run35(), lib().P4, lib().WOUT, frame::frame().LEFTMARGIN, frame::frame().silent, state().SE};
        throw;
      }
    });
    return state().MSG;
  }
  Seen seen;
  bool real_steps = false;  // the step machines run after their codes are recorded
  std::vector<int> ivi, ibu;
  std::vector<std::string> ivi_fields;  // WFIELD at each VDOIVI call
};

}  // namespace vardo::test
