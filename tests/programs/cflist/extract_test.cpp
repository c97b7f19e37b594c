// The invoice extraction: the row selection over hand-made journal rows, and
// whole runs over the demo installation's firm 1 (its archives open on
// channels 1 and 2 as the menu leaves them) with one record changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "platform/dosfile.hpp"
#include "programs/cflist/fntae.hpp"
#include "programs/cflist/vardo25e.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;
namespace dosfile = platform::dosfile;

// Checks which journal rows enter the list and how rows are added up into document lines. Extract
// tests select_row alone, on rows made by jrow and with run values set by hand. ExtractRun goes
// through the real sequence of firm batch, causal table, class table and EXTRACT over firm 1's
// archives on channels 1 and 2, then reads the records of RWVCLIFO. The class table is opened with
// FNTAE("#8") and must be closed with FNTAE("") before the next case opens it again.
class Extract : public CflistTest {
 protected:
  // Closes the class table and any work channel still open, so that a test that stopped halfway
  // does not disturb the next one.
  void TearDown() override {
    FNTAE("");
    for (int ch : {4, 5, 6, 7, 12})
      if (dosfile::is_open(ch)) dosfile::close(ch);
    CflistTest::TearDown();
  }
  // The run values of a list of kind `kind` for year `yy`, the causal table
  // and the class table open.
  void values(char kind, const std::string& yy) {
    prepare(kind, 'Z', yy);
    // The fields below are set after start_values, so that it cannot overwrite them.
    start_values();
    R().LISTYEAR = yy;
    // Despite its name the flag is true for the years after 2011: "12" and "26" give true, "11"
    // gives false. It compares text, so the year must have two digits.
    R().Y2011 = yy > "11";
    R().MINAMT = 3600;
    // The index is the causal's number and the value its kind. A causal left at 0 is skipped, as
    // 004 is in the cases, unless its CAUSAL entry marks it as special.
    R().CAUSKIND.fill(0);
    R().CAUSKIND[1] = 1;     // sales invoice
    R().CAUSKIND[2] = 11;    // sales credit note
    R().CAUSKIND[3] = 21;    // purchase invoice
    R().CAUSKIND[604] = 1;   // a sales invoice numbered 6xx
    state().CAUSAL.assign(700, std::string(8, ' '));
    // Causal 5 has kind 0 in CAUSKIND; the "3" in position 6 of this entry is what gets the
    // receipt case taken. For causal 3 the "5" in position 4 does the same.
    state().CAUSAL[5] = "     3  ";  // receipts
    state().CAUSAL[3] = "   5    ";  // self-invoice
    state().CAUSAL[1] = "        ";
    FNTAE("#8");
    ASSERT_EQ(state().SE, 0);
  }
  // A journal row: causal, debit, credit, VAT code, description, taxable, VAT.
  static std::string jrow(const std::string& causal, const std::string& debit, const std::string& credit,
                          const std::string& desc, long tax, long vat = 0, const std::string& code = "22") {
    // Fixed columns: row position in 9-14, causal in 19-21, document number in 24-28, debit and
    // credit accounts in 37-41 and 42-46, VAT code from 57, description in 68-93, taxable amount
    // in 94-103 and VAT in 104-113. Amounts are in cents.
    std::string r(128, ' ');
    mid_assign(r, 1, "F 000001010203");
    mid_assign(r, 15, "1503");
    mid_assign(r, 19, causal);
    mid_assign(r, 24, "00042");
    mid_assign(r, 29, "150326");
    mid_assign(r, 37, debit);
    mid_assign(r, 42, credit);
    mid_assign(r, 57, code);
    mid_assign(r, 68, pad(desc, 26));
    int c = 410;
    mid_assign(r, 94, STZ(static_cast<double>(tax), c));
    // Set again, so that the second amount is formatted from the same value whatever the first
    // call did to the variable.
    c = 410;
    mid_assign(r, 104, STZ(static_cast<double>(vat), c));
    return r;
  }
};

