// Sections: per-form state; helpers; R6001; R5009 and the journal search;
// R7002; R7004; R7005 field by field; R7007.
#include "programs/printmgr/boundbook.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/screen/wtked019.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/entryflow.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/wtked63.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using namespace formcells;

// Key codes of the fields' ending keys.
constexpr int kEnter = -1, kF5 = 5, kEsc = 11, kUp = 14, kLeftStart = 17, kBackStart = 18, kGoOn = 19, kDown = 22;

// --- per-form state -----------------------------------------------------------------------------

struct BookForm {
  // R7004: the stored dates as the form found them.
  bool kept = false;
  // The date and its bound are kept together as one 12-column block, so first_period_dates can put
  // both back exactly as they stood.
  std::string start_cols, end_cols;  // columns 1-12 and 16-27
  std::string key80, start81;        // MS(80), MS(81)
  // R7004: the default first period of a book never printed.
  bool first_period = false;
  // Dates are DDMMYY and do not sort as text, so each one is stored with its DATEKEY form for the
  // range test on field 1.
  std::string first_start, first_end, first_start_key, first_end_key;
  // R7005: the year value it warned about last.
  bool warned = false;
  // Compared with the year now typed: a different year clears SHOWN before the warning is set
  // again.
  double warned_year = 0;
  // R7007: the stored period length in months (0: not taken yet).
  int period_months = 0;
};
BookForm g_form;
// Assigning a fresh BookForm resets every member to its default, so a member added with an
// initializer needs no change here.
void reset_form() { g_form = BookForm{}; }
FormReset g_form_reset{"BOUNDBOOK", reset_form};
ModuleReset g_reset{"BOUNDBOOK", reset_form};

// --- helpers ------------------------------------------------------------------------------------------

const std::string& firm() {
  // The function returns a reference, so the fallback must outlive the call; without a second FIRM
  // entry every firm_at then works on this empty text.
  static const std::string none;
  const auto& S = state();
  return S.FIRM.size() > 1 ? S.FIRM[1] : none;
}
std::string firm_at(long p, long n) { return mid(firm(), p, n); }

bool is_key(int key, std::initializer_list<int> keys) {
  for (int k : keys)
    if (key == k) return true;
  return false;
}

// The message of an exit: a later check's text takes the place of an earlier one.
struct Message {
  std::string text;
  void set(const std::string& t) { text = t; }
};

// The field's colours as phase 9 read them.
int field_fg(const MapInts& MI) { return MI[20] / 100; }
// MI(20) packs both colours as foreground times 100 plus background: 1207 gives 12 on 7.
int field_bg(const MapInts& MI) { return MI[20] % 100; }

// The reprint date's column: 12 after "%y" (0 when the text has no "%y").
long reprint_column(const std::string& t) {
  // A "%y" found at column 100 gives 112. The result 0 tells callers to leave the reprint date
  // alone, so they must test it before using it as a column.
  const long y = instr(t, "%y");
  return y ? y + 12 : 0;
}

// Empty text counts as not numeric, which lets key6 and the bound checks refuse blanks without a
// separate test.
bool digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A date's key; a text that is not six digits has none ("00000000").
std::string key6(const std::string& d) { return d.size() == 6 && digits(d) ? DATEKEY(d) : "00000000"; }

// --- R6001 ------------------------------------------------------------------------------------------

// The last 8 characters of the text once its trailing blanks are removed.
std::string book_tail(const std::string& t) { return right(rtrim(t), 8); }

}  // namespace

void R6001(MapInts& MI, MapTexts& MS) {
  if (MI[54] != 0) return;
  const std::string& t = MS[7];
  MS[81] = mid(t, 1, 6);
  MS[82] = mid(t, 16, 6);
  MS[80] = DATEKEY(MS[81]);
  // With a tail of "+3210325" the period code becomes "20325" (third character plus the last
  // four), and MI(464), MI(465) and MI(466) are all -1. The code must be in MS(83) before the next
  // line derives the period's start from it.
  const std::string tail = book_tail(t);
  MS[83] = mid(tail, 3, 1) + mid(tail, 5, 4);
  MS[84] = PREVDAY(PERIODSTART(MS[83]));
  MS[85] = YMKEY(mid(t, 7, 6));
  MS[86] = YMKEY(mid(t, 22, 6));
  MI[463] = 0;
  MI[464] = left(tail, 1) == "+" ? -1 : 0;
  const std::string kind = mid(tail, 2, 1);
  // The empty test comes first because BASIC's INSTR finds an empty string at position 1, which
  // would set the flag for a text too short to have a kind.
  MI[465] = !kind.empty() && instr("2367", kind) ? -1 : 0;
  MI[466] = mid(tail, 4, 1) > "0" ? -1 : 0;
}

