// Sections: the state; the cash-basis work table (recording, the VAT of an
// earlier year's payment, the pass, the excluded invoices); the detail file
// (records, links, spreading); the imputation sheets.
#include "programs/costrev/vardo38t.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stz.hpp"
#include "library/format/wtked633.hpp"
#include "library/format/xdate.hpp"
#include "library/index/wtked108.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "programs/costrev/vardo38.hpp"
#include "programs/costrev/vardo38a.hpp"
#include "programs/costrev/vardo38l.hpp"
#include "programs/costrev/vardo38r.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::costrev {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kSheetChannel = 8;
constexpr int kSheetRecord = 128;
// Group k starts at byte 71 + 14k and holds a three-character code, a three-character second part
// and an eight-byte amount, so the last of the four groups ends at byte 126.
constexpr int kGroupAt = 71;
constexpr int kGroups = 4;
constexpr int kGroupWidth = 14;
// The slots lie at bytes 6 to 53, three bytes each: the two-byte number of a first detail record,
// then a one-byte count of the consecutive records that follow from it.
constexpr int kSlots = 16;
constexpr long kMaxLinked = 32767;  // a slot holds a 2-byte record number

// State kept between calls, from the recording of the rows to the pass and the printing of the
// sheets; the module reset puts it all back to these defaults.
struct Cash {
  std::string name;                              // RWX + the firm number
  bool open = false;
  int count = 0;                                 // records of the work table
  std::map<std::string, std::vector<int>> keys;  // key and side -> its records, ascending
  // the pass
  bool passing = false;
  std::string record;  // the invoice being imputed
  // Byte 57 of the record: blank until a payment or a differing account sets it, '*' when the
  // payment's account agrees, '+' when the accounts disagree.
  char state = ' ';
  // Tells spread whether to rewrite the payments' detail records or to append copies, since one
  // invoice can be imputed to several groups.
  bool first_group = true;
  // the excluded invoices
  std::string pending;
  bool listed = false, error_note = false, advance_note = false, excluded = false;
  // the detail file
  std::string sheet_name;  // RWY + the firm number
  bool sheet_open = false;
  long details = 0;
  // link_detail reads this, so write_detail has to run for a row before record_cash_row does.
  long detail_of_row = 0;  // the record the current row wrote, 0 none
};
Cash g;
ModuleReset reset_cash{"VARDO38T", [] { g = Cash{}; }};

bool digit(char c) { return c >= '0' && c <= '9'; }

std::string firm_number() {
  const SharedState& S = state();
  const std::string& first = S.FIRM.size() > 1 ? S.FIRM[1] : current_firm_record();
  return pad(mid(first, 7, 5), 5);
}

// False once the status has gone above 101, which the callers take as the order to stop printing;
// the 103 set on Escape is such a value.
bool print_line(const std::string& text, int advances = 1) {
  lib().WLINE = text;
  frame::frame().GAPAFTER = static_cast<int16_t>(advances);
  frame::PAGEBREAK();
  return state().SE <= 101;
}

bool escape_pressed() {
  platform::peek_input();
  auto k = platform::keyboard::take();
  return k && k->ch == 27;
}

// The work-table record n (current from now on).
std::string work_record(int n) {
  // Passing an empty string asks for record n, while a filled one stores it. The padding to 70
  // lets callers index the fixed fields of a short record; the groups after byte 70 may still be
  // absent.
  std::string r;
  VARDO38T(r, n);
  return r.size() < 70 ? pad(r, 70) : r;
}
void store_record(const std::string& r, int n) {
  std::string copy = r;
  VARDO38T(copy, n);
}

// The group number k counts from 0 here and in the functions below; has_group must hold before the
// other results mean anything.
std::string group_code(const std::string& r, int k) { return mid(r, kGroupAt + k * kGroupWidth, 3); }
std::string group_second(const std::string& r, int k) { return mid(r, kGroupAt + k * kGroupWidth + 3, 3); }
double group_amount(const std::string& r, int k) { return cvd(mid(r, kGroupAt + k * kGroupWidth + 6, 8)); }
bool has_group(const std::string& r, int k) {
  // All 14 bytes of the group must be there: for k = 0 the record has to reach byte 84.
  return static_cast<long>(r.size()) >= kGroupAt + k * kGroupWidth + 13 && trim(group_code(r, k)) != "";
}

}  // namespace

// --- the cash-basis work table ----------------------------------------------------------------