// The key of the sales invoice reads 1, 60002, 1, 01, 1, 00042: customer, account, a fixed 1, two
// digits for the sort of document, the side and the number. The two digits are 11 for a separate
// or earlier-year note and 21 for the self-invoice. The side is 1 for a customer in debit and 2
// for a customer in credit or a supplier in debit. In a group the number gives way to 9998n for Yn
// and 9999n for Zn, so Y1 becomes 99981 and Z2 99992.
TEST_F(Extract, RowSelection) {
  // Accounts that begin with 6 are customers and with 7 suppliers. A row with 10501 and 40101 has
  // neither, hence status 210.
  const Letters lt{'6', '6', '7', '7'};
  struct Case {
    const char* name;
    char kind;
    const char* yy;
    std::string row;
    // 1 when the row is taken and 0 when it is skipped; a larger value is the status that stops
    // the run.
    int taken;
    std::string state2, flags, key;  // column 2, 84-93, 114-128 (when taken)
  } cases[] = {
      {"a sales invoice", 'L', "26", jrow("001", "60002", "40101", "FT 12", 100000, 22000), 1, " ", "100042    ",
       "160002101100042"},
      {"a self-invoice, supplier in debit", 'L', "26", jrow("003", "70001", "30101", "", 5000, 1100), 1, " ",
       "100042  A ", "270001121200042"},
      {"kind 0 is skipped", 'L', "26", jrow("004", "60002", "40101", "", 100), 0, "", "", ""},
      {"a causal outside the table is skipped", 'L', "26", jrow("A99", "60002", "40101", "", 100), 0, "", "", ""},
      {"a row not valid (state D)", 'L', "26",
       [] {
         auto r = jrow("001", "60002", "40101", "", 100);
         r[1] = 'D';
         return r;
       }(),
       0, "", "", ""},
      {"Y0 and a blank: excluded", 'L', "11", jrow("001", "60002", "40101", "Y0 ", 100), 0, "", "", ""},
      {"Y01: neither excluded nor a group", 'L', "11", jrow("001", "60002", "40101", "Y01", 100), 1, " ",
       "100042    ", "160002101100042"},
      {"Y1: a group in 2011", 'L', "11", jrow("001", "60002", "40101", "Y1 ", 100), 1, " ", "200042    ",
       "160002101199981"},
      {"Y1 in 2012: no group", 'L', "12", jrow("001", "60002", "40101", "Y1 ", 100), 1, " ", "100042    ",
       "160002101100042"},
      {"Z2: a Z group in 2011", 'L', "11", jrow("001", "60002", "40101", "Z2 ", 100), 1, " ", "300042    ",
       "160002101199992"},
      {"a receipt in 2012: kind 1, state c, class 01, its group", 'L', "12",
       jrow("005", "60002", "40101", "Y3 ", 100), 1, "c", "200042    ", "160002101199983"},
      {"a credit note of the year in 2011 joins the invoices", 'L', "11", jrow("002", "40101", "60002", "", 100), 1,
       " ", "100042    ", "160002101200042"},
      {"a credit note of the year in 2012", 'L', "12", jrow("002", "40101", "60002", "", 100), 1, " ",
       "100042 #  ", "160002111200042"},
      {"$10: an earlier-year note in 2011", 'L', "11", jrow("002", "40101", "60002", "$10 ", 100), 1, " ",
       "100042 $  ", "160002111200042"},
      {"$NA09 makes an invoice an earlier-year note", 'L', "11", jrow("001", "60002", "40101", "$NA09 ", 100), 1,
       " ", "100042 $  ", "160002111100042"},
      {"$ and a letter: no year", 'L', "11", jrow("001", "60002", "40101", "$A9 ", 100), 1, " ", "100042    ",
       "160002101100042"},
      {"list N: a 6xx causal of this year is earlier-year", 'N', "26", jrow("604", "60002", "40101", "$26 ", 100), 1,
       " ", "100042 $  ", "160002111100042"},
      {"list L: a 6xx causal of this year is not", 'L', "26", jrow("604", "60002", "40101", "$26 ", 100), 1, " ",
       "100042    ", "160002101100042"},
      {"IX5 marks 90, IX21 gives a", 'L', "26", jrow("001", "60002", "40101", "IX21 IX5", 100), 1, " ",
       "100042* a ", "160002101100042"},
      {"both amounts zero", 'L', "26", jrow("001", "60002", "40101", "", 0, 0), 0, "", "", ""},
      {"VAT code G: no class of the kind lists it", 'L', "26", jrow("001", "60002", "40101", "", 100, 22, "G "), 0,
       "", "", ""},
      {"suppliers only: a customer is skipped", 'L', "26", jrow("001", "60002", "40101", "", 100), 0, "", "", ""},
      {"no counterparty", 'L', "26", jrow("001", "10501", "40101", "", 100), 210, "", "", ""},
  };
  for (const auto& c : cases) {
    values(c.kind, c.yy);
    // The switch depends on how the case's name begins, so renaming that case changes what it
    // tests.
    R().SUPPONLY = std::string(c.name).rfind("suppliers only", 0) == 0;
    // select_row writes the flags and the key into the row it is given, so it gets a copy.
    std::string row = c.row;
    EXPECT_EQ(select_row(row, lt), c.taken) << c.name;
    if (c.taken == 1) {
      EXPECT_EQ(mid(row, 2, 1), c.state2) << c.name;
      EXPECT_EQ(mid(row, 84, 10), c.flags) << c.name;
      EXPECT_EQ(mid(row, 114, 15), c.key) << c.name;
    }
    FNTAE("");
  }
}