// --- R5009 and the journal search ----------------------------------------------------------------------

namespace {

// The journal position (columns 9-18: volume, page, row, day, month) of the
// first unprinted row of the journal on channel 1, read forwards, or of the
// last one before a printed row when read backwards; "" when none.
std::string journal_candidate(bool backwards) {
  if (!dosfile::is_open(1)) return "";
  // Rows are 128 bytes long; the integer division leaves an incomplete last row out of the search.
  const long rows = dosfile::lof(1) / 128;
  std::string row, candidate;
  for (long i = 0; i < rows; ++i) {
    const long r = backwards ? rows - i : i + 1;
    dosfile::get(1, r, row);
    if (row.size() < 18) continue;
    // Rows of other kinds are passed over and do not end a backward search. The cast keeps bytes
    // above 127 from comparing as negative and so passing as lower than 'C'.
    if (row[0] != 'F' || static_cast<unsigned char>(row[1]) >= 'C') continue;
    if (row[1] == ' ') {
      // A backward search keeps overwriting the candidate until it meets a printed row. With rows
      // blank, printed, blank, blank it reads 4 and 3, stops at 2 and returns row 3, while a
      // forward search returns row 1.
      candidate = mid(row, 9, 10);
      if (!backwards) break;
    } else if (backwards) {
      break;
    }
  }
  return candidate;
}

}  // namespace

void R5009(MapInts& MI, MapTexts& MS) {
  R5001(MI, MS);
  // Tested only after R5001 has run, so R5001 is called whatever the flag holds on entry.
  if (MI[54] != 0) return;
  std::string& t = MS[7];
  const long rc = reprint_column(t);
  MS[103] = rc ? ltrim(mid(t, rc, 6)) : "";
  if (MS[103].empty()) skip_field(MI, 9);
  const std::string start = mid(t, 1, 6);
  // The search is made only for a one-day print whose position is still blank, so a position
  // already in the text is not overwritten. The length test makes sure columns 77-82 exist.
  if (start != mid(t, 16, 6) || !trim(mid(t, 77, 6)).empty() || t.size() < 82) return;
  show("Ricerca riga di partenza...");
  const std::string yy = firm_at(16, 2);
  // Without a period in the firm's columns 86-97 the calendar year is used: "25" gives
  // "010125311225", whose last six characters are the end date tested on the next line. A day
  // equal to that end is searched from the journal's last row.
  const std::string period = firm_at(86, 2) > "00" ? firm_at(86, 12) : "0101" + yy + "3112" + yy;
  const std::string candidate = journal_candidate(start == mid(period, 7, 6));
  // The candidate's last four characters are day and month. A first unprinted row of another day
  // is not used, and the fields stay as they were.
  if (candidate.size() == 10 && right(candidate, 4) == left(start, 4)) {
    const std::string position = left(candidate, 6);
    mid_assign(t, 77, position);
    mid_assign(t, 84, "1");
    put_layout(MS, 8, 68, position + "-1");
    paint(8, 68, position + "-1", 0, 7);
  }
  show("");
}

// --- R7002 -------------------------------------------------------------------------------------------

