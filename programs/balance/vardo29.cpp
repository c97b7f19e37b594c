// Sections: the run's state; the options; the previous year and the checks;
// the notices; the report start; the registry header; the end; the program.
#include "programs/balance/vardo29.hpp"

#include <cstring>

#include "accounting/archives/firmfiles.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "programs/balance/vardo29a.hpp"
#include "programs/balance/vardo29run.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "programs/balance/vdointbil.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::balance29 {
namespace {

namespace dosfile = platform::dosfile;

Run g_run;
ModuleReset reset_run{"VARDO29", [] { g_run = Run{}; }};

// The character `offset` places after a marker of the print's parameter text
// (blank when the text lacks the marker or ends before it).
char after_marker(const char* marker, long offset) {
  const SharedState& S = state();
  const std::string rec = mid(S.CA, S.P21, S.P22);
  const long at = instr(rec, marker);
  if (at == 0) return ' ';
  const char c = char_at(S.CA, S.P21 + at - 1 + offset);
  return c == '\0' ? ' ' : c;
}

// --- the options ---------------------------------------------------------------------

void read_options() {
  SharedState& S = state();
  Run& R = g_run;
  auto at = [&](int offset, int len) { return pad(mid(S.CA, S.P21 + offset, len), len); };
  auto letter = [&](int offset) { return at(offset, 1)[0]; };
  R.FROM = at(0, 6);
  R.TO = at(15, 6);
  R.COLL = letter(30) == 'S';
  const char act = letter(36);
  R.ACT = act >= '1' && act <= '9' ? act - '0' : 0;
  const char cur = letter(45);
  R.CUR = cur == 'B' || cur == 'E' || cur == 'A' ? cur : 'L';
  R.EXCL = letter(50) == 'S';
  switch (letter(56)) {
    case 'R': R.DETLEVEL = '1'; break;
    case 'M': R.DETLEVEL = '2'; break;
    case 'S': R.DETLEVEL = '3'; break;
    default: R.DETLEVEL = '0'; break;
  }
  const char v = letter(62);
  R.VARIANT = v >= '0' && v <= '9' ? v - '0' : 0;
  R.NOTES = letter(70) > '0';
  R.REGISTRY = letter(75) == 'B';
  R.LINES66 = R.REGISTRY && letter(76) == '1';
  R.CONDENSED = !R.REGISTRY && after_marker("%q", 3) == 'P';
  R.LOOKUP = after_marker("%s", 3) == '0';
  R.CURNAME = R.CUR == 'L' ? "Lire" : "Euro";
  R.OTHERNAME = R.CUR == 'L' ? "Euro" : "Lire";
}

// --- the previous year and the checks ------------------------------------------------------

// The steps up to the report start; a refusal ends through the frame's end.
void previous_year_and_checks() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  balance::BalanceInputs& B = balance::balance_inputs();
  const std::string& W = f.FIRMREC;
  const bool shifted = instr("2367", mid(W, 251, 1)) > 0 && mid(W, 251, 1) != "";
  // The previous year's digits and folder.
  const int yy = static_cast<int>(val(shifted ? mid(W, 90, 2) : mid(W, 22, 2)));
  R.PREVDIGITS = right("0" + number_text((yy + 99) % 100), 2);
  const char kind = char_at(S.FIRMDIR, 5);
  if (kind != 'E' && kind != 'P') frame::refuse("*Installazione VARDO non idonea al bilancio CEE");
  R.PREVDIR = S.FIRMDIR;
  mid_assign(R.PREVDIR, 5, "P");
  R.PREVEXT = (R.COLL ? ".C" : ".") + R.PREVDIGITS;

