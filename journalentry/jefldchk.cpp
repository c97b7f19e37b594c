/*
 * Checks one edited field of a journal row and turns the finding into a status in SE. JEFLDCHK
 * picks a helper by JEW1; a text the helper leaves in MSG is displayed and sorted into refused or
 * accepted at the common end, while a helper that returns false skips that end and leaves its own
 * SE. Helpers and display routine communicate through the shared state, so SE and SHOWN are saved
 * before any helper runs. The date routines build on each other: JEDOCLATE completes the date
 * through JEDATEKEY before comparing it. Only the pending deletion and the marked field are
 * remembered here between calls.
 */
#include "journalentry/jefldchk.hpp"

#include "accounting/vat/vdocr.hpp"
#include "accounting/vat/vdouci.hpp"
#include "journalentry/jeinvchk.hpp"
#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtksleep.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

// The pending deletion request: its row and the time of its warning
// (seconds since midnight in single precision, 0 = none).
struct Deletion {
  int row = 0;
  float time = 0;
};
Deletion g_deletion;
// JEFLDMARK's remembered field and cursor column (field 0 = none).
struct Mark {
  int field = 0;
  int column = 0;
};
Mark g_mark;
// Both memories have to go together with the module's other state: a leftover request time could
// turn the first request of a new run into a deletion.
ModuleReset reset_jefldchk{"JEFLDCHK", [] {
                             g_deletion = {};
                             g_mark = {};
                           }};

// The kind digits of the causals of each regime, slot k at 6k+1 to 6k+6.
constexpr const char* kRegimeKinds = "        1578  1579   267  4567  3567  4567";

// Blanks and an empty text sort below "00", so they count as no fiscal dates, just as "00" does.
bool fiscal_dates(const std::string& firm) { return mid(firm, 86, 2) > "00"; }

// Displays at once, for findings whose answer in SE is needed before the check goes on; other
// findings wait in MSG for the end of JEFLDCHK.
void show(const std::string& msg) {
  state().MSG = msg;
  WTKED100();
}

// Field 1: a request to delete the row.
void deletion(int& key) {
  SharedState& S = state();
  const float now = static_cast<float>(platform::bios::timer());
  if (S.FIRMX2 != g_deletion.row) g_deletion = {};
  // After midnight the clock restarts and the difference turns negative; the old request then
  // counts as too early and the user is warned again rather than losing the row.
  if (g_deletion.time != 0 && now - g_deletion.time > 10) g_deletion.time = 0;
  // The caller writes this back to KEY, so a request that only warns or is refused leaves KEY 0.
  key = 0;
  // Without a current row there is nothing to delete: no warning, no key 11.
  if (!have_page_row(S.FIRMX2)) return;
  const std::string row = current_row();
  const char st = char_at(row, 2);
  if (st > ' ') {
    S.MSG = std::string("*Impossibile cancellare") + (st == 'A' ? ": Bollato gi\x85 stampato" : "");
    return;
  }
  g_deletion.row = S.FIRMX2;
  if (g_deletion.time == 0) g_deletion.time = now;
  // A first request has just been given the present time, so its difference is 0 and it falls
  // through to the warning.
  if (now - g_deletion.time >= 0.5f) {
    g_deletion = {};
    key = 11;
    return;
  }
  S.MSG = " Attenzione! Con ESC viene cancellata la riga";
  // An early repeat restarts the wait. Requests at 100.0, 100.25 and 100.5 seconds all warn, as
  // each comes 0.25 after the one before; one at 101.0 deletes.
  g_deletion.time = now;
}

// Field 2: the registration date.
void registration_date(int entry_se) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string row = current_row();
  // WKEY must hold day and month before JEDOCLATE, which completes the year from it.
  L.WKEY = right(L.WFIELD, 4);
  L.WDOCOUT = left(L.WDOC, 2) + right(L.WDOC, 2);
  const std::string& entry = L.WLINE;
  const bool no_document = entry_se == -1 || S.WK6 != 0 ||
                           (right(entry, 1) == "0" && instr("2467", mid(entry, 3, 1)) == 0);
  // Eight blanks sort below any YYYYMMDD key, so a row without a document to compare never gets
  // the late-date warning.
  L.WDOC = no_document ? space(8) : DATEKEY(mid(row, 29, 6));
  JEDOCLATE();
}

