// Sections: the frame's state; the start (checks, options, mass-print period,
// report start); the end (closing line, hand-over).
#include "programs/frame/frame.hpp"

#include <cstdlib>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/input/wtkwait.hpp"
#include "library/print/vdowex.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked142.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"

namespace vardo::frame {
namespace {

namespace dosfile = platform::dosfile;

FrameState g_frame;
ModuleReset reset_frame{"FRAME", [] { g_frame = FrameState{}; }};

// The zero test is needed because strchr also finds the terminator, so a '\0' would otherwise
// belong to every set.
bool among(const char* letters, char c) { return c != '\0' && letters != nullptr && std::strchr(letters, c); }

bool refused_text(const std::string& s) { return !s.empty() && s[0] == '*'; }

const Profile& current_profile() {
  // The profile is set by frame_start, so the other pieces of the frame can run only after it.
  if (!g_frame.profile) throw std::logic_error("the printing-program frame was not started");
  return *g_frame.profile;
}

// The character of CA that a marker's reading falls on: `offset` from the
// marker found at `at` (1-based) in the parameter text; CA position 3 + offset
// when the text does not hold the marker, as a search that finds nothing gives.
char marker_char(long at, long offset) {
  const SharedState& S = state();
  // `at` counts within the parameter text, which begins at P21 of CA. With P21 = 10, a marker at 5
  // and offset 3, the character is read at 10 + 5 - 1 + 3 = 17.
  long pos = at > 0 ? S.P21 + at - 1 + offset : offset;
  char c = pos >= 1 ? char_at(S.CA, pos) : '\0';
  return c == '\0' ? ' ' : c;
}

// The preparation message, SE as it was.
void show_preparation() {
  SharedState& S = state();
  const std::string& text = g_frame.hooks.prep_message;
  if (text.empty()) return;
  const int se = S.SE;
  S.MSG = text;
  WTKED100();
  S.SE = se;
  S.PAGELEN = g_frame.pagelen;  // the message line's field editor codes land there
}

// The report start in continue mode; false when printing may not go on.
bool report_start() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  FrameState& f = g_frame;
  const Profile& p = current_profile();
  S.PRTCMD = 0;
  if (f.hooks.report) f.hooks.report();
  // Set before the report start, so that a failure text from the library can still replace it.
  if (p.default_outcome) L.WMASK = L.P4 + " stampa terminata";
  if (f.hooks.prep_before) show_preparation();
  S.PRTCMD = 0;
  WTKED142();
  S.PAGELEN = f.pagelen;
  // 0, 100 and 101 count as a good start. Anything else returns false, and frame_start then goes
  // to frame_end.
  if (S.SE != 0 && S.SE != 100 && S.SE != 101) {
    // A failure whose text the library left in MSG: the outcome is never empty.
    if (!S.MSG.empty()) {
      L.WMASK = S.MSG;
      S.MSG.clear();
    }
    if (L.WMASK.empty()) L.WMASK = "*" + L.P4 + " Err=" + number_text(S.SE);
    // Printing on into an output that never opened would lose the failure.
    if (p.se101_after_start) S.SE = 102;
    return false;
  }
  if (p.se101_after_start) {
    S.SE = 101;
    S.PRTCMD = 0;
  }
  f.PRINTSTARTED = true;
  if (!f.hooks.prep_before) show_preparation();
  return true;
}

void office_hand_over() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Profile& p = current_profile();
  const int se = S.SE;
  // P4 is changed for the VDOWEX call only and put back, because close_and_hand_over builds the
  // print-to-file message from it afterwards.
  const std::string p4 = L.P4;
  if (p.office_name) L.P4 = p.office_name;
  if (p.office_name_cut > 0) L.P4 = left(L.P4, p.office_name_cut);
  VDOWEX();
  L.P4 = p4;
  // The print's own status stays: a failed hand-over leaves its "*" text as the outcome.
  S.SE = se;
}

}  // namespace

FrameState& frame() { return g_frame; }

// --- the start -----------------------------------------------------------------------------

