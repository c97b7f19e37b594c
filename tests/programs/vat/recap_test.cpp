// The VAT recap of the register runs: the accumulation of single rows into
// the recap tables, the rate line of a code, and the settlement's rows,
// balance and thresholds on hand-made tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/frame/frame.hpp"
#include "programs/vat/recap.hpp"
#include "programs/vat/recompute.hpp"
#include "tests/programs/vat/vat35fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

using std::string;
using vat::Cell;

// Shared base for the recap tests. `start` sets up a fresh run on firm 000001, and the tests then
// change single positions of `firm` with `mid_assign` before they accumulate, print or settle.
// Positions are counted from 1.
class VatRecap : public test::Vat35Test {
 protected:
  // The run holds a pointer to this string, not to the record it was copied from. Changes made
  // after `start` therefore reach the recap, and the settlement amounts the recap stores can be
  // read back here.
  string firm;
  // `end` is day, month and year with two digits each. The period begins on the first of the same
  // month: "310126" gives START "010126". With `euro` false the amounts count as Lire and print
  // without decimals.
  void start(const string& end = "310126", bool euro = true) {
    // The firm must be open before its record is copied. The copy is padded to 366 characters so
    // that the later assignments at positions up to 301 fall inside it.
    open("000001");
    firm = pad(current_firm_record(), 366);
    mid_assign(firm, 245, " ");  // one activity
    vat::RecapRun run;
    run.euro = euro;
    run.START = "01" + mid(end, 3, 4);
    run.END = end;
    run.firm = &firm;
    vat::recap_start(run);
  }
};

// A row with taxable, VAT code, VAT and description; register R1.
string vat_row(const string& taxable, const string& code, const string& vat, const string& desc = "",
               const string& reg = "R1") {
  // Amounts are zero-filled on the left to their full width: taxable "100000" becomes "0000100000"
  // at 47-56, the code follows at 57-58, VAT "22000" becomes "000022000" at 59-67. Digits beyond
  // the width would be cut off on the left.
  string r(128, ' ');
  mid_assign(r, 15, "1501");
  mid_assign(r, 35, reg);
  mid_assign(r, 47, right("0000000000" + taxable, 10));
  mid_assign(r, 57, code);
  // An empty VAT leaves blanks, not zeros, so that a case can give a row without any VAT, such as
  // receipts or a forfait code, whose VAT is worked out from the rate.
  if (!vat.empty()) mid_assign(r, 59, right("000000000" + vat, 9));
  mid_assign(r, 68, desc);
  return r;
}

// A causal text: column hint at 5, class at 6, sign at 7, extra class at 17.
string causal(char hint, char cls, char sign = '1', char extra = ' ') {
  // The indices count from 0 and the record positions from 1, so c[4] is position 5 and c[16] is
  // position 17.
  string c(69, ' ');
  c[4] = hint;
  c[5] = cls;
  c[6] = sign;
  c[16] = extra;
  return c;
}

// Builds a register key: the digit lands at position 3 and the flag at position 26. The cases use
// digit '9' for EU purchases and flag '=' for deferred VAT that has been collected.
string regkey(char digit = '1', char flag = ' ') {
  string k(63, ' ');
  k[2] = digit;
  k[25] = flag;
  return k;
}

// The table as text: "key:c1=tax/vat c2=..." for each row, then "p=v" for each cell set.
string dump(const vat::RecapTable& t) {
  // A row has eight amount slots, two for each column: slot 2c is the taxable amount and 2c+1 the
  // VAT of column c+1. Slots 0 and 1 with 100000 and 22000 read "c1=100000/22000".
  string out;
  for (const vat::CodeRow& r : t.rows) {
    out += r.key + ":";
    for (int c = 0; c < 4; ++c) {
      const Cell& a = r.amount[static_cast<size_t>(2 * c)];
      const Cell& b = r.amount[static_cast<size_t>(2 * c + 1)];
      // The test is on `set`, not on the value, so a column with taxable but no VAT still shows as
      // "c1=40000/0", and a column that was never touched does not show at all.
      if (a.set || b.set) out += " c" + std::to_string(c + 1) + "=" + number_text(a.v) + "/" + number_text(b.v);
    }
    out += "; ";
  }
  // Cells appear as position and value after the rows, again only when set, so an amount landing
  // in an unexpected cell changes the text and fails the comparison.
  for (const auto& [p, cell] : t.cell)
    if (cell.set) out += std::to_string(p) + "=" + number_text(cell.v) + " ";
  return rtrim(out);
}

