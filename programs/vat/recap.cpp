// Sections: the state and the rate line; the accumulation; the recap print;
// the settlement.
#include "programs/vat/recap.hpp"

#include <algorithm>
#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stq.hpp"
#include "library/format/xdate.hpp"
#include "accounting/vat/vdouci.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "programs/books/bookhdr.hpp"
#include "programs/frame/frame.hpp"
#include "programs/vat/recompute.hpp"

namespace vardo::vat {
namespace {

namespace dosfile = platform::dosfile;
using std::string;

constexpr int kTable = 3;  // the causal table file

Recap g;
string g_rateline;
ModuleReset reset_recap{"VAT recap", [] {
                          g = Recap{};
                          g_rateline.clear();
                        }};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Hands out a reference, not a copy: the run's own firm record when it was given one, else the
// current one. What store_settlement writes through it therefore stays in that record.
string& firm() { return g.run.firm ? *g.run.firm : current_firm_record(); }

// Grows the firm table to hold entry 1 and pads that record to 366 characters, so the fixed-column
// reads of terms_of and settlement find their columns even when the table was not loaded.
const string& first_firm() {
  SharedState& S = state();
  if (S.FIRM.size() < 2) S.FIRM.resize(2);
  if (S.FIRM[1].size() < 366) S.FIRM[1] = pad(S.FIRM[1], 366);
  return S.FIRM[1];
}

// The two-digit year of the run's end.
string run_year() { return mid(g.run.END, 5, 2); }
bool years_51_97(const string& yy) { return yy >= "51" && yy <= "97"; }
bool december() { return mid(g.run.END, 3, 2) == "12"; }

// Column 1-4 selects a pair of neighbouring slots, taxable then VAT: column 3 gives k = 4, so
// slots 4 and 5. A column outside 1-4 would run past the eight slots.
void add(std::array<Cell, 8>& slots, int column, double taxable, double vat) {
  const size_t k = static_cast<size_t>(2 * (column - 1));
  slots[k].add(taxable);
  slots[k + 1].add(vat);
}

}  // namespace

Recap& recap() { return g; }

// Drops all that an earlier run accumulated. The rate line goes too, because rate_lookup reuses a
// line already held for the same code, and that line could come from another run's causal table.
void recap_start(const RecapRun& run) {
  g = Recap{};
  g.run = run;
  g_rateline.clear();
}

std::string& RATELINE() { return g_rateline; }

// --- the rate line ---------------------------------------------------------------------------

bool open_causal_table() {
  // A table already open on this file number is reused and stays open afterwards, so the many
  // record reads of a run cost one open. A blank year, a missing file or a failed open gives
  // false, which table_record turns into an empty record.
  if (dosfile::is_open(kTable)) return true;
  const SharedState& S = state();
  const string year = S.CODETAB.empty() ? string() : S.CODETAB[0];
  const string name = S.DATADIR + "VARDOTAB." + year;
  try {
    if (year.empty() || !platform::dospath::file_exists(name)) return false;
    dosfile::open(kTable, name, dosfile::Mode::Random, 80, dosfile::Access::Read, dosfile::Share::DenyNone);
  } catch (const platform::RuntimeError&) {
    return false;
  }
  return true;
}

namespace {

// Record `n` of the causal table, "" when it cannot be read.
string table_record(long n) {
  // The order of the tests matters: the record count can be asked only once the file is open.
  if (n < 1 || !open_causal_table() || n > dosfile::records(kTable)) return "";
  string rec;
  dosfile::get(kTable, n, rec);
  return pad(rec, 80);
}

}  // namespace

// Builds the 45-character rate line: code in 1-2, rate in 3-4, text in 5-44, a mark in 45. A code
// below "**", a blank one for instance, leaves the line of the previous code in place, so callers
// compare its first two characters before using it. Codes above "**" but below "A0" get a line
// holding just the code.
void rate_lookup(const string& code, string& rateline) {
  if (code < "**") return;
  // The line is still that of this code: no table walk and no record read, which matters because
  // accumulate asks once for nearly each row.
  if (rateline.size() == 45 && left(rateline, 2) == code) return;
  rateline = pad(code, 45);
  if (code == "**") {
    mid_assign(rateline, 5, "VENTILAZIONE");
    return;
  }
  if (code < "A0") return;
  const std::vector<string>& table = state().CODETAB;
  long last_forfait = 0;  // record of the last entry with "+" met so far
  for (size_t k = 1; k < table.size(); ++k) {
    // An index entry holds the code in 1-2, a "+" mark in 7 and the record number as a two-byte
    // integer in 8-9. The marked record is remembered before the code is compared, so an entry
    // that carries the mark itself counts as the last one met.
    const string e = pad(table[k], 9);
    const long n = cvi(mid(e, 8, 2));
    if (e[6] == '+') last_forfait = n;
    if (left(e, 2) != left(code, 2)) continue;
    const string rec = table_record(n);
    if (rec.empty()) return;
    mid_assign(rateline, 3, mid(rec, 12, 2));
    mid_assign(rateline, 5, mid(rec, 21, 40));
    mid_assign(rateline, 45, mid(rec, 75, 1));
    // A rate in columns 76-77 replaces the one from 12-13 and sets "+" in column 45. That mark is
    // what makes accumulate work out a VAT amount for a row that has none.
    if (!trim(mid(rec, 76, 2)).empty()) {
      mid_assign(rateline, 3, mid(rec, 76, 2));
      mid_assign(rateline, 45, "+");
    }
    if (mid(rateline, 3, 2) == "**") {
      // The rate of the forfait code the entry follows.
      const string f = last_forfait > 0 ? table_record(last_forfait) : "";
      // Without a marked entry before this one, or when its record cannot be read or has 76-77
      // blank, the rate becomes 20.
      mid_assign(rateline, 3, f.empty() || trim(mid(f, 76, 2)).empty() ? "20" : mid(f, 76, 2));
    }
    return;
  }
}

// --- the accumulation ------------------------------------------------------------------------

bool accumulate(const AccRow& r) {
  // Adds one journal row to the recap in steps that may each end it early. A row that needs no
  // further posting returns true; false means that a table has no room for a new VAT code, and
  // code_limit is then set for the caller.
  Recap& P = g;
  const string row = pad(r.row, 128);
  string c = pad(r.causal, 69);
  const string yy = run_year();
  const string& f = firm();
  // 1. Sign and amounts.
  const double sign = c[6] == '1' ? 1 : c[6] == '2' ? -1 : 0;
  // Column 7 of the causal gives the sign: "1" adds, "2" subtracts, and anything else turns both
  // amounts into 0.
  double taxable = val(mid(row, 47, 10)) * sign;
  double vat = val(mid(row, 59, 9)) * sign;
  const bool several = mid(f, 245, 1) >= "A";
  // Table 2 collects the whole firm. Table 1 is filled beside it when column 245 of the firm
  // record is "A" or above, and print_recap empties it after each use, so it holds what was added
  // since the last one.
  auto tables = [&](auto&& fn) {
    if (several) fn(P.table[1]);
    fn(P.table[2]);
  };
  // 2. Deferred invoices.
  if (r.deferred == 1) {
    // These rows are summed for the register and go no further: nothing of them reaches the tables
    // or the settlement.
    P.deferred_previous.taxable += taxable;
    P.deferred_previous.vat += vat;
    return true;
  }
  if (r.deferred == 2) {
    // One amount, three lifetimes: register_done clears the first total, the second lasts for the
    // run, and print_recap clears the third with table 1. The row then goes on into the tables,
    // and settlement_of uses the last two to show its VAT on a line apart.
    for (Pair* p : {&P.deferred_next, &P.deferred_next_firm, &P.deferred_next_block}) {
      p->taxable += taxable;
      p->vat += vat;
    }
  }
  // 3. The class; settlement movements and variations enter the totals record only.
  int cls = is_digit(c[5]) ? c[5] - '0' : 0;
  // A digit above 0 in causal column 17 overrides the class from column 6: "1" to "4" become 12 to
  // 15, "5" to "9" stay as they are.
  if (is_digit(c[16]) && c[16] > '0') cls = c[16] <= '4' ? c[16] - '0' + 11 : c[16] - '0';
  if (cls > 4) {
    // Classes 5-9 fall on cells 164-196 and 12-15 on 220-244, eight apart: class 6 gives 172,
    // class 12 gives 220. settlement_of reads those cells by number, so both formulas must stay in
    // step with it.
    const int at = cls <= 9 ? 124 + 8 * cls : 220 + 8 * (cls - 12);
    tables([&](RecapTable& t) { t.at(at).add(taxable); });
    return true;
  }
  const bool variation = char_at(row, 57) == 'V';
  if (variation) {
    // A run year of 51-97 turns the sign of a variation round before it goes to cell 164.
    const double v = years_51_97(yy) ? -vat : vat;
    tables([&](RecapTable& t) { t.at(164).add(v); });
    // The first variation of the run decides the text of settlement row 10, even if its
    // description is blank; later ones add their amount and leave the text alone.
    if (!P.variation_seen) {
      P.variation_seen = true;
      const string d = rtrim(mid(row, 68, 26));
      if (!d.empty()) P.variation_text = " " + d;
      else if (sign < 0) P.variation_text = string(" ") + "RECUPERO VERS.IN ECCESSO";
    }
    return true;
  }
  const bool forfait = mid(f, 301, 2) > "00";
  if (cls == 4 && char_at(r.regkey, 3) >= '9') P.eu_rows = true;
  if (forfait && cls == 1 && c[4] == '8') P.eu_rows = true;
  const char hint = c[4];
  const bool eu_vat = hint == '1' || hint == '3' || hint == '4';
  // Both cases turn the row into a sale (class 1) and change the hint so that the column table of
  // step 6 sends it to column 4 ("9") or column 3 ("8"). The VAT is also kept with its sign
  // reversed in cell 204 or 212, which the settlement of year 93 reads.
  if (r.eu_previous) {
    cls = 1;
    c[4] = '9';
    if (eu_vat) tables([&](RecapTable& t) { t.at(204).add(-vat); });
  } else if (r.eu_as_sale) {
    cls = 1;
    c[4] = '8';
    if (eu_vat) tables([&](RecapTable& t) { t.at(212).add(-vat); });
  }
  if (cls < 1) return true;
  // 4. Deferred VAT.
  const bool collected = char_at(r.regkey, 26) == '=';
  if (collected) P.collected += taxable;
  // For run years 51-97 a class 2 row stops here. In other years its taxable amount still goes on
  // to the tables, but the VAT is set to 0 and, unless the row is marked "=", added to the
  // unsettled total instead.
  if (cls == 2) {
    if (years_51_97(yy)) return true;
    if (!collected) P.unsettled += vat;
    vat = 0;
  }
  // The VAT-code row must find its place in every table it goes to.
  const string key = string(cls == 4 ? "1" : "2") + mid(row, 57, 2);
  bool room = true;
  // Both tables are checked before either gets its code row, so a full table 1 cannot leave the
  // row posted to table 2 alone.
  tables([&](RecapTable& t) {
    const bool present = std::any_of(t.rows.begin(), t.rows.end(), [&](const CodeRow& x) { return x.key == key; });
    if (!present && t.rows.size() >= kCodeRows) room = false;
  });
  if (!room) {
    P.code_limit = true;
    return false;
  }
  // 5. The register's accumulator.
  if (!r.eu_previous) {
    // The register total takes the amounts as they stand before step 6, so takings enter it gross
    // and not split into taxable and VAT.
    P.block.taxable += taxable;
    P.block.vat += vat;
  }
  // 6. The column.
  const int h = is_digit(c[4]) ? c[4] - '0' : 0;
  // The hint digit indexes a string of column numbers: purchase hint 4 gives column 2, hint 2
  // gives column 4, and sale hint 8 gives column 3. A hint that is not a digit counts as 0 and
  // gives column 1.
  int column = (cls == 4 ? "1144231111" : "1111111134")[h] - '0';
  if (cls == 3) {
    column = 2;
    if (char_at(r.regkey, 3) > char_at(f, 253)) {
      const double rate = val(mid(row, 57, 2));
      const double gross = taxable;
      // Takes the VAT out of a gross amount, rounded to the nearest unit: 12200 at rate 22 gives
      // 2200, leaving 10000 taxable. The half carries the amount's sign so that refunds round the
      // same way. A code that is not a number has rate 0 and so VAT 0.
      vat = fix(gross / (rate + 100) * rate + sgn(gross) * 0.5);
      taxable = gross - vat;
    }
  }
  // 7. The non-deductible share of purchases.
  double pct = 0;
  if (cls == 4 && column <= 2) {
    if (forfait && c[48] == '%') pct = val(mid(c, 47, 2));
    const string& year = state().CODETAB.empty() ? string() : state().CODETAB[0];
    if (instr(mid(row, 68, 13), "I50")) {
      pct = 50;
    } else if (char_at(row, 68) == 'I' && is_digit(char_at(row, 69)) && is_digit(char_at(row, 70)) &&
               !is_digit(char_at(row, 71))) {
      // "I" followed by exactly two digits gives the non-deductible percentage. Above 20 it holds
      // in any year; up to 20 it counts when the table year is below "50" or is "99". The tiny
      // addition does not change the split, because step 9 cuts pct to a whole number.
      const double nn = val(mid(row, 69, 2));
      if (nn > 20) pct = nn + 0.0000005;
      else if (year < "50" || year == "99") pct = nn;
    }
  }
  // 8. Forfait VAT of the sales.
  rate_lookup(mid(row, 57, 2), g_rateline);
  // The lookup has to come first: the mark in column 45 and the rate in 3-4 are read from its line
  // below. The forfait amount is cleared for each row, so it describes the last row that came this
  // far.
  P.forfait_vat = 0;
  int forfait_cell = 0;
  if (forfait && cls != 4 && column <= 2) {
    // Register texts R1 to R4 choose cells 132, 140, 148 and 156; R5 and R6 share 156, and a text
    // not starting with R goes to 132. Any other R text keeps cell 0 and is not posted. These are
    // the four cells that settlement row 4 reads.
    const string reg = mid(row, 35, 2);
    if (reg[0] != 'R') forfait_cell = 132;
    else if (reg[1] >= '1' && reg[1] <= '4') forfait_cell = 132 + 8 * (reg[1] - '1');
    else if (reg[1] == '5' || reg[1] == '6') forfait_cell = 156;
    double fv = vat;
    // A marked code with no VAT on the row gets it from its rate, positive amounts going up to the
    // next unit: 1001 at rate 10 is 100.1, plus 0.99 is 101.09, so 101.
    if (vat == 0 && char_at(g_rateline, 45) == '+') fv = fix(val(mid(g_rateline, 3, 2)) * taxable / 100 + 0.99);
    P.forfait_vat = fv;
  }
  // 9. The VAT-code rows.
  tables([&](RecapTable& t) {
    auto it = std::find_if(t.rows.begin(), t.rows.end(), [&](const CodeRow& x) { return x.key == key; });
    if (it == t.rows.end()) {
      // Inserting at the upper bound keeps the rows sorted by key, on which the grouping in
      // print_recap depends.
      it = std::upper_bound(t.rows.begin(), t.rows.end(), key, [](const string& k, const CodeRow& x) { return k < x.key; });
      it = t.rows.insert(it, CodeRow{key, {}});
    }
    if (pct > 0) {
      // The deductible part is rounded and the rest found by subtraction, so the two always add up
      // to the row: 101 at 50 percent gives 51 and 50. The rest goes two columns to the right,
      // which fits because pct is set for columns 1 and 2 alone.
      const double d = (100 - fix(pct)) / 100;
      const double dt = fix(taxable * d + sgn(taxable) * 0.5), dv = fix(vat * d + sgn(vat) * 0.5);
      add(it->amount, column, dt, dv);
      add(it->amount, column + 2, taxable - dt, vat - dv);
    } else {
      add(it->amount, column, taxable, vat);
    }
    if (forfait_cell > 0) t.at(forfait_cell).add(P.forfait_vat);
  });
  return true;
}

// To be called between registers. It clears the per-register totals but not the tables or the firm
// and block totals of deferred invoices, which the settlement still needs.
void register_done() {
  g.block = Pair{};
  g.deferred_previous = Pair{};
  g.deferred_next = Pair{};
  g.collected = 0;
  g.unsettled = 0;
}

// --- the recap print -------------------------------------------------------------------------

namespace {

frame::FrameState& fr() { return frame::frame(); }

// An amount under the run's picture (the statutory books: `books_mask`).
string amount_text(double v, const char* books_mask) {
  // The mask passed in counts for the statutory books alone; other runs use the lire or euro
  // picture. The books' way overwrites WFIELD, WMASK and WOUT, so a caller cannot keep values of
  // its own there.
  if (g.run.books) {
    LibraryBlock& L = lib();
    L.WFIELD = number_text(v);
    L.WMASK = books_mask;
    books::AMTFMT();
    return L.WOUT;
  }
  return STQ(v, g.run.euro ? "ZZZ.ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ.ZZ9-");
}
string recap_amount(double v) { return amount_text(v, "Z.ZZZ.ZZZ.ZZ9"); }

// Writes `text` so that it ends at column `end`.
void place_end(string& line, long end, const string& text) {
  // The eighth amount of a recap line ends at column 128, one past the 127 blanks the lines are
  // built with, so the line is widened before the text is put in.
  const long at = end - static_cast<long>(text.size()) + 1;
  if (static_cast<long>(line.size()) < end) line.resize(static_cast<size_t>(end), ' ');
  mid_assign(line, at, text);
}

// One line through the page-break writer; false when the print stopped.
bool print(const string& line) {
  // Text reaches the page-break writer through WLINE, and SE above 101 afterwards means that
  // printing has stopped. Callers pass the false on and print nothing more.
  lib().WLINE = rtrim(line);
  frame::PAGEBREAK();
  return state().SE <= 101;
}

// The heading lines of a kind ('1' purchases, '2' sales).
std::vector<string> kind_headings(char kind) {
  const bool eu = g.eu_rows;
  const bool y93 = run_year() == "93";
  auto line = [](std::initializer_list<std::pair<long, string>> parts) {
    string l = space(127);
    for (const auto& [at, text] : parts) mid_assign(l, at, text);
    return l;
  };
  const string l5 = line({{19, string(25, '-')}, {47, string(25, '-')}, {76, string(24, '-')}, {103, string(25, '-')}});
  const string l6 = line({{1, "Aliquota"}, {21, "Imponibile"}, {49, "Imponibile"}, {77, "Imponibile"},
                          {105, "Imponibile"}, {37, "Imposta"}, {65, "Imposta"}, {93, "Imposta"}, {121, "Imposta"}});
  const string l7 = line({{1, string(71, '-')}, {76, string(52, '-')}});
  if (kind == '1') {
    string l1 = line({{19, "********************* ACQUISTI **********************"},
                      {76, "*********** ACQUISTI CON IVA INDETRAIBILE **********"}});
    if (eu) mid_assign(l1, 28, " ACQUISTI COMPRESI QUELLI NELLA CEE");
    const string l2 =
        line({{24, "Beni rivendibili"}, {80, "Beni rivendibili"}, {50, "Beni non rivendibili"}, {106, "Beni non rivendibili"}});
    return {l1, l2, l5, l6, l7};
  }
  std::vector<string> out = {
      line({{19, "********************** VENDITE **********************"},
            {76, "*************** ACQUISTI NELLA CEE *****************"}}),
      line({{29, "Fatture"}, {53, "Corrispettivi"}, {84, "del periodo"}, {105, "del periodo precedente"}}), l5, l6, l7};
  if (eu) mid_assign(out[2], 80, "a Registro Vendite");
  // Without EU rows the sales headings end at column 71 and lose their right half. With them,
  // outside year 93, all lines after the first end at 100, which drops the previous-period column
  // that starts at 105.
  for (size_t i = 0; i < out.size(); ++i) {
    if (!eu) out[i] = left(out[i], 71);
    if (i >= 1 && !y93) out[i] = left(out[i], 100);
  }
  return out;
}

bool print_kind_headings(char kind) {
  for (const string& l : kind_headings(kind))
    if (!print(l)) return false;
  return true;
}

// The totals of a kind from the totals record.
bool print_kind_totals(const RecapTable& t, char kind) {
  string rule = space(18) + string(53, '-');
  if (kind == '1' || g.eu_rows) rule += space(4) + string(52, '-');
  if (!print(rule)) return false;
  const int base = kind == '1' ? 4 : 68;
  string line = space(127);
  for (int k = 0; k < 8; ++k) {
    // Amount k sits in cell base + 8k. Purchases use 4-60 with VAT in 12, 28, 44 and 60, sales
    // 68-124 with VAT in 76, 92, 108 and 124. settlement_of picks its VAT sums by these numbers.
    const int at = base + 16 * (k / 2) + 8 * (k % 2);
    if (t.has(at)) place_end(line, 16 + 14 * (k + 1), recap_amount(t.value(at)));
  }
  return print(line);
}

// The page's heading records: lines 1-5 of the register headings.
void recap_headings(char activity) {
  frame::FrameState& f = fr();
  f.HDR.resize(8, "");
  for (int i = 1; i <= 5; ++i) f.HDR[static_cast<size_t>(i)] = pad(f.HDR[static_cast<size_t>(i)], 127);
  if (activity > '0') {
    mid_assign(f.HDR[1], 68, string("RIEPILOGO REGISTRI ATTIVITA' N.") + activity + " al ");
    // "CEE" at 97-99 covers the "N." and the activity character. Letters sort above "9", so they
    // get it too, with their suffix behind: activity B reads "ATTIVITA' CEE/3".
    if (activity >= '9') mid_assign(f.HDR[1], 97, "CEE");
    if (activity == 'A') mid_assign(f.HDR[1], 100, "/2 ");
    if (activity == 'B') mid_assign(f.HDR[1], 100, "/3 ");
    if (activity == 'C') mid_assign(f.HDR[1], 100, "/4 ");
  } else {
    mid_assign(f.HDR[1], 68, "RIEPILOGO REGISTRI IVA           al ");
  }
  mid_assign(f.HDR[2], 66, string("* In presenza di Registro Unico bollato ") + "questo prospetto puo'");
  mid_assign(f.HDR[3], 66, string("* non essere bollato (art.23,24,25,39 ") + "comma 2 d.p.r. 633/72)");
  f.HDR[4] = string(127, '-');
  f.HDR[5] = space(127);
  f.heading_count = 6;
  f.PAGENO = 0;
  // A line count equal to the page length marks the page as full, so the next line printed starts
  // a new page under the headings just set.
  f.LINECNT = f.BODYLEN;
}

void settlement(int n);

// Used goods (regime digit 2-8): the month of the firm's VAT period closed
// in the margin scheme, the firm table's margin report (its lines counted on
// the page), then the VAT on used-goods sales beside the normal sales VAT of
// the table, kept together on one page. False when the print stopped or the
// step failed.
bool used_goods_vat(int n, const RecapTable& t) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Recap& P = g;
  const string& f = firm();
  const double normal = t.value(76) + t.value(92) + t.value(108);
  // A period month of 0 would be the scheme's reset: only a month goes.
  const int month = static_cast<int>(val(mid(f, 256, 2)));
  if (month >= 1 && month <= 12) {
    L.WVATOP = -month;
    vat_steps().vdoibu();
    if (S.SE > 200) return false;
  }
  if (n == 2 && !P.run.periodic && !P.run.spreadsheet) {
    L.WLINE = fr().LEFTMARGIN >= 2 && fr().LEFTMARGIN <= 10 ? space(fr().LEFTMARGIN) : string();
    // WVATOP carries the operation number in and a result out, so it is set again before each
    // call. After operation 15 it holds the printed lines as a negative count, which is added to
    // the page's line count.
    L.WVATOP = 15;
    vat_steps().vdoibu();
    fr().LINECNT = static_cast<int16_t>(fr().LINECNT + std::max(0, -L.WVATOP));
    if (S.SE > 101) return false;
  }
  // Operation 18 leaves the used-goods VAT in TOTE and a regime figure in WVATOP; both are copied
  // at once because later steps reuse these cells.
  L.WVATOP = 18;
  vat_steps().vdoibu();
  if (S.SE > 200) return false;
  const int regimes = L.WVATOP;
  const double used = S.TOTE;
  if (n == 2) P.used_vat = used;
  // Nothing to show: no used-goods VAT, or a regime figure of 4 or less with no normal sales VAT
  // beside it. The result is still true, so the settlement goes on.
  if (used == 0 || !(regimes > 4 || normal != 0)) return true;
  auto line = [](const char* text, double v, bool star) {
    string l = space(19) + text + string(34, '.') + space(16);
    mid_assign(l, 81, right(amount_text(v, "ZZ.ZZZ.ZZZ.ZZ0"), 14));
    if (star) mid_assign(l, 95, "*");
    return l;
  };
  std::vector<string> lines;
  if (normal != 0) lines.push_back(line("Iva su vendite normali    ", normal, false));
  lines.push_back(line("Iva su vendite Beni usati ", used, normal == 0));
  if (normal != 0) {
    lines.push_back(space(79) + string(15, '-'));
    lines.push_back(line("Iva totale su vendite     ", normal + used, true));
  }
  bool going = true;
  for (size_t i = 0; going && i < lines.size(); ++i) {
    // The minus sign on the line count ties this line to the one before it; the first line of a
    // block goes out without it. abs() keeps a count that is already negative from turning
    // positive.
    if (i > 0) fr().LINECNT = static_cast<int16_t>(-std::abs(fr().LINECNT));
    going = print(lines[i]);
  }
  // The statutory books' copy gives no warning.
  if (going && !P.run.books) going = print("");
  if (going && !P.run.books)
    going = print("Attenzione: l'iva sulle vendite di Beni usati deve essere stornata in primanota dal conto VENDITE al "
                  "conto IVA VENDITE");
  return going;
}

}  // namespace

