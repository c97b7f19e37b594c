// The journal side of the statement: the account lookup, the code list, the
// classification of rows into the lines with their amount rules, and the
// totals, shares and closing lines, to the unit.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/index/vdogtd.hpp"
#include "platform/dosfile.hpp"
#include "programs/costrev/vardo38l.hpp"
#include "programs/costrev/vardo38r.hpp"
#include "tests/programs/costrev/costrevfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::CostrevTest;
using test::causal;
using test::journal_row;
using test::RowData;
namespace dosfile = platform::dosfile;
using Cells = std::map<std::pair<int, int>, double>;

// The statement cells that are not 0.
Cells filled() {
  // The map is keyed by (row, column), so its order is fixed, and a cell that nets to 0 is left
  // out. An empty result therefore means that no amount remains anywhere in the table, not that no
  // row was processed.
  Cells c;
  const auto& t = statement().TABLE;
  for (int r = 0; r < costrev::kRows; ++r)
    for (int k = 0; k < costrev::kColumns; ++k)
      if (t[static_cast<size_t>(r)][static_cast<size_t>(k)] != 0) c[{r, k}] = t[static_cast<size_t>(r)][static_cast<size_t>(k)];
  return c;
}

// Writes the cells in map order, so two equal sets of cells give the same text. The tests compare
// these texts instead of the maps, so a failure prints each filled cell of both sides, and the
// comparison is as exact as number_text.
string show(const Cells& c) {
  string s;
  for (const auto& [k, v] : c) s += "[" + std::to_string(k.first) + "," + std::to_string(k.second) + "]=" + number_text(v) + " ";
  return s;
}

// The functions under test read and write shared state: the statement, the frame and the causal
// table. A test therefore has to set that state up before calling them, and a loop over cases has
// to do so again for each case, or amounts from one case would add to the next.
class ClassifyTest : public CostrevTest {
 protected:
  // The statement's state for firm 2's journal and chart, as the start leaves it.
  void prepare(int regime, const string& year = "2026", bool euro = false) {
    // Opened first because the firm record read further down has to be that of firm 2.
    open_year("000002");
    Statement& g = statement();
    // Assigning a fresh Statement clears the table, the options and the codes in place, so
    // references already taken to the statement or its table stay valid. Anything a test sets on
    // the statement must come after this call.
    g = Statement{};
    // Two flags follow from the regime: above 2 is a professional, and 1 or 3 is a lump sum.
    // Regime 3 is therefore both, regime 4 only a professional and regime 2 neither.
    g.REGIME = regime;
    g.PROFESSIONAL = regime > 2;
    g.LUMPSUM = regime == 1 || regime == 3;
    g.YEAR = year;
    g.YY = right(year, 2);
    g.EURO = euro;
    // Euro amounts are counted in cents, so a unit of 100 rounds to whole euros. Without the flag
    // the defaults of Statement stay in force, which the tests use as the Lire setting.
    if (euro) g.UNIT = 100, g.ADDEND = 0.5, g.THRESHOLD = 2582;
    g.LINES = g.PROFESSIONAL ? &costrev::professional_lines() : &costrev::firm_lines();
    // Built from the lines chosen just above, so the order matters: a role map from the other
    // table would point at the wrong rows.
    g.ROLES = costrev::build_role_map(*g.LINES);
    // The account and code pairs that the cases rely on. An amount on 40101 gets code 201 and
    // lands on a revenue line, while 30101 gets 100 and lands on the purchases.
    g.CODES = {{"40101", "201"}, {"30101", "100"}, {"30201", "105"}, {"30301", "110"}, {"30401", "106"},
               {"30501", "102"}, {"30601", "136"}, {"30701", "112"}, {"30801", "122"}};
    frame::frame().FIRMREC = pad(current_firm_record(), 366);
    // Two six-digit dates, day, month and year, run together: year 2026 gives 010126311226, the
    // whole calendar year.
    frame::frame().PERIOD = "0101" + g.YY + "3112" + g.YY;
    auto& c = state().CAUSAL;
    // Causal numbers have three digits and index this table directly, so it needs 1000 entries for
    // 999 to be valid. The resize only adds entries and clears no existing text, so each case must
    // write the causals it uses.
    if (c.size() < 1000) c.resize(1000);
  }
  // The number is used as the index without a check, so prepare must have run first to give the
  // table its size.
  static void set_causal(int n, const string& text) { state().CAUSAL[static_cast<size_t>(n)] = text; }
};

