#include "library/core/progswitch.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"

namespace vardo {

void switch_program(int n) {
  state().NEXTPGM = n;
  throw ProgramSwitch{};
}

void end_suite(int status, std::string message) { throw SuiteEnd{status, std::move(message)}; }

void return_to_caller(int own) {
  SharedState& s = state();
  s.NEXTPGM = s.CALLPGM;
  s.CALLPGM = own;
}

int current_firm_index() {
  const SharedState& s = state();
  return s.CALLPGM == 2 ? s.FIRMX2 : s.FIRMX;
}

std::string& current_firm_record() {
  SharedState& s = state();
  int k = current_firm_index();
  if (k < 0) k = 0;
  if (s.FIRM.size() <= static_cast<size_t>(k)) s.FIRM.resize(static_cast<size_t>(k) + 1);
  std::string& r = s.FIRM[static_cast<size_t>(k)];
  if (r.size() < 366) r.resize(366, ' ');
  return r;
}

void exit_handover(int own, bool preview) {
  SharedState& s = state();
  if (preview) {
    s.NEXTPGM = kPrintManager;
    s.PRTCODE = -s.PRTCODE - 10000;
    s.MSG = lib().P4 + " Visualizzazione stampa";
  } else {
    return_to_caller(own);
    if (s.SE <= 101) {
      std::string& f = current_firm_record();
      // Only a request letter is lowered: a blank or an already lowered letter stays.
      char c = f[240];
      if (c >= 'A' && c <= 'Z') f[240] = static_cast<char>(c + 32);
    }
  }
  if (s.FIRMDISK != 0 && platform::dosfile::is_open(2)) {
    platform::dosfile::get(2, 2, s.ARREC);
    mid_assign(s.ARREC, 123, std::string(1, current_firm_record()[240]));
    platform::dosfile::put(2, 2, s.ARREC);
  }
  s.CURPOS = 0;
  switch_program(s.NEXTPGM);
}

}  // namespace vardo
