// Sections: the run's state; the options; the recomputation and the report
// start; the end; the program.
#include "programs/balance/vardo30.hpp"

#include <cstdlib>
#include <cstring>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/balance/vardo30run.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::balance30 {
namespace {

Run g_run;
ModuleReset reset_run{"VARDO30", [] { g_run = Run{}; }};

// --- the options ---------------------------------------------------------------------

void read_options() {
  SharedState& S = state();
  Run& R = g_run;
  const frame::FrameState& f = frame::frame();
  const std::string& firm = f.FIRMREC;
  auto at = [&](int offset, int len) { return pad(mid(S.CA, S.P21 + offset, len), len); };
  R.FROM = at(0, 6);
  R.TO = at(15, 6);
  R.ACCFROM = at(30, 5);
  R.ACCTO = at(38, 5);
  R.RANGE = !(R.ACCFROM == "00000" && R.ACCTO == "99999");
  R.COLL = at(46, 1) == "S";
  const char act = at(52, 1)[0];
  R.ACT = act >= '1' && act <= '9' ? act - '0' : 0;
  const char cur = at(61, 1)[0];
  R.CUR = cur == 'B' || cur == 'E' || cur == 'A' ? cur : 'L';
  R.KINDL = at(67, 1)[0];
  R.WIDTH = at(73, 1)[0];
  R.SUMMARY = at(78, 1)[0];
  R.SHOWN = at(83, 1)[0];
  R.CUSTOPT = at(88, 1)[0];
  R.REGIME = S.REGIME;

  balance::set_inputs(30, R.CUR, R.KINDL == 'A' ? 1 : R.KINDL == 'C' ? 2 : R.KINDL == 'E' ? 3 : 0, "", R.COLL, R.ACT,
                      firm);

  // Customers' and suppliers' groups.
  const balance::LedgerRanges lr = balance::ledger_ranges(firm);
  R.CUSTLETTERS = lr.cust_letters;
  R.SUPPLETTERS = lr.supp_letters;
  R.CUSTFROM = lr.cust_from, R.CUSTTO = lr.cust_to, R.SUPPFROM = lr.supp_from, R.SUPPTO = lr.supp_to;
  R.CSLAST = std::max(R.CUSTTO, R.SUPPTO);
}

// --- the recomputation and the report start --------------------------------------------

// Inside the report start, before the driver is called: the preparation
// message, the recomputation, the page length, the print name and form code.
void before_report() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  balance::BalanceInputs& B = balance::balance_inputs();
  L.P4 = "BILVARDO";
  balance::show_message("BILANCIO Preparazione stampa in corso...");
  // In a mass run the period is the one the frame adjusted.
  B.BALFROM = S.MASSCNT > 0 && f.PERIOD.size() == 12 ? left(f.PERIOD, 6) : R.FROM;
  B.BALTO = S.MASSCNT > 0 && f.PERIOD.size() == 12 ? mid(f.PERIOD, 7, 6) : R.TO;
  R.FROM = B.BALFROM;
  R.TO = B.BALTO;
  L.WROW = f.FIRMREC;
  balance::VDOCALBIL();
  if (S.SE == 103) {
    L.WMASK = "*" + L.P4 + " Stampa interrotta";  // as the print driver words it
    frame::frame_end();
  }
  if (S.SE != 0) {
    S.MSG.clear();
    frame::frame_end();
  }
  S.SE = 0;
  // The page length, normalised except in the own mode.
  int len = f.pagelen;
  if (f.DEST != 'A') len = len < 66 ? 50 : len <= 68 ? 66 : len <= 83 ? 70 : 84;
  f.pagelen = S.PAGELEN = len;
  L.WOUT = "03" + right("0" + number_text(len), 2);
  if (R.CUR == 'L' || R.CUR == 'A') L.WOUT[0] = '1';
  if (R.WIDTH == 'R') L.WOUT[1] = '1';
  if (R.WIDTH == 'N') L.WOUT[1] = '2';
}

void after_report() {
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  const bool cut = R.WIDTH == 'N' || R.WIDTH == 'R';
  if (f.DENSITY == 'C' && !std::strchr("EFPVW", f.DEST))
    f.LEFTMARGIN = static_cast<int16_t>(cut ? 8 : f.LASEROUT ? 5 : 7);
  R.LINEWIDTH = R.WIDTH == 'N' ? 104 : R.WIDTH == 'R' ? (f.SHEETOUT ? 74 : 78) : 121;
  build_headings();
}

// --- the end ------------------------------------------------------------------------------

// The closing line with the program's additions around it.
void closing() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  const bool any = (R.SUMMARY >= 'M' && R.printable > 0) || R.sorted > 0;
  if (f.PRINTSTARTED && R.selected && !any) {
    S.SE = 102;
    if (L.WMASK.empty() || L.WMASK[0] != '*') L.WMASK = "*" + L.P4 + " Nessun dato da stampare";
  }
  frame::closing_line();
  if (R.ARCHERR) {
    L.WMASK += ". Errori in archivio";
    f.VIEWOUT = false;
    f.FILEOUT = false;
  }
  balance::balance_end();
}

}  // namespace

Run& run() { return g_run; }

}  // namespace vardo::balance30

namespace vardo {

void VARDO30() {
  using namespace balance30;
  SharedState& S = state();
  g_run = Run{};
  frame::Hooks hooks;
  hooks.options = [] { read_options(); };
  hooks.report = [] { before_report(); };
  hooks.headings = [] { after_report(); };
  hooks.closing_line = [] { closing(); };
  frame::frame_start(30, hooks);
  try {
    select_accounts();
    if (S.SE <= 101) print_body();
  } catch (const platform::RuntimeError& e) {
    S.SE = e.code;
    if (lib().WMASK.empty() || lib().WMASK[0] != '*') lib().WMASK = "*" + lib().P4 + " Err=" + number_text(e.code);
  }
  frame::frame_end();
}

}  // namespace vardo