// Each case puts one journal row through selection and classification on an empty statement. Tags
// in the description split the amounts: D40 on 10000 leaves 4000 in column 0, puts 6000 in column
// 3 and keeps 10000 in column 4. I40 with VAT of 2000 adds the other 60 percent, 1200, to the
// cost, giving 11200.
TEST_F(ClassifyTest, RowsIntoLines) {
  struct Case {
    string what;
    int regime;
    // The year changes the rules as well as the period. With register R1 a representation cost of
    // 900000 is spread in 2004: 600000 goes to column 3, and the remaining 300000 is split into
    // 60000 and 240000. In 2009 the same row stays whole, and only register SR spreads it.
    string year, causal;
    RowData row;
    // Becomes the only entry of CODETAB. It decides whether tag I15 counts: with 49 or 99 the cost
    // takes 85 percent of the VAT, 10000 + 1700 = 11700, while with 50 it stays at 10000.
    string code0 = "26";
    // With 55235 a cost line keeps its amount in column 4 but gets nothing in column 0.
    string activity = "47190";
    // The complete set of non-zero cells, so an amount on an unexpected line fails the case too.
    // The negative property expense shows the rounding: a fifth of -1003 is -200.6, adding 0.5 and
    // cutting the decimals gives -200, and the other -803 is the remainder, so both parts still
    // add up to -1003.
    Cells expect;
  };
  // Firm table positions: 2 G2, 13 G13, 14 G14, 21 services, 22 representation,
  // 23 research, 27 the hidden sub-line, 28 B9. Professional: 2 E2, 10 E10, 15 E15.
  const std::vector<Case> cases = {
      {"sale coded 201", 2, "2026", causal("00000100000", "", "40101"), {.amount = 100000}, "26", "47190",
       {{{2, 0}, 100000}, {{2, 4}, 100000}}},
      {"credit account's code wins", 2, "2026", causal("00000000000", "30101", "40101"), {.amount = 5000}, "26", "47190",
       {{{2, 0}, 5000}, {{2, 4}, 5000}}},
      {"takings 12200 at 22", 2, "2026", causal("00000300000", "", "40101"), {.amount = 12200, .rate = "22"}, "26",
       "47190", {{{2, 0}, 10000}, {{2, 4}, 10000}}},
      {"purchase I40", 2, "2026", causal("00001400000", "30101"), {.amount = 10000, .vat = 2000, .rate = "22", .desc = "I40 merce"},
       "26", "47190", {{{13, 0}, 11200}, {{13, 4}, 11200}}},
      {"purchase I15, table 49", 2, "2026", causal("00001400000", "30101"),
       {.amount = 10000, .vat = 2000, .rate = "22", .desc = "I15 merce"}, "49", "47190", {{{13, 0}, 11700}, {{13, 4}, 11700}}},
      {"purchase I15, table 50", 2, "2026", causal("00001400000", "30101"),
       {.amount = 10000, .vat = 2000, .rate = "22", .desc = "I15 merce"}, "50", "47190", {{{13, 0}, 10000}, {{13, 4}, 10000}}},
      {"purchase I15, table 99", 2, "2026", causal("00001400000", "30101"),
       {.amount = 10000, .vat = 2000, .rate = "22", .desc = "I15 merce"}, "99", "47190", {{{13, 0}, 11700}, {{13, 4}, 11700}}},
      {"I50 anywhere", 2, "2026", causal("00001400000", "30101"), {.amount = 10000, .vat = 2000, .desc = "merce I50"}, "26",
       "47190", {{{13, 0}, 11000}, {{13, 4}, 11000}}},
      {"VAT not deductible", 2, "2026", causal("00002400000", "30101"), {.amount = 10000, .vat = 2200}, "26", "47190",
       {{{13, 0}, 12200}, {{13, 4}, 12200}}},
      {"I100 reads 2 as 4", 2, "2026", causal("00002400000", "30101"), {.amount = 10000, .vat = 2200, .desc = "I100"}, "26",
       "47190", {{{13, 0}, 10000}, {{13, 4}, 10000}}},
      {"I100 reads 5 as 1", 2, "2026", causal("00005400000", "30101"), {.amount = 10000, .vat = 2200, .desc = "I100"}, "26",
       "47190", {{{13, 0}, 10000}, {{13, 4}, 10000}}},
      {"causal 6xx negates", 2, "2026", causal("00000100000", "", "40101"), {.causal = "600", .amount = 3000}, "26", "47190",
       {{{2, 0}, -3000}, {{2, 4}, -3000}}},
      {"firm causal x99 negates", 2, "2026", causal("00000100000", "", "40101"), {.causal = "799", .amount = 3000}, "26",
       "47190", {{{2, 0}, -3000}, {{2, 4}, -3000}}},
      {"a placeholder credit negates", 2, "2026", causal("00000000000", "40101", "-"), {.amount = 3000, .desc = "701"}, "26",
       "47190", {{{2, 0}, -3000}, {{2, 4}, -3000}}},
      {"column 3 \"5\" with a described causal", 2, "2026", causal("00500100000", "", "40101"),
       {.amount = 3000, .desc = "600 storno"}, "26", "47190", {{{2, 0}, -3000}, {{2, 4}, -3000}}},
      {"D50 G14 on a cost code", 2, "2026", causal("0000000000", "30101"), {.amount = 10000, .desc = "D50 G14 paghe"}, "26",
       "47190", {{{14, 0}, 5000}, {{14, 3}, 5000}, {{14, 4}, 10000}}},
      {"D50 G14 without a code", 2, "2026", causal("0000000000"), {.amount = 10000, .desc = "D50 G14 paghe"}, "26", "47190",
       {}},
      {"G13$ is explicit", 2, "2026", causal("0000000000", "30201"), {.amount = 700, .desc = "G13$"}, "26", "47190",
       {{{13, 0}, 700}, {{13, 4}, 700}}},
      {"a failed explicit code retried by the code", 2, "2026", causal("0000000000", "30101"), {.amount = 700, .desc = "G5 x"},
       "26", "47190", {{{13, 0}, 700}, {{13, 4}, 700}}},
      {"services: rule 6", 2, "2026", causal("0000000000", "30201"), {.amount = 10000}, "26", "47190",
       {{{21, 0}, 10000}, {{21, 4}, 10000}, {{28, 0}, 10000}, {{28, 4}, 10000}}},
      {"services with D40", 2, "2026", causal("0000000000", "30201"), {.amount = 10000, .desc = "D40"}, "26", "47190",
       {{{21, 0}, 4000}, {{21, 3}, 6000}, {{21, 4}, 10000}, {{28, 0}, 4000}, {{28, 4}, 10000}}},
      {"the hidden sub-line: rule 7", 2, "2026", causal("0000000000", "30401"), {.amount = 10000, .desc = "D80"}, "26", "47190",
       {{{28, 0}, 8000}, {{28, 3}, 2000}, {{28, 4}, 10000}}},
      {"representation 2004, R1, Lire", 2, "2004", causal("0000000000", "30301"), {.amount = 900000, .reg = "R1"}, "04",
       "47190", {{{22, 0}, 60000}, {{22, 1}, 240000}, {{22, 3}, 600000}, {{22, 4}, 900000}, {{28, 0}, 60000}, {{28, 4}, 900000}}},
      {"representation 2009: not spread", 2, "2009", causal("0000000000", "30301"), {.amount = 900000, .reg = "R1"}, "09",
       "47190", {{{22, 0}, 900000}, {{22, 4}, 900000}, {{28, 0}, 900000}, {{28, 4}, 900000}}},
      {"representation 2009, SR: spread", 2, "2009", causal("0000000000", "30301"), {.amount = 900000, .reg = "SR"}, "09",
       "47190", {{{22, 0}, 60000}, {{22, 1}, 240000}, {{22, 3}, 600000}, {{22, 4}, 900000}, {{28, 0}, 60000}, {{28, 4}, 900000}}},
      {"representation 2004, NR: not spread", 2, "2004", causal("0000000000", "30301"), {.amount = 900000, .reg = "NR"}, "04",
       "47190", {{{22, 0}, 900000}, {{22, 4}, 900000}, {{28, 0}, 900000}, {{28, 4}, 900000}}},
      {"representation at the threshold", 2, "2004", causal("0000000000", "30301"), {.amount = 50000, .reg = "R1"}, "04",
       "47190", {{{22, 0}, 50000}, {{22, 4}, 50000}, {{28, 0}, 50000}, {{28, 4}, 50000}}},
      {"research with a \"-\" causal account", 2, "2026", causal("0000000000", "30801", "-"), {.amount = 4000, .desc = "702"},
       "26", "47190", {{{23, 0}, -4000}, {{23, 1}, 4000}, {{23, 4}, -4000}, {{28, 0}, -4000}, {{28, 4}, -4000}}},
      {"activity 55235 clears a cost line", 2, "2026", causal("0000000000", "30101"), {.amount = 10000}, "26", "55235",
       {{{13, 4}, 10000}}},
      {"a professional's property expense", 4, "2026", causal("0000000000", "30601"), {.amount = 10000}, "26", "47190",
       {{{10, 0}, 2000}, {{10, 1}, 8000}, {{10, 4}, 10000}}},
      {"136 with a document: the counter-entry", 4, "2026", causal("0000000000", "30601"),
       {.amount = 10000, .vat = 1000, .doc = "15"}, "26", "47190",
       {{{10, 0}, 4200}, {{10, 1}, 16800}, {{10, 4}, 21000}}},
      {"hotel base with D75", 4, "2026", causal("0000000000", "30701"), {.amount = 10000, .desc = "D75"}, "26", "47190",
       {{{15, 0}, 10000}, {{15, 4}, 10000}, {{15, 6}, 7500}}},
      {"a negative property expense: FIX(x + 0.5)", 4, "2026", causal("0000000000", "30601"), {.causal = "600", .amount = 1003},
       "26", "47190", {{{10, 0}, -200}, {{10, 1}, -803}, {{10, 4}, -1003}}},
      {"regime 3: a collection parked on the first line alone", 3, "2026", causal("0000000000001"), {.amount = 5000},
       "26", "47190", {{{1, 0}, 5000}, {{1, 4}, 5000}}},
      {"a professional's causal 2 at 6: no line", 4, "2026", causal("0000020000000", "", "40101"), {.amount = 10000}, "26",
       "47190", {}},
  };
  for (const auto& c : cases) {
    prepare(c.regime, c.year);
    set_causal(std::stoi(c.row.causal), c.causal);
    // Causals 701 and 702 are there for rows whose description names them. They are written after
    // the case's own causal, so a case that used either number itself would lose its text.
    set_causal(701, causal("0000000000", "40101", "30101"));
    set_causal(702, causal("0000000000"));
    state().CODETAB = {c.code0};
    // Set after prepare, which resets the statement and would wipe it.
    statement().ACTIVITY = c.activity;
    string row = journal_row(c.row);
    string line;
    // Selection may rewrite the row and also fills in the explicit line, and classify needs both
    // results. A row that is refused has nothing to classify, so the test stops here.
    ASSERT_TRUE(costrev::select_row(row, line)) << c.what;
    costrev::classify(row, line);
    EXPECT_EQ(show(filled()), show(c.expect)) << c.what;
  }
}