void print_recap(int n, char activity) {
  // Prints table 1 (one activity) or 2 (the firm) and then settles it. The cells that settlement
  // reads are filled while the rows print, so the order of the steps is fixed, and a second call
  // on the same table would add the amounts twice.
  SharedState& S = state();
  LibraryBlock& L = lib();
  Recap& P = g;
  RecapTable& t = P.table[static_cast<size_t>(n)];
  const string& f = firm();
  auto clear_block = [&] {
    if (n != 1) return;
    P.table[1] = RecapTable{};
    P.deferred_next_block = Pair{};
  };
  // 1. Whether the table prints.
  if ((P.run.spreadsheet && !fr().HEADDONE) || !P.run.recompute) {
    clear_block();
    return;
  }
  const char vdig = char_at(f, 253);
  const bool ventilation = vdig > '0' && P.run.ventilation;
  const bool several = mid(f, 245, 1) >= "A";
  const bool shows = !t.rows.empty() || P.run.periodic || (several && ventilation && activity <= vdig);
  // In December the firm table goes on even without rows, because the ventilated VAT of step 5
  // must still reach the settlement.
  const bool december_ventilation = n == 2 && december() && ventilation;
  // A firm whose run printed a used-goods margin table still settles.
  const bool margins_only = !shows && !december_ventilation && n == 2 && P.margin_table;
  if (!shows && !december_ventilation && !margins_only) {
    clear_block();
    return;
  }
  // The ventilation and used-goods steps return their results in TOTL and TOTE. The caller's
  // values are put back after the last of them, before the settlement.
  const double saved_l = S.TOTL, saved_e = S.TOTE;
  const int act = activity >= '0' && activity <= '9' ? activity - '0' : 0;
  bool going = true;
  bool kind_printed = false;
  bool star_met = false;
  if (shows) {
    // 2. The page's headings.
    if (!P.run.books) recap_headings(activity);
    // 3-4. The VAT-code rows by kind.
    char kind = 0;
    for (CodeRow& row : t.rows) {
      if (!going) break;
      // The rows are sorted by kind, so a change in the first key character closes one group with
      // its totals and opens the next. The last group has no such change and gets its totals after
      // the loop.
      if (row.key[0] != kind) {
        if (kind) going = print_kind_totals(t, kind);
        kind = row.key[0];
        kind_printed = true;
        if (going) going = print_kind_headings(kind);
      } else if (!(fr().BODYLEN > fr().LINECNT) && !P.run.books) {
        going = print_kind_headings(kind);
      }
      if (!going) break;
      const string code = mid(row.key, 2, 2);
      rate_lookup(code, g_rateline);
      const string& rl = g_rateline;
      // The ventilated takings: sales rows only.
      if (ventilation && code == "**" && kind == '2') {
        star_met = true;
        L.WVATOP = 30 + act;
        vat_steps().vdoivi();
        // The computed split replaces the pair of column 2 instead of adding to it: TOTL becomes
        // the taxable amount and TOTE the VAT.
        row.amount[2] = Cell{true, S.TOTL};
        row.amount[3] = Cell{true, S.TOTE};
      }
      string line = space(127);
      // A blank code leaves the rate line of the code before it: its texts are not this row's.
      const bool own = left(rl, 2) == code;
      if (own && !trim(mid(rl, 5, 16)).empty()) mid_assign(line, 1, mid(rl, 5, 16));
      else mid_assign(line, 4, code);
      if (own && mid(f, 301, 2) > "00" && char_at(rl, 45) == '+' && !is_digit(char_at(rl, 5)))
        mid_assign(line, 1, mid(rl, 3, 2) + " " + mid(rl, 5, 14));
      bool any = false;
      const int base = kind == '1' ? 4 : 68;
      for (int k = 0; k < 8; ++k) {
        const Cell& a = row.amount[static_cast<size_t>(k)];
        if (!a.set) continue;
        any = true;
        place_end(line, 16 + 14 * (k + 1), recap_amount(a.v));
        // The kind's totals build up here row by row; print_kind_totals and the settlement both
        // read these cells afterwards.
        t.at(base + 16 * (k / 2) + 8 * (k % 2)).add(a.v);
      }
      going = print(any ? line : "");
    }
    if (going && kind) going = print_kind_totals(t, kind);
    P.printed = P.printed || kind_printed;
  }
  // 5. The ventilation table and, in December, the ventilated VAT.
  if (going && ventilation) {
    if ((kind_printed || (n == 2 && december())) && !P.run.periodic) {
      if (!kind_printed) going = print("");
      if (going) {
        L.WVATOP = 20 + act;
        vat_steps().vdoivi();
        fr().LINECNT = static_cast<int16_t>(fr().LINECNT + std::max(0, -L.WVATOP));
        going = S.SE <= 101;
      }
    }
    // A printed "**" row has already brought its VAT into cell 92 through slot 3. When the table
    // had no such row the VAT is fetched and added here, so it counts once in either case.
    if (going && n == 2 && december() && !star_met) {
      L.WVATOP = 30 + act;
      vat_steps().vdoivi();
      t.at(92).add(S.TOTE);
    }
  }
  // 6. The VAT on used-goods sales.
  if (going && !margins_only && used_goods_regime(f) > 0) going = used_goods_vat(n, t);
  // 7. Variations of the years 51-97.
  if (years_51_97(run_year()) && !(char_at(f, 252) == '1' && december())) t.cell.erase(164);
  // 8. The settlement; a used-goods firm's starts from the VAT on its used-goods sales.
  if (going && n == 2 && used_goods_regime(f) > 0) {
    // Operation 19 runs after any use of operation 18, and its TOTE replaces the used-goods VAT
    // stored before; settlement_of starts from this figure.
    L.WVATOP = 19;
    vat_steps().vdoibu();
    going = S.SE <= 200;
    P.used_vat = S.TOTE;
  }
  S.TOTL = saved_l;
  S.TOTE = saved_e;
  // The firm table settles even if no code row was printed, an activity's table just when one was.
  if (going && (n == 2 || kind_printed)) settlement(n);
  if (n == 1) {
    clear_block();
    fr().PAGENO = 0;
    fr().LINECNT = fr().BODYLEN;
  }
}