// Feeds one row to a fresh recap and compares everything it changed. The row keys begin with 1 on
// the purchase side and 2 on the sales side, followed by the VAT code: code 22 gives "122" or
// "222". An EU purchase can thus show up under "222".
TEST_F(VatRecap, EachRowGoesToItsColumnAndCells) {
  struct Case {
    const char* name;
    string end;
    string row, causal, key;
    // 0 is an ordinary row. 1 is a row deferred to the previous month, kept apart and left out of
    // the table. 2 is a row from the next month, kept apart and accumulated as well.
    int deferred;
    bool eu_previous, eu_as_sale;
    string table;   // table 2 afterwards
    string extra;   // the accumulators: deferred pairs, collected, unsettled, block
  };
  // Some expected values need arithmetic. I50 on 100001 puts 50000 in column 3 and leaves 50001 in
  // column 1, so no cent is lost. I40 on 100000 moves 40000 to column 4 and leaves 60000. Receipts
  // of -12200 gross at 22 percent split into -10000 taxable and -2200 VAT, while the block total
  // keeps the gross.
  const std::vector<Case> cases = {
      {"purchase, resale goods", "310126", vat_row("100000", "22", "22000"), causal('0', '4'), regkey(), 0, false,
       false, "122: c1=100000/22000;", "b=100000/22000"},
      {"purchase, other goods with non-deductible VAT", "310126", vat_row("100000", "22", "22000"), causal('2', '4'),
       regkey(), 0, false, false, "122: c4=100000/22000;", "b=100000/22000"},
      {"purchase with minus sign", "310126", vat_row("100000", "22", "22000"), causal('4', '4', '2'), regkey(), 0,
       false, false, "122: c2=-100000/-22000;", "b=-100000/-22000"},
      {"sale", "310126", vat_row("50000", "10", "5000"), causal('0', '1'), regkey(), 0, false, false,
       "210: c1=50000/5000;", "b=50000/5000"},
      {"sale hint 9: column 4", "310126", vat_row("50000", "10", "5000"), causal('9', '1'), regkey(), 0, false, false,
       "210: c4=50000/5000;", "b=50000/5000"},
      {"class 5 advance: cell 164", "310126", vat_row("30000", "  ", ""), causal('0', '5'), regkey(), 0, false, false,
       "164=30000", "b=0/0"},
      {"class 7: cell 180", "310126", vat_row("30000", "  ", ""), causal('0', '7', '2'), regkey(), 0, false, false,
       "180=-30000", "b=0/0"},
      {"causal 17 digit 1: cell 220", "310126", vat_row("30000", "22", "6600"), causal('0', '1', '1', '1'), regkey(), 0,
       false, false, "220=30000", "b=0/0"},
      {"causal 17 digit 2: cell 228", "310126", vat_row("30000", "22", "6600"), causal('0', '4', '1', '2'), regkey(), 0,
       false, false, "228=30000", "b=0/0"},
      {"causal 17 digit 6: cell 172", "310126", vat_row("30000", "22", "6600"), causal('0', '4', '1', '6'), regkey(), 0,
       false, false, "172=30000", "b=0/0"},
      {"variation: VAT into 164, no code row", "310126", vat_row("10000", "V1", "2200", "RETTIFICA"),
       causal('5', '4'), regkey(), 0, false, false, "164=2200", "b=0/0 text= RETTIFICA"},
      {"variation of 1995: sign reversed", "310195", vat_row("10000", "V1", "2200"), causal('5', '4', '2'), regkey(),
       0, false, false, "164=2200", "b=0/0 text= RECUPERO VERS.IN ECCESSO"},
      {"deferred to the previous month: apart only", "310126", vat_row("40000", "22", "8800"), causal('0', '1'),
       regkey(), 1, false, false, "", "b=0/0 prev=40000/8800"},
      {"deferred from the next month: apart and accumulated", "310126", vat_row("40000", "22", "8800"),
       causal('0', '1'), regkey(), 2, false, false, "222: c1=40000/8800;", "b=40000/8800 next=40000/8800"},
      {"deferred VAT: taxable only, VAT unsettled", "310126", vat_row("40000", "22", "8800"), causal('0', '2'),
       regkey(), 0, false, false, "222: c1=40000/0;", "b=40000/0 unsettled=8800"},
      {"deferred VAT collected", "310126", vat_row("40000", "22", "8800"), causal('0', '2'), regkey('1', '='), 0,
       false, false, "222: c1=40000/0;", "b=40000/0 collected=40000"},
      {"deferred VAT of 1996: nothing", "310196", vat_row("40000", "22", "8800"), causal('0', '2'), regkey(), 0,
       false, false, "", "b=0/0"},
      {"receipts: VAT taken from a negative gross", "310126", vat_row("12200", "22", ""), causal('0', '3', '2'), regkey(),
       0, false, false, "222: c2=-10000/-2200;", "b=-12200/0"},
      {"EU purchase of the previous period: sales column 4 and 204", "310126", vat_row("100000", "22", "22000"),
       causal('1', '4'), regkey('9'), 0, true, false, "222: c4=100000/22000; 204=-22000", "b=0/0 eu"},
      {"EU purchase listed among the sales: column 3 and 212", "310126", vat_row("100000", "22", "22000"),
       causal('1', '4'), regkey('9'), 0, false, true, "222: c3=100000/22000; 212=-22000", "b=100000/22000 eu"},
      {"I50: half to column 3", "310126", vat_row("100001", "22", "22001", "I50"), causal('0', '4'), regkey(), 0, false,
       false, "122: c1=50001/11001 c3=50000/11000;", "b=100001/22001"},
      {"I40 above 20", "310126", vat_row("100000", "22", "22000", "I40 AUTO"), causal('4', '4'), regkey(), 0, false,
       false, "122: c2=60000/13200 c4=40000/8800;", "b=100000/22000"},
      {"I10 with a table year below 50", "310126", vat_row("100000", "22", "22000", "I10"), causal('0', '4'), regkey(),
       0, false, false, "122: c1=90000/19800 c3=10000/2200;", "b=100000/22000"},
      {"I100 is no two-digit tag", "310126", vat_row("100000", "22", "22000", "I100"), causal('0', '4'), regkey(), 0,
       false, false, "122: c1=100000/22000;", "b=100000/22000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recap is shared state. The expected totals are those of one row, so the run has to begin
    // again for each case.
    start(c.end);
    vat::AccRow a;
    a.row = c.row;
    a.causal = c.causal;
    a.regkey = c.key;
    a.deferred = c.deferred;
    a.eu_previous = c.eu_previous;
    a.eu_as_sale = c.eu_as_sale;
    // True means the row was not refused; it does not mean that something was added. The deferred
    // row of 1996 also returns true and leaves the table empty.
    EXPECT_TRUE(vat::accumulate(a));
    const vat::Recap& P = vat::recap();
    EXPECT_EQ(dump(P.table[2]), c.table);
    EXPECT_TRUE(P.table[1].rows.empty() && P.table[1].cell.empty());  // one activity
    // The block totals are written in all cases, the other accumulators only when they hold
    // something. An accumulator filled by mistake therefore adds text that the case does not
    // expect.
    string extra = "b=" + number_text(P.block.taxable) + "/" + number_text(P.block.vat);
    if (!P.deferred_previous.zero())
      extra += " prev=" + number_text(P.deferred_previous.taxable) + "/" + number_text(P.deferred_previous.vat);
    if (!P.deferred_next.zero())
      extra += " next=" + number_text(P.deferred_next.taxable) + "/" + number_text(P.deferred_next.vat);
    if (P.collected != 0) extra += " collected=" + number_text(P.collected);
    if (P.unsettled != 0) extra += " unsettled=" + number_text(P.unsettled);
    if (P.eu_rows) extra += " eu";
    if (P.variation_seen) extra += " text=" + P.variation_text;
    EXPECT_EQ(extra, c.extra);
  }
}

// Checks merging, order and the limit on codes. Rows with the same key add up: 1000 and 300 under
// code 22 give 1300, and their VAT of 100 each gives 200.
TEST_F(VatRecap, RowsAddUpInKeyOrderAndTheTableHoldsOneHundredTwentyCodes) {
  start();
  // Set after `start`, which blanks this position. With a blank, table 1 stays empty, as the test
  // before this one checks.
  mid_assign(firm, 245, "A");  // several activities: table 1 too
  // The default class '4' makes a purchase and a key beginning with 1; class '1' makes a sale and
  // a key beginning with 2. That is why code 04 ends up last, as "204", in the table below.
  auto add = [&](const string& code, const string& taxable, char cls = '4') {
    vat::AccRow a;
    a.row = vat_row(taxable, code, "100");
    a.causal = causal('0', cls);
    a.regkey = regkey();
    return vat::accumulate(a);
  };
  EXPECT_TRUE(add("22", "1000"));
  EXPECT_TRUE(add("10", "500"));
  EXPECT_TRUE(add("22", "300"));
  EXPECT_TRUE(add("04", "200", '1'));
  // Code 22 was added first but 110 comes before 122: rows stand in key order, not in order of
  // arrival.
  EXPECT_EQ(dump(vat::recap().table[2]), "110: c1=500/100; 122: c1=1300/200; 204: c1=200/100;");
  EXPECT_EQ(dump(vat::recap().table[1]), dump(vat::recap().table[2]));
  // Up to 120 codes; the 121st adds nothing anywhere.
  for (int i = 0; static_cast<int>(vat::recap().table[2].rows.size()) < 120; ++i)
    ASSERT_TRUE(add(string{static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)}, "1"));
  // Kept to show that a refused row is dropped as a whole. It must not reach the block total
  // either, or the block would no longer agree with the table.
  const double block = vat::recap().block.taxable;
  EXPECT_FALSE(add("Z9", "1000"));
  EXPECT_TRUE(vat::recap().code_limit);
  EXPECT_EQ(vat::recap().block.taxable, block);
  EXPECT_EQ(vat::recap().table[2].rows.size(), 120u);
  EXPECT_TRUE(add("22", "1"));  // a code already there still adds
}

