// The cash-basis work table of professionals and the imputation sheets: the
// record access and the invoice index, the VAT of an earlier year's payment,
// the recording and the pass over firm 3's journal as a professional of
// regime 4 with rows added, the excluded-invoice list and the sheets.
#include <gtest/gtest.h>

#include <vector>

#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/costrev/vardo38a.hpp"
#include "programs/costrev/vardo38l.hpp"
#include "programs/costrev/vardo38t.hpp"
#include "tests/programs/costrev/costrevfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::CostrevTest;
using test::journal_row;
using test::RowData;
namespace dosfile = platform::dosfile;

// The index keeps its entries from one call to the next, so the order of the cases matters: the
// second finds what the first entered. On side 2 the last indexed numbers are 200 for the year
// before and 3400 for the fiscal year; 201 and 3401 have no entry.
TEST_F(CostrevTest, InvoiceIndex) {
  struct Case {
    string what;
    int fiscal, side, docyy;
    double number;
    int last;             // the record count the caller gives
    // A recno still at 1 after the call means the number has no place in the index and the caller
    // has to search the table.
    int recno, last_out;  // recno preset to 1
  } cases[] = {
      {"150 of the year before, side 2: entry 250, new", 26, 2, 25, 150, 7, 8, 7},
      {"the same again: found", 26, 2, 25, 150, 9, 8, 8},
      {"201 of the year before, side 2: searched", 26, 2, 25, 201, 9, 1, 9},
      {"3400 of the fiscal year, side 2", 26, 2, 26, 3400, 9, 10, 9},
      {"3401: searched", 26, 2, 26, 3401, 9, 1, 9},
      {"100 of the year before, side 1", 26, 1, 25, 100, 10, 11, 10},
      {"a year after: searched", 26, 1, 27, 5, 11, 1, 11},
      {"two years before: searched", 26, 1, 24, 5, 11, 1, 11},
      {"1999 before 2000", 0, 1, 99, 5, 11, 12, 11},
      {"300 of the fiscal year, side 1", 26, 1, 26, 300, 12, 13, 12},
  };
  for (const auto& c : cases) {
    // Copies, because the call changes recno and last in place and the table of cases is const
    // here.
    int fy = c.fiscal, side = c.side, dy = c.docyy, recno = 1, last = c.last;
    double number = c.number;
    // A new number gets the record after the last, 7 giving 8, and last stays 7. A number already
    // entered gets its old record, and last comes back as that record too: 9 goes in, 8 comes out.
    // A number outside the index leaves both as they were.
    costrev::VARDO38S(fy, side, dy, recno, last, number);
    EXPECT_EQ(recno, c.recno) << c.what;
    EXPECT_EQ(last, c.last_out) << c.what;
  }
}

// One routine does all the record access, steered by n: -1 opens the table named in rec, a
// positive n selects a record, 0 closes. With a positive n, an empty rec asks for a read and a
// filled one is a write.
TEST_F(CostrevTest, WorkTableRecordAccess) {
  open_year("000003");
  // A table left by an earlier run is emptied on open.
  const string name = "RWX00099";
  // Puts one stale record on disk first, so that the count of 0 after the open proves the emptying
  // and not just a new file.
  dosfile::open(3, name, dosfile::Mode::Random, costrev::kWorkRecord);
  dosfile::put(3, 1, "OLD");
  dosfile::close(3);
  string rec = name;
  int n = -1;
  costrev::VARDO38T(rec, n);
  EXPECT_EQ(dosfile::records(3), 0);
  // Record 3 written, record 2 never: it reads as blanks.
  rec = "ABCD1" + string(65, 'x') + "G01D50";
  n = 3;
  costrev::VARDO38T(rec, n);
  // The text is 76 characters: 70 of fixed part and 6 of a group. The group is filled to 14, which
  // makes 84.
  EXPECT_EQ(rec.size(), 84u);  // the groups padded to whole groups of 14
  EXPECT_EQ(mid(rec, 71, 14), "G01D50        ");
  // rec must be emptied before a read, otherwise its old text would be taken as data to write.
  rec.clear();
  n = 2;
  costrev::VARDO38T(rec, n);
  EXPECT_EQ(rec, "");
  // Back on record 3 (written back when record 2 was read), then the close.
  rec.clear();
  n = 3;
  costrev::VARDO38T(rec, n);
  EXPECT_EQ(left(rec, 5), "ABCD1");
  // Shorter than the record on purpose: only the first four characters are replaced, and the rest
  // of record 3 has to survive.
  rec = "WXYZ";
  costrev::VARDO38T(rec, n);
  n = 0;
  costrev::VARDO38T(rec, n);
  EXPECT_FALSE(dosfile::is_open(3));
  // Read again straight from the disk, past the routine's own buffer, to show that the close wrote
  // the changed record back.
  dosfile::open(3, name, dosfile::Mode::Random, costrev::kWorkRecord);
  string raw;
  dosfile::get(3, 3, raw);
  // The "1x" comes from the earlier "ABCD1xxx" text, the proof that the short write was laid over
  // the old record.
  EXPECT_EQ(left(raw, 6), "WXYZ1x");
  dosfile::close(3);
}

