// Sections: the run's state; options and the account selection; payment
// terms; balance signs and the previous year's journal; the end check and the
// end of the run; the program.
#include "programs/schedule/vardo26.hpp"

#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/input/wtkwait.hpp"
#include "library/print/wtked142.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "programs/frame/frame.hpp"
#include "programs/schedule/vardo26run.hpp"
#include "programs/schedule/vdoconto.hpp"

namespace vardo::schedule {
namespace {

namespace dosfile = platform::dosfile;

// One state shared by the phases of the schedule; other modules reach it through run(). VARDO26
// replaces it at the start of each run.
Run g_run;
ModuleReset reset_run{"VARDO26", [] { g_run = Run{}; }};

constexpr const char* kTermsError = "*Errore in tabella codici Scadenza/Pagam";

// Two digits of a year moved back by one ("00" gives "99").
std::string year_before(const std::string& yy) {
  // Adding 99 instead of subtracting 1 keeps the remainder from going negative: "05" gives 104 %
  // 100 = 4, then "04".
  const int y = (static_cast<int>(val(yy)) % 100 + 99) % 100;
  return right("0" + std::to_string(y), 2);
}

// The period DDMMYYDDMMYY with both years a year back.
std::string period_before(const std::string& p) {
  std::string q = pad(p, 12);
  mid_assign(q, 5, year_before(mid(q, 5, 2)));
  mid_assign(q, 11, year_before(mid(q, 11, 2)));
  return q;
}

// Esc pressed since the last look: the reading phases stop.
bool escape_pressed() {
  platform::peek_input();
  // Takes one key per look and drops it when it is not Esc, so an Esc queued behind other keys is
  // noticed at a later look.
  auto k = platform::keyboard::take();
  return k && k->ch == 27;
}

}  // namespace

Run& run() { return g_run; }

// --- options and the account selection -------------------------------------------

Ranges parse_option_list(const std::string& list) {
  Ranges r;
  // The space added after the 41 characters flushes a code that runs up to the very end.
  // "40100-40199,101" gives the account range "4010040199" and the group range "101101".
  const std::string text = pad(left(list, 41), 41) + " ";
  std::string code, first;  // the code being read; the start of a pair
  bool pair = false;
  // Stores the pending code as a from-to pair, a single code being its own start. Only 5 digits on
  // both sides or 3 on both sides count; a mixed pair such as 401-40199 is dropped.
  auto flush = [&] {
    if (code.empty()) return;
    const std::string from = pair ? first : code;
    if (code.size() == 5 && from.size() == 5) r.accounts.push_back(from + code);
    if (code.size() == 3 && from.size() == 3) r.groups.push_back(from + code);
    code.clear();
    first.clear();
    pair = false;
  };
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      code += c;
      continue;
    }
    // Only the first "-" after a code opens a pair. In "101-105-110" the second one closes
    // 101-105, and 110 then stands alone as 110-110.
    if (c == '-' && !code.empty() && !pair) {
      first = code;
      code.clear();
      pair = true;
      continue;
    }
    if (pair && code.empty()) {
      // A "-" not followed by a code: the first code stands alone.
      code = first;
      pair = false;
    }
    flush();
    // The first blank ends the list; whatever follows it is ignored.
    if (c == ' ') break;
  }
  return r;
}

// Tells whether an account takes part and, as a side effect, resets and sets ISCUST and ISSUPP.
// The position of the matching range decides: the first marks a customer, the second a supplier,
// later ones neither. Outside the sign pass g is not compared: with a group range given, an
// account beyond the account ranges is accepted too.
bool selected(const std::string& a, const std::string& g, bool sign_pass) {
  Run& R = g_run;
  R.ISCUST = R.ISSUPP = false;
  for (long i = 0; i * 10 < static_cast<long>(R.CUSTRANGE.size()); ++i) {
    const std::string range = mid(R.CUSTRANGE, i * 10 + 1, 10);
    if (a >= left(range, 5) && a <= right(range, 5)) {
      R.ISCUST = i == 0;
      R.ISSUPP = i == 1 && !R.ISCUST;
      return true;
    }
  }
  if (R.GROUPRANGE.empty()) return false;
  if (!sign_pass) return true;
  for (long i = 0; i * 6 < static_cast<long>(R.GROUPRANGE.size()); ++i) {
    const std::string range = mid(R.GROUPRANGE, i * 6 + 1, 6);
    if (g >= left(range, 3) && g <= right(range, 3)) return true;
  }
  return false;
}