// The first journal row (channel 1) with a document number (22-28) whose
// account 37-41 or 42-46 is `code` (an opening entry carries none).
long row_of(const std::string& code) {
  std::string rec;
  for (long r = 1, n = dosfile::records(1); r <= n; ++r) {
    dosfile::get(1, r, rec);
    if (rec[0] == 'F' && trim(mid(rec, 22, 7)) != "" && (mid(rec, 37, 5) == code || mid(rec, 42, 5) == code)) return r;
  }
  // 0 means that no row was found; record numbers start at 1.
  return 0;
}

// A run of list "L" over firm 1 up to the extraction: SE at its end.
class ExtractRun : public Extract {
 protected:
  // Returns the status of EXTRACT. `damage` runs after all the preparation and just before the
  // extraction, so it can change archive records as well as run values without being overwritten.
  int run_list(const std::function<void()>& damage = {}) {
    prepare('L', 'Z', "26");
    script("Enter");  // the key that the missing account's diagnostic waits for
    start_values();
    declarant_from_firm();
    // The firm batch runs with the four-digit year, the extraction with two digits and the years
    // on either side of it.
    R().LISTYEAR = "2026";
    firm_batch();
    EXPECT_EQ(state().SE, 0);
    causal_table();
    EXPECT_EQ(state().SE, 0);
    R().LISTYEAR = "26";
    R().NEXTYEAR = "27";
    R().PREVYEAR = "25";
    FNTAE("#8");
    if (damage) damage();
    EXTRACT();
    return state().SE;
  }
  std::vector<std::string> clifo() const {
    const std::string bytes = file("RWVCLIFO");
    std::vector<std::string> recs;
    // The file has no line ends, so it is cut every 128 bytes; an incomplete last piece would be
    // dropped.
    for (size_t i = 0; i + 128 <= bytes.size(); i += 128) recs.push_back(bytes.substr(i, 128));
    return recs;
  }
  // Column `col` of the account records of `code` (channel 2) := c.
  static void set_account(const std::string& code, long col, char c) {
    std::string rec;
    // Goes through all records from 4 on and changes each one that carries the code, not just the
    // first. `col` counts from 1.
    for (long r = 4, n = dosfile::records(2); r <= n; ++r) {
      dosfile::get(2, r, rec);
      if (mid(rec, 9, 5) != code) continue;
      rec[static_cast<size_t>(col - 1)] = c;
      dosfile::put(2, r, rec);
    }
  }
};