void create_cash_table() {
  g.name = "RWX" + firm_number();
  std::string name = g.name;
  // The work table takes its orders through the number: -1 with a name to create it, 0 to close
  // it, a positive number for a record.
  int n = -1;
  VARDO38T(name, n);
  g.open = true;
  g.count = 0;
  g.keys.clear();
}

// Returns the amount net of its VAT, taking the VAT from the first source that applies: figures
// written in the description, then none at all for some causals, then a calculation from a rate.
double earlier_year_vat(const std::string& row, const std::string& causal, const std::string& code, double amount) {
  const Statement& st = statement();
  const std::string r = pad(row, 128);
  // A description opening with 5nn or 6nn and a blank may carry the VAT itself, in two nine-column
  // fields at 72 and 82.
  if ((r[67] == '5' || r[67] == '6') && digit(r[68]) && digit(r[69]) && r[70] == ' ') {
    double lire = 0, euro = 0;
    bool found = false;
    for (long at : {72L, 82L}) {
      const std::string field = mid(r, at, 9);
      std::string digits;
      for (char c : field)
        if (digit(c)) digits += c;
      // A field without digits leaves the amounts as they are, so that a
      // Lire amount alone in the first field is not lost to an empty second.
      if (digits.empty()) continue;
      found = true;
      // A comma marks the field as euro. Only the digits are kept, so 123,45 becomes 12345, an
      // amount in hundredths.
      if (instr(field, ",")) euro = val(digits);
      else lire = val(digits);
    }
    if (found) {
      if (lire > 0 && euro == 0) euro = EURO(lire);
      if (lire == 0 && euro > 0) lire = LIRA(euro);
      double vat = st.EURO ? euro : lire;
      // A 6nn description turns the VAT negative, so the subtraction below adds it to the amount.
      if (r[67] == '6') vat = -vat;
      return amount - vat;
    }
  }
  if (char_at(code, 1) == '1' && (char_at(causal, 5) == '2' || char_at(causal, 5) == '5')) return amount;
  // The rate of the row, else the ordinary rate in force on the document date.
  double rate = 0;
  if (digit(r[56]) && digit(r[57])) {
    rate = val(mid(r, 57, 2));
  } else {
    // The date key compares as year, month, day text, so the order of the strings is the order of
    // the dates.
    const std::string date = DATEKEY(mid(r, 29, 6));
    rate = date < "19971001" ? 19 : date < "20110917" ? 20 : date < "20131001" ? 21 : 22;
  }
  // The amount includes the VAT, hence the division by 100 + rate: 12200 at 22 gives a VAT of 2200
  // and a result of 10000.
  double vat = round_half_away(amount * (rate / (100 + rate)));
  // For codes beginning with 1 the nondeductible part stays in the cost: with a share of 0.4 the
  // VAT of 2200 falls to 1320 and 12200 gives 10880.
  if (char_at(code, 1) == '1') vat = round_half_away(vat * (1 - st.NONDEDUCTIBLE));
  return amount - vat;
}

namespace {

// The record of a key: the index's entry, else the first record of the key
// from recno on; 0 when none.
int find_record(const std::string& key, int recno, int last) {
  auto it = g.keys.find(key);
  if (it == g.keys.end()) return 0;
  // The numbers are in ascending order, so the first one inside the bounds is the lowest.
  for (int n : it->second)
    if (n >= recno && n <= last) return n;
  return 0;
}

// Links the row's detail record into the invoice's payment slots.
void link_detail(std::string& r) {
  const long d = g.detail_of_row;
  if (d <= 0 || d > kMaxLinked) return;
  for (int s = 0; s < kSlots; ++s) {
    const long at = 6 + s * 3;
    const int first = cvi(mid(r, at, 2));
    const int count = static_cast<unsigned char>(char_at(r, at + 2));
    // A detail that directly follows a run lengthens it instead of using a new slot: a slot with
    // first 12 and count 3 covers 12 to 14, and detail 15 raises the count to 4. The count is one
    // byte, so a run stops at 255.
    if (first != 0 && first + count == d && count < 255) {
      mid_assign(r, at + 2, std::string(1, static_cast<char>(count + 1)));
      return;
    }
  }
  for (int s = 0; s < kSlots; ++s) {
    const long at = 6 + s * 3;
    // A first number of zero marks a free slot. The new run starts with a count of 1; when no slot
    // is free the record is left as it was.
    if (cvi(mid(r, at, 2)) != 0) continue;
    mid_assign(r, at, mki(static_cast<int16_t>(d)) + std::string(1, '\x01'));
    return;
  }
}

}  // namespace