  // The balance inputs and the recomputation (a group build covers both years).
  B.copy = balance::calbil_copy(29);
  B.BALFROM = S.MASSCNT > 0 && f.PERIOD.size() == 12 ? left(f.PERIOD, 6) : R.FROM;
  B.BALTO = S.MASSCNT > 0 && f.PERIOD.size() == 12 ? mid(f.PERIOD, 7, 6) : R.TO;
  R.FROM = B.BALFROM;
  R.TO = B.BALTO;
  B.CURMODE = R.CUR == 'B' ? -2 : R.CUR == 'L' ? 0 : -1;
  B.WHOLEEURO = R.CUR == 'A' ? -1 : 0;
  B.FIRMEURO = char_at(W, 365) == 'E' ? -1 : 0;
  B.EXCLKIND = R.EXCL ? 2 : 0;
  B.BALMARK = R.EXCL ? "S" : "";
  B.COLLECTIVE = R.COLL ? -1 : 0;
  B.ACTIVITY = R.ACT;
  L.WROW = W;
  balance::VDOCALBIL();
  if (S.SE == 103) {
    S.MSG.clear();
    L.WMASK = "*" + L.P4 + "Stampa interrotta";
    frame::frame_end();
  }
  if (S.SE != 0) {
    S.MSG.clear();
    S.SE = 102;
    frame::frame_end();
  }
  S.SE = 0;
  balance::CeeRun& C = balance::cee();
  C.BALFILE = S.ARREC.size() == 160;

  // The previous year's general archive on channel 4, when there is one.
  const std::string prev = R.PREVDIR + "ARCOG" + R.PREVEXT;
  R.PREVAVAIL = false;
  if (platform::dospath::file_exists(prev)) {
    int ch = 4;
    if (firmfiles::open(prev, 120, ch, 128)) {
      if (dosfile::lof(4) > 0) {
        R.PREVAVAIL = true;
      } else {
        dosfile::close(4);
        try {
          dosfile::kill(prev);
        } catch (const platform::RuntimeError&) {
        }
      }
    } else if (S.SE == 70) {
      frame::refuse("*Ditta in aggiornamento da altro utente");
    }
    S.SE = 0;
  }
  if (!R.PREVAVAIL) R.PENDING = "-Esercizio precedente non disponibile";

  // The previous period's end and whether the period is partial.
  if (shifted) {
    R.PREVEND = PREVDAY(mid(W, 86, 6));
    R.PARTIAL = DATEKEY(R.FROM) > DATEKEY(mid(W, 86, 6));
  } else {
    R.PREVEND = "3112" + R.PREVDIGITS;
    R.PARTIAL = left(R.FROM, 4) != "0101";
  }
  B.BALFROM = R.PREVEND;

  // Both years in the same currency.
  if (R.PREVAVAIL && !R.PARTIAL && dosfile::records(4) >= 3) {
    std::string rec3;
    dosfile::get(4, 3, rec3);
    std::string cur = mid(rec3, 127, 2);
    if (trim(cur).empty()) cur = "LL";
    if (cur != (R.CUR == 'L' ? "LL" : "EE")) R.PENDING = "*Esercizi con valuta Lira/Euro diversa";
  }
}

// --- the notices ---------------------------------------------------------------------------

// Message 1650 with the currency names over its marks on rows 2-8, columns 31-80.
void currency_notice() {
  SharedState& S = state();
  const Run& R = g_run;
  const int se = S.SE;
  S.MSG = "1650";
  WTKED100();
  S.SE = se;
  platform::Screen& scr = platform::screen();
  for (int row = 2; row <= 8; ++row)
    for (int col = 31; col <= 80; ++col) {
      const platform::Cell c = scr.get(row, col);
      if (c.ch == 156 || c.ch == 157) scr.put_text(row, col, c.ch == 156 ? R.CURNAME : R.OTHERNAME, c.attr);
    }
  scr.touch();
  pause_or_key(100);
  platform::keyboard::take();
}

void notices() {
  SharedState& S = state();
  Run& R = g_run;
  if (R.PENDING.empty()) return;
  if (instr(R.PENDING, "valuta")) {
    balance::show_message(R.PENDING);
    currency_notice();
  }
  if (R.PENDING[0] == '*') {
    S.MSG.clear();
    frame::refuse(R.PENDING);
  }
  balance::show_message(R.PENDING);
  pause_or_key(2);
}

// --- the report start --------------------------------------------------------------------

void before_report() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Run& R = g_run;
  frame::FrameState& f = frame::frame();
  L.P4 = "BIL-CEE ";
  previous_year_and_checks();
  notices();
  int len = f.pagelen;
  if (f.SHEETOUT && len > 66) len = 66;
  f.pagelen = S.PAGELEN = len;
  L.WOUT = (R.CONDENSED ? "02" : "01") + right("0" + number_text(len), 2);
  if (R.CUR == 'L' || R.CUR == 'A') L.WOUT[0] = '1';
}