namespace {

void read_options() {
  SharedState& S = state();
  Run& R = g_run;
  const std::string& firm = frame::frame().FIRMREC;
  // A field at 86 that is blank or "00" falls back to whole years: "24" at 16 and at 22 give
  // "010124311224".
  R.JPERIOD = mid(firm, 86, 2) > "00" ? mid(firm, 86, 12) : "0101" + mid(firm, 16, 2) + "3112" + mid(firm, 22, 2);
  if (std::abs(S.PRTCODE) % 10000 == 2602) {
    // Without options: the journal's period, the other options blank.
    R.PERIOD = R.JPERIOD;
    return;
  }
  // Padding to the full length keeps the positions fixed when CA is short and guarantees the
  // character that at(39, 1)[0] reads.
  auto at = [&](int offset, int len) { return pad(mid(S.CA, S.P21 + offset, len), len); };
  R.PERIOD = at(0, 6) + at(15, 6);
  R.EURO = at(30, 1) == "E";
  R.ONLYDEBT = at(34, 1) == "D";
  R.ONLYCRED = at(34, 1) == "C";
  R.FORMAT = at(39, 1)[0];
  R.FMTACC = R.FORMAT == 'C';
  R.FMTSUM = R.FORMAT == 'M' || R.FORMAT == 'Q';
  R.FMTQ = R.FORMAT == 'Q';
  R.DEFCUST = at(45, 2);
  R.DEFSUPP = at(48, 2);
  const Ranges r = parse_option_list(at(51, 41));
  for (const auto& a : r.accounts) R.CUSTRANGE += a;
  for (const auto& g : r.groups) R.GROUPRANGE += g;
}

// --- payment terms ---------------------------------------------------------------------

bool read_terms() {
  SharedState& S = state();
  Run& R = g_run;
  // A direct lookup with a slot for each possible two-byte code. Slot value 0 means unknown and
  // points at the empty text stored as element 0 below.
  R.TERMIX.assign(65536, 0);
  R.TERMTEXT.assign(1, std::string());
  std::string name = S.DATADIR + "VARDOTAB";
  if (!platform::dospath::file_exists(name)) {
    S.MSG = kTermsError;
    return false;
  }
  int16_t mode = 110, ch = 3, len = 80;
  WTKED004(name, mode, ch, len);
  if (S.SE != 0) {
    S.MSG = kTermsError;
    S.SE = 0;
    return false;
  }
  std::string rec;
  bool seen = false;
  for (long r = 1, n = dosfile::records(3); r <= n; ++r) {
    dosfile::get(3, r, rec);
    if (char_at(rec, 9) != 'P') {
      // The "P" records are taken to stand together, so the first other record after them ends the
      // reading.
      if (seen) break;
      continue;
    }
    seen = true;
    const std::string code = mid(rec, 10, 2);
    if (code < "A0" || code > "ZZ") {
      dosfile::close(3);
      S.MSG = kTermsError;
      return false;
    }
    R.TERMTEXT.push_back(pad(mid(rec, 70, 1), 1) + pad(mid(rec, 12, 25), 25));
    // The two characters are read as a little-endian integer: "A0" gives 3041h, slot 12353. The
    // unsigned cast keeps the index from going negative, and a repeated code points at its last
    // record.
    R.TERMIX[static_cast<uint16_t>(cvi(code))] = static_cast<int16_t>(R.TERMTEXT.size() - 1);
  }
  dosfile::close(3);
  return true;
}

}  // namespace

int term_index(const std::string& code) {
  const Run& R = g_run;
  // Before the terms are read the table is empty, and each code counts as unknown.
  if (R.TERMIX.empty()) return 0;
  return R.TERMIX[static_cast<uint16_t>(cvi(pad(code, 2)))];
}

