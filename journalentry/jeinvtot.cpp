/*
 * Adds up the invoice a journal row belongs to and checks the row's VAT against its code's rate.
 * JEINVTOT walks back over the rows with the same number and date, then forwards again, summing
 * amount and VAT by the side on which the counterpart's account stands, and puts the total in MSG.
 * For field 11 it leaves the display to others, and JEVATCHK extends a text already in MSG with
 * the exact VAT, so the total has to be built first. Both work on converted copies of the rows and
 * use SE to carry conversion errors.
 */
#include "journalentry/jeinvtot.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "journalentry/jeamount.hpp"
#include "journalentry/jeclass.hpp"
#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// Start columns in a row for the working currency; the amount is ten characters wide in both
// currencies, the VAT ten in Euro and nine in Lire.
struct Columns {
  long amount, vat, vat_len;
};
Columns working_columns() { return lib().WVATOP != 0 ? Columns{94, 104, 10} : Columns{47, 59, 9}; }

// "1" to "4" can open a registration; "0" marks a row that belongs to the registration before it.
char row_class(const std::string& row) { return char_at(causal_entry(row), 6); }

// The row before row r of page p: the page being edited from PAGEROW, an
// earlier page from the journal, a blank row before the first page.
std::string previous_row(int& p, int& r) {
  // Moves p and r themselves, so repeated calls walk backwards through pages of 25 rows. A blank
  // row is the stop signal for the callers, also when the journal is closed or the record is out
  // of range.
  const SharedState& S = state();
  if (r > 1) {
    --r;
  } else {
    --p;
    r = 25;
  }
  const int first_page = std::max(1, S.JPAGE2);
  if (p < first_page || static_cast<size_t>(p) >= S.PAGEIX.size()) return space(128);
  if (p == S.JPAGE1) return pad(page_row(r), 128);
  // PAGEIX holds a page's first record: with 51 there, row 25 is record 75.
  const long rec = S.PAGEIX[static_cast<size_t>(p)] + r - 1;
  if (!dosfile::is_open(1) || rec < 1 || rec > dosfile::records(1)) return space(128);
  std::string buf;
  dosfile::get(1, rec, buf);
  return pad(buf, 128);
}

// The edited text into the working copy's amount (field 9) or VAT (field 11).
void put_edited(std::string& row, int field, const Columns& c) {
  const std::string t = trim(lib().WFIELD);
  // An empty edit keeps the value already in the row.
  if (t.empty()) return;
  if (field == 9) mid_assign(row, c.amount, rpad(t, 10));
  if (field == 11) mid_assign(row, c.vat, rpad(t, c.vat_len));
}

}  // namespace

// Sums only up to the current row; later rows of the same invoice do not count. Returns without a
// message when the kind, the row state, the number or the accounts give nothing to add up.
void JEINVTOT() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int se_in = S.SE;
  const char kind = char_at(L.WSKEY, 1);
  if (kind < '0' || kind > '4') return;
  const std::string row = pad(current_row(), 128);
  const char st = row[1];
  if (S.JEW1 == 9) {
    if (st > 'B' && (kind == '1' || kind == '2' || kind == '4')) return;
  } else if (st < 'N' && S.SE != 1 && S.AUX2 == 0) {
    return;
  }
  if (trim(mid(row, 22, 7)).empty()) return;
  const Columns c = working_columns();

  std::string edited = row;
  put_edited(edited, S.JEW1, c);
  if (S.JEW1 == 11) {
    const std::string keep = L.WROW;
    // JEFILLAMT works on WROW, so the copy is lent to it and the caller's WROW put back.
    L.WROW = edited;
    JEFILLAMT();
    edited = L.WROW;
    L.WROW = keep;
  }
  // Cleared so that what VDOEUR leaves is its own status; it replaces the entry status at the end.
  S.SE = 0;
  VDOEUR(edited);
  const int conversion = S.SE;

  // Back to the first row of the registration.
  char cls = row_class(row);
  int p = S.JPAGE1, r = S.FIRMX2;
  std::vector<std::string> rows{edited};
  if (cls == '0') {
    // Separate counters, because the collecting walk below has to start again from the current
    // row.
    int q = p, s = r;
    for (;;) {
      const std::string before = previous_row(q, s);
      if (trim(before).empty()) return;
      const char k = row_class(before);
      if (k == '0') continue;
      if (k < '1' || k > '4') return;
      cls = k;
      break;
    }
  }
  // Number and date together, columns 22-34.
  const std::string key = mid(row, 22, 13);
  for (;;) {
    const std::string before = previous_row(p, r);
    const char k = row_class(before);
    if (mid(before, 22, 13) != key || (k != cls && k != '0') || trim(before).empty()) break;
    rows.push_back(before);
  }
  std::reverse(rows.begin(), rows.end());

  // Forwards, adding up the rows that carry the counterpart's account.
  const std::string firm = firm_status();
  std::string first = rows.front();
  VDOEUR(first);
  const std::string entry = causal_entry(first);
  const char c0 = char_at(entry, 6), side = char_at(entry, 7);
  if (c0 < '1' || c0 > '4') return;
  long counter = 0;
  if (c0 == '3') {
    counter = 37;
  } else {
    // The two letters bound a range of first characters: with "CD", the first account starting
    // with C or D is the counterpart.
    const std::string letters = c0 == '4' ? mid(firm, 203, 2) : mid(firm, 198, 2);
    for (long col : {37L, 42L}) {
      const char a = char_at(first, col);
      if (letters.size() == 2 && a >= letters[0] && a <= letters[1]) {
        counter = col;
        break;
      }
    }
  }
  if (counter == 0) return;
  const std::string account = mid(first, counter, 5);
  // With the account at 37 and side "1", 1000 plus 200 VAT there adds 1200, and a later row with
  // the account at 42, 100 plus 20, takes off 120. Side "2" reverses both signs.
  const long plus = side > '1' ? (counter == 37 ? 42 : 37) : counter;
  double total = 0;
  for (std::string w : rows) {
    VDOEUR(w);
    long col = 0;
    if (mid(w, 37, 5) == account) col = 37;
    else if (mid(w, 42, 5) == account) col = 42;
    // The first row without the account ends the sum, even if later rows carry it.
    if (col == 0) break;
    const double amount = val(mid(w, c.amount, 10)) + val(mid(w, c.vat, c.vat_len));
    total += col == plus ? amount : -amount;
  }

  VDOAMTFMT(total, 13, L.WAUXInt);
  std::string t = ltrim(L.WOUT);
  if (total < 0) t = "-" + t;
  std::string m = "Tot.fattura" + space(10);
  if (kind == '3') mid_assign(m, 5, "corrisp");
  // Ten or more characters would touch the word, so it is shortened to "Tot.fatt."; the figure
  // ends at position 21 either way.
  if (t.size() > 9) mid_assign(m, 9, ".  ");
  const long at = std::max(1L, 22 - static_cast<long>(t.size()));
  mid_assign(m, at, t);
  S.MSG = m;
  if (S.JEW1 != 11) WTKED100();
  S.SE = conversion != 0 ? conversion : se_in;
}