void R7002(MapInts& MI, MapTexts& MS) {
  const int key = MI[41], f = MI[52];
  if (key == kF5 || key == kEsc) return;
  const std::string& t = MS[7];
  Message msg;
  // The comparison is textual, so an empty value counts as "00" too. The field shows "01" and
  // MI(40) 99 refuses the entry; MS(1) itself is not changed here.
  if (f >= 3 && f <= 6 && MI[39] != 0 && MS[1] <= "00" && key != kUp && key != kDown) {
    paint(MI[21], MI[22], "01", field_fg(MI), field_bg(MI));
    MI[40] = 99;
    return;
  }
  // Positive ending keys other than the four listed are cleared, while Enter (-1) is kept. The
  // local key still holds the original for the check below.
  if (f >= 3 && key > 0 && !is_key(key, {kUp, kDown, kLeftStart, kBackStart})) MI[41] = 0;
  // The page is compared together with the two characters at column 48: "25" and a typed "03" make
  // 2503, which is refused when columns 34-37 hold 2504.
  if (f >= 6 && key != kLeftStart && key != kBackStart && val(mid(t, 48, 2) + trim(MS[1])) < val(mid(t, 34, 4)))
    msg.set("*Pagina inferiore alla precedente");
  if (f == 2 && !trim(mid(t, 1, 6)).empty()) {
    if (firm_at(237, 1) == "D")
      msg.set("*Primanota non in ordine di data: riordinare");
    else
      MI[205] = 7;
  }
  if (msg.text.empty()) return;
  show(msg.text);
  MI[40] = 99;
}

// --- R7004 ----------------------------------------------------------------------------------------------