// Joins invoices and payments of the same document in one work record. Invoices bring codes and
// amounts into the groups; payments add to the paid total, link their detail and set the state
// that cash_basis_pass reads.
void record_cash_row(const std::string& row_in, const std::string& causal_in, const std::string& code_in,
                     const std::string& line, long counterpart, double amount) {
  const Statement& st = statement();
  std::string row = pad(row_in, 128);
  std::string causal = causal_in;
  std::string code = code_in;
  const bool invoice = char_at(code, 1) == '1' || char_at(code, 1) == '2';
  const bool payment = char_at(code, 1) == '3';
  if (!g.open || (!invoice && !payment)) return;
  const bool reversal = row[18] == '6';
  // An invoice's side is the first digit of its code, a payment's the third: payment 301 has side
  // 1 and so meets the invoices coded 1nn.
  const char side = invoice ? code[0] : code[2];
  int docyy = static_cast<int>(val(mid(row, 33, 2)));
  double number = val(mid(row, 24, 5));
  // Year and number make one figure: year 12 and number 345 give 1200345. The largest, 9999999, is
  // still held exactly by a single-precision number, which keeps the keys distinct.
  const std::string key = mks(static_cast<float>(docyy * 100000.0 + number)) + side;
  std::string account = mid(row, counterpart, 5);

  int fiscalyy = static_cast<int>(val(st.YY));
  int s = side - '0';
  int recno = 1, last = g.count;
  VARDO38S(fiscalyy, s, docyy, recno, last, number);
  // Only a record between recno and last, as they stand after the call above, is accepted;
  // otherwise a new one is opened.
  int n = find_record(key, recno, last);
  std::string r;
  if (n == 0) {
    n = ++g.count;
    // Seventy bytes without groups: the key in 1 to 5, zeros through 56 that leave every slot
    // free, the blank state in 57, the account in 58 to 62 and the paid total in 63 to 70.
    r = key + std::string(51, '\0') + " " + pad(account, 5) + mkd(0);
    g.keys[key].push_back(n);
    store_record(r, n);
  }
  r = work_record(n);
  double paid = cvd(mid(r, 63, 8));

  // The second part must stay three characters wide, because it is compared whole with the one in
  // the group. A deduction code goes before an explicit line code.
  std::string second = "   ";
  const std::string dcode = deduction_code(row);
  if (!dcode.empty()) second = dcode;
  else if (!line.empty()) second = pad(line, 3);
  if (invoice) {
    // An account differing from the one on record either replaces it or sets '+', which makes the
    // pass impute zero and list the number as excluded.
    if (!reversal && mid(r, 58, 5) != account && has_group(r, 0)) {
      if (r[56] == '*' || (paid == 0 && group_amount(r, 0) == 0)) mid_assign(r, 58, pad(account, 5));
      else mid_assign(r, 57, "+");
    }
  } else {
    const double c = val(code);
    // Codes 300 to 309 set the state, and '+' is final: a later payment with the right account
    // does not bring back '*'.
    if (c >= 300 && c <= 309 && r[56] != '+') mid_assign(r, 57, account == mid(r, 58, 5) || reversal ? "*" : "+");
    paid += amount;
    mid_assign(r, 63, mkd(paid));
    link_detail(r);
    const bool provisional = !has_group(r, 0) || char_at(group_second(r, 0), 1) == '*';
    // Past this point go only payments of a document dated before the statement's year whose first
    // group is missing or provisional. For the others the paid total and the link are all there is
    // to store.
    if (!(YEAR4(mid(row, 33, 2)) < st.YEAR) || !provisional) {
      store_record(r, n);
      return;
    }
    // Provisional code built from the side, so payment 301 becomes "1**"; the '*' in the second
    // part marks the whole group as provisional.
    code = std::string(1, code[2]) + "**";
    second = "*  ";
    const double described = val(mid(row, 68, 3));
    if (c >= 300 && c <= 309 && digit(row[67]) && described >= 500 && described <= 699 && row[70] == ' ') {
      // A description opening with a number from 500 to 699 names a causal, and the row is
      // rewritten as if it had that causal so that imputation_code can give a definite code.
      mid_assign(row, 19, mid(row, 68, 3));
      causal = pad(state().CAUSAL.size() > static_cast<size_t>(described) ? state().CAUSAL[static_cast<size_t>(described)]
                                                                           : std::string(),
                   60);
      if (mid(row, 68, 4) == "I100") {
        if (causal[4] == '5') causal[4] = '1';
        else if (causal[4] == '2') causal[4] = '4';
      }
      // imputation_code fills only blank accounts, so the payment's own accounts are cleared
      // first; the counterpart was already read above.
      mid_assign(row, 37, space(10));
      const RowCode found = imputation_code(row, causal, false);
      // This is a text comparison: both "" and "1**" sort below "100", the asterisk coming before
      // the digits, and leave the code as it was.
      if (found.code >= "100" && found.code != code) code = found.code;
      // The group receives the net amount, while the paid total stored above keeps the full
      // payment.
      amount = earlier_year_vat(row, causal, code, amount);
    }
  }

  // The group of the code and second part.
  int k = 0;
  // Looks for a group to add to: the first absent one is appended, an equal code and second part
  // is reused, and a provisional one can be taken over.
  for (; k < kGroups; ++k) {
    if (!has_group(r, k)) {
      r = pad(r, kGroupAt + k * kGroupWidth - 1);
      r += pad(code, 3) + second + mkd(0);
      break;
    }
    const std::string gc = group_code(r, k), gs = group_second(r, k);
    if (gc == pad(code, 3) && gs == second) break;
    if (gc[0] == code[0] && gs[0] == '*') {
      // A definite code takes over a provisional group of the same side, and its code is written
      // over the asterisks below.
      if (right(gc, 2) == "**" && right(code, 2) != "**") break;
      if (right(code, 2) == "**") {
        // In the opposite case the provisional row adopts the definite code already in the group,
        // so that the code is not lost.
        code = gc;
        break;
      }
    }
    // With four other groups in place the row ends on the fourth, which takes its code and adds
    // its amount; going further would write past byte 126.
    if (k == kGroups - 1) break;
  }
  const long at = kGroupAt + k * kGroupWidth;
  double sum = group_amount(r, k);
  // A provisional sum came from payments, so the invoice's own amount replaces it; adding the two
  // would count the document twice.
  if (group_second(r, k)[0] == '*' && invoice) sum = 0;
  mid_assign(r, at, pad(code, 3) + second);
  sum += amount;
  mid_assign(r, at + 6, mkd(sum));
  store_record(r, n);
}

