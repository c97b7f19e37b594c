// Sections: the record (key, validity, placing); the dates of the firm; the
// marker fields; the bound-book defaults; the printer initialisation and the
// destination; PRTPARM.
#include "programs/printmgr/prtparm.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "accounting/archives/vdobod.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked023.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtkmouse.hpp"
#include "library/print/wtked142.hpp"
#include "platform/runerror.hpp"
#include "programs/printmgr/firmhead.hpp"
#include "programs/printmgr/formstub.hpp"
#include "programs/printmgr/jrncheck.hpp"
#include "programs/printmgr/markers.hpp"
#include "programs/printmgr/printrun.hpp"

namespace vardo {
namespace {

// Records start at 81, 161, 241 and so on; searches step by this, and lengths are rounded up to
// it, so 81 characters take 160.
constexpr long kSlot = 80;

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Drops the sign and anything above four digits: -12031 gives "2031", 512 gives "0512".
std::string four(int code) {
  std::string c = std::to_string(std::abs(code) % 10000);
  return std::string(4 - c.size(), '0') + c;
}

// Goes through DATEKEY because day-first texts do not sort by date: "311224" is above "010125" as
// text, though it is the earlier day.
bool date_after(const std::string& a, const std::string& b) { return DATEKEY(a) > DATEKEY(b); }

// The padded length of a text: a multiple of 80.
long padded(long n) { return (n + kSlot - 1) / kSlot * kSlot; }

}  // namespace

// --- the record ---------------------------------------------------------------------------

std::string parameter_key(int code) {
  // Several prints share a record: 2000 gives "$2004", 2015 gives "$2001". The text comparison
  // with "21" is sound because both sides have two digits.
  std::string c = four(code);
  if (left(c, 2) == "20") return right(c, 2) == "00" ? "$2004" : "$2001";
  if (left(c, 2) <= "21" && formstub::map_lookup(c) == 0) return "$2001";
  return "$" + c;
}

// p21 must lie beyond the record's own "$", or the search stops there and the length is 0. With no
// later "$", p21 87 in a CA of 160 characters gives 161 - 87 = 74.
long parameter_length(const std::string& ca, long p21) {
  const long next = instr(p21, ca, "$");
  return (next ? next : static_cast<long>(ca.size()) + 1) - p21;
}

// Compares the layout, not the values: typed values may differ from the template, but the trimmed
// length and the places of the underscores must agree.
bool valid_record(const std::string& ca, long at, const std::string& fresh, int code) {
  const std::string tmpl = rtrim(fresh);
  const std::string stored = rtrim(mid(ca, at, static_cast<long>(fresh.size())));
  if (stored.size() != tmpl.size()) return false;
  // Starts at 7, behind "$", the four digits and the comma.
  for (long i = 7; i <= static_cast<long>(tmpl.size()); ++i) {
    const unsigned char s = static_cast<unsigned char>(stored[static_cast<size_t>(i - 1)]);
    const unsigned char t = static_cast<unsigned char>(tmpl[static_cast<size_t>(i - 1)]);
    // A small letter where the template has a capital, digit or sign shows that the two texts are
    // out of step; one right after "%" belongs to a marker and is excused.
    if (s >= 'a' && stored[static_cast<size_t>(i - 2)] != '%' && t <= 'Z') return false;
    if (s == '_' && t != '_') return false;
    // An underscore of the template may have become "*" in the stored text, but nothing else.
    if (t == '_' && s != '_' && s != '*') return false;
  }
  // Codes 3100-3199 also need a "W" somewhere in the record's second 80 characters.
  if (code / 100 == 31 && instr(mid(ca, at + kSlot, kSlot), "W") == 0) return false;
  return true;
}

// Returns the first stored record that fits. Those of the same key met before it are blanked, and
// when none fits a fresh one is written into a free stretch. `found` stays true even when the
// stored record was rejected, and PRTPARM passes it on to range_field.
long place_record(const std::string& key, const std::string& tmpl, bool& found) {
  auto& S = state();
  std::string fresh = key + "," + tmpl;
  fresh = pad(fresh, padded(static_cast<long>(fresh.size())));
  // Keeps the end of CA on an 80-character boundary, so that a record appended there starts where
  // the search steps.
  S.CA = pad(S.CA, padded(static_cast<long>(S.CA.size())));
  const int code = static_cast<int>(val(mid(key, 2, 4)));
  const long older = instr(fresh, "_%s");
  found = false;
  for (long at = 81; at <= static_cast<long>(S.CA.size()); at += kSlot) {
    if (mid(S.CA, at, static_cast<long>(key.size())) != key) continue;
    found = true;
    // The search begins one past the record's "$", and the 1 added counts that "$" itself.
    const long own = parameter_length(S.CA, at + 1) + 1;  // from its "$" to the next one
    const long stored = static_cast<long>(rtrim(mid(S.CA, at, own)).size());
    bool valid = valid_record(S.CA, at, fresh, code);
    if (valid) return at;
    // An older form of the record, one character shorter: its text before
    // "_%s" goes into the new record.
    if (older && stored == static_cast<long>(rtrim(fresh).size()) - 1)
      mid_assign(fresh, 1, left(mid(S.CA, at, own), older - 1));
    // Blanked over its own length, so that no other record is touched.
    mid_assign(S.CA, at, space(own));
  }
  const long len = static_cast<long>(fresh.size());
  // Looks for a blank stretch as long as the whole record, not just one free slot, since a record
  // may span several.
  long at = 81;
  while (at <= static_cast<long>(S.CA.size()) && !blank(mid(S.CA, at, len))) at += kSlot;
  // Without a gap the record goes behind the end: a CA of 160 characters gives 161, and an
  // 80-character record grows it to 240. The next line also covers a gap at the end that is too
  // short.
  if (at > static_cast<long>(S.CA.size())) at = static_cast<long>(S.CA.size()) + 1;
  if (at + len - 1 > static_cast<long>(S.CA.size())) S.CA = pad(S.CA, at + len - 1);
  mid_assign(S.CA, at, fresh);
  // "*" in position 1 marks CA as changed; PRTPARM sees it at step 14 and writes the file.
  if (!S.CA.empty()) S.CA[0] = '*';
  return at;
}

namespace {

// --- the dates of the firm ----------------------------------------------------------------------

struct FirmDates {
  std::string period_start, period_end, fiscal_start, fiscal_end, journal_end;
  std::string fs_ymd, fe_ymd;  // year-first forms
};

// Derives the dates from the firm record in two passes: each date from its own field or a default,
// then the period is pulled inside the fiscal year.
FirmDates firm_dates(const std::string& w) {
  FirmDates d;
  const std::string period = std::string(1, char_at(w, 252) ? char_at(w, 252) : '0') + mid(w, 256, 4);
  d.period_start = PERIODSTART(period);
  d.period_end = PERIODEND(period);
  // Tests the last character of the six-character date, so a blank field falls back to the
  // calendar year: "24" in positions 16-17 gives "010124".
  d.fiscal_start = char_at(w, 91) >= '0' ? mid(w, 86, 6) : "0101" + mid(w, 16, 2);
  d.fiscal_end = char_at(w, 97) >= '0' ? mid(w, 92, 6) : "3112" + mid(w, 22, 2);
  d.fs_ymd = SWAPYD(d.fiscal_start);
  d.fe_ymd = SWAPYD(d.fiscal_end);
  const std::string last = mid(w, 104, 6);
  // A blank or zero date ranks too low here, and the fiscal end stands in for it.
  if (last > "000000")
    d.journal_end = char_at(w, 252) == '0' ? MONTHLAST(last) : QUARTERLAST(last);
  else
    d.journal_end = d.fiscal_end;
  if (date_after(d.fiscal_start, d.period_start)) {
    d.period_start = d.fiscal_start;
    d.period_end = MONTHLAST(d.period_start);
  }
  // Runs after the correction above, so that a period end just moved is tested too. The start
  // becomes the first of the end's month: "311224" gives "011224".
  if (date_after(d.period_end, d.fiscal_end)) {
    d.period_end = d.journal_end;
    d.period_start = "01" + right(d.period_end, 4);
  }
  return d;
}

// --- the marker fields ------------------------------------------------------------------------------

// The parameter text, its markers and the fields before them.
struct Text {
  // Positions count from 1 and a marker that is absent gives 0. Fields are overwritten in place
  // rather than inserted, so positions found earlier still hold and the text fits back into its
  // record.
  std::string t;
  long at(const char* marker, long from = 1) const { return instr(from, t, marker); }
  std::string get(long p, long n) const { return mid(t, p, n); }
  void set(long p, const std::string& v) {
    if (p >= 1) mid_assign(t, p, v);
  }
};

bool five_digits(const std::string& s) {
  return s.size() == 5 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "%5" and "%6": the account-range fields before the marker.
void range_field(Text& x, const char* marker, bool found, int program) {
  auto& S = state();
  const long q = x.at(marker);
  // Five characters must fit before the marker; an absent marker gives 0 and ends here too.
  if (q < 6) return;
  const bool low = marker[1] == '5';
  const std::string reset_value = low ? "00000" : "99999";
  const std::string& f = S.FIRM.size() > static_cast<size_t>(print_run().k) ? S.FIRM[static_cast<size_t>(print_run().k)] : lib().WROW;
  std::string fld = x.get(q - 5, 5);
  // A field standing between commas, as in ",12345%5,", is reset even when it holds five digits.
  const bool alone = char_at(x.t, q - 6) == ',' && char_at(x.t, q + 2) == ',';
  const bool reset = !five_digits(fld) || alone;
  if (reset) fld = reset_value;
  // A stored range survives only when the record was found, the field was not reset and the
  // program is not 32. The account from ARREC is applied last and so wins over the reset value;
  // both markers receive it, which narrows the range to one account.
  if (!found || reset || program == 32) {
    if (S.CALLPGM < 4) fld = reset_value;
    if (char_at(S.ARREC, 2) == '*') {
      const std::string acc = mid(S.ARREC, 9, 5);
      fld = blank(acc) || acc.size() < 5 ? "00000" : acc;
    }
  }
  x.set(q - 5, fld);
  const char cust = char_at(f, low ? 198 : 199), supp = char_at(f, low ? 203 : 204);
  // Looks at the field just written and at the one before it. Each may hold a placeholder whose
  // letter the firm record supplies: "C9999" with "K" in position 199 becomes "K9999".
  for (long d : {5L, 10L}) {
    const long p = q - d;
    if (p < 7) continue;
    const std::string g = x.get(p, 5);
    if (blank(g)) {
      const std::string acc = mid(S.ARREC, 9, 5);
      x.set(p, pad(acc, 5));
    } else if (g == (low ? "C0000" : "C9999")) {
      x.set(p, std::string(1, cust ? cust : ' ') + right(g, 4));
    } else if (g == (low ? "F0000" : "F9999")) {
      x.set(p, std::string(1, supp ? supp : ' ') + right(g, 4));
    }
  }
  if (low && S.CALLPGM == 4 && char_at(x.t, q + 2) == '9') x.set(q + 2, "0");
}

// The page of a journal page table entry: its last 4 digits.
std::string page_of(int index) {
  // An index outside the table gives "0000"; an entry of 120045 gives page "0045".
  const auto& J = state().JPAGE;
  const double v = index >= 0 && static_cast<size_t>(index) < J.size() ? J[static_cast<size_t>(index)] : 0;
  const long page = static_cast<long>(v) % 10000;
  std::string s = std::to_string(page < 0 ? -page : page);
  return std::string(4 - std::min<size_t>(4, s.size()), '0') + right(s, 4);
}

// Fills the fields before each marker for prints other than those of program 31. `found` and
// `program` decide which stored values outlive the firm's own.
void marker_fields(Text& x, const FirmDates& d, bool found, int program) {
  auto& S = state();
  FirmDates e = d;
  // With both markers present the start date is worked out again from the journal end, unless
  // program 32 has stored dates at both ends and its start falls in the same two-digit year as the
  // firm's period.
  if (x.at("%2") && x.at("%4")) {
    const long p2 = x.at("%2"), p4 = x.at("%4");
    const std::string stored = x.get(p2 - 12, 6), stored4 = x.get(p4 - 12, 6);
    const bool keep = program == 32 && stored > "000000" && stored4 > "000000" &&
                      right(stored, 2) == right(d.period_start, 2);
    if (keep)
      e.period_start = stored;
    else
      e.period_start = char_at(lib().WROW, 252) == '0' ? MONTHFIRST(d.journal_end) : QUARTERFIRST(d.journal_end);
  }
  // A date field is twelve characters, six day-first and six year-first. An absent marker gives 0
  // and fails the same test as one too near the start.
  auto put = [&](const char* m, const std::string& date, const std::string& ymd) {
    const long q = x.at(m);
    if (q > 12) x.set(q - 12, pad(date, 6) + pad(ymd, 6));
  };
  if (x.at("%e")) {
    // The fiscal end one year on; MOD 100 carries the century, so "311299" gives "311200".
    const std::string yy = std::to_string((static_cast<int>(val(right(d.fiscal_end, 2))) + 1) % 100);
    const std::string next = left(d.fiscal_end, 4) + std::string(2 - yy.size(), '0') + yy;
    put("%e", next, SWAPYD(next));
  }
  put("%1", d.fiscal_start, d.fs_ymd);
  // The year-first half holds the fiscal start, not the period start; "%3" and "%4" likewise carry
  // the fiscal end.
  put("%2", e.period_start, d.fs_ymd);
  put("%3", e.period_end, d.fe_ymd);
  put("%4", d.journal_end, d.fe_ymd);
  for (const char* m : {"%a", "%b"}) {
    const long q = x.at(m);
    if (q <= 12) continue;
    const bool start = m[1] == 'a';
    const std::string& fdate = start ? d.fiscal_start : d.fiscal_end;
    const std::string stored = x.get(q - 12, 6);
    // A date typed earlier is kept while its year is that of the fiscal date; after a change of
    // year the firm's date replaces it.
    const std::string date = right(stored, 2) == right(fdate, 2) && stored > "000000" ? stored : fdate;
    put(m, date, start ? d.fs_ymd : d.fe_ymd);
  }
  range_field(x, "%5", found, program);
  range_field(x, "%6", found, program);
  const std::string page1 = page_of(S.JPAGE1);
  // The same page fills both halves of the eight-character field, first and last.
  if (const long q = x.at("%7"); q > 8) x.set(q - 8, page1 + page1);
  if (const long q = x.at("%8"); q > 8) {
    const std::string p = S.CALLPGM == 1 ? page_of(S.JPAGE3) : page1;
    x.set(q - 8, p + p);
  }
}

// --- the bound-book defaults ------------------------------------------------------------------------

std::string five(long n) {
  // Negative numbers become "00000", and the count starts again at 100000, so that the field stays
  // five wide.
  std::string s = std::to_string(n < 0 ? 0 : n % 100000);
  return std::string(5 - s.size(), '0') + s;
}

// Works out the next stretch to print in the bound book. It starts after the last printed date and
// ends at the earliest of several limits; page numbers and totals carry on from the firm record.
void bound_book(Text& x, const FirmDates& d) {
  auto& S = state();
  PrintRun& run = print_run();
  // A reference, not a copy: the date written at position 46 below changes WROW itself. It lies
  // within positions 40-51, which PRTPARM puts back at step 19.
  std::string& w = lib().WROW;
  if (w.size() < 366) w.resize(366, ' ');
  if (char_at(w, 76) == '+') JRNCHECK(run.k);
  const bool monthly = char_at(w, 252) == '0';
  std::string limit = mid(w, 104, 6);
  if (limit > "000000") limit = monthly ? MONTHLAST(limit) : QUARTERLAST(limit);
  std::string printed = mid(w, 46, 6);
  std::string book_period = mid(w, 256, 4);
  const bool reprint = char_at(w, 76) == '+';
  const bool fiscal = std::string("2367").find(char_at(w, 251) ? char_at(w, 251) : 'x') != std::string::npos;
  const std::string year_end = fiscal ? mid(w, 92, 6) : "3112" + mid(w, 22, 2);
  if (printed > "000000" && date_after(printed, year_end)) {
    printed = year_end;
    mid_assign(w, 46, printed);
  }
  std::string start = d.fiscal_start;
  // Nothing printed yet: the day before an opening date stands in as last printed, so that the
  // NEXTDAY below can lead back to the opening date.
  if (!(printed > "000000") && char_at(w, 249) >= '1' && char_at(w, 249) <= '5') {
    if (mid(w, 98, 6) > "000000")
      printed = PREVDAY(mid(w, 98, 6));
    else if (mid(w, 12, 6) > "000000")
      printed = PREVDAY(mid(w, 12, 6));
  }
  const bool past = char_at(S.FIRMDIR, 5) == 'P';
  std::string end = date_after(d.journal_end, year_end) ? year_end : d.journal_end;
  if (printed > "000000") {
    if (past && date_after(printed, end)) printed = d.journal_end;
    // The start moves on only when the last printed date is in the book's year or comes just
    // before the opening date: "310324" with period "0424" gives "010424".
    if (right(printed, 2) == right(book_period, 2) || printed == PREVDAY(mid(w, 12, 6))) start = NEXTDAY(printed);
    if (fiscal && !date_after(d.fiscal_start, printed) && !date_after(printed, d.fiscal_end)) start = NEXTDAY(printed);
  }
  // Takes back the one day added above, so that a reprint begins at the last printed date again.
  if (reprint) start = PREVDAY(start);
  if (past) {
    if (date_after(start, end)) start = d.journal_end;
    if (DATEKEY(book_period) > DATEKEY(mid(end, 3, 4))) book_period = mid(end, 3, 4);
  }
  if (date_after(start, year_end)) start = year_end;
  const std::string period_end = PERIODEND(std::string(1, monthly ? '0' : '1') + mid(start, 3, 4));
  // Cuts e at the limit and at the period end, then lifts it to the start if it fell before it. A
  // cut sets dd as well, so the date from position 18 can shorten the stretch only when no cut was
  // made.
  std::string e = end, dd = mid(w, 18, 6);
  if (limit > "000000" && date_after(e, limit)) e = dd = limit;
  if (date_after(e, period_end)) e = dd = period_end;
  if (date_after(start, e)) e = dd = start;
  const std::string book_end = date_after(e, dd) ? dd : e;

  char kind = char_at(w, 236);
  // U, V and W become X, Y and Z. In the tests below X then keeps both page numbers, Y only the
  // register page, and Z neither.
  if (kind == 'U' || kind == 'V' || kind == 'W') kind = static_cast<char>(kind + 3);
  long journal_page = static_cast<long>(val(mid(w, 76, 5)));
  long register_page = static_cast<long>(val(mid(w, 81, 5)));
  if (kind > 'F' && kind != 'X') journal_page = 0;
  if (kind > 'I' && kind != 'X' && kind != 'Y') register_page = 0;
  std::string totals = mid(w, 52, 24);
  // A book that starts on the first fiscal day begins with zero totals, and its first page is 1
  // because one is added when the fields are written.
  if (start == d.fiscal_start && !reprint) {
    totals = std::string(24, '0');
    journal_page = register_page = 0;
  }

  // The fields, each marker searched after the one before.
  long q = x.at("%2");
  if (q > 12) x.set(q - 12, pad(start, 6) + d.fs_ymd);
  // max keeps the search position at 1 or more when the marker before was absent, as 0 is no valid
  // start.
  q = x.at("%3", std::max(q, 1L));
  if (q > 12) x.set(q - 12, pad(book_end, 6) + SWAPYD(book_end));
  q = x.at("%v", std::max(q, 1L));
  if (q > 5) x.set(q - 5, five(journal_page + 1));
  q = x.at("%w", std::max(q, 1L));
  if (q > 5) x.set(q - 5, five(register_page + 1));
  q = x.at("%x", std::max(q, 1L));
  if (q > 12) x.set(q - 12, left(totals, 12));
  q = x.at("%y", std::max(q, 1L));
  if (q > 12) {
    x.set(q - 12, right(totals, 12));
    // Clears the three fields behind "%y" first, so that values of an earlier run do not remain
    // when the conditions below leave them unset.
    x.set(q + 3, space(6));
    x.set(q + 10, " ");
    x.set(q + 12, space(6));
    if (char_at(w, 238) == '9') {
      long n = static_cast<long>(val(mid(w, 24, 6))) + 1;
      if (mid(w, 28, 2) == "25") n += 176;
      std::string s = std::to_string(n);
      x.set(q + 3, right(std::string(6, '0') + s, 6));
    }
    if (start == book_end && book_end == year_end && mid(w, 46, 6) > "000000") x.set(q + 12, mid(w, 46, 6));
  }
  if (const long s = x.at("%s", std::max(q, 1L)); s > 0)
    x.set(s + 3, std::string(1, char_at(w, 76) ? char_at(w, 76) : ' ') + mid(w, 251, 3) + book_period);
  if (const long u = x.at("%u"); u > 4) x.set(u - 4, YEAR4(right(start, 2)));
}

}  // namespace

// --- the printer initialisation --------------------------------------------------------------------------

std::string printer_initialisation(const std::string& text) {
  // The pieces are separate literals because "\x1bCB" would be read as one long hex escape. In
  // ESC/P, ESC C sets the page length in lines, and the byte of "B" is 66.
  std::string init = "\x1b" "CB" "\x1b" "2" "\x1b" "O" "\x1b" "F";
  if (page_length_position(text) == 0) {
    // Without a page length in the text the first three bytes, ESC C and its value, are dropped.
    init = init.substr(3);
  } else {
    int n = page_length_of(text);
    const long pn = instr(text, "%n");
    const char letter = pn ? char_at(text, pn + 3) : '\0';
    if ((letter == 'D' || letter == 'E') && n > 66) n = 66;
    // Overwrites the value byte after ESC C: 72 lines replace "B" with byte 72. Destinations D and
    // E have been held to 66 before this.
    if (n != 66) init[2] = static_cast<char>(n);
  }
  const long dp = density_position(text);
  const char density = dp ? char_at(text, dp) : '\0';
  // Byte 0F switches condensed print on and 12 switches it off, so each case sets the density
  // outright and does not inherit that of an earlier print.
  if (density == 'C') return "\x0f" + init;
  // The last byte is the value of ESC 3, a line spacing of 27 units, not the start of another
  // sequence.
  if (density == 'S') return "\x0f" + init + "\x1b" "3" "\x1b";
  return "\x12" + init;
}

// --- PRTPARM -------------------------------------------------------------------------------------------

void PRTPARM() {
  auto& S = state();
  auto& L = lib();
  PrintRun& run = print_run();
  // Leaves PRTCODE as the bare four-digit code, so the 10000 and 20000 added to it do not outlive
  // a refusal.
  auto refuse = [&](int se) {
    S.SE = se;
    S.PRTCODE = std::abs(S.PRTCODE) % 10000;
  };
  const int code = static_cast<int>(val(line_columns(55, 4)));
  // The hundreds of the code select the program: 3150 belongs to 31.
  const int program = code / 100;
  const char cls = line_column(59);
  if (S.FIRM.size() <= static_cast<size_t>(run.k)) S.FIRM.resize(static_cast<size_t>(run.k) + 1);

  // 1. The parameter file as it is now; the firm record's copy.
  L.WMODE = -1;
  WTKED023(S.CA);
  L.WMODE = 0;
  L.WROW = S.FIRM[static_cast<size_t>(run.k)];
  // Positions 40-51 are replaced for the bound books in step 2 and may be changed again by
  // bound_book; this copy is for step 19.
  const std::string kept = mid(L.WROW, 40, 12);

  // 2. The book dates of the bound books.
  if (cls == 'B' || cls == 'G') {
    std::string arg = "?";
    // The "?" goes in and the book dates come back in the same variable. Any error it leaves is
    // turned into 102.
    VDOBOD(arg);
    if (S.SE != 0) return refuse(102);
    if (L.WROW.size() < 51) L.WROW = pad(L.WROW, 51);
    mid_assign(L.WROW, 40, pad(arg, 12));
  }

  // 3-5. The record.
  const std::string key = parameter_key(code);
  bool found = false;
  const long start = place_record(key, line_columns(64, 157), found);
  // Skips "$", the four digits and the comma.
  long p21 = start + 6;

  // 6-10. The firm's fields.
  const FirmDates d = firm_dates(L.WROW);
  Text x{mid(S.CA, p21, parameter_length(S.CA, p21))};
  // Above 20000 the stored fields are used as they stand, unless CALLPGM is 4.
  if (!(S.PRTCODE > 20000 && S.CALLPGM != 4)) {
    if (const long q = x.at("%d"); q > 3) x.set(q - 3, std::string(1, S.FIRM.size() > 1 ? char_at(S.FIRM[1], 365) : ' '));
    if (program == 31)
      bound_book(x, d);
    else
      marker_fields(x, d, found, program);
  }
  // The text was a copy; its fields reach CA only here, before P22 and text_copy are taken.
  mid_assign(S.CA, p21, x.t);

  // 11. The record's place and a copy of its text; the firm heading.
  S.P21 = static_cast<int>(p21);
  S.P22 = static_cast<int>(parameter_length(S.CA, p21));
  // Copied after the firm's fields are filled in, so that step 14 notices what the form changed;
  // filling the fields does not by itself cause a write.
  run.text_copy = mid(S.CA, S.P21, S.P22);
  FIRMHEAD();

  // 12. The entry form.
  const long pn = instr(run.text_copy, "%n");
  const char dest = pn ? char_at(run.text_copy, pn + 3) : '\0';
  bool form = S.PRTCODE <= 20000;
  // A run without the form still gets it for destinations D, E, F and W outside a mass run.
  // PRTCODE then loses its 20000: 23101 becomes 3101.
  if (!form && S.MASSCNT == 0 && std::string("DEFW").find(dest ? dest : 'x') != std::string::npos) {
    form = true;
    S.PRTCODE -= 20000;
  }
  if (form) {
    // The totals are held across the form and put back, so that whatever the form does to them
    // does not reach the report.
    const double totl = S.TOTL, tote = S.TOTE;
    L.P4 = run.name;
    drop_menu_screen();
    S.SE = 0;
    formstub::form_step(static_cast<int>(val(mid(key, 2, 4))));
    S.TOTL = totl;
    S.TOTE = tote;
    // SE holds the form's answer and is kept across WTKMOUSE, because the tests below decide on
    // it.
    const int se = S.SE;
    S.KEY = -9903;
    WTKMOUSE();
    S.SE = se;
    // A form shown during a mass run marks the run as stopped.
    if (S.MASSCNT > 0) run.stopped = true;
    if (S.SE == 70 || S.SE == 75) S.SE = 102;
    // The form may have moved the record: its text is found again by its key.
    for (long at = 81; at <= static_cast<long>(S.CA.size()); at += kSlot)
      if (mid(S.CA, at, 5) == key) {
        p21 = at + 6;
        break;
      }
    S.P21 = static_cast<int>(p21);
    S.P22 = static_cast<int>(parameter_length(S.CA, p21));
  }

  // 13. Refused or abandoned.
  if (S.SE == 102 && (S.MASSCNT > 0 || (S.CALLPGM != 0 && S.PRTCODE > 10000))) S.SE = 103;
  // 100 and 101 are good outcomes; anything higher ends the step before the file is written or a
  // report started.
  if (S.SE > 101) return refuse(S.SE);

  // 14. VARDOPAR written back when something changed; the record may move.
  if (mid(S.CA, S.P21, S.P22) != run.text_copy && !S.CA.empty()) S.CA[0] = '*';
  if (!S.CA.empty() && S.CA[0] == '*') {
    // Set before the write, so that the file itself carries "+" and is not taken for changed when
    // it is next read.
    S.CA[0] = '+';
    L.WMODE = 0;
    WTKED023(S.CA);
    for (long at = 81; at <= static_cast<long>(S.CA.size()); at += kSlot)
      if (mid(S.CA, at, 5) == key) {
        S.P21 = static_cast<int>(at + 6);
        S.P22 = static_cast<int>(parameter_length(S.CA, at + 6));
        break;
      }
  }
  // Taken after the record was found again, as the write may have moved it.
  const std::string text = mid(S.CA, S.P21, S.P22);

  // 15-16. The printer initialisation and the destination.
  L.WLINE = printer_initialisation(text);
  const long n = instr(text, "%n");
  const char letter = n ? char_at(text, n + 3) : '\0';
  // "F" sets both preview and file, so code that tests preview alone also catches prints to a
  // file.
  run.preview = letter == 'V' || letter == 'F';
  run.file = letter == 'F';
  run.word = letter == 'W';
  run.sheet = letter == 'D' || letter == 'E';
  run.spooler = letter == 'X';
  run.overlay = letter == 'L' && instr(text, "%o") > 0;
  // Added for an absent destination letter too, since the "x" standing in for it is not in the
  // list.
  if (std::string("DEFW").find(letter ? letter : 'x') == std::string::npos) L.WLINE += "@WTK VARDOPRT.LST";

  // 17-18. The first report start.
  S.PRTCMD = -1;
  L.P4.clear();
  L.WOUT = "0000";
  // Below program 20, SE keeps the value it had. From 20 on, 101 stands for a code beyond 20000 or
  // "O" or "S" in column 62, and 100 for the rest.
  if (program >= 20) {
    const char c62 = line_column(62);
    S.SE = std::abs(S.PRTCODE) > 20000 || c62 == 'O' || c62 == 'S' ? 101 : 100;
    L.P4 = run.name;
    S.SHOWN = S.PRTCODE > 20000 ? S.SE : 0;
  }
  // Must follow the block above, which would otherwise overwrite it with 100 or 101.
  if (program == 25) S.SE = -3;
  // A runtime error in the report is turned into its code in SE, so that it is handled below like
  // a refusal.
  try {
    WTKED142();
  } catch (const platform::RuntimeError& e) {
    S.SE = e.code;
  }
  S.MSGCOL = 33;
  if (S.SE == 70 || S.SE == 75) S.SE = 102;
  if (S.SE > 101) {
    drop_menu_screen();
    S.PRTCODE = std::abs(S.PRTCODE) % 10000;
  }

  // 19. The firm record copy gets its book dates back.
  if (L.WROW.size() >= 40) mid_assign(L.WROW, 40, kept);
}

}  // namespace vardo