// Amounts are in cents for a Euro print and in whole Lire otherwise. A VAT amount in the
// description comes first, then the row's rate, then the rate in force on the document date. Thus
// 122000 less 22000 is 100000, and 11000 at 10 % is 10000. In the amount field only the digits
// count: "A2B,C0" is 20 cents, leaving 121980.
TEST_F(CostrevTest, VatOfAnEarlierYearsPayment) {
  struct Case {
    string what;
    bool euro;
    string desc, rate, docdate, code, causal5;
    double f, amount, expect;
  } cases[] = {
      {"Euro field", true, "540    220,00", "", "101225", "201", "1", 0, 122000, 100000},
      {"Lire field, Euro print", true, "540    425980", "", "101225", "201", "1", 0, 122000, 100000},
      {"Lire field, Lire print", false, "540    425980", "", "101225", "201", "1", 0, 2362000, 1936020},
      {"both fields, the Lire first", false, "540   1000000      5,00", "", "101225", "201", "1", 0, 2000000, 1000000},
      {"6 at 68 negates", true, "640    220,00", "", "101225", "201", "1", 0, 122000, 144000},
      {"no digits: the row's rate", true, "540", "10", "101225", "201", "1", 0, 11000, 10000},
      {"19 % before 1 October 1997", false, "", "", "300997", "201", "1", 0, 119000, 100000},
      {"20 % from 1 October 1997", false, "", "", "011097", "201", "1", 0, 120000, 100000},
      {"20 % up to 16 September 2011", true, "", "", "160911", "201", "1", 0, 12000, 10000},
      {"21 % from 17 September 2011", true, "", "", "170911", "201", "1", 0, 12100, 10000},
      {"21 % up to 30 September 2013", true, "", "", "300913", "201", "1", 0, 12100, 10000},
      {"22 % from 1 October 2013", true, "", "", "011013", "201", "1", 0, 12200, 10000},
      {"a cost without deductible VAT", true, "", "", "011013", "102", "2", 0, 12200, 12200},
      {"a cost: f applied", true, "", "", "011013", "102", "1", 0.5, 12200, 11100},
      {"letters in the amount field", true, "540   A2B,C0", "", "101225", "201", "1", 0, 122000, 121980},
  };
  open_year("000002");  // the installation's conversion rate
  for (const auto& c : cases) {
    Statement& st = statement();
    // A fresh statement for each case, so that the currency and the share of one case do not reach
    // the next.
    st = Statement{};
    st.EURO = c.euro;
    // The share of the VAT that stays in the cost: 12200 holds 2200 of VAT, and with 0.5 half of
    // it is kept, giving 11100.
    st.NONDEDUCTIBLE = c.f;
    const string row = journal_row({.rate = c.rate, .desc = c.desc, .docdate = c.docdate});
    // The case's digit has to land in the fifth character of the causal record; a 2 there keeps
    // the whole VAT in the cost.
    const string causal = pad("0000" + c.causal5, 13);
    EXPECT_EQ(costrev::earlier_year_vat(row, causal, c.code, c.amount), c.expect) << c.what;
  }
}