// --- the settlement --------------------------------------------------------------------------

std::string settlement_amount(double x) {
  // Gives twelve characters, a sign place and eleven digits with leading zeros: -1234 becomes
  // "-00000001234". Fractions are cut off.
  const double a = std::fabs(fix(x));
  return string(x < 0 ? "-" : " ") + right(string(11, '0') + number_text(a), 11);
}

void store_settlement(std::string& firm, double debit, double credit) {
  // The two amounts fill columns 260-271 and 272-283. A shorter record is widened first so that
  // both have columns to go into.
  if (firm.size() < 283) firm.resize(366, ' ');
  mid_assign(firm, 260, settlement_amount(debit));
  mid_assign(firm, 272, settlement_amount(credit));
}

namespace {

// The codes of rows 8-18 and 19 in each set (index: row).
struct CodeSet {
  const char* code[21];
};
// Years 51-99 and 00.
constexpr CodeSet kCodesOld{{"", "", "", "", "", "", "", "", "VP7/1", "VP10/2", "VP8", "VP15", "VP8/1", "VP19", "VP13",
                             "VP11", "VP9", "", "VP14", "VP12 VP16", ""}};
// Years 01-50.
constexpr CodeSet kCodesNew{{"", "", "", "", "", "", "", "", "VP12/1", "VP15/2", "VP13", "VP20", "VP13/1", "VP31",
                             "VP18", "VP16", "VP14", "", "VP19", "VP17 VP21", ""}};

// The texts of the twenty rows (both sets).
constexpr const char* kRowText[21] = {
    "",
    " CALCOLO VERSAMENTO IVA (vedi registrazioni su Registro Unico bollato) ",
    "",
    "IVA SULLE VENDITE DEL PERIODO",
    "IVA FORFETARIA DOVUTA    % SU",
    "IVA SUGLI ACQUISTI DETRAIBILI DEL PERIODO",
    "INDETRAIBILITA'SUGLI ACQUISTI (PRO RATA)",
    "",
    "DIFFERENZA A DEBITO",
    "IVA A CREDITO PERIODO PRECEDENTE",
    "VARIAZIONI D'IMPOSTA",
    "ACCONTO IVA VERSATO",
    "UTILIZZO CREDITO IVA AL 31/12  D.Lgs.241/97",
    "RIMBORSO IVA INFRANNUALE",
    "CREDITO SPECIALE D'IMPOSTA UTILIZZATO",
    "UTILIZZO CREDITO IVA AL 31/12  D.Lgs.241/97",
    "VERSAMENTO INTEGRATIVO D'IMPOSTA",
    "TOTALE A DEBITO",
    "MAGGIORAZIONE      VERSAMENTO TRIMESTRALE",
    "IVA DA VERSARE ENTRO IL TERMINE DI LEGGE",
    "Attestazione di versamento n.________del____________ presso Banca",
};

const string kRule(71, '-');

// What the settlement works from.
struct Terms {
  string yy;               // the two-digit year that decides
  double p = 0;            // pro-rata percentage
  double threshold = 0, divisor = 0, addend = 0;
  double surcharge = 0;    // quarterly surcharge rate
  bool block = false;
  bool forfait = false;
  bool books = false;
};

// The years are compared as two-digit text, so one range cannot run across the century: "51" to
// "00" would be empty, and callers test "00" separately.
bool in_range(const string& yy, const char* a, const char* b) { return yy >= a && yy <= b; }

Terms terms_of(int n) {
  Terms k;
  const string& f = firm();
  const string& first = first_firm();
  k.block = n == 1;
  k.books = g.run.books;
  k.forfait = mid(f, 301, 2) > "00";
  k.yy = run_year();
  k.p = val(mid(first, 296, 3));
  if (g.run.euro) {
    // Amounts are whole lire or euro cents, so the divisor turns them into thousands of lire or
    // whole euros for the rounded figure. The threshold, in the same unit as the amounts, is what
    // a balance must exceed to be payable.
    k.threshold = 2608;
    k.divisor = 100;
    k.addend = 0.5;
  } else {
    k.threshold = 50499;
    k.divisor = 1000;
    k.addend = 0.499;
  }
  const string firm_year = mid(first, 258, 2);
  // Up to 97 the pro-rata is the share that cannot be deducted, from 98 on the share that can.
  // When the firm record is already in the later years and the run is not, its year decides and
  // the percentage is turned round: 30 becomes 70.
  if ((firm_year >= "98" || firm_year <= "50") && years_51_97(k.yy)) {
    k.yy = firm_year;
    k.p = 100 - k.p;
  }
  const bool surcharged = char_at(f, 252) == '1' || (k.yy == "00" && char_at(first, 252) == '4' && !december());
  if (surcharged) {
    if (k.yy == "00") k.surcharge = december() ? 0.01 : 0.015;
    else if (in_range(k.yy, "01", "50")) k.surcharge = 0.01;
    else if (in_range(k.yy, "93", "99")) k.surcharge = 0.015;
  }
  return k;
}

// In euro 2650 gives 27. In lire 50500 gives 50 and 50600 gives 51: an exact half goes up in euro
// and down in lire. The addend follows the sign of the amount.
double rounded(const Terms& k, double x) { return fix(x / k.divisor + sgn(x) * k.addend); }

// An amount from column 58, "+" in the sign place of a positive one. Its
// last 12 characters, so that it ends at 69 and the codes from 70 on never
// write over its digits.
void put_amount(string& line, double v) {
  string a = amount_text(v, "ZZ.ZZZ.ZZZ.ZZ0");
  if (v > 0 && !a.empty() && a.back() == ' ') a.back() = '+';
  mid_assign(line, 58, right(a, 12));
}

// Replaces the code's suffix (from its "/") in the code field at 75.
void code_suffix(string& line, const string& suffix) {
  // With "VP7/1" at 75 the slash is found at 78, and "/2" makes it "VP7/2"; an empty suffix blanks
  // both characters. A slash beyond 81 belongs to the text on the right and is left alone.
  const long at = instr(75, line, "/");
  if (at == 0 || at > 81) return;
  mid_assign(line, at, suffix.empty() ? "  " : suffix);
}

}  // namespace