namespace {

void excluded_heading() {
  print_line(string_of(109, '*'));
  print_line("Numeri di fattura di pagamenti esclusi dall'imputazione a Costo/Ricavo per almeno uno dei seguenti errori:");
  print_line("- il numero di fattura del pagamento e'diverso da quello della fattura,");
  print_line("- il conto Cliente/Fornitore del pagamento e'diverso da quello della fattura,");
  print_line("- il N.Registro del Pagamento (R1,R2,ecc.) e'diverso da quello della fattura nel caso di Stampa per Attivita'");
  print_line("N.B.: al numero di fattura segue: v=incassi fatt.di vendita, a=pagamenti fatt.di acquisto:");
}

// The first line to be printed brings the heading with it, and g.listed then stays set for
// print_excluded_notes and invoice_excluded.
void flush_excluded(bool last) {
  if (g.pending.empty()) return;
  if (!g.listed) excluded_heading();
  g.listed = true;
  print_line(last ? pad(g.pending, 119) : g.pending);
  g.pending.clear();
}

void exclude(const std::string& r) {
  // The last five digits of the key are the document number: 1200345 gives 345.
  const double number = val(right(str(cvs(left(r, 4))), 5));
  g.excluded = true;
  if (number == 0) return;
  if (number >= 90000) g.advance_note = true;
  else g.error_note = true;
  // Each entry takes seven characters, so a line is printed at fifteen entries, 105 characters.
  if (g.pending.size() >= 103) flush_excluded(false);
  g.pending += right(space(6) + number_text(number), 6) + (r[4] == '1' ? "a" : "v");
}

}  // namespace