namespace {

// The first call of a form keeps the stored dates and, for a book never
// printed, prepares its first period.
void keep_stored_dates(const MapTexts& MS) {
  BookForm& k = g_form;
  // Later calls must not take the copy again, since by then the text and MS(80)/MS(81) may hold
  // edited dates.
  if (k.kept) return;
  k.kept = true;
  const std::string& t = MS[7];
  k.start_cols = mid(t, 1, 12);
  k.end_cols = mid(t, 16, 12);
  k.key80 = MS[80];
  k.start81 = MS[81];
  // The page, line and both carry-forwards must still have their initial values, as one
  // 43-character stretch from column 38; a difference in any of them rules out the default first
  // period.
  if (firm_at(40, 6) != "000000" || mid(t, 38, 43) != "00001%v,00001%w,000000000000%x,000000000000") return;
  std::string start = firm_at(12, 6);
  const std::string journal = firm_at(98, 6);
  // The lower limit screens out blank and zero dates; the order is then decided by key. A start of
  // 010325 with a journal date of 150225 becomes 150225, and the period ends on 280225 by month or
  // 310325 by quarter.
  if (journal >= "010100" && key6(journal) < key6(start)) start = journal;
  k.first_period = true;
  k.first_start = start;
  k.first_end = firm_at(252, 1) < "1" ? MONTHLAST(start) : QUARTERLAST(start);
  k.first_start_key = DATEKEY(k.first_start);
  k.first_end_key = DATEKEY(k.first_end);
}

// The end proposed for a new start: its month's or quarter's last day, not
// after the upper bound.
std::string proposed_end(const MapTexts& MS, const std::string& start) {
  std::string end = MS[104] == "0" ? MONTHLAST(start) : QUARTERLAST(start);
  const std::string upper = mid(MS[7], 22, 6);
  // The bound is YYMMDD and a blank or zero one sets no limit. For a start of 100125 by quarter,
  // the end 310325 with bound 250228 is cut to 280225, SWAPYD turning the bound back to day first.
  if (digits(upper) && upper > "000000" && DATEKEY(end) > YMKEY(upper)) end = SWAPYD(upper);
  return end;
}

// Field 1 under a default first period: a start inside it takes the period,
// another start the stored dates.
void first_period_dates(MapInts& MI, MapTexts& MS, const std::string& start) {
  const BookForm& k = g_form;
  std::string& t = MS[7];
  const std::string key = key6(start);
  // Both ends belong to the period, and a start that is not six digits has key "00000000" and so
  // falls to the stored dates.
  if (key >= k.first_start_key && key <= k.first_end_key) {
    // Each date is followed by its bound with year first, so 010125 is written as "010125250101".
    // The four MS entries below must follow the text, because start_date compares against them
    // right afterwards.
    mid_assign(t, 1, k.first_start + SWAPYD(k.first_start));
    mid_assign(t, 16, k.first_end + SWAPYD(k.first_end));
    MS[80] = k.first_start_key;
    MS[81] = k.first_start;
    MS[85] = k.first_start_key;
    MS[86] = k.first_end_key;
  } else {
    mid_assign(t, 1, k.start_cols);
    mid_assign(t, 16, k.end_cols);
    MS[80] = k.key80;
    MS[81] = k.start81;
    // The bounds' keys were not saved with the form, so they are computed again from the columns
    // just restored.
    MS[85] = YMKEY(mid(t, 7, 6));
    MS[86] = YMKEY(mid(t, 22, 6));
  }
  // The end's display stands 19 columns after the start's on the same row, and both the row text
  // and the layout need the new value.
  const std::string shown = SHOWDATE(mid(t, 16, 6));
  mid_assign(MS[6], MI[22] + 19, shown);
  put_layout(MS, MI[21], MI[22] + 19, shown);
  MI[460] = 0;
}

void start_date(MapInts& MI, MapTexts& MS, const std::string& v) {
  // This must come before the comparisons, because it may replace MS(80), MS(81) and MS(86).
  if (g_form.first_period) first_period_dates(MI, MS, v);
  const std::string key = key6(v);
  // A later start would leave days unprinted: with MS(81) 010225 and a typed 100225 the message
  // names 010225 to 090225. The check applies only within the period code's year and up to the
  // upper bound.
  if (key > MS[80] && right(v, 2) == right(MS[83], 2) && key <= MS[86]) {
    MI[40] = show("*Bollato dal " + SHOWDATE(MS[81]) + " al " + SHOWDATE(PREVDAY(v)) + " non stampato!");
    return;
  }
  if (MI[39] == 0) return;
  int se = 0;
  if (key < MS[80]) {
    se = show("-Ristampa bollato: variare pagina, riga, riporti");
    MI[40] = se;
    // MI(463) makes R7005 ask for new values in fields 4 to 8, each tracked by the flag MI(480 +
    // field). Field 7's flag, MI(487), is preset as done unless MI(464) is set.
    MI[463] = -1;
    MI[487] = MI[464] != 0 ? 0 : -1;
  } else {
    MI[463] = 0;
    // A start that is no reprint drops the flags of fields 3 to 7, so marks left from an earlier
    // reprint date do not carry over.
    for (int i = 483; i <= 487; ++i) MI[i] = 0;
  }
  const std::string end = proposed_end(MS, v);
  const std::string shown = SHOWDATE(end);
  const int row2 = field_row(MI, 2), col2 = field_col(MI, 2);
  // With a nonzero message result the proposed end is only painted; the parameter text and the
  // layout take it when the result is 0.
  if (se != 0) {
    paint(row2, col2, shown, 15, 0);
  } else {
    mid_assign(MS[7], 16, end);
    // MS(6) is the text of the row being edited, so it is updated only when the end field shares
    // that row.
    if (row2 == MI[21]) mid_assign(MS[6], col2, shown);
    put_layout(MS, row2, col2, shown);
  }
}

void end_date(MapInts& MI, MapTexts& MS, const std::string& v) {
  // The period comes from the start's month and year: MS(104) "0" with start 150225 gives "00225".
  // The end must not pass that period's last day.
  const std::string period = MS[104] + mid(MS[7], 3, 4);
  const std::string first = PERIODSTART(period), last = PERIODEND(period);
  const std::string key = key6(v), upper = YMKEY(mid(MS[7], 22, 6));
  if (key > DATEKEY(last) && key <= upper) {
    MI[40] = show("*Data fuori periodo IVA " + SHOWDATE(first) + " - " + SHOWDATE(last));
    return;
  }
  // Reached only when the end is accepted, so a refused end does not touch the month-end mark or
  // the reprint date that book_end maintains.
  R7005(MI, MS);
}

}  // namespace