// Works out the settlement as a list of numbered lines and prints nothing. The balance runs from
// row to row, positive for a debit and negative for a credit, and later rows show or test it, so
// their order counts. The debit and credit sums are kept beside it for the firm record and leave
// out the credit carried and the surcharge.
Settlement settlement_of(int n) {
  Recap& P = g;
  const RecapTable& t = P.table[static_cast<size_t>(n)];
  const string& f = firm();
  const Terms k = terms_of(n);
  const bool old_set = in_range(k.yy, "51", "99") || k.yy == "00";
  const CodeSet& codes = old_set ? kCodesOld : kCodesNew;
  const bool y93 = k.yy == "93";
  const bool y51_97 = years_51_97(k.yy);
  const bool y00_50 = in_range(k.yy, "00", "50");
  Settlement s;
  double& bal = s.balance;
  auto base = [&](int row) {
    string l = space(127);
    mid_assign(l, 1, kRowText[row]);
    const char* code = codes.code[row];
    if (row >= 8 && row <= 18 && *code) mid_assign(l, 75, code);
    return l;
  };
  auto emit = [&](int row, const string& l) { s.lines.push_back({row, l}); };
  // 1-2. Heading and rule.
  {
    emit(1, base(1));
    // A run restricted to part of the period says so under the title.
    if (g.run.restricted && !k.books) {
      string l = space(127);
      mid_assign(l, 25, "limitato al periodo dal " + SHOWDATE(g.run.START) + " al " + SHOWDATE(g.run.END));
      emit(1, l);
    }
    emit(2, kRule);
  }
  // 3. Sales VAT, less the VAT of invoices deferred from the next month.
  const Pair deferred = n == 1 ? P.deferred_next_block : P.deferred_next_firm;
  if (!k.forfait) {
    // A used-goods firm's settlement starts from the VAT on used-goods sales.
    const double used = n == 2 && used_goods_regime(f) > 0 ? P.used_vat : 0;
    const double sales = used + t.value(76) + t.value(92) + t.value(108);
    bal += sales;
    s.debit += sales;
    string l = base(3);
    // The balance takes the full sales VAT while the line shows it without the deferred part,
    // which follows on its own line: with 1000 and 200 deferred, the lines read 800 and 200 and
    // the balance rises by 1000.
    put_amount(l, sales - deferred.vat);
    emit(3, l);
    if (deferred.vat != 0) {
      string d = space(127);
      mid_assign(d, 1, "IVA SULLE VENDITE DEL PERIODO SUCCESSIVO fatture differite" + space(24));
      mid_assign(d, 59, right(amount_text(deferred.vat, "ZZ.ZZZ.ZZZ.ZZ0"), 11));
      emit(3, d);
    }
  }
  // 4. Forfait VAT.
  if (k.forfait) {
    const char r246 = char_at(f, 246);
    for (int i = 1; i <= 4; ++i) {
      const int at = 132 + 8 * (i - 1);
      const double base_amount = t.value(at);
      if (base_amount == 0) continue;
      // Cell i has its percentage in firm columns 301, 305, 309 or 313. 1000 at 50 gives 500,
      // which raises the balance and is taken off the credit sum instead of being added to the
      // debit sum.
      const double pct = val(mid(f, 301 + 4 * (i - 1), 2));
      const double v = fix(base_amount * pct / 100 + sgn(base_amount) * 0.5);
      string l = base(4);
      mid_assign(l, 24, mid(f, 301 + 4 * (i - 1), 2));
      if (instr("01AJ", string(1, r246)) == 0 || r246 == ' ') mid_assign(l, 28, std::to_string(i));
      mid_assign(l, 30, amount_text(base_amount, "ZZ.ZZZ.ZZZ.ZZ0"));
      put_amount(l, v);
      bal += v;
      s.credit -= v;
      emit(4, l);
    }
  }
  // 5-6. Purchase VAT, pro-rata.
  if (!k.forfait) {
    double purchases = t.value(12) + t.value(28);
    // accumulate stores the EU VAT in cell 212 with its sign reversed, so subtracting the cell
    // adds that VAT to the purchases.
    if (y93) purchases -= t.value(212);
    double deductible = purchases;
    string l = base(5);
    const bool prorata = (in_range(k.yy, "98", "99") || y00_50) && k.p > 0 && k.p < 100 && purchases != 0;
    if (prorata) {
      mid_assign(l, 5, "ACQUISTI  (prorata   % su               )");
      mid_assign(l, 23, str(k.p));
      mid_assign(l, 30, amount_text(purchases, "ZZ.ZZZ.ZZZ.ZZ0"));
      // From year 98 the percentage is applied directly: 1000 at 70 deducts 700. For years 51-97
      // the full 1000 is deducted first, and row 6 gives the non-deductible share back to the
      // balance.
      deductible = fix(purchases * k.p / 100 + sgn(purchases) * 0.5);
    }
    bal -= deductible;
    s.credit += deductible;
    put_amount(l, -deductible);
    emit(5, l);
    if (y51_97 && k.p != 0) {
      const double share = fix((deductible - (y93 ? t.value(204) : 0)) * k.p / 100 + sgn(deductible) * 0.5);
      string l6 = base(6);
      mid_assign(l6, 42, number_text(k.p) + "%");
      put_amount(l6, share);
      bal += share;
      s.credit -= share;
      emit(6, l6);
    }
    emit(7, kRule);
  }
  // 8. The difference.
  if (!k.block && !k.forfait) {
    string l = base(8);
    if (bal < 0) {
      mid_assign(l, 14, "CREDITO");
      code_suffix(l, "/2");
    } else if (bal == 0) {
      code_suffix(l, "");
    }
    put_amount(l, bal);
    emit(8, l);
  }
  // 9. The credit carried.
  if (!k.block) {
    // Columns 284-295 hold a prior credit as a positive amount, so the sign is reversed: 500
    // lowers the balance by 500. A negative one is a debit carried over, and the wording changes
    // with it.
    const double carried = -val(mid(f, 284, 12));
    string l = base(9);
    if (carried > 0) {
      mid_assign(l, 7, "DEBITO ");
      mid_assign(l, 80, "1");
    }
    put_amount(l, carried);
    bal += carried;
    emit(9, l);
  }
  // 10-16. The settlement cells.
  auto cell_row = [&](int row, int at, bool debit, bool credit) {
    // A cell never posted prints no line, while one posted with a zero total does. The callers
    // that edit the line just added test has() first, since otherwise back() would be the line of
    // another row.
    if (!t.has(at)) return;
    const double v = t.value(at);
    string l = base(row);
    put_amount(l, v);
    bal += v;
    if (debit) s.debit += v;
    if (credit) s.credit -= v;
    s.lines.push_back({row, l});
  };
  if (!k.block || y51_97) {
    if (t.has(164)) {
      string l = base(10);
      const double v = t.value(164);
      if (y51_97) mid_assign(l, 1, pad("RECUPERO IVA INDETRAIBILE art.27", 57));
      else mid_assign(l, 22, P.variation_text);
      // The suffix goes right behind the code: "VP13" at 75-78 gets "/1" for a debit or "/2" for a
      // credit at 79.
      if (y00_50) mid_assign(l, 75 + static_cast<long>(std::string(codes.code[10]).size()), v > 0 ? "/1" : "/2");
      put_amount(l, v);
      bal += v;
      s.debit += v;
      emit(10, l);
    }
  }
  if (!k.block) {
    cell_row(11, 172, true, false);
    if (t.has(180)) {
      cell_row(12, 180, false, true);
      string& l = s.lines.back().text;
      if (y93) mid_assign(l, 1, pad("RECUPERO RATEIZZATO IVA CEE", 57));
      else mid_assign(l, 82, "in compensazione di altri tributi");
    }
    cell_row(13, 188, true, false);
    cell_row(14, 196, true, false);
    if (y00_50 || y93) {
      const int at = y93 ? 204 : 220;
      if (t.has(at)) {
        cell_row(15, at, true, false);
        string& l = s.lines.back().text;
        if (y93) mid_assign(l, 1, pad("ACQUISTI CEE PERIODO PRECEDENTE INDETRAIBILI", 57));
        else mid_assign(l, 82, "in detrazione nella liquidazione periodica");
      }
    }
    const int at16 = y93 ? 212 : 228;
    if (in_range(k.yy, "51", "99") || !t.has(at16)) {
      emit(16, kRule);
    } else {
      const double v = t.value(at16);
      string l = base(16);
      if (v < 0) mid_assign(l, 1, "RECUPERO VERSAMENTO IN ECCESSO  ");
      put_amount(l, v);
      bal += v;
      emit(16, l);
    }
  }
  // 17-18. The quarterly surcharge.
  if (k.surcharge > 0 && bal > k.threshold) {
    string l17 = base(17);
    put_amount(l17, bal);
    emit(17, l17);
    // The surcharge is worked out on the balance of row 17 and then added to it: 10000 at 0.01
    // gives 100, and row 19 starts from 10100.
    const double extra = fix(bal * k.surcharge + 0.5);
    string l18 = base(18);
    mid_assign(l18, 14, str(k.surcharge * 100) + "%");
    put_amount(l18, extra);
    bal += extra;
    emit(18, l18);
  }
  // 19. The amount to pay or to carry.
  {
    string l = base(19);
    mid_assign(l, 70, codes.code[19]);
    mid_assign(l, 82, "Importo arrotondato :");
    const bool payable = bal > k.threshold;
    if (!payable && bal != 0) {
      mid_assign(l, 5, "A DEBITO  DA RIPORTARE              ");
      // A balance carried forward has one code, moved to 75 with its suffix: "VP12" gives
      // "VP12/1". For a credit the lines below change that to "VP12/2" and blank the copy at 70.
      mid_assign(l, 75, mid(l, 70, 4) + "/1");
      if (mid(g.run.END, 1, 4) == "3112") mid_assign(l, 15, space(12));
    } else if (bal == 0) {
      l = pad(left(l, 15), 127);
    }
    if (bal < 0) {
      mid_assign(l, 7, "CREDITO");
      mid_assign(l, 79, "/2");
      mid_assign(l, 70, space(4));
    }
    if (k.books) {
      // The statutory books' closing texts.
      mid_assign(l, 5, bal < 0 ? "A CREDITO DEL PERIODO                "
                               : string("A DEBITO  DEL PERIODO    ") + (char_at(f, 252) > '0' ? "TRIMESTRALE" : space(11)));
    }
    if (bal != 0) put_amount(l, bal);
    if (k.block) {
      l = left(l, 72);
    } else {
      // The rounded amount; outside the years 51-99 net of refund, special
      // credit and advance.
      double net = rounded(k, bal);
      const char* why = nullptr;
      const bool netting = !in_range(k.yy, "51", "99");
      // The rounded figure can be reduced by refund, special credit and advance, each rounded by
      // itself before it is taken off. The refund counts even when the balance is payable, the
      // other two when it is not, and the last one applied decides the text.
      const bool refund = netting && t.value(188) != 0, special = netting && t.value(196) != 0,
                 advance = netting && t.value(172) != 0;
      if (refund && !k.books) {
        net -= rounded(k, t.value(188));
        why = "al netto del RIMBORSO:";
      }
      if (!payable && special && !k.books) {
        net -= rounded(k, t.value(196));
        why = "al netto di CRED.SPEC.";
      }
      if (!payable && advance && !k.books) {
        net -= rounded(k, t.value(172));
        why = refund ? "netto ACCONTO-RIMBORSO:" : "al netto dell'ACCONTO:";
      }
      if (why) mid_assign(l, 82, why);
      string r = STQ(std::fabs(net), "ZZZ.ZZZ.ZZ9");
      if (trim(left(r, 3)).empty()) r = mid(r, 4);
      mid_assign(l, 106, r);
    }
    if (k.yy != "00" && k.yy != "01") mid_assign(l, 75, space(6));
    // The rounded amount and its label start at 82, so cutting at 80 removes them for these years.
    if (in_range(k.yy, "02", "49")) l = left(l, 80);
    emit(19, l);
    // 20.
    emit(20, payable ? string(kRowText[20]) : string());
  }
  // Years other than 00 and 01 show no VP codes: the code of row 19 at 70-73
  // is blanked (no other line has one there) and 75-81 are taken out.
  if (k.yy != "00" && k.yy != "01") {
    for (SettlementLine& sl : s.lines) {
      if (sl.row == 19) mid_assign(sl.text, 70, space(4));
      // Taking out seven columns moves the text from 82 to 75, so the row 19 code had to be
      // blanked where it stood before the columns went.
      sl.text = left(sl.text, 74) + mid(sl.text, 82);
    }
  }
  if (k.block)
    for (SettlementLine& sl : s.lines) sl.text = left(sl.text, 74);
  return s;
}