// Firm 3 printed as a professional of regime 4 with rows added to its journal.
class CashBasisTest : public CostrevTest {
 protected:
  string run_with(const std::vector<RowData>& rows, bool sheets = false) {
    open_year("000003");
    state().REGIME = 4;
    // Each row is taken by value, since the euro mark is set on it and the caller's list is const.
    for (RowData r : rows) {
      r.euro = true;
      dosfile::put(1, dosfile::records(1) + 1, journal_row(r));
    }
    Options o;
    o.sheets = sheets ? 'S' : 'N';
    o.first = "E01";
    o.last = "E99";
    return print(o);
  }
  // The booked amount of a printed line ("RE2 "), in cents.
  static double booked(const string& out, const string& code) {
    // The carriage return ties the code to the start of a line, and the blank inside the code
    // keeps "RE2 " from matching RE20.
    const size_t at = out.find("\r" + code);
    if (at == string::npos) return -1;
    // The amount is 13 columns wide from offset 89 of the line, the 1 skipping the carriage
    // return. Its minus sign trails, and dropping the separators turns 1.000,00 into 100000.
    string text = trim(out.substr(at + 1 + 89, 13));
    const bool minus = !text.empty() && text.back() == '-';
    string digits;
    for (char c : text)
      if (c >= '0' && c <= '9') digits += c;
    return (minus ? -1 : 1) * val(digits);
  }
};

RowData sale(const string& doc, double amount, const string& docdate = "150326", const string& desc = "") {
  return {.causal = "540", .amount = amount, .desc = desc, .debit = "60001", .doc = doc, .docdate = docdate};
}
// The customer stands on the credit side here and on the debit side in a sale; a payment meets its
// invoice only when number and customer both agree.
RowData collection(const string& doc, double amount, const string& customer = "60001", const string& docdate = "150326",
                   const string& desc = "") {
  return {.causal = "510", .amount = amount, .desc = desc, .debit = "10502", .credit = customer, .doc = doc,
          .docdate = docdate};
}

TEST_F(CashBasisTest, RecordingAndThePass) {
  // The demo journal already books amounts on these lines, so every case is measured as the
  // difference from a run without added rows.
  const string base = run_with({});
  const double e2 = booked(base, "RE2 "), e3 = booked(base, "RE3 "), e4 = booked(base, "RE4 "), e5 = booked(base, "RE5 ");
  struct Case {
    string what;
    std::vector<RowData> rows;
    double d2, d3 = 0, d4 = 0;
    string listed = "";  // "" no list
    bool error_note = false, advance_note = false;
  };
  // What is booked never exceeds the invoice: 500 paid on 400 gives 400, and a fully reversed sale
  // gives 0. In the case of the groups, E2, E3 and E4 take 100 each, while the E5 sale and the one
  // without a code go to RE2, making 300 there and nothing on RE5.
  const std::vector<Case> cases = {
      {"1000 paid 600", {sale("501", 100000), collection("501", 60000)}, 60000},
      {"paid twice in full", {sale("502", 100000), collection("502", 100000), collection("502", 100000)}, 100000},
      {"another customer's payment", {sale("503", 100000), collection("503", 100000, "60002")}, 0, 0, 0, "   503v", true},
      {"an advance", {collection("95000", 5000)}, 0, 0, 0, " 95000v", false, true},
      {"a payment of last year's invoice, the invoice later",
       {collection("504", 50000, "60001", "101225"), sale("504", 40000, "101225")}, 40000},
      {"a payment naming the invoice's causal", {collection("505", 122000, "60001", "101225", "540    220,00")}, 100000},
      {"the fourth group collects the rest",
       {sale("506", 10000, "150326", "E2"), sale("506", 10000, "150326", "E3"), sale("506", 10000, "150326", "E4"),
        sale("506", 10000, "150326", "E5"), sale("506", 10000), collection("506", 50000)},
       30000, 10000, 10000},
      {"a reversal", {sale("508", 100000), {.causal = "600", .amount = 100000, .credit = "40102", .doc = "508"},
                      collection("508", 10000)}, 0},
  };
  for (const auto& c : cases) {
    // Without this the rows appended by the previous case would still be in the journal and add to
    // the differences.
    SetUp();  // a fresh installation: the rows of the case alone
    const string out = run_with(c.rows);
    EXPECT_EQ(booked(out, "RE2 ") - e2, c.d2) << c.what;
    EXPECT_EQ(booked(out, "RE3 ") - e3, c.d3) << c.what;
    EXPECT_EQ(booked(out, "RE4 ") - e4, c.d4) << c.what;
    EXPECT_EQ(booked(out, "RE5 ") - e5, 0) << c.what;
    const bool listed = out.find("Numeri di fattura di pagamenti esclusi") != string::npos;
    EXPECT_EQ(listed, !c.listed.empty()) << c.what;
    if (!c.listed.empty()) {
      EXPECT_NE(out.find(c.listed), string::npos) << c.what;
    }
    EXPECT_EQ(out.find("Attenzione ! Per un corretto") != string::npos, c.error_note) << c.what;
    EXPECT_EQ(out.find("(acconti) non costituiscono") != string::npos, c.advance_note) << c.what;
  }
}