// The VAT of a forfait firm's sales goes to one cell for each of four registers, eight positions
// apart: 132, 140, 148 and 156. The last case has no VAT in its row, so it is taken at the rate of
// code NA: 10 percent of 10000 is 1000.
TEST_F(VatRecap, ForfaitSalesFillTheirRegistersCell) {
  start();
  mid_assign(firm, 301, "04  10  ");
  struct Case {
    const char* name;
    string reg, code, vat;
    // The cell that must hold the amount; 0 stands for none, since none of the four positions
    // checked is 0.
    int cell;
    double amount;
  };
  const std::vector<Case> cases = {
      {"R1", "R1", "22", "2200", 132, 2200},
      {"R3", "R3", "22", "2200", 148, 2200},
      {"R6 goes to register 4", "R6", "22", "2200", 156, 2200},
      {"not an R register: register 1", "N1", "22", "2200", 132, 2200},
      {"R7: none", "R7", "22", "2200", 0, 0},
      {"a forfait code without VAT: its own rate", "R2", "NA", "", 140, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Begins again for each case, otherwise the amounts of the earlier cases would still stand in
    // the cells. The forfait rates have to be set again too, because `start` copies the firm
    // record anew.
    start();
    mid_assign(firm, 301, "04  10  ");
    vat::AccRow a;
    a.row = vat_row("10000", c.code, c.vat, "", c.reg);
    a.causal = causal('0', '1');
    a.regkey = regkey(c.reg[1]);
    ASSERT_TRUE(vat::accumulate(a));
    const vat::RecapTable& t = vat::recap().table[2];
    // All four cells are checked, not just the expected one, so an amount booked to two registers
    // also fails.
    for (int p : {132, 140, 148, 156}) EXPECT_EQ(t.value(p), p == c.cell ? c.amount : 0) << p;
  }
}

// The line is 45 characters: the code at 1-2, the rate at 3-4, the description from 5, and a mark
// at 45 that is "+" for NA and blank for NB. A code such as Q7, for which no description is found,
// still returns its own code and blanks.
TEST_F(VatRecap, TheRateLineOfACode) {
  open("000001");
  struct Case {
    const char* code;
    string line;  // the first 24 characters and position 45
  };
  const std::vector<Case> cases = {
      {"22", "22                      | "},
      {"**", "**  VENTILAZIONE        | "},
      {"N1", "N1  ESCLUSE ART.15   DPR| "},
      {"NA", "NA10AGRICOLI FORFAIT ART|+"},
      {"NB", "NB10AGRICOLI COMPENS ART| "},
      {"Q7", "Q7                      | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    string rl;
    vat::rate_lookup(c.code, rl);
    // Stops the test when the length is wrong, because `substr(44)` below would throw on a line
    // shorter than 44 characters.
    ASSERT_EQ(rl.size(), 45u);
    EXPECT_EQ(left(rl, 24) + "|" + rl.substr(44), c.line);
  }
  // A blank code leaves the line as it is; the same code is not read again.
  string rl = "N1";
  rl = pad(rl, 45);
  vat::rate_lookup("  ", rl);
  EXPECT_EQ(trim(rl), "N1");
  // The line holds the bare code without its description. Had the lookup read the table again,
  // "ESCLUSE ART.15" would have appeared, so the unchanged text proves that it did not.
  vat::rate_lookup("N1", rl);
  EXPECT_EQ(trim(rl), "N1");
}

// --- the recap print ------------------------------------------------------------------------

// The recap of hand-made tables printed with the periodic VAT program's page
// values; the ventilation step answers with fixed totals.
class VatRecapPrint : public VatRecap {
 protected:
  // Cleared by `print` on each call, so it holds the calls of the latest print only. Their order
  // is part of what the tests check.
  std::vector<int> codes;  // the VDOIVI operation codes called
  // Sets up the page and the ventilation step, lets `fill` build the tables, then prints table `n`
  // and returns the printed lines. `fill` runs after the page set-up, and `start` must have been
  // called before.
  std::vector<string> print(int n, char activity, const std::function<void()>& fill) {
    return test::printed_lines("C:\\VARDO\\RECAP.TXT", [&] {
      frame::FrameState& f = frame::frame();
      f = frame::FrameState{};
      f.profile = frame::profile(35);
      f.BODYLEN = 51;
      // A line count equal to the body length means a full page, so the first printed line begins
      // a new page with its headings.
      f.LINECNT = f.BODYLEN;
      // "pag." is put at 122 with the blank at 121 before it, which together make the " pag."
      // after which the page break writes the number. Columns 126-127 are left for it.
      f.HDR.assign(8, string(127, ' '));
      f.HDR[0].clear();
      mid_assign(f.HDR[1], 122, "pag.");
      codes.clear();
      // Stands in for the ventilation calculation with totals of 500,00 and 90,00. The code is
      // noted before it is overwritten: codes below 30 come back as 0, while 30 comes back
      // unchanged.
      vat::vat_steps().vdoivi = [this] {
        codes.push_back(lib().WVATOP);
        state().TOTL = 50000;
        state().TOTE = 9000;
        if (lib().WVATOP < 30) lib().WVATOP = 0;
      };
      fill();
      vat::print_recap(n, activity);
    });
  }
  static bool has(const std::vector<string>& lines, const string& text) {
    for (const string& l : lines)
      if (l.find(text) != string::npos) return true;
    return false;
  }
  // Appends a row with a single amount; `slot` counts from 0, so 0 is the taxable of column 1 and
  // 6 that of column 4. Nothing is merged or sorted as in `accumulate`: callers add the keys in
  // order and reach the new row through `rows.back()` for its VAT.
  void code_row(int table, const string& key, int slot, double v) {
    vat::recap().table[static_cast<size_t>(table)].rows.push_back({key, {}});
    vat::recap().table[static_cast<size_t>(table)].rows.back().amount[static_cast<size_t>(slot)].add(v);
  }
};

TEST_F(VatRecapPrint, KindsHeadingsAndTotals) {
  start();
  const auto lines = print(2, '0', [&] {
    code_row(2, "122", 0, 100000);
    vat::recap().table[2].rows.back().amount[1].add(22000);
    code_row(2, "210", 0, 50000);
    vat::recap().table[2].rows.back().amount[1].add(5000);
  });
  EXPECT_TRUE(has(lines, "RIEPILOGO REGISTRI IVA           al "));
  EXPECT_TRUE(has(lines, "********************* ACQUISTI **********************"));
  EXPECT_FALSE(has(lines, "ACQUISTI COMPRESI QUELLI NELLA CEE"));
  // Without EU rows the sales headings stop at 71.
  EXPECT_FALSE(has(lines, "ACQUISTI NELLA CEE"));
  EXPECT_TRUE(has(lines, "   22                1.000,00        220,00"));
  EXPECT_TRUE(has(lines, "   10                  500,00         50,00"));
  EXPECT_TRUE(has(lines, "IVA SULLE VENDITE DEL PERIODO                                  50,00+"));
  EXPECT_TRUE(has(lines, "IVA SUGLI ACQUISTI DETRAIBILI DEL PERIODO                     220,00-"));
  EXPECT_TRUE(vat::recap().settled);
  // Printing the firm table also writes the settlement into the firm record: sales VAT 5000 and
  // purchase VAT 22000, each as a sign and eleven digits, at 260-283.
  EXPECT_EQ(mid(firm, 260, 24), " 00000005000 00000022000");
}

TEST_F(VatRecapPrint, EuRowsAnd1993) {
  start("310193", false);
  const auto lines = print(2, '0', [&] {
    // `accumulate` would set this on meeting an EU row. The rows here are put in by hand, so the
    // flag has to be as well; it brings out the headings that name the EU.
    vat::recap().eu_rows = true;
    code_row(2, "122", 0, 1000000);
    code_row(2, "222", 6, 1000000);  // sales column 4: EU purchases of the previous period
  });
  EXPECT_TRUE(has(lines, " ACQUISTI COMPRESI QUELLI NELLA CEE"));
  EXPECT_TRUE(has(lines, "a Registro Vendite"));
  EXPECT_TRUE(has(lines, "del periodo precedente"));  // 1993 keeps the fourth sales column
  EXPECT_TRUE(has(lines, "1.000.000"));
}

TEST_F(VatRecapPrint, TheVentilatedTakings) {
  start("311226");
  mid_assign(firm, 253, "1");
  // A "**" row takes its column 2 from the ventilation; December adds the
  // ventilated VAT when no "**" row was met.
  auto lines = print(2, '0', [&] { code_row(2, "2**", 2, 1); });
  // In the first run the "**" row asks for the ventilation (30) while the table is printed, ahead
  // of call 20. In the second no such row exists, and 30 comes last, from the December step.
  EXPECT_EQ(codes, (std::vector<int>{30, 20}));
  EXPECT_TRUE(has(lines, "VENTILAZIONE                                       500,00         90,00"));
  start("311226");
  mid_assign(firm, 253, "1");
  lines = print(2, '0', [&] { code_row(2, "222", 0, 10000); });
  EXPECT_EQ(codes, (std::vector<int>{20, 30}));
  // The row has taxable only and no VAT, so the whole 90,00 comes from the ventilation step's
  // 9000.
  EXPECT_TRUE(has(lines, "IVA SULLE VENDITE DEL PERIODO                                  90,00+"));
}

TEST_F(VatRecapPrint, ABlockRecapStartsAFreshTableAndPage) {
  start();
  mid_assign(firm, 245, "A");
  const auto lines = print(1, '9', [&] { code_row(1, "122", 0, 1000); });
  EXPECT_TRUE(has(lines, "RIEPILOGO REGISTRI ATTIVITA' CEE al "));
  // The block settlement: no difference, credit or cells rows, cut to 74.
  EXPECT_FALSE(has(lines, "DIFFERENZA"));
  EXPECT_FALSE(has(lines, "IVA A CREDITO PERIODO PRECEDENTE"));
  for (const string& l : lines) EXPECT_LE(l.size(), 127u);
  EXPECT_TRUE(vat::recap().table[1].rows.empty());
  // Page number 0 and a full page together make the next block begin on a page of its own, with
  // its headings, numbered from 1.
  EXPECT_EQ(frame::frame().PAGENO, 0);
  EXPECT_EQ(frame::frame().LINECNT, frame::frame().BODYLEN);
  EXPECT_FALSE(vat::recap().settled);  // the firm record is written by the firm settlement only
}

TEST_F(VatRecapPrint, ForfaitLabelsAndTheOutsideOffice) {
  start();
  mid_assign(firm, 301, "04  10  ");
  auto lines = print(2, '0', [&] { code_row(2, "2NA", 0, 10000); });
  // The rate, a blank and the description, up to the first amount.
  EXPECT_TRUE(has(lines, "10 AGRICOLI FOR        100,00"));
  struct Case {
    char office;
    string end, month;
  };
  // The January run gives 01/2026 with office '1' and 02/2026 with office '2'. The December run
  // must move into the next year, giving 01/2027.
  for (const Case& c : {Case{'1', "310126", "01/2026"}, Case{'2', "310126", "02/2026"}, Case{'1', "311226", "01/2027"}}) {
    SCOPED_TRACE(c.end + c.office);
    start(c.end);
    // The office is set in the firm record held by the program state, not in the fixture's `firm`,
    // and after `start`, which opens the firm.
    mid_assign(state().FIRM[1], 233, string(1, c.office));
    lines = print(2, '0', [&] { code_row(2, "122", 0, 1000); });
    EXPECT_TRUE(has(lines, " Contribuente con contabilita' presso terzi, art.1 comma 3 DPR 100/1998:"));
    EXPECT_TRUE(has(lines, " -mese di registrazione " + mid(c.end, 3, 2) + "/20" + mid(c.end, 5, 2)));
    EXPECT_TRUE(has(lines, " -mese di liquidazione  " + c.month));
  }
}

// Used goods: the month closed in the margin scheme, the firm table's
// margin report, the VAT on used-goods sales beside the normal sales VAT, and
// the firm settlement starting from it.
TEST_F(VatRecapPrint, TheVatOnUsedGoodsSales) {
  struct Case {
    const char* name;
    int n;
    double normal;     // sales VAT of the table
    double used;       // the margin scheme's VAT on used-goods sales
    // In the cases 6 stands for two regimes and 2 for one. With used-goods sales alone, the report
    // line appears only for two.
    int regimes;       // the regimes with lines (code 18)
    std::vector<int> codes;
    std::vector<string> shown, absent;
  };
  const string dots(34, '.');
  const std::vector<Case> cases = {
      {"normal and used-goods sales", 2, 22000, 2344, 2, {-3, 15, 18, 19},
       {"                   Iva su vendite normali    " + dots + "        220,00",
        "                   Iva su vendite Beni usati " + dots + "         23,44",
        string(79, ' ') + string(15, '-'),
        "                   Iva totale su vendite     " + dots + "        243,44 *",
        "Attenzione: l'iva sulle vendite di Beni usati deve essere stornata in primanota dal conto VENDITE al conto "
        "IVA VENDITE",
        "IVA SULLE VENDITE DEL PERIODO                                 243,44+"},
       {}},
      {"only used-goods sales of two regimes", 2, 0, 2344, 6, {-3, 15, 18, 19},
       {"                   Iva su vendite Beni usati " + dots + "         23,44 *"},
       {"Iva su vendite normali", "Iva totale"}},
      {"only used-goods sales of one regime", 2, 0, 2344, 2, {-3, 15, 18, 19}, {}, {"Iva su vendite Beni usati"}},
      {"no VAT on used goods", 2, 22000, 0, 2, {-3, 15, 18, 19}, {}, {"Beni usati", "Attenzione"}},
      {"a block table has no margin report", 1, 22000, 2344, 2, {-3, 18},
       {"                   Iva su vendite Beni usati " + dots + "         23,44"}, {"23,44 *"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("310326");
    mid_assign(firm, 229, "6");
    // The month must agree with the end of the run, 310326, for the margin scheme to count as
    // closed for this period.
    mid_assign(firm, 256, "03");
    if (c.n == 1) mid_assign(firm, 245, "A");
    std::vector<int> seen;
    // Plays the margin scheme. The code is noted first, since the answer overwrites the same
    // variable: 15 is answered with -3 and 18 with the regimes. The used-goods VAT is returned in
    // TOTE on each call.
    vat::vat_steps().vdoibu = [&] {
      seen.push_back(lib().WVATOP);
      if (lib().WVATOP == 15) lib().WVATOP = -3;
      if (lib().WVATOP == 18) lib().WVATOP = c.regimes;
      state().TOTE = c.used;
    };
    const auto lines = print(c.n, c.n == 1 ? '1' : '0', [&] {
      code_row(c.n, "222", 0, 100000);
      // Adds the VAT to the row just appended. A case with 0 still has its taxable of 100000, so
      // the table is not empty and is printed.
      vat::recap().table[static_cast<size_t>(c.n)].rows.back().amount[1].add(c.normal);
    });
    EXPECT_EQ(seen, c.codes);
    for (const string& t : c.shown) EXPECT_TRUE(has(lines, t)) << t;
    for (const string& t : c.absent) EXPECT_FALSE(has(lines, t)) << t;
  }
  // A firm table with no rows still settles once a margin table was printed.
  start("310326");
  mid_assign(firm, 229, "2");
  // The step set in the loop refers to `seen` and `c`, which are gone by now. It has to be
  // replaced before anything is printed again.
  vat::vat_steps().vdoibu = [] {};
  const auto lines = print(2, '0', [] { vat::recap().margin_table = true; });
  EXPECT_TRUE(has(lines, "CALCOLO VERSAMENTO IVA"));
}

TEST_F(VatRecapPrint, RunsThatPrintNoPage) {
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    start();
    vat::recap().run.recompute = kind != 0;
    vat::recap().run.spreadsheet = kind != 0;
    const auto lines = print(2, '0', [&] { code_row(2, "122", 0, 1000); });
    EXPECT_TRUE(lines.empty());
  }
  // An empty firm table prints nothing either.
  start();
  EXPECT_TRUE(print(2, '0', [] {}).empty());
}

// --- the settlement -------------------------------------------------------------------------

TEST_F(VatRecap, TheAmountsInTheFirmRecord) {
  // An amount takes 12 characters: a blank or a minus sign, then eleven digits filled with zeros.
  EXPECT_EQ(vat::settlement_amount(0), " 00000000000");
  EXPECT_EQ(vat::settlement_amount(12345), " 00000012345");
  EXPECT_EQ(vat::settlement_amount(-12345), "-00000012345");
  // A record full of nines shows exactly what is overwritten: 24 characters from 260 to 283. The
  // nines at 259 and 284 must survive, because the balance carried from the previous period starts
  // at 284.
  string f = string(366, '9');
  vat::store_settlement(f, 0, -5);
  EXPECT_EQ(mid(f, 259, 26), "9 00000000000-000000000059");
}

// The settlement of table 2 after a sale and a purchase leaving `balance`.
class VatSettlement : public VatRecap {
 protected:
  // Puts the sales VAT into cell 76 and the purchase VAT into cell 12, lets `more` add further
  // cells, and settles table 2. The period and the currency are those given to `start`, which must
  // come first.
  vat::Settlement settle(const string& end, bool euro, double sales, double purchases,
                         const std::function<void(vat::RecapTable&)>& more = nullptr) {
    vat::RecapTable& t = vat::recap().table[2];
    (void)end;
    (void)euro;
    t.at(76).add(sales);
    t.at(12).add(purchases);
    if (more) more(t);
    return vat::settlement_of(2);
  }
  // Finds a line by its row number. The pointer leads into `s`, so it is valid only as long as
  // that settlement lives; a row that was left out gives null.
  static const vat::SettlementLine* row(const vat::Settlement& s, int n) {
    for (const auto& l : s.lines)
      if (l.row == n) return &l;
    return nullptr;
  }
  static std::vector<int> rows(const vat::Settlement& s) {
    std::vector<int> out;
    for (const auto& l : s.lines) out.push_back(l.row);
    return out;
  }
};

// The whole balance is entered as sales VAT, a credit as a negative amount. In Euro, 26,08 is
// still carried forward and 26,09 is payable; in Lire the step lies between 50.499 and 50.500.
TEST_F(VatSettlement, ThresholdsAndRoundingToTheCent) {
  struct Case {
    const char* name;
    string end;
    bool euro;
    double balance;
    string row19;  // row 19 as printed, trailing blanks cut
    bool row20;    // row 20 carries its text
  };
  // The rounded amounts differ by currency. In Euro 26,50 goes up to 27. In Lire 0.499 is added to
  // the thousands and the rest is cut: 50.500 + 0.499 = 50.999 gives 50, and 60.500 gives 60.
  const std::vector<Case> cases = {
      {"Euro 2607: carried", "310126", true, 2607,
       "IVA A DEBITO  DA RIPORTARE                                     26,07+", false},
      {"Euro 2608: carried", "310126", true, 2608,
       "IVA A DEBITO  DA RIPORTARE                                     26,08+", false},
      {"Euro 2609: payable", "310126", true, 2609,
       "IVA DA VERSARE ENTRO IL TERMINE DI LEGGE                       26,09+", true},
      {"Euro zero", "310126", true, 0, "IVA DA VERSARE", false},
      {"Euro credit", "310126", true, -150000,
       "IVA A CREDITO DA RIPORTARE                                  1.500,00-", false},
      {"Euro December: the carried debit says A DEBITO only", "311226", true, 100,
       "IVA A DEBITO                                                    1,00+", false},
      {"2001: codes and the rounded amount", "310101", true, 2609,
       "IVA DA VERSARE ENTRO IL TERMINE DI LEGGE                       26,09+VP17 VP21   Importo arrotondato :         26",
       true},
      {"2001: 26,50 rounds up", "310101", true, 2650,
       "IVA DA VERSARE ENTRO IL TERMINE DI LEGGE                       26,50+VP17 VP21   Importo arrotondato :         27",
       true},
      {"2001 carried debit: its code with /1", "310101", true, 2608,
       "IVA A DEBITO  DA RIPORTARE                                     26,08+VP17 VP17/1 Importo arrotondato :         26",
       false},
      {"2001 credit: /2, first code blanked", "310101", true, -2608,
       "IVA A CREDITO DA RIPORTARE                                     26,08-     VP17/2 Importo arrotondato :         26",
       false},
      {"Lire 50499: carried", "310101", false, 50499,
       "IVA A DEBITO  DA RIPORTARE                                    50.499+VP17 VP17/1 Importo arrotondato :         50",
       false},
      {"Lire 50500: payable, thousands rounded with 0.499", "310101", false, 50500,
       "IVA DA VERSARE ENTRO IL TERMINE DI LEGGE                      50.500+VP17 VP21   Importo arrotondato :         50",
       true},
      {"Lire 1999: no codes, nothing netted", "311299", false, 60500,
       "IVA DA VERSARE ENTRO IL TERMINE DI LEGGE                      60.500+     Importo arrotondato :         60",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.end, c.euro);
    // Clears the balance carried from the previous period. Whatever the demo firm has there would
    // otherwise shift the result across the threshold.
    mid_assign(firm, 284, string(12, '0'));
    const vat::Settlement s = settle(c.end, c.euro, c.balance, 0);
    EXPECT_EQ(s.balance, c.balance);
    ASSERT_NE(row(s, 19), nullptr);
    EXPECT_EQ(rtrim(row(s, 19)->text), c.row19);
    ASSERT_NE(row(s, 20), nullptr);
    // Row 20 is part of the settlement in each case; when nothing is payable it stays in the list
    // with an empty text.
    EXPECT_EQ(!row(s, 20)->text.empty(), c.row20);
  }
}

// Checks which rows are produced and how the balance comes about. In the plain month 220000 -
// 88000 = 132000, and a carried credit of 50000 lowers it to 82000. A quarterly firm pays 1
// percent on top: 132000 + 1320 = 133320.
TEST_F(VatSettlement, TheRowsPrintedAndTheBalance) {
  struct Case {
    const char* name;
    string end;
    std::function<void(string&)> firm;
    double sales, purchases;
    std::function<void(vat::RecapTable&)> cells;
    std::vector<int> rows;
    double balance, debit, credit;
  };
  // The cases' firm step is called without a check, and an empty `std::function` would throw, so
  // cases that change nothing pass this one. The cell step may be null, because `settle` tests it.
  auto none = [](string&) {};
  // Pro-rata 40 has two meanings. In 2026 40 percent stays deductible: 35200 of 88000, balance
  // 184800. In 1997 40 percent is lost: 35200 is added back, 52800 remains and the balance is
  // 167200. With the cells set, six of 1000 and one of -500 raise 132000 by 5500 to 137500.
  const std::vector<Case> cases = {
      {"a plain month", "310126", none, 220000, 88000, nullptr, {1, 2, 3, 5, 7, 8, 9, 16, 19, 20}, 132000, 220000,
       88000},
      {"credit carried from before", "310126", [](string& f) { mid_assign(f, 284, "000000050000"); }, 220000, 88000,
       nullptr, {1, 2, 3, 5, 7, 8, 9, 16, 19, 20}, 82000, 220000, 88000},
      {"cells set: rows 10-15 and 16", "310126", none, 220000, 88000,
       [](vat::RecapTable& t) {
         for (int p : {164, 172, 180, 188, 196, 220}) t.at(p).add(1000);
         t.at(228).add(-500);
       },
       {1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20}, 137500, 225000, 87000},
      {"pro-rata 40 in 2026", "310126", [](string& f) { mid_assign(f, 296, "040"); }, 220000, 88000, nullptr,
       {1, 2, 3, 5, 7, 8, 9, 16, 19, 20}, 184800, 220000, 35200},
      {"pro-rata 100: no reduction", "310126", [](string& f) { mid_assign(f, 296, "100"); }, 220000, 88000, nullptr,
       {1, 2, 3, 5, 7, 8, 9, 16, 19, 20}, 132000, 220000, 88000},
      {"1997 with pro-rata 40: row 6 adds the share back", "310197",
       [](string& f) {
         mid_assign(f, 296, "040");
         mid_assign(f, 258, "97");
       },
       220000, 88000, nullptr, {1, 2, 3, 5, 6, 7, 8, 9, 16, 19, 20}, 167200, 220000, 52800},
      {"quarterly surcharge 2026: rows 17 and 18", "310326", [](string& f) { mid_assign(f, 252, "1"); }, 220000, 88000,
       nullptr, {1, 2, 3, 5, 7, 8, 9, 16, 17, 18, 19, 20}, 133320, 220000, 88000},
      {"forfait firm: row 4 instead of 3 and 5-8", "310126", [](string& f) { mid_assign(f, 301, "04  10  "); },
       220000, 88000, [](vat::RecapTable& t) { t.at(132).add(100000); }, {1, 2, 4, 9, 16, 19, 20}, 4000, 0, -4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.end, true);
    // Zeroed before the case's own change, since the case with a carried credit writes its 50000
    // to the same place.
    mid_assign(firm, 284, string(12, '0'));
    c.firm(firm);
    if (c.firm) {
      // Pro-rata and the VAT year are read from firm record 1.
      state().FIRM[1] = pad(state().FIRM[1], 366);
      mid_assign(state().FIRM[1], 296, mid(firm, 296, 3));
      mid_assign(state().FIRM[1], 258, mid(firm, 258, 2));
    }
    const vat::Settlement s = settle(c.end, true, c.sales, c.purchases, c.cells);
    // Compares the complete list in order, so a row that should be missing, such as 4 for an
    // ordinary firm, fails the test as well.
    EXPECT_EQ(rows(s), c.rows);
    EXPECT_EQ(s.balance, c.balance);
    EXPECT_EQ(s.debit, c.debit);
    EXPECT_EQ(s.credit, c.credit);
  }
}

TEST_F(VatSettlement, RowTexts) {
  start("310101", true);
  // The minus sign turns the carried amount into a debit, so it is added here, where the unsigned
  // 50000 in the test above was deducted as a credit.
  mid_assign(firm, 284, "-00000050000");
  const vat::Settlement s = settle("310101", true, 220000, 88000, [](vat::RecapTable& t) { t.at(164).add(-300); });
  EXPECT_EQ(rtrim(row(s, 3)->text), "IVA SULLE VENDITE DEL PERIODO                               2.200,00+");
  EXPECT_EQ(rtrim(row(s, 5)->text), "IVA SUGLI ACQUISTI DETRAIBILI DEL PERIODO                     880,00-");
  EXPECT_EQ(rtrim(row(s, 8)->text), "DIFFERENZA A DEBITO                                         1.320,00+     VP12/1");
  EXPECT_EQ(rtrim(row(s, 9)->text), "IVA A DEBITO  PERIODO PRECEDENTE                              500,00+     VP15/1");
  EXPECT_EQ(rtrim(row(s, 10)->text), "VARIAZIONI D'IMPOSTA                                            3,00-     VP13/2");
  // 220000 - 88000 = 132000, plus the carried debit of 50000, less the variation of 300, gives
  // 181700.
  EXPECT_EQ(s.balance, 181700);
}

}  // namespace
}  // namespace vardo