// The file starts with an "A" record and ends with 128 letters Z. Between them, a "C" record opens
// each account and the "F" records of its documents follow.
TEST_F(ExtractRun, FirmOneGivesItsDocumentLines) {
  ASSERT_EQ(run_list(), 0) << status_message(state().SE);
  // After a good extraction channel 7 stays open; TearDown closes it.
  EXPECT_TRUE(dosfile::is_open(7));
  const auto recs = clifo();
  ASSERT_GE(recs.size(), 3u);
  EXPECT_EQ(recs.front()[0], 'A');
  EXPECT_EQ(recs.back(), std::string(128, 'Z'));
  std::string account;
  int docs = 0;
  for (size_t i = 1; i + 1 < recs.size(); ++i) {
    const std::string& r = recs[i];
    if (r[0] == 'C') {
      // Six characters: the customer or supplier digit and the five-digit account. The zeros after
      // them stand where a document line has its own key.
      account = mid(r, 114, 6);
      EXPECT_EQ(mid(r, 120, 9), "000000000");
      continue;
    }
    ASSERT_EQ(r[0], 'F') << i;
    ++docs;
    EXPECT_EQ(mid(r, 114, 6), account) << "a document line after its account's header";
    // A document line can add up several rows, so the columns that belong to a single row, such as
    // the two accounts in 37-46, are blank, and so is the side in column 123.
    EXPECT_EQ(mid(r, 15, 8), space(8));
    EXPECT_EQ(mid(r, 35, 12), space(12));
    EXPECT_EQ(r[122], ' ');
    // Columns 23-28 hold the number of rows added up, at least one.
    EXPECT_GE(val(mid(r, 23, 6)), 1);
  }
  EXPECT_GT(docs, 0);
  EXPECT_TRUE(R().DOCWRITTEN);
}

TEST_F(ExtractRun, DamagedRecordsStopTheRun) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    int se;
  } cases[] = {
      {"a row without counterparty", [] {
         const long r = row_of("60002");
         std::string rec;
         dosfile::get(1, r, rec);
         // Neither account begins with 6 or 7 any more, so the row has no counterparty.
         mid_assign(rec, 37, "10501");
         mid_assign(rec, 42, "40101");
         dosfile::put(1, r, rec);
       }, 210},
      {"an account missing from the archive", [] { set_account("60002", 1, 'X'); }, 213},
      {"a \"?\" in an account's fiscal data", [] { set_account("60002", 81, '?'); }, 233},
      {"no firm with a row", [] {
         // Every journal row gets state "D", which select_row skips, so the firm has no row left
         // for the list.
         std::string rec;
         for (long r = 1, n = dosfile::records(1); r <= n; ++r) {
           dosfile::get(1, r, rec);
           if (rec[0] == 'F') rec[1] = 'D';
           dosfile::put(1, r, rec);
         }
       }, 205},
  };
  for (const auto& c : cases) {
    SetUp();  // a fresh installation for each case
    EXPECT_EQ(run_list(c.damage), c.se) << c.name;
    if (c.se == 213) {
      EXPECT_EQ(screen_text(2, 1, 8), "SY%=0H%=") << "the diagnostic at row 2";
      EXPECT_EQ(R().ACCOUNT, "60002");
    }
    // A stopped extraction must close its work channels itself, or the next run could not open
    // them.
    for (int ch : {4, 5, 6, 12}) EXPECT_FALSE(dosfile::is_open(ch)) << c.name << " channel " << ch;
    FNTAE("");
  }
}

// Rows added to firm 1's journal for account 60004: a copy of its first row
// with another document number, description and amounts; debit and credit
// swapped when `swap`.
void add_row(const std::string& number, const std::string& desc, long tax, bool swap = false) {
  std::string rec;
  dosfile::get(1, row_of("60004"), rec);
  rec = pad(rec, 128);
  // A blank state makes the copy valid, whatever the copied row had.
  rec[1] = ' ';
  const std::string d = mid(rec, 37, 5), c = mid(rec, 42, 5);
  // The copied row may have the account on either side. It is first put in debit, so that `swap`
  // always means credit, the side that is subtracted.
  if (mid(rec, 42, 5) == "60004") {
    mid_assign(rec, 37, c);
    mid_assign(rec, 42, d);
  }
  if (swap) {
    const std::string d2 = mid(rec, 37, 5), c2 = mid(rec, 42, 5);
    mid_assign(rec, 37, c2);
    mid_assign(rec, 42, d2);
  }
  mid_assign(rec, 24, number);
  mid_assign(rec, 68, pad(desc, 26));
  mid_assign(rec, 94, STZ(static_cast<double>(tax), 410));
  mid_assign(rec, 104, STZ(0.0, 410));
  // Written one past the last record, which makes the journal longer and leaves the firm's own
  // rows as they are.
  dosfile::put(1, dosfile::records(1) + 1, rec);
}