namespace {

// --- balance signs and the previous year's journal -----------------------------------------

bool balance_signs() {
  SharedState& S = state();
  Run& R = g_run;
  // Indexed by the same i as DE(i), so it must reach KEYC. A blank stands for a zero balance as
  // well as for an entry skipped below.
  R.BALSIGN.assign(static_cast<size_t>(std::max(S.KEYC, 0) + 2), ' ');
  for (int i = S.KEYB; i <= S.KEYC; ++i) {
    // Progress is shown and Esc looked for once every 64 entries, starting with the first; SE 103
    // marks the interruption.
    if ((i - S.KEYB) % 64 == 0) {
      print_at(1, 74, rpad(std::to_string(i - S.KEYB), 6), 7, 0);
      if (escape_pressed()) {
        S.SE = 103;
        return false;
      }
    }
    const int rec = cvi(mid(DE(i), 5, 2));
    if (rec < 1) continue;
    dosfile::get(2, rec, S.ARREC);
    if (static_cast<unsigned char>(char_at(S.ARREC, 2)) >= 'c') continue;
    if (!selected(mid(S.ARREC, 9, 5), mid(S.ARREC, 14, 3), true)) continue;
    // The sign is that of the first amount less the second: 100 and 250 give "-".
    const double balance = val(mid(S.ARREC, 97, 12)) - val(mid(S.ARREC, 109, 12));
    if (balance != 0) R.BALSIGN[static_cast<size_t>(i)] = balance > 0 ? '+' : '-';
  }
  return true;
}

// The previous fiscal year's journal opened on channel 3 when it exists.
bool open_previous_journal() {
  SharedState& S = state();
  Run& R = g_run;
  std::string dir = S.FIRMDIR;
  // Overwrites the character after "RS" with "P", provided there is one: "C:\RSA\" becomes
  // "C:\RSP\".
  if (const long k = instr(dir, "RS"); k > 0 && k + 2 <= static_cast<long>(dir.size())) mid_assign(dir, k + 2, "P");
  const std::string year = S.YEAREXT.size() >= 3 ? right(S.YEAREXT, 2) : mid(S.CA, 28, 2);
  std::string name = dir + "INCOG1." + year_before(year);
  // A missing file counts as success: the run goes on with the current journal alone and
  // both_journals stays unset.
  if (!platform::dospath::file_exists(name)) return true;
  int16_t mode = 128, ch = 3, len = 128;
  WTKED004(name, mode, ch, len);
  if (S.SE == 102) {  // empty: as if absent
    S.SE = 0;
    return true;
  }
  if (S.SE != 0) {
    S.SE = 0;
    S.MSG = "*Esercizio precedente non accessibile";
    return false;
  }
  R.both_journals = true;
  return true;
}

// --- the end check and the end of the run ------------------------------------------------

bool end_check() {
  SharedState& S = state();
  Run& R = g_run;
  // Counts the checks made; the number ends up in the general error text beside point and step,
  // showing how far the run got.
  ++R.checks;
  if (S.SE == 0 && S.MSG.empty()) return true;
  if (!S.MSG.empty()) {
    print_at(S.MSGROW + 1, S.MSGCOL, S.MSG, 15, 0);
    WTKWAIT(2);
  }
  // An interruption (103) without a message stays without one, which leaves end_of_run free to
  // report it in its own words.
  if (S.SE != 103 && S.MSG.empty())
    S.MSG = "*Errore durante l'elaborazione" + str(S.SE) + str(R.point) + str(R.step) + str(R.checks);
  return false;
}

void delete_work_files() {
  const std::string ext = state().YEAREXT;
  for (const char* base : {"WORKA1", "WORKA2"}) {
    const std::string name = base + ext;
    // One try per file, so a failure on the first does not keep the second from being deleted.
    try {
      if (platform::dospath::file_exists(name)) dosfile::kill(name);
    } catch (const platform::RuntimeError&) {
      // A work file that cannot go now is emptied by the next run.
    }
  }
}

void end_of_run() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  dosfile::close(3);
  dosfile::close(4);
  // Has to be tested before the lines below, which may change SE to 102. After an interruption the
  // work files stay.
  if (S.SE != 103) delete_work_files();
  if (S.SE == 103 && R.printed == 0) L.WMASK = "*Stampa interrotta";
  if (!S.MSG.empty()) {
    L.WMASK = S.MSG;
    S.MSG.clear();
    S.SE = 102;
  }
  // A WMASK that starts with "*" already carries a message and is kept. With nothing printed, SE 0
  // and WMASK empty, the text becomes "*SCADENZE nulla da stampare".
  if (R.printed == 0 && S.SE <= 101 && (L.WMASK.empty() || L.WMASK[0] != '*')) {
    L.WMASK = "*" + L.P4 + " nulla da stampare";
    S.SE = 102;
  }
}