TEST_F(CashBasisTest, ExcludedListLines) {
  std::vector<RowData> rows;
  // Payments without any sale, so each number is excluded. Sixteen are needed because a list line
  // holds fifteen.
  for (int i = 0; i < 16; ++i) rows.push_back(collection(std::to_string(601 + i), 1000));
  rows.push_back(collection("0", 1000));  // number 0 is not listed
  const string out = run_with(rows);
  string first;
  for (int i = 0; i < 15; ++i) first += "   " + std::to_string(601 + i) + "v";
  EXPECT_NE(out.find(first + "\r"), string::npos);
  // The sixteenth number opens a second line, filled with blanks: 7 characters and 112 blanks make
  // 119.
  EXPECT_NE(out.find("   616v" + space(112) + "\r"), string::npos);
  EXPECT_EQ(out.find("     0v"), string::npos);
}

TEST_F(CashBasisTest, SheetsOfTheCashBasis) {
  const string out = run_with({sale("507", 100000), collection("507", 30000), collection("507", 70000), sale("508", 100000),
                               {.causal = "600", .amount = 40000, .credit = "40102", .doc = "508"},
                               sale("503", 20000), collection("503", 20000, "60002")},
                              true);
  // One group of 1000 over the payments of 300 and 700.
  const size_t p300 = out.find("     300,00          300,00");
  const size_t p700 = out.find("     700,00          700,00");
  EXPECT_NE(p300, string::npos);
  EXPECT_NE(p700, string::npos);
  EXPECT_NE(out.find("STORNO STORNO FATTURA DI VENDITA"), string::npos);
  EXPECT_NE(out.find("**** ERRORE ****"), string::npos);
  // The detail file of the sheets is a work file and must be gone once the print ends.
  EXPECT_FALSE(std::filesystem::exists(host("C:\\VARDO\\RWY00003")));
}

TEST_F(CostrevTest, SheetRangeAndRegisterNumbers) {
  open_year("000002");
  // A sale of register N3 numbered 31234, and one with a deduction code.
  dosfile::put(1, dosfile::records(1) + 1,
               journal_row({.causal = "501", .amount = 10000, .reg = "N3", .doc = "01234", .euro = true}));
  dosfile::put(1, dosfile::records(1) + 1,
               journal_row({.causal = "503", .amount = 10000, .desc = "D50 telefono", .doc = "77", .euro = true}));
  Options o;
  o.sheets = 'S';
  string out = print(o);
  EXPECT_NE(out.find("  1234 15/03/26"), string::npos);
  EXPECT_NE(out.find("deducibile 50%"), string::npos);
  o.first = "G11";
  o.last = "G20";
  open_year("000002");
  out = print(o);
  // The blank after RG2 matters, since RG20 lies inside the chosen range and has to be printed.
  EXPECT_EQ(out.find("Totale RG2 "), string::npos);
  EXPECT_NE(out.find("Totale RG20"), string::npos);
}

TEST_F(CostrevTest, DetailFileHeldElsewhere) {
  open_year("000002");
  // A folder of the detail file's name: the open fails.
  std::filesystem::create_directories(host("RWY00002"));
  Options o;
  o.sheets = 'S';
  const string out = print(o);
  // The statement itself still prints when the detail file cannot be opened; only the sheets are
  // left out.
  EXPECT_NE(out.find("RG23"), string::npos);
  EXPECT_EQ(out.find("Scheda di imputazione"), string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(host("RWY00002")));
}

// Esc waiting when the pass starts stops the print before the statement.
TEST_F(CashBasisTest, EscStopsThePass) {
  open_year("000003");
  state().REGIME = 4;
  // The key must be queued before the print starts, as the pass looks for it while running.
  script("Esc");
  Options o;
  const string out = print(o);
  EXPECT_EQ(out, "");  // the headings go out with the first line
  EXPECT_EQ(state().SE, 103);
  EXPECT_EQ(state().MSG, "*BILANCIO Stampa interrotta");
}

}  // namespace
}  // namespace vardo