void after_report() {
  SharedState& S = state();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  if (R.REGISTRY) {
    f.pagelen = S.PAGELEN = R.LINES66 ? 66 : 72;
    f.BODYLEN = 25;
    f.LINECNT = 25;
  }
  balance::CeeRun& C = balance::cee();
  C.REGISTRY = R.REGISTRY;
  build_headings();
  S.SE = 0;
  registry_header();
  if (S.SE != 0) frame::refuse("*Errore di accesso all'archivio GOLMA");
  publish_headings();
  f.extra_lines.clear();
  if (!R.REGISTRY && !R.REGLINE1.empty()) f.extra_lines = {R.REGLINE1, R.REGLINE2};
  for (size_t i = 0; i < R.H.size(); ++i) R.SAVED[i] = R.H[i];
}

// --- the end --------------------------------------------------------------------------------

void closing() {
  firmfiles::close(3);
  firmfiles::close(4);
  balance::balance_end();
}

// The computation's refusal or interruption as the outcome.
void computation_failed() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (S.SE == 103) {
    L.WMASK = "*" + L.P4 + "Stampa interrotta";
  } else {
    L.WMASK = S.MSG;
    if (S.SE <= 101) S.SE = 102;
  }
  S.MSG.clear();
}

void body() {
  SharedState& S = state();
  Run& R = g_run;
  balance::CeeRun& C = balance::cee();
  if (R.VARIANT != 0) {
    C.VARIANT = R.VARIANT;
    C.DETLEVEL = R.DETLEVEL;
    C.EURO = R.CUR != 'L';
    C.WHOLEEURO = R.CUR == 'A';
    C.PREVAVAIL = R.PREVAVAIL;
    C.PARTIAL = R.PARTIAL;
    C.REGISTRY = R.REGISTRY;
    C.after_first_pass = [] { return driver_empty_line(); };
    if (!balance::cee_compute()) {
      computation_failed();
      return;
    }
    if (R.VARIANT == 5 && !account_detail()) {
      computation_failed();
      return;
    }
    mark_rows();
    if (!print_rows()) return;
    if (!signature()) return;
  } else {
    R.notes_only = true;
  }
  if (R.NOTES && !print_notes()) return;
  if (S.SE < 100) S.SE = 101;
}

}  // namespace

Run& run() { return g_run; }

// The registry block and the first page's registry lines come from the
// registry header routine that the balance sheet program shares, on
// VARDO29's profile. The period start is the option's (BALFROM holds the
// previous period's end by now).
void registry_header() {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  std::vector<std::string> hdr(R.H.begin(), R.H.end());
  balance::IntbilInput in;
  in.profile = balance::intbil_profile(29);
  in.HDR = &hdr;
  in.REGHEAD = R.REGISTRY;
  in.REGLOOKUP = R.LOOKUP;
  in.TOPMARGIN = f.DEST != 'A';
  in.BALFROM = R.FROM;
  in.BALTO = R.TO;
  in.firm = f.FIRMREC;
  in.currency_words = R.CUR == 'L' ? "in Lire " : "in Euro ";
  in.REGLINE1 = &R.REGLINE1;
  in.REGLINE2 = &R.REGLINE2;
  in.WROW = &f.FIRMREC;
  R.REGLINE1.clear();
  R.REGLINE2.clear();
  balance::VDOINTBIL(in);
  if (state().SE != 0) return;
  // The frame ends every heading line after line 0 itself; outside registry
  // mode the lines keep their width (the page number goes after the slot).
  for (size_t i = 0; i < R.H.size() && i < hdr.size(); ++i) {
    std::string h = hdr[i];
    if (i >= 1 && !h.empty() && h.back() == '\r') h.pop_back();
    if (!R.REGISTRY && h.size() < R.H[i].size()) h = pad(h, static_cast<long>(R.H[i].size()));
    R.H[i] = h;
  }
}

}  // namespace vardo::balance29

namespace vardo {

void VARDO29() {
  using namespace balance29;
  SharedState& S = state();
  g_run = Run{};
  frame::Hooks hooks;
  hooks.options = [] { read_options(); };
  hooks.report = [] { before_report(); };
  hooks.headings = [] { after_report(); };
  hooks.closing = [] { closing(); };
  frame::frame_start(29, hooks);
  try {
    body();
  } catch (const platform::RuntimeError& e) {
    S.SE = 119;
    lib().WMASK = "*" + lib().P4 + "Err=" + number_text(e.code);
  }
  frame::frame_end();
}

}  // namespace vardo