void R7004(MapInts& MI, MapTexts& MS) {
  // Must run before start_date, which overwrites the columns being kept.
  keep_stored_dates(MS);
  const int f = MI[52];
  const std::string v = right(MS[1], 6);
  // A lower bound after the upper one leaves no date to accept: F5 and Esc both leave as F5, and
  // any other key gets the message.
  if (MI[465] != 0 && MS[85] > MS[86]) {
    if (MI[41] == kF5 || MI[41] == kEsc) {
      MI[41] = kF5;
    } else {
      MI[40] = show("*Bollato da stampare nell'esercizio precedente P");
    }
    return;
  }
  if (MI[41] == kEsc) {
    if (MS[85] > MS[86]) {
      MI[41] = kF5;
      return;
    }
    if (f == 1 || f == 2) {
      // Field 1 reads MS(81) and field 2 reads MS(82), the dates R6001 took when the form was
      // shown, or the first period's start in MS(81).
      const std::string kept = MS[80 + f];
      if (v != kept) {
        MI[40] = 99;
        MI[15] = MI[14];
        MI[17] = MI[16];
        if (f == 1) {
          // The start goes back to the kept date, so the reprint state raised by an earlier start
          // no longer applies.
          MI[463] = 0;
          MI[487] = 0;
        }
        paint(MI[21], MI[22], SHOWDATE(kept), field_fg(MI), field_bg(MI));
      }
    }
    return;
  }
  if (MI[41] == kF5) return;
  if (f == 1) start_date(MI, MS, v);
  if (f == 2) end_date(MI, MS, v);
}

// --- R7005 field by field ---------------------------------------------------------------------------------