namespace {

void settlement(int n) {
  SharedState& S = state();
  frame::FrameState& f = fr();
  Recap& P = g;
  const Settlement s = settlement_of(n);
  const Terms k = terms_of(n);
  // Outside office (firm table only).
  const char office = char_at(first_firm(), 233);
  std::vector<string> office_lines;
  if (n == 2 && (office == '1' || office == '2') && in_range(k.yy, "00", "49")) {
    string reg = space(40), liq = space(40);
    const string mm = mid(g.run.END, 3, 2), yyyy = YEAR4(mid(g.run.END, 5, 2));
    mid_assign(reg, 1, " -mese di registrazione xx/xxxx");
    mid_assign(reg, 25, mm + "/" + yyyy);
    mid_assign(liq, 1, " -mese di liquidazione  xx/xxxx");
    int m = static_cast<int>(val(mm)), y = static_cast<int>(val(yyyy));
    // The settlement month is the one after the registration month, with December passing to
    // January of the next year: 12/1999 gives 01/2000. Office "1" in January keeps the same month.
    if (!(office == '1' && m == 1)) {
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
    mid_assign(liq, 25, right("0" + std::to_string(m), 2) + "/" + std::to_string(y));
    office_lines = {" Contribuente con contabilita' presso terzi, art.1 comma 3 DPR 100/1998:", reg, liq};
  }
  bool going = true;
  if (!office_lines.empty()) {
    going = print("") && print("");
    // With fewer than five lines left the page is marked full, so the three lines below start on a
    // new one.
    if (going && f.LINECNT > f.BODYLEN - 5) f.LINECNT = f.BODYLEN;
    for (size_t i = 0; going && i < office_lines.size(); ++i) {
      if (i > 0) f.LINECNT = static_cast<int16_t>(-std::abs(f.LINECNT));
      // The gap is set before the line is printed, because the writer takes it along with that
      // line.
      if (i + 1 == office_lines.size()) f.GAPAFTER = 2;
      going = print(office_lines[i]);
    }
  }
  // The rows as one block.
  if (going && f.LINECNT >= 44) f.LINECNT = f.BODYLEN;
  bool first = true;
  for (const SettlementLine& sl : s.lines) {
    if (!going) break;
    if (!first) f.LINECNT = static_cast<int16_t>(-std::abs(f.LINECNT));
    first = false;
    if (sl.row == 19) f.GAPAFTER = in_range(k.yy, "51", "99") ? 3 : 2;
    going = print(sl.text);
  }
  // An activity's table ends here: its settlement is shown but never stored. A stopped print ends
  // here too, so settled stays false and the firm record is not touched.
  if (!going || S.SE > 101 || n != 2) return;
  // The use of the prior-year credit, then the movements in the firm record.
  if (!P.run.periodic && !P.run.books && in_range(k.yy, "00", "49")) {
    double credit = s.balance;
    int lines = f.LINECNT;
    // The page's line count goes in as a plain int and is copied back afterwards, so the lines
    // printed by this step count on the page. The credit is a local copy and the stored balance
    // does not change.
    VDOUCI(g.run.END, credit, lines, f.BODYLEN + 15);
    f.LINECNT = static_cast<int16_t>(lines);
    if (S.SE > 101) return;
  }
  P.debit = s.debit;
  P.credit = s.credit;
  P.settled = true;
  // The statutory books store them at the end of their run.
  const char mark = char_at(firm(), 237);
  // A "+" or "-" in firm column 237 keeps the amounts already in the record. The sums are in the
  // recap either way, where the books' run finds them at its end.
  if (!P.run.books && mark != '+' && mark != '-') store_settlement(firm(), s.debit, s.credit);
}

}  // namespace

}  // namespace vardo::vat