void run_checks() {
  SharedState& S = state();
  const Profile& p = current_profile();
  const std::string& r = current_firm_record();
  // The loop does not stop at a refusal: each failed check overwrites MSG, so the last one in the
  // profile's order gives the text. The refusal itself is left to frame_start, which tests MSG
  // once the program's own checks have run too.
  for (int i = 0; i < p.check_count; ++i) {
    bool refused = false;
    switch (p.checks[static_cast<size_t>(i)]) {
      case Check::AnomalousYear: refused = instr("2367", mid(r, 251, 1)) > 0 && mid(r, 86, 1) == " "; break;
      // Text comparison: a blank date sorts below "000000" and is refused like a zero one.
      case Check::JournalDates: refused = !(mid(r, 12, 6) > "000000") || !(mid(r, 18, 6) > "000000"); break;
      case Check::NotOnLinePrint:
      case Check::NotOnLineProgram: refused = mid(r, 239, 1) < "3"; break;
      case Check::NotResorted: refused = mid(r, 237, 1) == "D"; break;
    }
    if (refused) S.MSG = check_text(p.checks[static_cast<size_t>(i)]);
  }
}

int page_length_of(const std::string& two) {
  // Both characters must be digits: "72" gives 72, but " 9" falls through to 66. The casts keep
  // isdigit defined for characters above 127.
  if (two.size() == 2 && std::isdigit(static_cast<unsigned char>(two[0])) &&
      std::isdigit(static_cast<unsigned char>(two[1])))
    return static_cast<int>(val(two));
  if (two == "B2" || two == "UB") return 72;
  if (two == "B3") return 70;
  return 66;  // "B1" and every other pair
}

void read_options() {
  SharedState& S = state();
  FrameState& f = g_frame;
  const Profile& p = current_profile();
  const std::string rec = mid(S.CA, S.P21, S.P22);
  f.DEST = marker_char(instr(rec, "%n"), 3);
  f.VIEWOUT = f.DEST == 'V' || f.DEST == 'F';
  f.FILEOUT = f.DEST == 'F';
  f.LASEROUT = among(p.laser, f.DEST);
  f.SHEETOUT = f.DEST == 'D' || f.DEST == 'E';
  const long pr = instr(rec, p.page_marker);
  int len = 66;
  if (pr > 0) {
    // The two characters just before the marker, so "72%r" gives 72.
    std::string two{marker_char(pr, -2), marker_char(pr, -1)};
    len = page_length_of(two);
  }
  if (f.SHEETOUT && len > 66) len = 66;
  // The second copy is kept because library calls overwrite PAGELEN; report_start and
  // show_preparation restore it from there.
  S.PAGELEN = f.pagelen = len;
  const long pc = instr(rec, "%c");
  f.DENSITY = pc > 0 ? marker_char(pc, -p.density_offset) : ' ';
}

void mass_period_start(bool trim) {
  SharedState& S = state();
  FrameState& f = g_frame;
  const std::string& r = current_firm_record();
  // Padding gives PERIOD its twelve places, start in 1 to 6 and end in 7 to 12, which the
  // assignments below rely on.
  f.PERIOD = pad(mid(S.CA, S.P21, 6), 6) + pad(mid(S.CA, S.P21 + 15, 6), 6);
  // Beyond 15 characters MASSPAR carries a period of its own, start at 16 and end at 22, which
  // replaces the one from the options. The trim drops what lies between character 21 and the last
  // six, bringing the end date to 22: 33 characters become 27.
  if (S.MASSPAR.size() > 15) {
    if (trim) S.MASSPAR = left(S.MASSPAR, 21) + right(S.MASSPAR, 6);
    mid_assign(f.PERIOD, 1, mid(S.MASSPAR, 16, 6));
    mid_assign(f.PERIOD, 7, mid(S.MASSPAR, 22, 6));
  }
  if (mid(r, 86, 2) > "00") {
    mid_assign(f.PERIOD, 1, mid(r, 86, 6));
    // The end date is only ever brought back, never extended: 311299 with a fiscal year ending
    // 300699 becomes 300699. DATEKEY is needed because DDMMYY texts do not sort by date.
    if (DATEKEY(mid(f.PERIOD, 7, 6)) > DATEKEY(mid(r, 92, 6))) mid_assign(f.PERIOD, 7, mid(r, 92, 6));
  } else {
    // Only day and month are replaced; the year stays, so 150398 becomes 010198.
    mid_assign(f.PERIOD, 1, "0101");
  }
  // MASSPAR grows from 15 to 27 characters, so a later call finds the end date at 22 and no longer
  // extends it.
  if (S.MASSPAR.size() == 15) S.MASSPAR += space(6) + mid(f.PERIOD, 7, 6);
}