namespace {

void book_end(MapInts& MI, MapTexts& MS, const std::string& end) {
  std::string& t = MS[7];
  const int row = mid(MS[29], 74, 1) == "[" ? 19 : 20;
  // 150225 differs from 280225, so the mark at column 100 becomes "N" in the text, on screen and
  // in the layout.
  if (end != MONTHLAST(end)) {
    mid_assign(t, 100, "N");
    paint(row, 75, "N", 12, MI[209]);
    put_layout(MS, row, 75, "N");
  } else if (mid(t, 100, 1) == "N") {
    paint(row, 75, "S", 14, MI[209]);
  }
  const long rc = reprint_column(t);
  if (rc == 0) return;
  const std::string start = mid(t, 1, 6);
  // The reprint date is filled in only for a one-day print of that very day, and only over a blank
  // column, so a date already entered is kept.
  if (start == end && trim(mid(t, rc, 6)).empty() && MS[103] == end) {
    mid_assign(t, rc, MS[103]);
    paint(10, 68, SHOWDATE(MS[103]), 15, 0);
    put_layout(MS, 10, 68, SHOWDATE(MS[103]));
    open_field(MI, 10);
  } else if (start != end && !trim(mid(t, rc, 6)).empty()) {
    // A print over several days cannot keep a reprint date, so the column is blanked and field 10
    // is closed to entry.
    mid_assign(t, rc, space(6));
    paint(10, 68, "________", 15, 0);
    put_layout(MS, 10, 68, "________");
    skip_field(MI, 10);
  }
}

void sheets_year(const MapTexts& MS, Message& msg) {
  if (trim(MS[1]).empty()) {
    msg.set("-Stampa su fogli pre-intestati");
    return;
  }
  const double year = lib().WAUXDbl;
  const double start_year = val(YEAR4(mid(MS[7], 5, 2)));
  // Years from 1998 to the one after the start's are accepted: for a start in 2025, 2026 passes
  // with a warning and 2027 is refused.
  if (year < 1998 || year > start_year + 1) {
    msg.set("*Anno non valido");
    return;
  }
  if (year == start_year) return;
  std::string text = "-Anno inferiore alla data di stampa del Bollato";
  // Overwrites the three letters from position 7, turning "inferiore" into "superiore" for the
  // following year.
  if (year == start_year + 1) mid_assign(text, 7, "sup");
  if (!g_form.warned || g_form.warned_year != year) state().SHOWN = 0;
  g_form.warned = true;
  g_form.warned_year = year;
  msg.set(text);
}

void page_or_line(MapInts& MI, MapTexts& MS, Message& msg) {
  std::string& t = MS[7];
  if (val(MS[1]) < 1) {
    msg.set("*Dato non valido");
    return;
  }
  // Typing 1 in a changed page or line field, while the start equals the lower bound, starts the
  // numbering again: page and line become 1, both carry-forwards zero, and the reprint flags are
  // dropped.
  if (MI[39] == 0 || val(MS[1]) != 1 || key6(mid(t, 1, 6)) != YMKEY(mid(t, 7, 6))) return;
  MI[200] = MI[16];
  MI[204] = MI[52];
  MI[437] = 104;
  MI[463] = 0;
  MI[464] = 0;
  mid_assign(t, 38, "00001");
  mid_assign(t, 46, "00001");
  mid_assign(t, 54, "000000000000");
  mid_assign(t, 69, "000000000000");
}

void carry_forward(MapInts& MI, MapTexts& MS) {
  // A comma in the picture means the amount has decimals; it is converted to hundredths, 12.5
  // becoming 1250. This precedes the copy below, so column 69 receives the converted form.
  if (instr(MS[3], ",")) MS[1] = STZ(val(MS[1]) * 100, 112);
  if (MI[52] != 6 || MI[39] == 0) return;
  if (is_key(MI[41], {kUp, kLeftStart, kBackStart, kDown})) MI[41] = 0;
  if (MI[463] != 0) MI[486] = -1;
  // A changed first carry-forward is also the default for the second, in the text and on field 7's
  // place on screen.
  mid_assign(MS[7], 69, MS[1]);
  paint(field_row(MI, 7), field_col(MI, 7), MS[5], field_fg(MI), field_bg(MI));
}

// A pair of the partial-reprint start within its range, as two digits.
bool pair_in(const std::string& p, const char* high) { return digits(p) && p.size() == 2 && p >= "01" && p <= high; }

void partial_reprint(MapInts& MI, MapTexts& MS, Message& msg) {
  std::string& t = MS[7];
  const std::string& v = MS[1];
  const int col = MI[22], row = MI[21];
  const long digit_col = MI[180] + 7;  // the row count stands 7 after the field, in the text as on screen
  if (!trim(v).empty()) {
    // While the journal is marked "D" its rows are not in date order, so a starting position is
    // refused and the old display MS(9) is painted back.
    if (MI[39] != 0 && firm_at(237, 1) == "D") {
      msg.set("*Primanota non riordinata: immissione inibita");
      paint(row, col, MS[9], field_fg(MI), field_bg(MI));
      return;
    }
    const char* highs[] = {"99", "99", "25"};
    // The three pairs are tested from the left. In "010326" the third exceeds "25", so MI(30)
    // becomes 5, the place of the faulty pair.
    for (int i = 0; i < 3; ++i)
      if (!pair_in(mid(v, 2 * i + 1, 2), highs[i])) {
        msg.set("*Da 010101 a 999925");
        MI[30] = 2 * i + 1;
        return;
      }
    if (!is_key(MI[41], {kF5, kEsc, kUp, kLeftStart, kBackStart})) MI[41] = kGoOn;
    open_field(MI, 9);
    paint(row, col + 6, "-", field_fg(MI), field_bg(MI));
    put_layout(MS, row, col + 6, "-");
    // For a field at column 77 this is column 84, the one R5009 also fills. A digit from 1 to 9 is
    // kept and anything else becomes "1".
    const std::string d = mid(t, digit_col, 1);
    if (!(d >= "1" && d <= "9") || d.empty()) {
      paint(row, col + 7, "1", field_fg(MI), field_bg(MI));
      put_layout(MS, row, col + 7, "1");
      mid_assign(t, digit_col, "1");
    }
    return;
  }
  const std::string start = mid(t, 1, 6);
  // The return leaves field 9 as it is; only a blank position without this warning closes it and
  // blanks its count.
  if (MS[107] == "R" && (left(start, 2) != "01" || start == mid(t, 16, 6))) {
    msg.set("-Attenzione: Rielaborazione primanota!");
    return;
  }
  skip_field(MI, 9);
  paint(row, col + 6, " _", field_fg(MI), field_bg(MI));
  put_layout(MS, row, col + 6, " _");
  mid_assign(t, digit_col, " ");
}

void print_date(MapInts& MI, MapTexts& MS, Message& msg) {
  const std::string& t = MS[7];
  const std::string start = mid(t, 1, 6), end = mid(t, 16, 6);
  const std::string v = MS[1];
  // A blank date on a one-day print takes the reprint date, and 99 returns to the field so that
  // the filled value is seen first.
  if (trim(v).empty() && start == end && end == MS[103]) {
    MS[1] = MS[103];
    MS[5] = SHOWDATE(MS[103]);
    paint(MI[21], MI[22], MS[5], field_fg(MI), field_bg(MI));
    MI[40] = 99;
    return;
  }
  const std::string year_end = right(MS[102], 6);
  // The remainder carries 99 over to 00. A year ending 311225 gives the limit 300426, so 010526
  // draws the warning.
  const int next_yy = (static_cast<int>(val(right(year_end, 2))) + 1) % 100;
  const std::string limit = "3004" + right("0" + number_text(next_yy), 2);
  if (left(year_end, 4) == "3112" && key6(v) > DATEKEY(limit)) msg.set("-Attenzione: data oltre il 30/04 !");
  std::string reference = MS[103];
  const std::string printed = firm_at(46, 6);
  // A date before the last one in the firm's columns 46-51 is measured against that date, not
  // against the reprint date.
  if (key6(v) < key6(printed)) reference = printed;
  if (v != year_end && v != reference && v != NEXTDAY(reference)) {
    show("1513");
    // The key from this message replaces the field's ending key, so R7005 drops a pending warning
    // when it was F5 or Esc.
    MI[41] = state().KEY;
  }
}

void currency(MapInts& MI, MapTexts& MS, Message& msg) {
  if (MI[39] == 0) return;
  MI[204] = 6;
  MI[437] = 4;
  const std::string v = trim(MS[1]), previous = firm_at(361, 1), start = mid(MS[7], 1, 6);
  // A change from the previous currency is reported unless the start is 1 January.
  if (v != previous && previous >= "E" && left(start, 4) != "0101")
    msg.set(std::string("-Attenzione: stampa precedente in ") + (previous == "E" ? "Euro" : "Lire") + "!");
  const std::string yy = mid(start, 5, 2);
  // Set last, so it replaces the warning above when both apply. The range is textual: years 51 to
  // 99, 00 and 01 are left out.
  if (v == "L" && yy >= "02" && yy <= "50") msg.set("-Attenzione! dal 2002 stampa del Bollato in Euro");
}

}  // namespace