TEST_F(ClassifyTest, ImputationCodesAndExplicitLines) {
  struct Case {
    string what;
    int regime;
    string year, causal;
    RowData row;
    // The code comes from the accounts or the causal, and the line from an explicit tag in the
    // description. They are independent: "E15 x" on a professional purchase gives both 1** and
    // E15.
    string code, line;
    // The column of the account field on the other side of the entry: 37 for the debit, 42 for the
    // credit. A code taken from the debit account therefore gives 42, and one taken from the
    // credit gives 37. Rows without a code give 37 as well.
    long counterpart;
  } cases[] = {
      {"debit code", 2, "2026", causal("0000000000"), {.causal = "010", .desc = "x", .debit = "30101", .credit = "70001"},
       "100", "", 42},
      {"both coded: the credit's", 2, "2026", causal("0000000000"), {.causal = "010", .debit = "30101", .credit = "40101"},
       "201", "", 37},
      {"customer account", 2, "2026", causal("0000000000"), {.causal = "010", .debit = "60001", .credit = "40101"}, "201", "",
       37},
      {"the causal's accounts from 500", 2, "2026", causal("0000000000", "30201", "70001"), {}, "105", "", 42},
      {"the row's accounts first", 2, "2026", causal("0000000000", "30201", "70001"), {.debit = "30101"}, "100", "", 42},
      {"8 rule up to 2012", 2, "2012", causal("00000008"), {.desc = "701"}, "201", "", 37},
      {"8 rule after 2012", 2, "2013", causal("00000008"), {.desc = "701"}, "", "", 37},
      {"explicit G14 after D50", 2, "2026", causal("0"), {.desc = "D50 G14 x"}, "", "G14", 37},
      {"explicit after I22", 2, "2026", causal("0"), {.desc = "I22 G9 x"}, "", "G9", 37},
      {"5nn and IX tags", 2, "2026", causal("0"), {.desc = "510 IX5 G3"}, "", "G3", 37},
      {"no explicit: a letter after", 2, "2026", causal("0"), {.desc = "G13X"}, "", "", 37},
      {"an E code on a firm", 2, "2026", causal("0"), {.desc = "E10 x"}, "", "", 37},
      {"professional purchase", 4, "2026", causal("0000040000000"), {.desc = "E15 x"}, "1**", "E15", 37},
      {"professional sale", 4, "2026", causal("0000010000000"), {}, "2**", "", 37},
      {"regime 6 sale: no code", 6, "2026", causal("0000010000000"), {}, "", "", 37},
      {"collection", 6, "2026", causal("0000000000001"), {.credit = "60001"}, "302", "", 42},
      {"payment", 4, "2026", causal("0000000000002"), {.debit = "70001"}, "301", "", 37},
      {"a 3 code dropped", 4, "2026", causal("0000000000000"), {.debit = "30901"}, "", "", 37},
  };
  for (const auto& c : cases) {
    prepare(c.regime, c.year);
    // Added after prepare, which rebuilds the list. The last case needs an account whose listed
    // code begins with 3, to show that such a code is dropped and not returned.
    statement().CODES.emplace_back("30901", "301");
    set_causal(std::stoi(c.row.causal), c.causal);
    // The two cases for the 8 rule name this causal in their description. Up to 2012 its accounts
    // supply the code, here 201 from 40101; from 2013 the same row gets no code.
    set_causal(701, causal("0000000000", "40101", "30101"));
    string row = journal_row(c.row);
    string line;
    ASSERT_TRUE(costrev::select_row(row, line)) << c.what;
    const string& text = state().CAUSAL[static_cast<size_t>(std::stoi(c.row.causal))];
    // Takes the row as selection left it, along with the text of its causal. In these cases a row
    // with causal 010 is coded from its own accounts, while causal 700 also supplies accounts when
    // the row has none.
    const costrev::RowCode code = costrev::imputation_code(row, text);
    EXPECT_EQ(code.code, c.code) << c.what;
    EXPECT_EQ(line, c.line) << c.what;
    EXPECT_EQ(code.counterpart, c.counterpart) << c.what;
  }
}