// The work and the print, after the start; false when the run ends early.
bool schedule_body() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  frame::FrameState& f = frame::frame();
  // The page: rounded unless the own mode asks for the length as given.
  int len = f.pagelen;
  // Rounds to four lengths: below 60 gives 50, 60 to 68 gives 66, 69 to 83 gives 70, and more
  // gives 84. A length of 72 thus becomes 70, with a body of 57 lines.
  if (f.DEST != 'A') len = len < 60 ? 50 : len <= 68 ? 66 : len <= 83 ? 70 : 84;
  S.PAGELEN = len;
  f.BODYLEN = static_cast<int16_t>(len - 13);
  f.LINECNT = f.BODYLEN;
  R.LINEWIDTH = f.VIEWOUT || f.FILEOUT || f.SHEETOUT ? 120 : 130;
  R.SHIFT = R.LINEWIDTH - 120;
  if (f.DENSITY == 'C' && !instr("EFVW", std::string(1, f.DEST))) f.LEFTMARGIN = 4;

  build_headings();
  const std::string& firm = f.FIRMREC;
  // The firm's two ranges must stand in front of those from the options, because selected() takes
  // the first as customers and the second as suppliers. The digits "4" and "4" make the range
  // "4000049999".
  R.CUSTRANGE = mid(firm, 198, 1) + "0000" + mid(firm, 199, 1) + "9999" + mid(firm, 203, 1) + "0000" +
                mid(firm, 204, 1) + "9999" + R.CUSTRANGE;
  // The three preparation steps return false only with MSG or SE set, so end_check shows the
  // message, if there is one, and itself returns false.
  if (!read_terms()) return end_check();
  if (!balance_signs()) return end_check();
  if (!open_previous_journal()) return end_check();

  R.point = 1;
  // The three phases run in this order, each with point set beforehand for the error text. A phase
  // that returns false skips its end check.
  if (!build_work_records() || !end_check()) return false;
  R.point = 2;
  if (!settle_by_document() || !end_check()) return false;
  R.point = 3;
  if (!settle_by_account() || !end_check()) return false;

  if (R.missing_document) {
    // SE is kept across the message call, so that its result does not affect the print that
    // follows.
    const int se = S.SE;
    S.MSG = "1110";
    WTKED100();
    S.SE = se;
  }
  S.PRTCMD = -10;
  L.P4 = "SCADENZE";
  WTKED142();
  S.PAGELEN = len;
  // Only 0, 100 and 101 let the print go on; they are then cleared to 0 so that print_schedule
  // starts without a status.
  if (S.SE != 0 && S.SE != 100 && S.SE != 101) return false;
  S.SE = 0;
  S.PRTCMD = 0;
  S.WK6 = -1;
  print_schedule();
  return true;
}

}  // namespace
}  // namespace vardo::schedule

namespace vardo {

void VARDO26() {
  using namespace schedule;
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = g_run;
  // Cleared before the hooks are handed over, since read_options appends to the range strings and
  // would otherwise add to those of the previous run.
  R = Run{};
  S.WK6 = 0;
  frame::Hooks hooks;
  hooks.options = [] { read_options(); };
  hooks.report = [] {
    SharedState& S = state();
    LibraryBlock& L = lib();
    Run& R = g_run;
    L.P4 = "SCADENZE";
    L.WOUT = "01" + right("0" + number_text(S.PAGELEN), 2);
    // Turns the leading "01" into "02" when only one side is wanted: "0166" becomes "0266".
    if (R.ONLYDEBT || R.ONLYCRED) L.WOUT[1] = '2';
  };
  hooks.closing = [] { end_of_run(); };
  hooks.prep_message = "SCADENZE Preparazione stampa in corso..";
  frame::frame_start(26, hooks);
  frame::FrameState& f = frame::frame();
  // Has to come after frame_start and before the two date keys, which are derived from the period
  // finally chosen.
  if (S.MASSCNT > 0 && !f.PERIOD.empty()) R.PERIOD = f.PERIOD;
  R.STARTKEY = DATEKEY(left(R.PERIOD, 6));
  R.ENDKEY = DATEKEY(mid(R.PERIOD, 7, 6));
  L.WFIELD = mid(f.FIRMREC, 223, 5);
  VDOCONTO();
  // A failed lookup of this account is a valid answer, not an error, so SE is cleared after being
  // noted.
  R.HASACC223 = S.SE == 0;
  S.SE = 0;
  R.PREVPERIOD = period_before(R.JPERIOD);
  try {
    // The result is not needed: the outcome is in SE, MSG and WMASK, and frame_end follows in
    // either case.
    schedule_body();
  } catch (const platform::RuntimeError& e) {
    // Channels 3 and 4 may still be open when an error breaks off a phase. A message set before
    // the error is kept in preference to the general one.
    S.SE = e.code;
    dosfile::close(3);
    dosfile::close(4);
    if (S.MSG.empty()) S.MSG = "*Errore durante l'elaborazione" + str(S.SE) + str(R.point) + str(R.step) + str(R.checks);
  }
  frame::frame_end();
}

}  // namespace vardo