void R7005(MapInts& MI, MapTexts& MS) {
  const int f = MI[52];
  Message msg;
  if ((MI[463] != 0 && f >= 4 && f <= 8) || (MI[464] != 0 && f == 8)) {
    // Field 4 uses MI(484), field 8 MI(488). A changed field sets its flag and is not asked about
    // again; for field 8 a value above "000000" is enough. The switch below may still replace this
    // warning with the field's own message.
    if (MI[39] != 0 || (f == 8 && MS[1] > "000000")) MI[480 + f] = -1;
    if (MI[480 + f] == 0) msg.set(f == 8 ? "-Impostare solo per ristampe parziali" : "-Attenzione: dato da variare !");
  }
  switch (f) {
    case 2: book_end(MI, MS, right(MS[1], 6)); break;
    case 3: sheets_year(MS, msg); break;
    case 4:
    case 5: page_or_line(MI, MS, msg); break;
    case 6:
    case 7: carry_forward(MI, MS); break;
    case 8: partial_reprint(MI, MS, msg); break;
    case 9:
      if (!is_key(MI[41], {kF5, kEsc, kLeftStart, kBackStart})) {
        if (val(MS[1]) == 0) msg.set("*Da 1 a 4");
        else if (val(MS[1]) > 4) msg.set("-Attenzione, max sviluppo primanota: 4 righe!");
      }
      break;
    case 10: print_date(MI, MS, msg); break;
    case 11:
      if (trim(MS[1]) == "S" && mid(MS[7], 16, 6) != MONTHLAST(mid(MS[7], 16, 6)))
        msg.set("-Attenzione data fine bollato non a fine mese!");
      break;
    case 12: currency(MI, MS, msg); break;
    default: break;
  }
  // Without a message MI(40) keeps what the field's own check put there, such as the 99 of
  // print_date. Leaving by F5 or Esc is not held up by a message.
  if (msg.text.empty() || MI[41] == kF5 || MI[41] == kEsc) return;
  MI[40] = show(msg.text);
}