void cash_basis_pass() {
  SharedState& S = state();
  Statement& st = statement();
  st.CASHROWS = false;
  if (!g.open) return;
  if (st.REGIME != 6) {
    // passing makes write_detail spread amounts over existing details instead of recording a new
    // row.
    g.passing = true;
    for (int n = 1; n <= g.count; ++n) {
      if (escape_pressed()) {
        S.SE = 103;
        break;
      }
      std::string r;
      int k = n;
      VARDO38T(r, k);
      // A record shorter than its fixed fields is reported, then neither imputed nor listed as
      // excluded.
      const bool damaged = r.size() < 70;
      if (damaged) {
        print_line("*** Malfunzionamento del computer o della rete. Contattare il servizio di assistenza ***");
        r = pad(r, 70);
      }
      g.record = r;
      g.state = r[56];
      g.first_group = true;
      double paid = cvd(mid(r, 63, 8));
      bool any = false;
      for (int j = 0; !damaged && j < kGroups && has_group(r, j); ++j) {
        // A blank state means that no payment has confirmed the document, and nothing of it is
        // imputed.
        if (g.state != '*' && g.state != '+') break;
        any = true;
        const std::string code = group_code(r, j), second = group_second(r, j);
        double amount = group_amount(r, j);
        // A zero amount is still classified, which lets spread reach the details of a mismatched
        // invoice and mark them.
        if (paid == 0 || amount == 0 || code[2] == '*' || g.state == '+') {
          amount = 0;
        } else if (sgn(amount) == sgn(paid) && std::fabs(amount) > std::fabs(paid)) {
          // No group takes more than what is left of the payments: with 800 paid on groups of 600
          // and 500, the first receives 600 and the second 200.
          amount = paid;
        }
        // The group is presented as a journal row with only the columns set here: the amount from
        // 46, a deduction code at 68 and the 6 of a reversal at 19 for a negative amount.
        std::string row = space(128);
        mid_assign(row, 46, str(amount));
        if (second[0] == 'D' && digit(second[1]) && digit(second[2])) mid_assign(row, 68, second);
        if (amount < 0) mid_assign(row, 19, "6");
        classify_as(row, std::string(), RowCode{code, 37}, second[0] == 'E' ? rtrim(second) : std::string());
        paid -= std::fabs(amount);
      }
      // A confirmed payment without any group has no invoice to impute, so it is listed together
      // with the mismatches.
      if (!damaged && (g.state == '+' || (g.state == '*' && !any && paid != 0))) exclude(r);
    }
    g.passing = false;
  }
  // The table is closed also after Escape and when the regime skips the imputation.
  int zero = 0;
  std::string none;
  VARDO38T(none, zero);
  g.open = false;
  flush_excluded(true);
}

void print_excluded_notes() {
  if (!g.listed) return;
  if (g.error_note) {
    print_line("Attenzione ! Per un corretto risultato del prospetto e' necessario eliminare gli errori sopra esposti.");
    print_line("Per una migliore evidenziazione degli errori vedere le schede di imputazione delle registrazioni.");
  }
  if (g.advance_note)
    print_line("I pagamenti con n.fattura dal 90000 (acconti) non costituiscono errore, ma non vengono considerati nei Costi");
  print_line(string_of(109, '*'), 2);
}

bool invoice_excluded() { return g.listed; }

// --- the detail file --------------------------------------------------------------------------

bool open_sheet_file() {
  SharedState& S = state();
  g.sheet_name = "RWY" + firm_number();
  std::string name = g.sheet_name;
  int16_t mode = 29, ch = kSheetChannel, len = kSheetRecord;
  // Cleared first, so that the test after the call sees only the outcome of this opening.
  S.SE = 0;
  WTKED004(name, mode, ch, len);
  if (S.SE != 0) return false;
  g.sheet_open = true;
  g.details = 0;
  return true;
}

namespace {

std::string amount_field(double v) { return STZ(v, 410); }

// Spreads a group's imputed amount over the detail records of its payments.
void spread(const std::string& definition, double imputed) {
  // The slots of the current record become pairs of first detail and count; the free ones drop
  // out.
  std::vector<std::pair<long, long>> runs;
  for (int s = 0; s < kSlots; ++s) {
    const long at = 6 + s * 3;
    const int first = cvi(mid(g.record, at, 2));
    const int count = static_cast<unsigned char>(char_at(g.record, at + 2));
    if (first != 0 && count > 0) runs.emplace_back(first, count);
  }
  double rest = imputed;
  std::string d;
  for (size_t i = 0; i < runs.size(); ++i) {
    for (long k = 0; k < runs[i].second; ++k) {
      const long n = runs[i].first + k;
      if (n < 1 || n > g.details) continue;
      dosfile::get(kSheetChannel, n, d);
      d = pad(d, kSheetRecord);
      const double pay = val(mid(d, 95, 10));
      double share = pay;
      // The last payment takes whatever remains, so the shares add up to the imputed amount: 1000
      // over payments of 600 and 500 gives 600 and 400.
      if (i + 1 == runs.size() && k + 1 == runs[i].second) share = rest;
      else if (sgn(pay) == sgn(rest) && std::fabs(pay) > std::fabs(rest)) share = rest;
      rest -= share;
      mid_assign(d, 81, mid(definition, 14, 4));
      mid_assign(d, 105, amount_field(share));
      // sheet_line prints the error note for a detail with this mark.
      if (g.state == '+') mid_assign(d, 121, "100");
      if (g.first_group) {
        dosfile::put(kSheetChannel, n, d);
      } else {
        // The first group already rewrote record n, so a further group gets its own copy at the
        // end of the file.
        dosfile::put(kSheetChannel, ++g.details, d);
      }
    }
  }
  g.first_group = false;
}

}  // namespace