// Selection changes the row string passed to it. Document 1234 in register N3 becomes 31234, with
// the register's digit in the leading place, while register R1 leaves 01234.
TEST_F(ClassifyTest, SelectionRewritesTheCopyOnly) {
  prepare(2);
  set_causal(700, causal("0000010000", "", "40101"));
  set_causal(701, causal("009"));
  struct Case {
    string what;
    RowData row;
    bool taken;
    // Column in the row, counted from 1, where the expected text starts. It is 0 for refused rows,
    // whose content is not looked at.
    long col;
    string expect;
  } cases[] = {
      {"N3 document 01234", {.reg = "N3", .doc = "1234"}, true, 24, "31234"},
      {"R1 keeps its number", {.reg = "R1", .doc = "1234"}, true, 24, "01234"},
      {"G rate blanks the VAT", {.vat = 500, .rate = "G "}, true, 59, space(9)},
      {"causal 9 at column 3", {.causal = "701"}, false, 0, ""},
      {"causal 000", {.causal = "000"}, false, 0, ""},
      {"a causal past the table", {.causal = "999"}, true, 19, "999"},
      {"inside the period", {.desc = "x"}, true, 15, "1503"},
  };
  for (const auto& c : cases) {
    string row = journal_row(c.row);
    string line;
    EXPECT_EQ(costrev::select_row(row, line), c.taken) << c.what;
    if (c.taken) {
      EXPECT_EQ(mid(row, c.col, static_cast<long>(c.expect.size())), c.expect) << c.what;
    }
  }
  // The register option and the period.
  statement().REGISTER = 2;
  // With the register option at 2, a row of register R1 is refused.
  string row = journal_row({.reg = "R1"}), line;
  EXPECT_FALSE(costrev::select_row(row, line));
  // Put back to 0 so that the next refusal can only come from the period.
  statement().REGISTER = 0;
  // April to June 2026. The default row is dated 15 March, so it falls before the start.
  frame::frame().PERIOD = "010426300626";
  row = journal_row({});
  EXPECT_FALSE(costrev::select_row(row, line));
  // A fiscal year across two calendar years takes March within July to June.
  frame::frame().PERIOD = "010725300626";
  // Built afresh because selection may have altered the previous copy. The date field holds only
  // day and month, 1503, so a period from July 2025 to June 2026 has to be matched across the turn
  // of the year.
  row = journal_row({});
  EXPECT_TRUE(costrev::select_row(row, line));
}