bool mass_period() {
  const Profile& p = current_profile();
  const std::string& r = current_firm_record();
  mass_period_start(p.masspar_trim);
  // Without a year end in the record, 31 December of the year at position 22 stands in: "99" gives
  // 311299.
  return journal_check(char_at(r, 97) >= '0' ? mid(r, 92, 6) : "3112" + mid(r, 22, 2));
}

bool journal_check(const std::string& kept_to) {
  SharedState& S = state();
  FrameState& f = g_frame;
  const Profile& p = current_profile();
  const std::string& r = current_firm_record();
  const std::string last = mid(r, 104, 6);
  f.JRNEND = kept_to;
  // The last row counts for its whole month: with a last row of 150398 a period ending 310398 is
  // accepted and one ending 300498 is not.
  if (last > "000000") f.JRNEND = MONTHLAST(last);
  const std::string end = mid(f.PERIOD, 7, 6);
  // With position 252 above "0", an end date later than JRNEND is still accepted when it equals
  // QUARTERLAST(JRNEND); JRNEND is then moved up to it.
  if (mid(r, 252, 1) > "0" && DATEKEY(end) > DATEKEY(f.JRNEND) && end == QUARTERLAST(f.JRNEND)) f.JRNEND = end;
  if (DATEKEY(end) <= DATEKEY(f.JRNEND)) return true;
  lib().WMASK = p.mass == MassMessage::JournalAt ? "*Primanota al " + SHOWDATE(last > "000000" ? last : kept_to)
                                                 : "*Ditta non aggiornata alla data";
  S.SE = 102;
  return false;
}

void frame_start(int n, const Hooks& hooks) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Profile* p = profile(n);
  if (!p) throw std::logic_error("no frame profile for program " + std::to_string(n));
  FrameState& f = g_frame;
  // The state is cleared before anything else, so nothing of an earlier print survives. Profile
  // and hooks follow at once because the steps below read them.
  f = FrameState{};
  f.profile = p;
  f.hooks = hooks;

  StartOptions o;
  o.printer_width = p->printer_width;
  o.keep_message = p->keep_message;
  o.restore_mouse = p->restore_mouse;
  f.FIRMIX = program_start(o);
  if (p->account_index) {
    int flag = 0;
    std::string op = "E";
    VDOGTD(flag, op);
    f.ACCLOADED = flag == -1;
  }
  f.FIRMREC = current_firm_record();
  L.WROW = f.FIRMREC;
  S.PRTCMD = 0;
  S.SE = 0;

  if (p->check_count > 0 || hooks.checks) {
    run_checks();
    if (hooks.checks) hooks.checks();
    // MSG is tested only when there are checks to run; a program without any keeps a pending
    // message for later.
    if (!S.MSG.empty()) refuse(S.MSG);
  }
  // The options must be read before the mass period and the report start. The program's own hook
  // comes after, so it can correct what was read here.
  read_options();
  if (hooks.options) hooks.options();
  if (S.MASSCNT > 0 && !p->mass_own_order && (p->mass == MassMessage::NotUpdated || p->mass == MassMessage::JournalAt))
    if (!mass_period()) frame_end();
  if (!report_start()) frame_end();

  if (p->heading_allowance >= 0) {
    f.BODYLEN = static_cast<int16_t>(f.pagelen - p->heading_allowance);
    // With first_linecnt 0 the count starts at a full page: length 66 and allowance 6 give BODYLEN
    // 60 and LINECNT 60, so the first line printed brings the headings with it.
    f.LINECNT = static_cast<int16_t>(f.BODYLEN + p->first_linecnt);
  }
  f.GAPBEFORE = 0;
  f.GAPAFTER = 1;
  if (hooks.headings) hooks.headings();
}

// --- the end ---------------------------------------------------------------------------------

void mark_mass_stop() {
  SharedState& S = state();
  const Profile& p = current_profile();
  // A negative MASSCNT marks the stop and keeps the number. Taking the absolute value first makes
  // a second call harmless.
  if (S.SE == 103 || (p.mass_stop_on_errors && S.SE >= 51 && S.SE <= 79)) S.MASSCNT = -std::abs(S.MASSCNT);
}