void write_detail(const std::string& row, const std::string& definition, double amount, const std::string& code,
                  long counterpart, bool cash) {
  const Statement& st = statement();
  // Cleared before any return, so that a row which writes no detail cannot be linked to the detail
  // of an earlier one.
  g.detail_of_row = 0;
  if (!g.sheet_open) return;
  if (g.passing) {
    spread(definition, amount);
    return;
  }
  const bool payment = char_at(code, 1) == '3';
  std::string d = pad(left(row, 80), 80) + mid(definition, 14, 4);
  d += payment ? space(10) : amount_field(amount);
  d += payment ? amount_field(amount) : space(10);
  // Left blank for a professional's cash rows, because spread fills it once the payments are
  // known.
  d += st.PROFESSIONAL && cash ? space(10) : amount_field(amount);
  d += pad(code, 3) + pad(deduction_code(row), 3) + space(3) + pad(mid(pad(row, 128), counterpart, 5), 5);
  dosfile::put(kSheetChannel, ++g.details, d);
  g.detail_of_row = g.details;
}

void close_sheet_file() {
  // The work table is still open when the pass was not run, so it is closed here.
  if (g.open) {
    int zero = 0;
    std::string none;
    VARDO38T(none, zero);
    g.open = false;
  }
  if (g.sheet_open) dosfile::close(kSheetChannel);
  g.sheet_open = false;
  if (!g.sheet_name.empty() && platform::dospath::file_exists(g.sheet_name)) {
    try {
      dosfile::kill(g.sheet_name);
      dosfile::kill(g.sheet_name + ".*");
    } catch (const platform::RuntimeError&) {
      // the companions are gone already
    }
  }
}

// --- the imputation sheets --------------------------------------------------------------------