// --- R7007 ------------------------------------------------------------------------------------------------

void R7007(MapInts& MI, MapTexts& MS) {
  const int f = MI[52], key = MI[41];
  std::string& t = MS[7];
  std::string start = mid(t, 1, 6), end = mid(t, 16, 6);
  if (f == 1) {
    start = right(MS[1], 6);
    if (MI[39] != 0) {
      // Taken once, from the stored dates, before an edited start can distort the difference:
      // months 01 and 03 differ by 2 and give 3, any other difference gives 1.
      if (g_form.period_months == 0)
        g_form.period_months = val(mid(t, 18, 2)) - val(mid(t, 3, 2)) == 2 ? 3 : 1;
      end = g_form.period_months == 3 ? QUARTERLAST(start) : MONTHLAST(start);
      const std::string shown = SHOWDATE(end);
      const int row2 = field_row(MI, 2), col2 = field_col(MI, 2);
      if (row2 == MI[21]) mid_assign(MS[6], col2, shown);
      put_layout(MS, row2, col2, shown);
      // The end's month and year feed the period code built further down, so a changed start is
      // compared with the period of its new end.
      MS[105] = mid(end, 3, 4);
      MI[41] = kEnter;
    } else if (key == kDown) {
      MI[41] = kGoOn;
    }
  }
  if (f == 2) {
    end = right(MS[1], 6);
    const std::string open = PERIODSTART(MS[104] + mid(end, 3, 4));
    std::string clipped = open;
    const std::string fy_start = left(MS[102], 6), fy_end = mid(MS[102], 7, 6);
    // The period's opening is held within the fiscal year. With an opening of 010125 and a year
    // starting 150225 the clipped start is 150225, and the test below accepts either date.
    if (DATEKEY(clipped) < DATEKEY(fy_start)) clipped = fy_start;
    if (DATEKEY(clipped) > DATEKEY(fy_end)) clipped = fy_end;
    if (key6(start) != DATEKEY(clipped) && key6(start) != DATEKEY(open) &&
        !is_key(key, {kEsc, kLeftStart, kBackStart})) {
      MI[40] = show("*Inizio registri diverso da inizio periodo Iva");
      return;
    }
  }
  const std::string period = MS[104] + MS[105];
  const std::string first = PERIODSTART(period), last = PERIODEND(period);
  int row = MI[21] + 4, col = MI[145] + 1, width = MI[146] - 2;
  // The option box is needed only when the dates cover part of a VAT period within the same year;
  // otherwise it is painted 7 on 7, which hides it, and field 5 is skipped.
  const bool whole = start == first && end == last;
  const bool other_year = right(start, 2) != right(first, 2) || right(end, 2) != right(last, 2);
  if (whole || other_year) {
    for (int r = row; r <= row + 1; ++r) {
      int rr = r, fg = 7, bg = 7, c = col, w = width;
      if (rr >= 1 && rr <= 25 && w > 0) WTKED019(rr, c, w, fg, bg);
    }
    skip_field(MI, 5);
    return;
  }
  // Moving back leaves the box and field 5 in their present state.
  if (is_key(key, {kLeftStart, kBackStart})) return;
  // Must be read before open_field changes field 5's state. The default "N" is then written only
  // when the field newly opens, so an answer already given survives later passes.
  const bool was_skipped = MI[305] < 0;
  open_field(MI, 5);
  if (was_skipped) mid_assign(t, 47, "N");
  for (int r = row; r <= row + 1; ++r) {
    int rr = r, fg = 1, bg = 7, c = col, w = width;
    if (rr >= 1 && rr <= 25 && w > 0) WTKED019(rr, c, w, fg, bg);
  }
  const int row5 = field_row(MI, 5), col5 = field_col(MI, 5);
  int r5 = row5, c5 = col5, w5 = 3, white = 15, black = 0;
  if (r5 >= 1 && r5 <= 25 && c5 >= 1) WTKED019(r5, c5, w5, white, black);
  if (was_skipped) paint(row5, MI[145] + MI[146] - 4, "N", 15, 0);
  platform::bios::beep();
}

}  // namespace vardo
