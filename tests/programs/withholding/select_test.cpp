// The selection of the withholding movements: fixture journals of firm 3
// against the document table, its carried flags and the rows that enter the
// run list; the invoice check and the read-back filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "programs/withholding/ramoves.hpp"
#include "programs/withholding/runlist.hpp"
#include "tests/programs/withholding/rafixture.hpp"

namespace vardo {
namespace {

using std::string;
using std::vector;
using test::causal;
using test::JRow;

// What one case varies in the state that prepare writes. The defaults stand for the accounts print
// (repkind -1) over all of 2026 with payees 70000 to 79999, so a case names only what differs.
struct Setting {
  int repkind = -1;
  int regime = 6;
  bool kind2367 = false;
  // Two 5-digit account numbers run together, lowest then highest; "7000270009" leaves payee 70001
  // outside.
  string payrange = "7000079999";
  // Two DDMMYY dates run together, first day then last. The last two digits also give prepare the
  // year of the journal.
  string period = "010126311226";
  bool past = false;
  int rowcount = -1;  // -1: every row of the fixture
};

// Calls the reading passes directly on a hand-made state, without running VARDO37 itself. The rows
// of a case become the records of file 1 in their order, so the numbers expected back from the run
// list are row positions counted from 1.
class Selection : public test::Withholding {
 public:
  // The state VARDO37 leaves before its reading passes.
  void prepare(const Setting& s, const vector<JRow>& rows) {
    // Has to come first: it resets the whole state and opens the firm, which would wipe out
    // whatever was set before it. The journal then takes over file 1 from the firm just opened.
    firm3();
    journal(rows);
    SharedState& S = state();
    S.REGIME = s.regime;
    // Replaces the whole table, so a causal has an entry here only if it is set below, and the
    // results do not hang on the demo firm's own causals.
    S.CAUSAL.assign(1000, "");
    S.CAUSAL[502] = causal(' ', '4', '3', '2');  // a payee's invoice
    S.CAUSAL[21] = causal(' ', '4', '2', '3');   // a credit note
    S.CAUSAL[550] = causal('6');                 // withholding applied
    S.CAUSAL[551] = causal('7');                 // withholding paid
    S.CAUSAL[51] = causal('7');                  // paid, an ordinary firm's causal
    S.CAUSAL[552] = causal('6', '0', '3', '2');  // a reversal
    S.CAUSAL[553] = causal('6', '0', '1', '3');  // left out
    S.CAUSAL[554] = causal('7', '1');            // a movement with VAT
    // 500 and 501 get the same entry on purpose. When regime 5 turns 501 into a withholding
    // applied, the difference can come only from REGIME.
    S.CAUSAL[500] = causal('7');
    S.CAUSAL[501] = causal('7');
    RaState& R = ra();
    R.REPKIND = static_cast<int16_t>(s.repkind);
    R.FIRMCODE = "000003";
    // The year is that of the period's last day: "010126311226" gives "26". JRNDATES is built from
    // it and so spans the full calendar year even when the period starts in April.
    const string yy = mid(s.period, 11, 2);
    R.FYYY = static_cast<int16_t>(val(yy));
    R.KIND2367 = s.kind2367;
    R.PASTYEAR = s.past;
    R.PAYRANGE = s.payrange;
    R.PERIOD = s.period;
    R.PERIODKEY = DATEKEY(left(s.period, 6)) + DATEKEY(mid(s.period, 7, 6));
    R.YEARKEY = s.kind2367 ? left(R.PERIODKEY, 8) : DATEKEY("0101" + yy);
    R.CURYEAR = YEAR4(mid(s.period, 5, 2));
    // A fiscal-year firm whose period opens on 1 January starts one year back, because its first
    // January row moves the year on. From 2026 this sets 2025, and the case with a row of 15
    // January ends at "2026" again.
    if (s.kind2367 && left(s.period, 4) == "0101") R.CURYEAR = number_text(val(R.CURYEAR) - 1);
    R.JRNDATES = "0101" + yy + "3112" + yy;
    // Rows past this count belong to the following year. The joined case sets 2 with four rows, so
    // records 3 and 4 are read as 2026 after a 2025 journal.
    R.ROWCOUNT = static_cast<int16_t>(s.rowcount < 0 ? static_cast<int>(rows.size()) : s.rowcount);
    // Holds the record at which the next year begins. 32767 lies beyond every fixture row and
    // means no break so far; the case whose dates drop from 10 December to 10 January at its third
    // row ends with 3. A fiscal-year firm starts from 0 and gets 1 from its first January row.
    R.YEARBREAK = s.kind2367 ? 0 : 32767;
    // The accounts print's error list goes to the report.
    frame::frame().profile = frame::profile(37);
    open_output();
  }
  // The document table as sign + 12 digits + flag.
  static vector<string> table() {
    // The 12 digits are payee, year and number: "+700012600007 " is payee 70001, year 26, document
    // 00007. A minus marks an entry still without its invoice, and a "*" at the end a carried
    // document. Element 0 is not a document, so the loop starts at 1.
    vector<string> out;
    const RaState& R = ra();
    for (size_t i = 1; i < R.DOCTAB.size(); ++i)
      out.push_back((R.DOCTAB[i] < 0 ? "-" : "+") + ra_key_text(R.DOCTAB[i]) + R.DOCFLAG[i]);
    return out;
  }
  // Drains the run list. WSREC must be set back to 0 before each call, since any other value would
  // add a record instead of asking for the next one. An answer of 0 is the end and also frees the
  // list, so a second call would find nothing.
  static vector<int> read_back() {
    vector<int> recs;
    for (;;) {
      lib().WSREC = 0;
      RUNLIST();
      if (lib().WSREC == 0) return recs;
      recs.push_back(lib().WSREC);
    }
  }
};

// The payee stands on the credit side of an invoice and on the debit side of a withholding; the
// helpers differ in this and in the causal.
JRow inv(const string& doc, const string& docdate, const string& payee, const string& date) {
  return {date, "502", doc, docdate, "", "30401", payee};
}
JRow wh(const string& doc, const string& docdate, const string& payee, const string& date) {
  return {date, "550", doc, docdate, "", payee, "20501"};
}
// The debit is a parameter because a payment may name the payee or just account 20501. In the
// second form the row has no payee of its own, and the passes have to find it through the
// document's other rows.
JRow paid(const string& causal, const string& doc, const string& docdate, const string& cm, const string& date,
          const string& debit, const string& desc = "") {
  return {date, causal, doc, docdate, cm, debit, "10502", desc};
}

TEST_F(Selection, RowsAgainstTheDocumentTableAndTheRunList) {
  Setting plain;
  Setting from_april = plain;
  from_april.period = "010426311226";
  // One day short of the year, to tell 31 December from 1 December. A payment for month 12 whose
  // description carries 16 January counts on the 31st and drops out, while one without that date
  // counts on the 1st and stays.
  Setting to_30dec = plain;
  to_30dec.period = "010126301226";
  Setting kind = plain;
  kind.kind2367 = true;
  Setting regime5 = plain;
  regime5.regime = 5;
  Setting narrow = plain;
  narrow.payrange = "7000270009";
  Setting frames = from_april;
  frames.repkind = 1;
  // Two years read as one journal: the period is 2025, and the rows after the second are 2026's.
  Setting joined;
  joined.past = true;
  joined.period = "010125311225";
  joined.rowcount = 2;
  struct Case {
    const char* what;
    Setting s;
    vector<JRow> rows;
    // Entries stand in the order in which the journal first names them, unlike the run list. In
    // the joined case document 90009 precedes 90008 here, yet their records come back as 4, then
    // 3.
    vector<string> table;
    // May hold fewer rows than the table suggests: a withholding without payee gets an entry under
    // account 00000, but its record is not in the run list.
    vector<int> order;
    // At -1 neither the break nor curyear is compared, so the null curyear is not touched.
    int yearbreak = -1;
    const char* curyear = nullptr;
  } cases[] = {
      {"an invoice, its withholding and its payment without payee: one document",
       plain,
       {inv("0000007", "250226", "70001", "2502"), wh("0000007", "250226", "70001", "1003"),
        paid("551", "0000007", "250226", "03", "1604", "20501", "B123-160426")},
       {"+700012600007 "},
       {1, 2, 3}},
      {"no invoice: the entry stays negative", plain, {wh("0000008", "100326", "70001", "1003")}, {"-700012600008 "}, {1}},
      {"a deleted row counts nowhere", plain, {JRow{"1003", "550", "0000008", "100326", "", "70001", "20501", "", 'D'}},
       {}, {}},
      {"competence month 12 with the payment date 16 January: 31 December, inside the year",
       plain, {paid("551", "0090005", "011226", "12", "3112", "70001", "B12-160127")}, {"+700012690005 "}, {1}},
      {"the same after a period that ends on 30 December", to_30dec,
       {paid("551", "0090005", "011226", "12", "3112", "70001", "B12-160127")}, {}, {}},
      {"without the date in the description: 1 December", to_30dec,
       {paid("551", "0090005", "011226", "12", "3112", "70001", "B12 versamento")}, {"+700012690005 "}, {1}},
      // Without a join the dates keep the journal's year: both payments count on 1 December.
      {"the month drops: the next year's rows count only as December's payments up to 20 January",
       plain,
       {wh("0000001", "101126", "70001", "1011"), wh("0000002", "101226", "70001", "1012"),
        wh("0000003", "100127", "70001", "1001"), paid("551", "0090002", "101226", "12", "1601", "70001"),
        paid("051", "0090004", "101226", "12", "1601", "70001"), paid("051", "0090006", "101226", "12", "2101", "70001")},
       {"-700012600001 ", "-700012600002 ", "+700012690002 ", "+700012690004 "},
       {1, 2, 4, 5},
       3,
       "2027"},
      {"a fiscal-year firm from 1 January: its first January row starts the calendar year", kind,
       {wh("0000001", "100126", "70001", "1501")}, {"-700012600001 "}, {1}, 1, "2026"},
      {"regime 5: causal 501 is a withholding applied in the first pass, 500 a payment", regime5,
       {paid("500", "0090001", "150326", "03", "1503", "70001"), paid("501", "0090002", "150326", "03", "1503", "70001")},
       {"+700012690001 ", "-700012690002 "},
       {1, 2}},
      {"the same causals in another regime are payments", plain,
       {paid("500", "0090001", "150326", "03", "1503", "70001"), paid("501", "0090002", "150326", "03", "1503", "70001")},
       {"+700012690001 ", "+700012690002 "},
       {1, 2}},
      // The second pass takes a withholding causal with VAT too.
      {"a credit note and a reversal are rows of their document; causals with 1 at 8 or 9 are not", plain,
       {wh("0000012", "150926", "70001", "1510"), JRow{"3009", "021", "0000012", "150926", "", "70001", "30401"},
        JRow{"2010", "552", "0000012", "150926", "", "20501", "70001"},
        JRow{"2110", "553", "0000012", "150926", "", "70001", "20501"},
        JRow{"2110", "554", "0000012", "150926", "", "70001", "20501"}},
       {"+700012600012 "},
       {1, 2, 3, 5}},
      {"a payee outside the range", narrow, {wh("0000007", "250226", "70001", "1003")}, {}, {}},
      {"account 00000: a payment without its document, a withholding without payee", plain,
       {paid("551", "0000009", "100326", "03", "1604", "20501"), JRow{"1003", "550", "0000010", "100326", "", "20501", "10502"}},
       {"-000002600009 ", "-000002600010 "},
       {1}},
      {"numbers from 90000: a payment is not negated, a withholding applied is", plain,
       {paid("551", "0090001", "100326", "03", "1604", "70001"), wh("0090002", "100326", "70001", "1003")},
       {"+700012690001 ", "-700012690002 "},
       {1, 2}},
      {"a document whose only movement precedes the period is carried", from_april,
       {inv("0000007", "250226", "70001", "2502"), wh("0000007", "250226", "70001", "1003"),
        inv("0000041", "200526", "70002", "2005"), wh("0000041", "200526", "70002", "3006")},
       {"+700012600007*", "+700022600041 "},
       {1, 2, 3, 4}},
      {"the frames leave out what precedes the period", frames, {wh("0000007", "250226", "70001", "1003")}, {}, {}},
      // With a join the following year's dates are its own: December's
      // payments count on 1 December of the year before, whatever the causal.
      {"rows past ROWCOUNT are the following year's: JRNDATES moves on, December paid by 20 January", joined,
       {wh("0000003", "201025", "70001", "3010"), JRow{"    ", "", "", "", "", "", "", "", ' ', 'E'},
        paid("051", "0090009", "011225", "12", "1601", "70001"), paid("551", "0090008", "011225", "12", "1601", "70001")},
       {"-700012500003 ", "+700012590009 ", "+700012590008 "},
       {1, 4, 3},
       3,
       "2026"},
      {"blank and non-digit dates and numbers", plain,
       {JRow{"AB12", "550", "000A012", "10AB26", "", "70001", "20501"}, JRow{"    ", "550", "0000013", "100326", "", "70001", "20501"},
        JRow{"1003", "550", "       ", "100326", "", "70001", "20501"}, JRow{"1003", "5X0", "0000014", "100326", "", "70001", "20501"},
        paid("551", "0090015", "100326", "1X", "1X03", "70001", "B1-AB0326")},
       {},
       {}},
  };
  for (const auto& c : cases) {
    prepare(c.s, c.rows);
    // The documents have to be collected before RASORT, which takes its rows by them.
    RADOCS();
    RASORT();
    EXPECT_EQ(table(), c.table) << c.what;
    EXPECT_EQ(ra().FOUND, !c.order.empty()) << c.what;
    EXPECT_EQ(read_back(), c.order) << c.what;
    if (c.yearbreak >= 0) {
      EXPECT_EQ(ra().YEARBREAK, c.yearbreak) << c.what;
      EXPECT_EQ(ra().CURYEAR, c.curyear) << c.what;
    }
    if (c.s.past) {
      EXPECT_EQ(ra().JRNDATES, "010126311226") << c.what;
    }
  }
}

TEST_F(Selection, DocumentsWithoutTheirInvoiceLeaveTheRunList) {
  // Document 8 lacks its invoice: both its runs are zeroed and skipped at
  // read-back; the frames and the certificates note the error, the accounts
  // print lists it. Document 7 has its invoice; document 3 is carried.
  const vector<JRow> rows = {wh("0000008", "100326", "70001", "1003"), inv("0000007", "250226", "70001", "1004"),
                             wh("0000007", "250226", "70001", "1004"), paid("551", "0000008", "100326", "05", "1605", "20501"),
                             wh("0000003", "201025", "70002", "0104"), inv("0000003", "201025", "70002", "0104")};
  for (int repkind : {-1, 0, 1, 3}) {
    Setting s;
    s.repkind = repkind;
    // Starting on 2 April puts document 3, registered on 1 April, just before the period, and
    // document 7 of 10 April inside it.
    s.period = "020426311226";
    prepare(s, rows);
    RADOCS();
    RASORT();
    // Works on the finished run list, so it follows RASORT and comes before the first read.
    RAERRCHK();
    EXPECT_EQ(ra().ERRFOUND, repkind != -1) << repkind;
    vector<int> printed;
    vector<string> accounts;
    for (;;) {
      lib().WSREC = 0;
      RUNLIST();
      if (lib().WSREC == 0) break;
      // The run list returns just a record number; RASKIP judges and changes the row in JRREC, so
      // it must be loaded first.
      platform::dosfile::get(1, lib().WSREC, state().JRREC);
      // A value that is neither of the outcomes looked for below, so a 0 afterwards shows that
      // RASKIP set it.
      state().SE = 101;
      RASKIP();
      if (state().SE == 99) continue;
      EXPECT_EQ(state().SE, 0);
      printed.push_back(lib().WSREC);
      // Columns 24 to 46: the last five digits of the number, document date, month, debit and
      // credit. Record 3 gives 00007, 250226, two blanks, 70001 and 20501.
      accounts.push_back(mid(state().JRREC, 24, 23));
    }
    // The frames leave out the carried document.
    const vector<int> want = repkind >= 1 ? vector<int>{2, 3} : vector<int>{2, 3, 5, 6};
    // Stops the test on a mismatch, because the lines below index into accounts and need at least
    // two rows, or three for the prints that keep the carried document.
    ASSERT_EQ(printed, want) << repkind;
    EXPECT_EQ(accounts[1], "00007250226  7000120501") << repkind;
    if (repkind < 1) {
      EXPECT_EQ(accounts[2], string(23, '0')) << "a carried group's rows are zeroed from column 24";
    }
  }
}

}  // namespace
}  // namespace vardo