// Field 3: the causal code.
void causal() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string row = current_row();
  const std::string& entry = L.WPKEY;
  // Rounds to the nearest whole causal number, halves away from zero.
  const double n = fix(L.WAUXDbl + sgn(L.WAUXDbl) * 0.5);
  L.WSKEY = mid(entry, 12, 1);
  if (S.REGIME == 0 && n >= 500) S.MSG = "*Causale della Semplificata";
  // Regime 3 reads six characters from position 19, "   267": causals from 500 up pass with kind
  // 2, 6 or 7. The tests in this function overwrite one another, so the last finding is the one
  // shown.
  if (S.REGIME >= 1 && S.REGIME <= 6) {
    if (n >= 1 && n <= 99) S.MSG = "*Causale di fatturazione dell'Ordinaria";
    if (n >= 500 && instr(mid(kRegimeKinds, 6 * S.REGIME + 1, 6), L.WSKEY) == 0)
      S.MSG = "*Causale di altra semplificata";
  }
  // A causal of kind "0" is still accepted when the row already carries it; only changing to it is
  // reported.
  if (L.WSKEY == "0" && L.WFIELD != mid(row, 19, 3)) {
    const char reserved = char_at(entry, 14);
    S.MSG = reserved == '1' || reserved == '2' ? "*Causale gestita solo dal programma VARDO"
                                               : "*Causale non pi\x97 in vigore";
  }
  const char settlement = char_at(entry, 17);
  if (settlement == '1' || settlement == '7') {
    std::string m = "00";
    if (VDOCR(m) == 0) {
      S.MSG = "*Nessun credito Iva al 31/12 !";
    } else if (settlement == '7') {
      const std::string year = mid(S.CA, 28, 2);
      const std::string month = mid(row, 17, 2);
      // A text shorter than six characters is a message number, which JEFLDCHK treats as a
      // refusal.
      if ((year == "99" || year <= "01") && month >= "01" && month <= "03" && mid(firm_status(), 252, 1) > "0")
        S.MSG = "1317";
    }
  }
}

// Field 4: the document number. Returns false when the routine ends here.
bool document_number(int entry_se) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (S.MSGLEN < 0) WTKED100();
  if (entry_se != -1 && L.WFIELD == "00000") {
    S.MSG.clear();
    S.SE = 9;
    WTKED100();
    return false;
  }
  const std::string firm = firm_status();
  const std::string kind = L.WSKEY;
  // With last number 120, 121 and 120 pass silently, 122 reports 121 as skipped, and 125 reports
  // 121 to 124. A lower number is reported only in row JEW3.
  if (entry_se == 1 && (kind == "1" || kind == "4")) {
    const double last = val(mid(firm, kind == "1" ? 30 : 35, 5));
    const double number = L.WAUXDbl;
    const double gap = number - last;
    std::string msg;
    if (gap == 2)
      msg = "-Saltato n.fattura " + str(number - 1);
    else if (gap > 2)
      msg = "-Saltati n.fattura " + str(last + 1) + " -" + str(number - 1);
    else if (gap < 0 && S.JEW3 == S.FIRMX2)
      msg = "-N.fattura inferiore a" + str(last);
    if (!msg.empty()) {
      ++S.WK1;
      // The running count of warnings goes to the display as its status; if SE comes back other
      // than 0, the number is not taken further.
      S.SE = S.WK1;
      show(msg);
      if (S.SE != 0) return false;
    }
  }
  const std::string row = current_row();
  // Row and screen are blanked together, and the row is read again below, because its column 22
  // becomes the first character of the stored number.
  if (entry_se == 2 && char_at(row, 22) > ' ') {
    put_current_row(22, " ");
    auto& sc = platform::screen();
    const int r = screen_row_of(S.FIRMX2);
    sc.put(r, 13, ' ', sc.get(r, 13).attr);
  }
  S.SE = entry_se;
  JEINVCHK();
  if (S.SE == 10 || S.SE == 11) return false;
  const std::string now = current_row();
  // Widens five digits to columns 22-28: "00123" with "B" in column 22 gives "B000123". A blank
  // number blanks all seven, the letter included.
  L.WFIELD = L.WFIELD == space(5) ? space(7) : pad(mid(now, 22, 1), 1) + "0" + L.WFIELD;
  S.FLDCOL = 22;
  S.FLDLEN = 7;
  L.WDOCOUT.clear();
  if (S.FIRMX2 != S.JEW3 && kind > "0" && mid(now, 22, 7) != L.WFIELD) S.AUX2 = -1;
  return true;
}