void closing_line() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  FrameState& f = g_frame;
  const Profile& p = current_profile();
  // A failure after pages went out: the output is completed, the failure kept.
  const int failure = p.complete_on_failure && S.SE > 104 ? S.SE : 0;
  const std::string failure_text = L.WMASK;
  if (failure != 0) S.SE = 101;
  // A refusal has SE 102 and prints no closing line. Nor does a print that has not reached its
  // headings, where the profile asks for that test.
  if (S.SE != 102 && (f.HEADDONE || !p.test_headdone)) {
    if (p.mass_stop_in_closing) mark_mass_stop();
    if (p.show_pending_msg && !S.MSG.empty()) {
      const int se = S.SE;
      WTKED100();
      WTKWAIT(2);
      S.SE = se;
    }
    // Status 103 prints the outcome text as the last line; otherwise the line is empty and SE 104
    // goes to the driver.
    if (S.SE == 103) {
      L.WLINE = L.WMASK;
    } else {
      L.WLINE.clear();
      S.SE = 104;
    }
    if (!among(p.no_eject, f.DEST)) L.WLINE += '\x0c';
    S.PRTCMD = 0;
    WTKED141();
    if (S.SE == 104) S.SE = 101;  // the output was completed
  }
  // The kept failure returns only if the driver ended well; a new status above 101 from the driver
  // stays as the outcome.
  if (failure != 0 && S.SE <= 101) {
    S.SE = failure;
    L.WMASK = failure_text;  // the driver's end of print wrote its own outcome
  }
  // After a failure there is no preview, and with FILEOUT off close_and_hand_over cannot replace
  // the failure text with its file message.
  if (S.SE > 101) {
    f.VIEWOUT = false;
    f.FILEOUT = false;
  }
}

void close_and_hand_over() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  FrameState& f = g_frame;
  const Profile& p = current_profile();
  dosfile::close(10);
  // Drops the sign and all but the last four digits: -20015 becomes 15. hand_over repeats it for
  // programs whose exit hook bypasses this step, and a second pass changes nothing.
  S.PRTCODE = std::abs(S.PRTCODE) % 10000;
  switch (p.office) {
    case OfficeRule::NotRefused:
      if (!refused_text(L.WMASK)) office_hand_over();
      break;
    case OfficeRule::Always: office_hand_over(); break;
    case OfficeRule::WithRows:
      if (!refused_text(L.WMASK) && f.rows_done > 0) office_hand_over();
      break;
    case OfficeRule::Errors:
      if (f.errors_found)
        L.WMASK = "*Errori: invio a Excel inibito. Eseguire stampa";
      else if (!refused_text(L.WMASK))
        office_hand_over();
      break;
    case OfficeRule::Own: break;
  }
  if (f.FILEOUT) {
    // A print to file had VIEWOUT on as well; it is cleared so that exit_handover is not asked for
    // a preview.
    f.VIEWOUT = false;
    L.WMASK = p.file_message_rows ? L.P4 + "Stampa su file terminata" + str(f.rows_done) + " righe elaborate"
                                  : L.P4 + " Stampa su file terminata";
  }
}

void hand_over() {
  SharedState& S = state();
  FrameState& f = g_frame;
  const Profile& p = current_profile();
  S.PRTCODE = std::abs(S.PRTCODE) % 10000;
  // WMASK must hold its final text by now, since this copy is the outcome passed on.
  S.MSG = lib().WMASK;
  if (f.ACCLOADED) {
    int flag = 0;
    std::string op = "Q";
    VDOGTD(flag, op);
  }
  exit_handover(p.own_number, f.VIEWOUT, p.lower_letter);
}

void frame_end() {
  FrameState& f = g_frame;
  const Profile& p = current_profile();
  // The program closes its own files first, whichever end follows. With an exit hook, hand_over
  // does not return, so the closing line and the office hand-over below are skipped.
  if (f.hooks.closing) f.hooks.closing();
  if (!p.mass_stop_in_closing) mark_mass_stop();
  if (f.hooks.exit) {
    f.hooks.exit();
    hand_over();
  }
  if (f.hooks.closing_line)
    f.hooks.closing_line();
  else
    closing_line();
  close_and_hand_over();
  hand_over();
}

void refuse(const std::string& text) {
  // Text and status are set before frame_end, which copies the text to MSG. Callers need no return
  // after this call.
  lib().WMASK = text;
  state().SE = 102;
  frame_end();
}

}  // namespace vardo::frame