// The three-digit field changes meaning between the two years tested. In 1997 it is the fraction
// itself, so 060 gives 0.6; in 1998 it is the complement, so 060 gives 0.4 and 100 gives 0. A
// field of 000 or blanks gives 0 in either case.
TEST_F(ClassifyTest, NonDeductibleFraction) {
  struct Case {
    string field, year;
    double f;
  } cases[] = {
      {"000", "1997", 0},    {"060", "1997", 0.6}, {"100", "1997", 1},   {"   ", "1997", 0},
      {"000", "1998", 0},    {"060", "1998", 0.4}, {"100", "1998", 0},   {"   ", "2026", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(costrev::vat_fraction(c.field, c.year), c.f) << c.field << " " << c.year;
  prepare(2);
  set_causal(700, causal("00001400000", "30101"));
  // Four tenths of the VAT of 2000, that is 800, move into the cost: the amount becomes 10800 and
  // 1200 of VAT remains.
  statement().NONDEDUCTIBLE = 0.4;
  string row = journal_row({.amount = 10000, .vat = 2000}), line;
  ASSERT_TRUE(costrev::select_row(row, line));
  const costrev::RowAmount a = costrev::signed_amount(row, state().CAUSAL[700]);
  EXPECT_EQ(a.amount, 10800);
  EXPECT_EQ(a.vat, 1200);
}

// The two currencies treat an exact half differently. In Lire 1500 goes down to 1000 and only 1501
// reaches 2000, while in euro 150 cents go up to 200. Negative amounts mirror the positive ones.
TEST_F(ClassifyTest, RoundingUnits) {
  struct Case {
    bool euro;
    double x, u;
  } cases[] = {
      {false, 1500, 1000}, {false, 1501, 2000}, {false, -1501, -2000}, {false, 499, 0},
      {true, 150, 200},    {true, 149, 100},    {true, -150, -200},    {true, 0, 0},
  };
  for (const auto& c : cases) {
    // round_unit takes only the amount and reads the unit from the statement, so the currency has
    // to be set for each case.
    prepare(2, "2026", c.euro);
    EXPECT_EQ(costrev::round_unit(c.x), c.u) << c.x << (c.euro ? " euro" : " lire");
  }
  // An exact half moves away from zero on both sides, unlike the FIX(x + 0.5) rule for property
  // expenses, which would turn -1002.5 into -1002.
  EXPECT_EQ(costrev::round_half(-1002.5), -1003);
  EXPECT_EQ(costrev::round_half(2.5), 3);
}

TEST_F(ClassifyTest, AccountLookup) {
  prepare(2);
  // The result se is 0 for a found account, 99 for a missing one and -1 for a cancelled one. When
  // found, record is the number of its record in file 2.
  const costrev::AccountLookup a = costrev::account_lookup("30101");
  EXPECT_EQ(a.se, 0);
  string rec;
  dosfile::get(2, a.record, rec);
  EXPECT_EQ(mid(rec, 9, 5), "30101");
  EXPECT_EQ(costrev::account_lookup("30").se, 99);      // a short code stops on the entry below it
  const costrev::AccountLookup four = costrev::account_lookup("4");  // 40000: the last account below it
  EXPECT_EQ(four.se, 99);
  // The first four bytes of an index entry hold the account as a packed single-precision number.
  // It is unpacked and turned into text, and the last five characters give the account, without
  // the blank that str puts in front.
  EXPECT_EQ(right(str(cvs(left(DE(four.index), 4))), 5), "30201");

  EXPECT_EQ(costrev::account_lookup("30109").se, 99);   // missing
  EXPECT_EQ(costrev::account_lookup("00001").se, 99);   // below every account
  EXPECT_EQ(costrev::account_lookup("A0001").se, 99);   // a letter code among the customers
  // A cancelled entry.
  SharedState& S = state();
  // Looks for the entry of 30101 between the two index bounds, both included, by unpacking each
  // key.
  for (int i = S.KEYB; i <= S.KEYC; ++i) {
    string e = DE(i);
    if (right(str(cvs(left(e, 4))), 5) != "30101") continue;
    // A "c" at position 9 marks the entry as cancelled. The key in front is untouched, so the
    // lookup still finds the account but reports -1 and not 99.
    mid_assign(e, 9, "c");
    VDOGTD(i, e);
    break;
  }
  EXPECT_EQ(costrev::account_lookup("30101").se, -1);
  EXPECT_EQ(costrev::account_lookup("30109").se, 99);
}

TEST_F(ClassifyTest, CodeListFromTheAccountsOfClassFourOn) {
  open_year("000001");
  // prepare is not used here because it would fill in the codes itself. Starting from an empty
  // list shows that build_account_codes supplies each pair.
  statement() = Statement{};
  frame::frame().FIRMREC = pad(current_firm_record(), 366);
  costrev::build_account_codes();
  // Firm 1: the search for "4" stops on the last account below it, 30301.
  std::vector<std::pair<string, string>> expect = {{"30301", "118"}, {"40101", "201"}, {"40102", "201"}};
  EXPECT_EQ(statement().CODES, expect);
  // 40102 is in the list. 30101 lies below the account where the search stopped, so it was never
  // added and gives an empty code.
  EXPECT_EQ(costrev::listed_code("40102"), "201");
  EXPECT_EQ(costrev::listed_code("30101"), "");
}

TEST_F(ClassifyTest, TotalsSharesAndClosingLines) {
  prepare(2, "2026", true);
  // This reference serves the whole test: prepare assigns the statement in place, so the same
  // table is seen emptied after each call.
  auto& t = statement().TABLE;
  auto set = [&](int pos, double fiscal, double booked) {
    t[static_cast<size_t>(pos)][costrev::Fiscal] = fiscal;
    t[static_cast<size_t>(pos)][costrev::Booked] = booked;
  };
  set(2, 100049, 100049);   // G2
  set(3, 20050, 20050);     // G3
  set(9, -10000, -10000);   // G9, negative
  set(13, 33333, 33333);    // G13
  set(14, 33333, 33333);    // G14
  set(21, 5000, 5000);      // a "(" line: not added
  set(28, 33334, 33334);    // B9
  costrev::compute_totals();
  // Column amounts are rounded to whole euros before they are added: 100049 becomes 100000 and
  // 20050 becomes 20100. The total is then 100000 + 20100 - 10000 = 110100, while the booked total
  // adds the unrounded amounts and gives 110099.
  EXPECT_EQ(t[2][costrev::Fiscal], 100000);
  EXPECT_EQ(t[3][costrev::Fiscal], 20100);
  EXPECT_EQ(t[10][costrev::Fiscal], 110100);   // G10
  EXPECT_EQ(t[10][costrev::Booked], 110099);
  EXPECT_EQ(t[1][1], 110099);
  EXPECT_EQ(t[1][2], 100000);
  EXPECT_EQ(t[30][costrev::Fiscal], 99900);    // G22: three lines of 333 euros
  EXPECT_EQ(t[31][costrev::Fiscal], 10200);    // G23 = G10 - G22
  double sum1 = 0, sum2 = 0;
  for (int p : {2, 3, 9}) sum1 += t[static_cast<size_t>(p)][costrev::Share];
  for (int p : {13, 14, 28}) sum2 += t[static_cast<size_t>(p)][costrev::Share];
  EXPECT_EQ(sum1, 10000);
  EXPECT_EQ(sum2, 10000);
  EXPECT_EQ(t[9][costrev::Share], -908);   // -10000 / 110099
  EXPECT_EQ(t[10][costrev::Share], 10000);
  EXPECT_EQ(t[21][costrev::Share], 0);
  EXPECT_EQ(t[13][costrev::Share], 3333);
  EXPECT_EQ(t[28][costrev::Share], 3334);

  // A zero base gives no shares; the professional's income line.
  prepare(4, "2026", true);
  set(2, 500, 500);
  set(3, -500, -500);
  set(12, 200, 200);
  // Revenues of 500 and -500 cancel out, so the shares have no base to divide by and stay 0. The
  // income is then 0 - 200 = -200.
  costrev::compute_totals();
  EXPECT_EQ(t[2][costrev::Share], 0);
  EXPECT_EQ(t[6][costrev::Share], 0);
  EXPECT_EQ(t[21][costrev::Fiscal], -200);   // E25 = E6 - E20

  // Activity 55235: three quarters of the revenues into the hidden line and B9.
  prepare(2, "2026", true);
  statement().ACTIVITY = "55235";
  set(2, 100000, 100000);
  costrev::compute_totals();
  // 75000 is three quarters of 100000. Only the fiscal column receives it; the booked column stays
  // 0 because no journal row stands behind the amount.
  EXPECT_EQ(t[26][costrev::Fiscal], 75000);
  EXPECT_EQ(t[26][costrev::Booked], 0);
  EXPECT_EQ(t[28][costrev::Fiscal], 75000);

  // The professional limits of the second pass: representation 1 % of the
  // compensi, hotels 2 % of the total or their own base.
  prepare(4, "2026", true);
  set(2, 10000000, 10000000);
  set(15, 300000, 300000);
  t[15][costrev::HotelBase] = 300000;
  set(16, 150000, 150000);
  costrev::compute_totals();
  // 2 percent of 10000000 is 200000, which is below the line's own base of 300000 and so becomes
  // the limit. The 100000 above it moves to the non-deductible column. Representation is cut in
  // the same way, from 150000 to 100000.
  EXPECT_EQ(t[15][costrev::Fiscal], 200000);
  EXPECT_EQ(t[15][costrev::NonDeductible], 100000);
  EXPECT_EQ(t[16][costrev::Fiscal], 100000);
  EXPECT_EQ(t[16][costrev::NonDeductible], 50000);
}

TEST_F(ClassifyTest, BadInputNeverWritesTheJournal) {
  prepare(2);
  set_causal(700, causal("0000010000", "", "40101"));
  const auto journal = host(state().FIRMDIR + "INCOG1" + state().YEAREXT);
  const string before = test::slurp(journal);
  // Without this check a journal that could not be read would give two empty texts, and the final
  // comparison would pass without proving anything.
  ASSERT_FALSE(before.empty());
  const char* descs[] = {"G", "G1", "/ABC", "D", "DX1", "I", "I9", "IXA", "5", "60 ", "E1$", "B12 ", "R9", "123456789"};
  for (const char* d : descs) {
    for (const char* amount : {"ABC", "   12  ", "-000000001", ""}) {
      string row = journal_row({.rate = "Z9", .desc = d});
      // The amount field is overwritten directly in the finished row, because journal_row takes a
      // number and could not produce these texts. The empty one is padded to ten blanks.
      mid_assign(row, 47, pad(amount, 10));
      mid_assign(row, 37, "/X  A");
      string line;
      // A row may be refused or accepted; neither result is checked. What counts is that both
      // steps get through malformed tags, rates, accounts and amounts and that the journal keeps
      // its content.
      if (costrev::select_row(row, line)) costrev::classify(row, line);
    }
  }
  // Run on whatever the malformed rows left in the table, so the totals have to cope with it as
  // well.
  costrev::compute_totals();
  EXPECT_EQ(test::slurp(journal), before);
}

}  // namespace
}  // namespace vardo