namespace {

std::string pic(double v, const char* mask, bool euro) {
  PictureArgs p;
  // Euro amounts are held in hundredths: 123456 is printed from 1234.56.
  p[1] = number_text(euro ? v / 100 : v);
  p[2] = space(static_cast<long>(std::string(mask).size()));
  p[3] = mask;
  WTKED633(55, p);
  return p[5];
}

void sheet_heading() {
  frame::FrameState& f = frame::frame();
  const Statement& st = statement();
  const std::string& r = f.FIRMREC;
  std::string name = pad(mid(r, 110, 72), 72);
  const long s1 = instr(name, "/");
  std::string p1 = s1 ? left(name, s1 - 1) : left(name, 40);
  std::string rest = s1 ? mid(name, s1 + 1) : std::string();
  const long s2 = instr(rest, "/");
  std::string p2 = s2 ? left(rest, s2 - 1) : rest;
  std::string p3 = s2 ? mid(rest, s2 + 1) : std::string();
  // Parts a five-digit code from the text attached to it: "20100Milano" becomes "20100 Milano".
  if (digit(char_at(p3, 5)) && char_at(p3, 6) != ' ' && char_at(p3, 6) != 0) p3 = left(p3, 5) + " " + mid(p3, 6);
  const std::string d = platform::bios::date_text();  // MM-DD-YYYY
  const std::string t = platform::bios::time_text();  // HH:MM:SS
  const std::string date = mid(d, 4, 2) + "/" + mid(d, 1, 2) + "/" + mid(d, 9, 2);
  const std::string time = mid(t, 1, 2) + "," + mid(t, 4, 2);
  const long at = st.COLLECTIVE ? 9 : 10;
  std::vector<std::string> h(9, space(132));
  h[0] = "\x0c";
  mid_assign(h[1], 1, mid(r, 1, 3) + "." + mid(r, 4, 3));
  mid_assign(h[1], at, p1);
  mid_assign(h[1], 57, st.REGIME < 3 ? "*  Contabilita' Semplificata" : "*  Contabilita' Professionisti (criterio di cassa)");
  mid_assign(h[1], 117, "*  data " + date);
  mid_assign(h[2], at, p2);
  mid_assign(h[2], 57, "*  Scheda di imputazione delle registrazioni di primanota");
  mid_assign(h[2], 117, "*  ora  " + time);
  mid_assign(h[3], at, p3);
  mid_assign(h[3], 57, "*  sul mod.Unico-RG");
  if (st.FRAMEB) mid_assign(h[3], 68, "Unico-RB");
  if (st.REGIME > 2) mid_assign(h[3], 75, "E");
  mid_assign(h[3], 117, "*  pag.");
  if (st.COLLECTIVE) {
    // The search starts at column 59 to step over the two blanks after the asterisk at 57; the
    // next pair of blanks is the end of the text.
    const long dbl = instr(59, h[3], "  ");
    if (dbl) mid_assign(h[3], dbl + 1, "- Prospetto collettivo");
  }
  h[4] = string_of(132, '-');
  mid_assign(h[5], 22, "********** rigo      **********");
  mid_assign(h[6], 1, "riferim.");
  mid_assign(h[6], 57, "-----------fattura-----------");
  mid_assign(h[6], 88, "---importo---   ---importo---");
  mid_assign(h[7], 2, "p.nota");
  mid_assign(h[7], 11, "causale e descrizione");
  mid_assign(h[7], 61, "n.   data    imputabile a");
  mid_assign(h[7], 90, "pagamento       imputato a        note");
  h[8] = string_of(132, '-');
  mid_assign(h[8], 78, "RICAVO");
  mid_assign(h[8], 108, "RICAVO");
  for (int i = 0; i < st.MEMBERTEXTS && i < 3; ++i) mid_assign(h[static_cast<size_t>(i + 1)], 1, st.MEMBERTEXT[static_cast<size_t>(i)]);
  f.HDR = h;
  f.BODYLEN = 52;
  f.LEFTMARGIN = 0;
}

// A line printed on the page of the line before it.
bool print_kept(const std::string& text) {
  frame::FrameState& f = frame::frame();
  f.LINECNT = static_cast<int16_t>(-std::abs(f.LINECNT));
  return print_line(text);
}

bool close_line(const std::string& code, double total, bool euro) {
  if (!print_kept(space(101) + string_of(14, '-'))) return false;
  std::string t = space(58) + "Totale R" + code + "(colonna IMPORTO CONTABILE)" + space(20);
  mid_assign(t, 101, pic(total, euro ? ".ZZZ.ZZZ.ZZ9,99-" : "ZZZ.ZZZ.ZZZ.ZZ9-", euro));
  return print_kept(t);
}

std::string sheet_line(const std::string& d, const std::string& previous, bool euro) {
  std::string line = space(132);
  mid_assign(line, 1, mid(d, 9, 2) + "-" + mid(d, 11, 2) + "-" + mid(d, 13, 2));
  mid_assign(line, 10, mid(d, 19, 3));
  const auto& causals = state().CAUSAL;
  const size_t n = static_cast<size_t>(val(mid(d, 19, 3)));
  mid_assign(line, 14, pad(mid(n < causals.size() ? causals[n] : std::string(), 20, 30), 30));
  // The row's own description goes one column after the first run of three blanks, that is, behind
  // the causal's text.
  const long blanks = instr(20, line, "   ");
  if (blanks) mid_assign(line, blanks + 1, mid(d, 68, 13));
  if (d[18] == '6') mid_assign(line, 14, "STORNO " + mid(line, 14, 36));
  double number = val(mid(d, 23, 6));
  // Numbers of registers 2 to 5 carry the register as an offset of ten thousands, removed for the
  // print: 20015 in register 2 shows as 15.
  if (std::string_view("RCFN").find(d[34]) != std::string_view::npos &&
      std::string_view("2345").find(d[35]) != std::string_view::npos && number > 20000 && number < 60000)
    number -= (d[35] - '0') * 10000;
  if (number > 0) mid_assign(line, 57, STZ(number, 306));
  mid_assign(line, 64, SHOWDATE(mid(d, 29, 6)));
  if (trim(mid(d, 85, 10)) != "") mid_assign(line, 73, pic(val(mid(d, 85, 10)), euro ? "ZZ.ZZZ.ZZ9,99-" : "Z.ZZZ.ZZZ.ZZ9-", euro));
  // A payment amount is not repeated when the record is identical to the one printed before it.
  if (trim(mid(d, 95, 10)) != "" && d != previous)
    mid_assign(line, 86, pic(val(mid(d, 95, 10)), euro ? "ZZZ.ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ.ZZ9-", euro));
  mid_assign(line, 102, pic(val(mid(d, 105, 10)), euro ? "ZZZ.ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ.ZZ9-", euro));
  if (std::string_view("RCFN").find(d[34]) != std::string_view::npos) mid_assign(line, 117, mid(d, 35, 2));
  if (trim(mid(d, 118, 3)) != "") mid_assign(line, 117, "deducibile " + mid(d, 119, 2) + "%");
  // Written last because its sixteen characters must cover any note already placed at column 117.
  if (mid(d, 121, 3) == "100") mid_assign(line, 117, "**** ERRORE ****");
  return line;
}

}  // namespace