// Field 9: the amount of a VAT-credit or tax causal against the credit left.
// Returns false when the routine ends here.
bool credit_amount() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string& entry = L.WLINE;
  const char settlement = char_at(entry, 17);
  const std::string firm = firm_status();
  const std::string row = current_row();
  double used = L.WAUXDbl;
  // Only the increase over the amount already in the row is measured: 300 changed to 500 counts as
  // 200. The conversion works on a copy, so the row stays as it is.
  if (!row.empty() && mid(row, 2, 1) < "N") {
    std::string copy = row;
    VDOEUR(copy);
    used -= val(char_at(firm, 365) == 'E' ? mid(copy, 94, 10) : mid(copy, 47, 10));
  }
  if (settlement == '1') {
    if (char_at(entry, 7) == '1') used = -used;
    std::string m = "99";
    if (used > VDOCR(m)) {
      S.MSG = "*Utilizzo eccessivo del credito Iva";
      // Only the leading character changes; "*" and "-" both sort below "A", so JEFLDCHK leaves
      // the outcome to the display in either case.
      if (fiscal_dates(firm)) S.MSG[0] = '-';
    }
  } else if (settlement == '7') {
    if (char_at(entry, 7) == '2') used = -used;
    // Without fiscal dates the period starts on 1 January of the firm's year.
    const std::string period = fiscal_dates(firm) ? mid(firm, 86, 12) : "0101" + mid(firm, 22, 2);
    const std::string d = FISCALDATE(mid(row, 15, 4), period);
    const std::string end = PERIODEND(mid(firm, 252, 1) + right(d, 4));
    double credit = 0;
    int lines = 0;
    VDOUCI(end, credit, lines, 0);
    if (used > credit) {
      if (fiscal_dates(firm) || left(firm, 6) == kCreditWarningFirm) {
        show("-Superato il credito residuo: " + str(credit));
        float wait = 10;
        WTKSLEEP(wait);
        S.SE = 0;
        S.SHOWN = 10;
        // Returning false keeps SE 0 and SHOWN 10, which the common end would otherwise replace.
        return false;
      }
      S.MSG = "1314";
    }
  }
  return true;
}

}  // namespace