// Taxable amounts are in cents and the minimum in whole units: 359999 is below 3600, 360000
// reaches it. Rows with the same number are added up before the test, 40 + 9 = 49. A group
// subtracts its credit side, 5000 - 1500 = 3500, and is written even below the minimum; 1500 -
// 5000 gives "-000003500", the sign taking one of the ten places. With the later rules (`y2011`
// true) 0.40 is written in spite of the minimum.
TEST_F(ExtractRun, DocumentsAndTheMinimumAmount) {
  struct Case {
    const char* name;
    bool y2011;
    double minamt;
    std::vector<std::pair<std::string, long>> rows;  // description, taxable (a "-" description: the other side)
    std::string number;                              // the document line's number, "" none written
    std::string count, tax;
  } cases[] = {
      {"2011: 3599.99 is below the minimum", false, 3600, {{"", 359999}}, "", "", ""},
      {"2011: 3600.00 is written", false, 3600, {{"", 360000}}, "00777", "000001", "0000360000"},
      {"2012: 0.40 is written", true, 3600, {{"", 40}}, "00777", "000001", "0000000040"},
      {"2011: minimum 0 writes 0.40", false, 0, {{"", 40}}, "00777", "000001", "0000000040"},
      {"2011: 0.40 + 0.09 is one document below the minimum", false, 3600, {{"", 40}, {"", 9}}, "", "", ""},
      {"2011: 0.40 + 0.09 with minimum 0", false, 0, {{"", 40}, {"", 9}}, "00777", "000002", "0000000049"},
      {"2011: a group on both sides is written whatever its amount", false, 3600, {{"Y5", 5000}, {"-Y5", 1500}},
       "99985", "000002", "0000003500"},
      {"2011: a group that comes out negative", false, 3600, {{"Y5", 1500}, {"-Y5", 5000}}, "99985", "000002",
       "-000003500"},
  };
  for (const auto& c : cases) {
    SetUp();
    const int se = run_list([&] {
      // Set inside the hook, because run_list fills the run state first.
      R().Y2011 = c.y2011;
      R().MINAMT = c.minamt;
      for (const auto& [desc, tax] : c.rows) {
        // The leading "-" only marks the other side; it is cut off before the description goes
        // into the row.
        const bool other = !desc.empty() && desc[0] == '-';
        add_row("00777", other ? desc.substr(1) : desc, tax, other);
      }
    });
    ASSERT_EQ(se, 0) << c.name << ": " << status_message(se);
    std::string found;
    for (const auto& r : clifo()) {
      // Number 00777 is not enough to find the line, because a group is filed under 9998n in
      // columns 124-128.
      if (r[0] == 'F' && mid(r, 115, 5) == "60004" && (mid(r, 124, 5) == "00777" || mid(r, 124, 4) == "9998")) {
        found = r;
      }
    }
    EXPECT_EQ(found.empty() ? "" : mid(found, 124, 5), c.number) << c.name;
    if (!found.empty()) {
      EXPECT_EQ(mid(found, 23, 6), c.count) << c.name;
      EXPECT_EQ(mid(found, 94, 10), c.tax) << c.name;
      // Columns 85-89 keep the original document number even when the line is filed under group
      // number 99985.
      EXPECT_EQ(mid(found, 85, 5), "00777") << c.name;
    }
    FNTAE("");
  }
}

}  // namespace
}  // namespace vardo::test