void print_sheets() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Statement& st = statement();
  frame::FrameState& f = frame::frame();
  if (!g.sheet_open || g.details == 0) return;
  S.MSG = L.P4 + " Preparazione Specifica in corso..";
  WTKED100();
  L.WSKEY.clear();
  L.WPKEY.clear();
  L.WSORD = 0;
  // WSREC steers the index: -1 before the first key, the record number with each key, and 0 in the
  // print loop, which ends when it comes back as 0.
  L.WSREC = -1;
  WTKED108();
  std::string d;
  for (long n = 1; n <= g.details && n <= kMaxLinked; ++n) {
    if (escape_pressed()) {
      S.SE = 103;
      return;
    }
    dosfile::get(kSheetChannel, n, d);
    d = pad(d, kSheetRecord);
    std::string key = std::string(1, d[80]) + STZ(val(mid(d, 82, 3)), 103);
    if (st.PROFESSIONAL) {
      // For professionals the document's year and number follow the line in the key, one byte for
      // each pair of digits, so that an invoice and its payments come out together.
      key += static_cast<char>(val(mid(d, 33, 2)));
      for (long p : {23L, 25L, 27L}) key += static_cast<char>(val(mid(d, p, 2)));
    }
    L.WSKEY = key;
    L.WSREC = static_cast<int>(n);
    WTKED108();
    if (n % 32 == 0) print_at(1, 76, number_text(static_cast<double>(n)), 15, 0);
  }
  S.MSG = "SPECIFICA C/R: stampa in corso. ESC=fine stampa";
  WTKED100();
  S.SE = 0;
  bool started = false, inside = false;
  std::string code, previous;
  double total = 0;
  for (;;) {
    L.WSREC = 0;
    WTKED108();
    if (L.WSREC == 0) break;
    dosfile::get(kSheetChannel, L.WSREC, d);
    d = pad(d, kSheetRecord);
    if (mid(d, 82, 3) == "1  ") continue;
    // The index brings the details of one line together, so a change of code closes the total of
    // the previous sheet and starts another.
    if (mid(d, 81, 4) != code) {
      if (inside && !close_line(code, total, st.EURO)) return;
      code = mid(d, 81, 4);
      const std::string c = sheet_code(mid(d, 81, 3));
      // Both limits are included and compared as text, in the form sheet_code gives.
      inside = c >= st.SHEETFROM && c <= st.SHEETTO;
      if (!inside) continue;
      if (!started) sheet_heading();
      started = true;
      // The full line count and the heading changes below have to be in place before the first
      // line of the new code is printed.
      f.LINECNT = f.BODYLEN;
      total = 0;
      mid_assign(f.HDR[5], 38, "R" + code);
      if (d[114] == '1') {
        mid_assign(f.HDR[8], 78, "-COSTO");
        mid_assign(f.HDR[8], 108, "-COSTO");
      }
    }
    if (!inside) continue;
    const std::string line = sheet_line(d, previous, st.EURO);
    previous = d;
    total += val(mid(d, 105, 10));
    // Payment details stay on the page of the line before them, up to five lines beyond the body
    // length of 52.
    const bool ok = d[114] == '3' && f.LINECNT < 57 ? print_kept(line) : print_line(line);
    if (!ok) return;
  }
  // No change of code follows the last sheet, so its total is printed here.
  if (inside) close_line(code, total, st.EURO);
}

}  // namespace vardo::costrev