// KEY 11 on entry means there is nothing to check. The helpers get the original SE as an argument
// because SE itself is overwritten along the way.
void JEFLDCHK() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (S.KEY == 11) return;
  const int entry_se = S.SE;
  // Statuses above 3 are not handed back: 2 stays 2, -1 stays -1, 5 becomes 0.
  const int saved_se = S.SE <= 3 ? S.SE : 0;
  const int saved_shown = S.SHOWN;
  const double saved_value = L.WAUXDbl;
  // The value comes back as it came on every way out (the credit history
  // works in WAUXDbl too).
  struct KeepValue {
    double v;
    ~KeepValue() { lib().WAUXDbl = v; }
  } keep{saved_value};
  int key = S.KEY;
  switch (S.JEW1) {
    case 1:
      deletion(key);
      break;
    case 2:
      registration_date(entry_se);
      break;
    case 3:
      causal();
      break;
    case 4:
      if (!document_number(entry_se)) return;
      break;
    case 5:
      // Cleared first, so that a value other than 0 afterwards can only come from the late-date
      // warning.
      S.SE = 0;
      JEDOCLATE();
      if (S.SE != 0) return;
      break;
    case 9:
      if (char_at(L.WLINE, 17) > '0' && !credit_amount()) return;
      break;
    default:
      break;
  }
  S.SE = saved_se;
  // Message numbers refuse, texts starting with a letter accept, and texts starting with "*", "-"
  // or a blank keep the SE the display leaves. The kind is settled before the display, but key 35
  // turns even a refusal into acceptance.
  if (!S.MSG.empty()) {
    enum class Kind { Refuse, Accept, Other } kind = Kind::Other;
    if (S.MSG.size() < 6)
      kind = Kind::Refuse;
    else if (S.MSG[0] >= 'A')
      kind = Kind::Accept;
    WTKED100();
    if (S.KEY == 35) kind = Kind::Accept;
    if (kind == Kind::Refuse) {
      S.SE = 99;
      S.MSGLEN = -1;
    } else if (kind == Kind::Accept) {
      S.SE = 0;
    }
  }
  S.CURPOS = 0;
  S.KEY = key;
  S.SHOWN = saved_shown;
}

// WPKEY is derived from the completed WKEY, so the order matters.
void JEDATEKEY() {
  LibraryBlock& L = lib();
  L.WKEY = FISCALDATE(L.WKEY, mid(state().MASSPAR, 25, 12));
  L.WPKEY = DATEKEY(L.WKEY);
}

void JEDOCLATE() {
  LibraryBlock& L = lib();
  JEDATEKEY();
  const std::string& entry = L.WLINE;
  // Both keys are YYYYMMDD, so comparing them as text compares the dates.
  if (mid(entry, 2, 1) <= "0" && L.WDOC > L.WPKEY) {
    std::string msg = "**Data fattura posteriore a data registrazione";
    if (char_at(entry, 6) == '0') mid_assign(msg, 1, "--");
    show(msg);
  }
}

// Keeps the previous row's date if it lies after the second date of MASSPAR and not before the
// first; otherwise proposes the day after the second, held within the first and third. With
// 010101, 010228 and 011231 (YYMMDD), a previous date of 15 February gives 010301.
void JEDATEDEF() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (S.JEW1 != 2) return;
  L.WPATH = mid(page_row(S.FIRMX2 - 1), 15, 4);
  L.WMASK = "Z0/00";
  L.WKEY = L.WPATH;
  JEDATEKEY();
  L.P4 = FISCALDATE(L.WPATH, right(S.MASSPAR, 12));
  L.WDOC = space(5);
  L.WSKEY = L.WPKEY;
  const std::string d1 = mid(S.MASSPAR, 1, 6), d2 = mid(S.MASSPAR, 7, 6), d3 = mid(S.MASSPAR, 13, 6);
  const std::string k1 = YMKEY(d1), k2 = YMKEY(d2), k3 = YMKEY(d3);
  if (L.WPKEY > k2 && L.WPKEY >= k1) return;
  L.P4 = NEXTDAY(SWAPYD(d2));
  const std::string k = DATEKEY(L.P4);
  if (k > k3) L.P4 = SWAPYD(d3);
  // Tested last, so the lower limit wins if both limits apply.
  if (k < k1) L.P4 = SWAPYD(d1);
}

void JEFLDMARK() {
  SharedState& S = state();
  if (S.SE == -6 && S.JEW1 >= 1 && S.JEW1 <= 12) {
    g_mark.field = S.JEW1;
    g_mark.column = S.CURPOS;
  } else if (S.SE == -5) {
    if (g_mark.field != 0 && S.JEW1 != 13 && S.JEW1 != 14 && S.FIRMX2 == -1) {
      S.JEW1 = g_mark.field;
      S.FIRMX2 = 1;
      S.CURPOS = g_mark.column;
    }
    // Forgotten even when not put back, so one mark serves at most one return.
    g_mark = {};
  }
  S.SE = 0;
}

}  // namespace vardo