// Leaves the code's table entry in WKEY and the row's VAT in WAUXDbl. A blank code ends the check
// before WKEY is set.
void JEVATCHK() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int se_in = S.SE;
  const Columns c = working_columns();
  const std::string row = pad(current_row(), 128);
  std::string w = row;
  S.SE = 0;
  VDOEUR(w);
  const int conversion = S.SE;
  S.SE = se_in;
  // Put in after the conversion, since the typed text is already in the working currency.
  if (S.JEW1 == 11) put_edited(w, 11, c);
  L.WAUXDbl = val(mid(w, c.vat, c.vat_len));
  S.WK2 = -1;
  const char kind = char_at(L.WSKEY, 1);
  // Rate 0 for rows of a kind below "1", which need no code; any VAT on them is then a difference.
  std::string entry = "000000 ";
  bool missing = false;
  if (kind >= '1') {
    const std::string code = S.JEW1 == 10 ? pad(L.WFIELD, 2) : mid(row, 57, 2);
    if (trim(code).empty()) return;
    missing = true;
    for (size_t i = 1; i < S.CODETAB.size(); ++i) {
      if (left(S.CODETAB[i], 2) == code) {
        entry = S.CODETAB[i];
        missing = false;
        break;
      }
    }
  }
  int status = se_in;
  if (conversion != 0) status = conversion;
  // An unknown code outranks a conversion error, which outranks the entry status; above 2, the
  // comparison is skipped.
  if (missing) status = 99;
  L.WKEY = entry;
  const bool compare = !(kind == '3' || S.WK1 == 0 || status > 2 || (S.JEW1 == 11 && S.KEY == 11));
  if (compare) {
    const bool euro = L.WVATOP != 0;
    const char exempt = char_at(entry, 7);
    const double rate = (exempt == 'E' || exempt == 'e') ? 0 : val(mid(entry, 3, 4));
    const double entered = L.WAUXDbl;
    const double addend = euro ? 0.5 : static_cast<double>(0.99f);
    const double amount = val(mid(w, c.amount, 10));
    // The rate is in hundredths of a percent. 1001 at 2000 gives 200.2: Euro rounds to 200, Lire
    // up to 201. With "G" in column 57 the entered VAT counts as exact.
    const double exact = char_at(w, 57) == 'G' ? entered : std::floor(amount * rate / 10000 + addend);
    const double diff = std::fabs(entered - exact);
    // Euro must match exactly. Lire may differ by less than 2, or less than 5 when the amount
    // leaves its first column blank.
    const bool accept = euro ? diff == 0 : (diff < 2 || (diff < 5 && char_at(w, c.amount) == ' '));
    if (!accept) {
      if (S.MSG.empty()) {
        VDOAMTFMT(entered - exact, 10, L.WAUXInt);
        const std::string d = (entered > exact ? "+" : "-") + ltrim(L.WOUT);
        S.MSG = pad(" Errore Iva " + d, 21);
      } else {
        const long word = instr(S.MSG, " ");
        const long n = word > 0 ? word : static_cast<long>(S.MSG.size()) + 1;
        // Overwrites only the first word, so the figure behind it survives: "Tot.fattura" becomes
        // "-Tot.fatt. ", and "Tot.fatt." plus its blank becomes "-Tot.fatt.".
        mid_assign(S.MSG, 1, left("-Tot.fatt. ", n));
      }
      VDOAMTFMT(exact, 13, L.WAUXInt);
      const std::string e = L.WOUT;
      S.MSG += e + " <-Iva esatta";
      // Moves left with the length of the exact VAT: six characters give 61.
      S.CURPOS = 67 - static_cast<int>(ltrim(e).size());
      S.SE = S.WK1;
      WTKED100();
      // Set again so that the caller finds the entry whatever the display did with WKEY; SE stays
      // as the display left it.
      L.WKEY = entry;
      return;
    }
  }
  S.SE = status;
}

}  // namespace vardo
