/*
 * Decodes journal rows into VAT amounts, kinds and accounts, then turns the result into posting
 * slots, and compares both with figures worked out by hand. The inputs travel through shared
 * state: the causal table, the firm's status record in WROW and a 128-column row in JRREC.
 * Decoding reads these, fills a RowVat and rewrites columns 35-46 of JRREC; posting_slots works
 * from that RowVat and writes to the same columns again. So firm and row must be in place before
 * decoding, and decoding must come before the slots. The last test holds the decode-once path
 * against a full decoding per currency.
 */
#include "accounting/vat/vdorigiva.hpp"

#include <gtest/gtest.h>

#include "accounting/archives/firmheader.hpp"
#include "accounting/balance/postings.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// A causal entry: its first 11 positions, and what stands from position 47.
std::string entry(const std::string& first11, const std::string& from47 = "") {
  // Positions count from 1, as in BASIC. The description takes 20-35, so it stays clear of
  // position 47, where a 13-character text gives a percentage (47-49), a debit account (50-54) and
  // a credit account (55-59).
  std::string e = pad(first11, 69);
  mid_assign(e, 20, "CAUSALE DI PROVA");
  if (!from47.empty()) mid_assign(e, 47, from47);
  return e;
}

// Fills the causal table, whose index is the causal number itself. In an entry, position 1 is the
// causal kind, 5 the document kind and 6 the VAT mode. Positions 8 and 9 rule the debit and the
// credit amount: "1" stands for taxable plus VAT, "3" for taxable plus the non-deductible VAT. The
// expected amounts below depend on these digits, so a changed entry shifts every case that uses
// its number.
void load_causals() {
  auto& c = state().CAUSAL;
  c.assign(700, std::string());
  //                 1   5678901
  c[1] = entry("0   11113");    // sale: customer gets taxable + VAT, revenue taxable
  c[2] = entry("0   14131");    // purchase: cost gets taxable + non-deductible VAT
  c[3] = entry("0   13100");    // takings: gross amounts; "31" makes the rules "05"
  c[4] = entry("0   54131");    // purchase of a kind whose VAT is not deductible
  c[5] = entry("0   24131");    // purchase, kind 2
  c[6] = entry("0   34131");    // purchase, kind 3
  c[7] = entry("8   14131");    // EU or reverse-charge purchase: VAT on both sides
  c[11] = entry("8   11113");   // split-payment sale
  c[8] = entry("0   13113");    // "31" at 6-7
  c[9] = entry("0   13213");    // "32" at 6-7
  c[10] = entry("0   00033");   // no VAT handling
  // The causal that the entries from 510 on refer to: a row description beginning with "020"
  // selects it, and its accounts 30101 and 70001 are there to be borrowed.
  c[20] = entry("0   14131", "   3010170001");
  // The "*" in the debit place is filled from the same side of causal 20, which gives 30101; the
  // credit 40101 is the entry's own and stays.
  c[510] = entry("0   14131", "   *    40101");
  // The "-" in the credit place takes causal 20's debit, 30101, and not its credit 70001. The 40%
  // is the deductible part: of a VAT of 220, 132 stays non-deductible.
  c[511] = entry("0   14131", "40%30102-    ");
  // Rules "81" with both accounts blank. With a fiscal year ending in 12 the debit is borrowed
  // from causal 20; with the default year 26 the accounts stay blank.
  c[512] = entry("0   14181", "             ");
  // Both accounts are given, so this entry isolates the percentage: under regime 2 the 40% is
  // ignored and the non-deductible part is 0, though the text "40%" still appears in account_text.
  c[513] = entry("0   14131", "40%3010270001");
  c[514] = entry("0   13181", "             ");  // "31": the "8" of the rules reads as "05"
  c[515] = entry("0   13218", "             ");  // "32": the "8" of the rules reads as "50"
}

// The cases fill this with designated initializers, which C++ accepts only in declaration order,
// so moving a field breaks them. An empty amount leaves its columns blank, which is how a row
// carries figures in one currency only.
struct Row {
  int causal = 1;
  const char* reg = "  ";
  const char* debit = "";
  const char* credit = "";
  const char* amount = "";  // Euro cents at 94
  const char* rate = "22";
  const char* vat = "";     // Euro VAT at 104
  const char* desc = "";
  const char* lire = "";    // Lire at 47
  const char* lire_vat = "";
};

// Builds a 128-column journal row. JournalRow writes through to the string it is given, so the
// fields set on j and the causal number placed directly at columns 19-21 end up in the same
// returned row.
std::string make_row(const Row& r) {
  std::string row(128, ' ');
  JournalRow j(row);
  j.set(JournalRow::kKind, "F");
  j.set(JournalRow::kFirm, "000001");
  mid_assign(row, 19, right("000" + std::to_string(r.causal), 3));
  j.set(JournalRow::kRegister, r.reg);
  j.set(JournalRow::kDebit, r.debit);
  j.set(JournalRow::kCredit, r.credit);
  // Amounts are right-aligned with leading zeros: "10000" becomes "0000010000". A text that is
  // already ten characters long passes unchanged, so a negative amount must be written at full
  // width, as "-000012200", to keep its sign in the first column. The Lire VAT is one column
  // narrower than the other three.
  if (*r.amount) j.set(JournalRow::kEuroAmount, right(std::string(10, '0') + r.amount, 10));
  if (*r.vat) j.set(JournalRow::kEuroVat, right(std::string(10, '0') + r.vat, 10));
  if (*r.lire) j.set(JournalRow::kLireAmount, right(std::string(10, '0') + r.lire, 10));
  if (*r.lire_vat) j.set(JournalRow::kLireVat, right(std::string(9, '0') + r.lire_vat, 9));
  j.set(JournalRow::kRate, r.rate);
  j.set(JournalRow::kDescription, r.desc);
  return row;
}

// The defaults describe a firm with regime 0, table year 26, no used-goods option and a second VAT
// account, so a case names only what it changes.
struct Firm {
  int regime = 0;
  const char* codetab0 = "26";
  const char* used_goods = " ";
  const char* second_vat = "20304";
  const char* fiscal = "010126311226";
};

void set_firm(const Firm& f) {
  state().REGIME = f.regime;
  // The first entry of the code table carries the table year. It decides whether an "I15" tag
  // counts: with 26 and 99 it does, with 60 it does not.
  state().CODETAB.assign(1, f.codetab0);
  std::string w = "000001" + std::string(360, ' ');
  FirmStatus st(w);
  st.set(FirmStatus::kFiscalYear, f.fiscal);
  st.set(FirmStatus::kVatPurchases, "10401");
  st.set(FirmStatus::kVatSales, "20301");
  st.set(FirmStatus::kVatDeferred, "20302");
  st.set(FirmStatus::kVatSecond, f.second_vat);
  st.set(FirmStatus::kUsedGoods, f.used_goods);
  // Stored only after the last field is set: st edits the local string w, and WROW has to receive
  // the finished record.
  lib().WROW = w;
}

// Causal table, row and firm record live in state shared by the whole test program. Resetting
// before each test gives it a known start, and resetting afterwards keeps these made-up causals
// away from the tests that follow.
class VatDecoding : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_all();
    load_causals();
  }
  void TearDown() override { test::reset_all(); }
};

// Pass 1 reads the row's Euro columns and pass 0 the Lire ones, so the Lire pass of a row with
// Euro figures alone yields zeros while its kinds and accounts are still decoded. A blank, numeric
// or T register is rewritten as R1; R and C registers keep their digit.
TEST_F(VatDecoding, RowsDecodeIntoAmountsKindsAndAccounts) {
  struct Want {
    double taxable, vat, nondeductible;
    char kind, doc, mode;
    const char* account_text;
    const char* cols35_46;  // row columns 35-46 after the step
  };
  struct Case {
    const char* name;
    Row row;
    Firm firm;
    int pass;
    Want want;
  };
  const Case cases[] = {
      {"sale at 22%", {.reg = "  ", .debit = "60001", .credit = "40101", .amount = "10000", .vat = "2200"}, {}, 1,
       {10000, 2200, 0, '0', '1', '1', "", "R16000140101"}},
      {"the Lire pass of a Euro row", {.debit = "60001", .credit = "40101", .amount = "10000", .vat = "2200"}, {}, 0,
       {0, 0, 0, '0', '1', '1', "", "R16000140101"}},
      {"the Lire pass of a Lire row", {.debit = "60001", .credit = "40101", .lire = "1000000", .lire_vat = "220000"},
       {}, 0, {1000000, 220000, 0, '0', '1', '1', "", "R16000140101"}},
      {"rate G: the VAT counts as blank", {.reg = "R2", .amount = "10000", .rate = "G ", .vat = "500"}, {}, 1,
       {10000, 0, 0, '0', '1', '1', "", "R2          "}},
      {"I50 on VAT 1001", {.causal = 2, .amount = "4550", .vat = "1001", .desc = "I50 GASOLIO"}, {}, 1,
       {4550, 1001, 501, '0', '1', '4', "", "R1          "}},
      {"I30 on VAT 45", {.causal = 2, .amount = "205", .vat = "45", .desc = "I30"}, {}, 1,
       {205, 45, 31, '0', '1', '4', "", "R1          "}},
      {"I50 later in the first 13 columns", {.causal = 2, .amount = "1000", .vat = "220", .desc = "TEL. I50"}, {}, 1,
       {1000, 220, 110, '0', '1', '4', "", "R1          "}},
      {"I15 counts with a table year below 50", {.causal = 2, .amount = "5000", .vat = "1000", .desc = "I15 AUTO"},
       {.codetab0 = "26"}, 1, {5000, 1000, 850, '0', '1', '4', "", "R1          "}},
      {"I15 counts with table year 99", {.causal = 2, .amount = "5000", .vat = "1000", .desc = "I15 AUTO"},
       {.codetab0 = "99"}, 1, {5000, 1000, 850, '0', '1', '4', "", "R1          "}},
      {"I15 is ignored with table year 60", {.causal = 2, .amount = "5000", .vat = "1000", .desc = "I15 AUTO"},
       {.codetab0 = "60"}, 1, {5000, 1000, 0, '0', '1', '4', "", "R1          "}},
      {"I25 always counts", {.causal = 2, .amount = "5000", .vat = "1000", .desc = "I25"}, {.codetab0 = "60"}, 1,
       {5000, 1000, 750, '0', '1', '4', "", "R1          "}},
      {"I155 has a third digit", {.causal = 2, .amount = "5000", .vat = "1000", .desc = "I155"}, {}, 1,
       {5000, 1000, 0, '0', '1', '4', "", "R1          "}},
      {"an I tag on a sale is no tag", {.causal = 1, .amount = "5000", .vat = "1000", .desc = "I40"}, {}, 1,
       {5000, 1000, 0, '0', '1', '1', "", "R1          "}},
      {"kind 5 is a cost", {.causal = 4, .amount = "5000", .vat = "1000"}, {}, 1,
       {5000, 1000, 1000, '0', '5', '4', "", "R1          "}},
      {"I100 turns kind 5 into 1", {.causal = 4, .amount = "5000", .vat = "1000", .desc = "I100"}, {}, 1,
       {5000, 1000, 0, '0', '1', '4', "", "R1          "}},
      {"kind 2 is a cost", {.causal = 5, .amount = "5000", .vat = "1000", .desc = "I50"}, {}, 1,
       {5000, 1000, 1000, '0', '2', '4', "", "R1          "}},
      {"I100 turns kind 2 into 4", {.causal = 5, .amount = "5000", .vat = "1000", .desc = "XX I100"}, {}, 1,
       {5000, 1000, 0, '0', '4', '4', "", "R1          "}},
      {"kind 3 is a cost", {.causal = 6, .amount = "5000", .vat = "1000"}, {}, 1,
       {5000, 1000, 1000, '0', '3', '4', "", "R1          "}},
      {"takings in R1 split the VAT off", {.causal = 3, .reg = "R1", .amount = "12200"}, {}, 1,
       {10000, 2200, 0, '0', '1', '3', "", "R1          "}},
      {"takings in R0 stay gross", {.causal = 3, .reg = "R0", .amount = "12200"}, {}, 1,
       {12200, 0, 0, '0', '1', '3', "", "R0          "}},
      {"takings in a numeric register become R1", {.causal = 3, .reg = "12", .amount = "12200"}, {}, 1,
       {10000, 2200, 0, '0', '1', '3', "", "R1          "}},
      {"a C register keeps its digit", {.causal = 3, .reg = "C3", .amount = "11000", .rate = "10"}, {}, 1,
       {10000, 1000, 0, '0', '1', '3', "", "C3          "}},
      {"a T register becomes R1", {.causal = 1, .reg = "T3", .amount = "100", .vat = "22"}, {}, 1,
       {100, 22, 0, '0', '1', '1', "", "R1          "}},
      {"used goods 6: R7 purchases become kind 5", {.causal = 2, .reg = "R7", .amount = "5000", .vat = "1100"},
       {.used_goods = "6"}, 1, {5000, 1100, 1100, '0', '5', '4', "", "R7          "}},
      {"used goods 6 leaves numeric registers", {.causal = 2, .reg = "12", .amount = "5000", .vat = "1100"},
       {.used_goods = "6"}, 1, {5000, 1100, 0, '0', '1', '4', "", "R1          "}},
      {"used goods 3 takes numeric registers", {.causal = 2, .reg = "12", .amount = "5000", .vat = "1100"},
       {.used_goods = "3"}, 1, {5000, 1100, 1100, '0', '5', '4', "", "R1          "}},
      {"used goods 9 is no combination", {.causal = 2, .reg = "R7", .amount = "5000", .vat = "1100"},
       {.used_goods = "9"}, 1, {5000, 1100, 0, '0', '1', '4', "", "R7          "}},
      {"kind 8 without a second VAT account", {.causal = 7, .reg = "R1", .amount = "1000", .vat = "220"},
       {.second_vat = "     "}, 1, {1000, 220, 0, '5', '1', '4', "", "R1          "}},
      {"kind 8 in a C register", {.causal = 7, .reg = "C1", .amount = "1000", .vat = "220"},
       {.second_vat = "     "}, 1, {1000, 220, 0, '8', '1', '4', "", "C1          "}},
      {"kind 8 with a second VAT account", {.causal = 7, .reg = "R1", .amount = "1000", .vat = "220"}, {}, 1,
       {1000, 220, 0, '8', '1', '4', "", "R1          "}},
      {"no VAT handling", {.causal = 10, .debit = "10501", .credit = "60001", .amount = "5000", .vat = "100"}, {}, 1,
       {5000, 100, 0, '0', '0', '0', "", "R11050160001"}},
      {"a causal from 500 borrows the other causal's debit",
       {.causal = 510, .amount = "1000", .vat = "220", .desc = "020"}, {}, 1,
       {1000, 220, 0, '0', '1', '4', "   3010140101", "R1          "}},
      {"a lone '-' takes the opposite side's account",
       {.causal = 511, .amount = "1000", .vat = "220", .desc = "020 SPESE"}, {}, 1,
       {1000, 220, 132, '0', '1', '4', "40%3010230101", "R1          "}},
      {"the causal's percentage gives way to regime 2",
       {.causal = 513, .amount = "1000", .vat = "220"}, {.regime = 2}, 1,
       {1000, 220, 0, '0', '1', '4', "40%3010270001", "R1          "}},
      {"the legacy rule up to fiscal year 12", {.causal = 512, .amount = "1000", .vat = "220", .desc = "020"},
       {.fiscal = "010112311212"}, 1, {1000, 220, 0, '0', '1', '4', "   30101     ", "R1          "}},
      {"the legacy rule reads the rules as rewritten: 31", {.causal = 514, .reg = "R0", .amount = "1000", .desc = "020"},
       {.fiscal = "010112311212"}, 1, {1000, 0, 0, '0', '1', '3', "             ", "R0          "}},
      {"the legacy rule reads the rules as rewritten: 32", {.causal = 515, .reg = "R0", .amount = "1000", .desc = "020"},
       {.fiscal = "010112311212"}, 1, {1000, 0, 0, '0', '1', '3', "             ", "R0          "}},
      {"kind 8 with the second VAT account's first character blank",
       {.causal = 7, .reg = "R1", .amount = "1000", .vat = "220"}, {.second_vat = " 0304"}, 1,
       {1000, 220, 0, '5', '1', '4', "", "R1          "}},
      {"no legacy rule from fiscal year 13", {.causal = 512, .amount = "1000", .vat = "220", .desc = "020"}, {},
       1, {1000, 220, 0, '0', '1', '4', "             ", "R1          "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Firm and row are set anew for each case, because the firm record outlives the previous case
    // and decoding has already changed the previous row in place.
    set_firm(c.firm);
    state().JRREC = make_row(c.row);
    RowVat d;
    VDORIGIVA(c.pass, d);
    EXPECT_EQ(d.taxable, c.want.taxable);
    EXPECT_EQ(d.vat, c.want.vat);
    EXPECT_EQ(d.nondeductible, c.want.nondeductible);
    EXPECT_EQ(d.causal_kind, c.want.kind);
    EXPECT_EQ(d.document_kind, c.want.doc);
    EXPECT_EQ(d.vat_mode, c.want.mode);
    EXPECT_EQ(d.account_text, c.want.account_text);
    EXPECT_EQ(mid(state().JRREC, 35, 12), c.want.cols35_46);
    // The rewriting must replace characters and never insert or drop any, since the fields are
    // found by column.
    EXPECT_EQ(state().JRREC.size(), 128u);
  }
}

TEST_F(VatDecoding, RewrittenAmountRulesShowInTheCausalText) {
  set_firm({});
  // Causals 8 and 9 both start with rules "13"; only their positions 6-7 differ, "31" turning the
  // rules into "05" and "32" into "50". Causal 1 has "11" there and serves as the control: its
  // "13" must survive.
  for (auto [causal, rules] : {std::pair{8, "05"}, std::pair{9, "50"}, std::pair{1, "13"}}) {
    state().JRREC = make_row({.causal = causal, .amount = "100", .vat = "22"});
    RowVat d;
    VDORIGIVA(1, d);
    EXPECT_EQ(d.causal_text.size(), 11u);
    EXPECT_EQ(mid(d.causal_text, 8, 2), rules) << causal;
  }
}

// Slot 1 posts to the debit account, 2 to the credit account, 3 to the VAT account and 4 to the
// VAT account of the opposite side. Apart from the one-sided row, the expected debits and credits
// of each case are equal, and a new case should keep to that.
TEST_F(VatDecoding, PostingSlotsBalanceAndFillTheRow) {
  struct Want {
    std::vector<Posting> slots;
    double one_sided;
    const char* cols37_46;
  };
  struct Case {
    const char* name;
    Row row;
    Firm firm;
    Want want;
  };
  // The I50 purchase traced: 4550 plus VAT 1001 makes 5551 for the supplier. The non-deductible
  // 501 goes to the cost, 4550 + 501 = 5051, and the remaining 500 to 10401, so 5051 + 500 = 5551.
  // With VAT on both sides the 2200 appears in slots 3 and 4 only, and slots 1 and 2 stay at the
  // taxable 10000.
  const Case cases[] = {
      {"sale", {.debit = "60001", .credit = "40101", .amount = "10000", .vat = "2200"}, {},
       {{{1, "60001", 12200, true}, {2, "40101", 10000, false}, {3, "20301", 2200, false}}, 0, "6000120301"}},
      {"purchase with I50",
       {.causal = 2, .debit = "30201", .credit = "70001", .amount = "4550", .vat = "1001", .desc = "I50"}, {},
       {{{1, "30201", 5051, true}, {2, "70001", 5551, false}, {3, "10401", 500, true}}, 0, "3020110401"}},
      {"a wholly non-deductible purchase skips slot 3",
       {.causal = 4, .debit = "30201", .credit = "70001", .amount = "1000", .vat = "220"}, {},
       {{{1, "30201", 1220, true}, {2, "70001", 1220, false}}, 0, "3020110401"}},
      {"EU purchase: VAT on both sides",
       {.causal = 7, .reg = "C1", .debit = "30101", .credit = "70002", .amount = "10000", .vat = "2200"}, {},
       {{{1, "30101", 10000, true}, {2, "70002", 10000, false}, {3, "10401", 2200, true},
         {4, "20301", 2200, false}},
        0, "3010110401"}},
      {"reverse charge: the second VAT account takes the output VAT",
       {.causal = 7, .reg = "R1", .debit = "30101", .credit = "70002", .amount = "10000", .vat = "2200"}, {},
       {{{1, "30101", 10000, true}, {2, "70002", 10000, false}, {3, "10401", 2200, true},
         {4, "20304", 2200, false}},
        0, "3010110401"}},
      {"split payment: the second VAT account takes the VAT back",
       {.causal = 11, .reg = "R1", .debit = "60001", .credit = "40101", .amount = "10000", .vat = "2200"}, {},
       {{{1, "60001", 10000, true}, {2, "40101", 10000, false}, {3, "20301", 2200, false},
         {4, "20304", 2200, true}},
        0, "6000120301"}},
      {"a causal from 500 fills the row's accounts",
       {.causal = 510, .amount = "1000", .vat = "220", .desc = "020"}, {},
       {{{1, "30101", 1000, true}, {2, "40101", 1220, false}, {3, "10401", 220, true}}, 0, "3010110401"}},
      {"one-sided rows", {.causal = 10, .debit = "70001", .amount = "5000"}, {},
       {{{1, "70001", 5000, true}}, 5000, "70001     "}},
      {"takings post the split VAT", {.causal = 3, .reg = "R1", .debit = "10501", .credit = "40101", .amount = "12200"},
       {}, {{{1, "10501", 12200, true}, {2, "40101", 10000, false}, {3, "20301", 2200, false}}, 0, "1050120301"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_firm(c.firm);
    state().JRREC = make_row(c.row);
    RowVat d;
    VDORIGIVA(1, d);
    RowPostings p = posting_slots(d);
    // The sizes must agree before the loop indexes both lists; a mismatch ends the whole test
    // here, and the later cases do not run.
    ASSERT_EQ(p.slots.size(), c.want.slots.size());
    for (size_t i = 0; i < p.slots.size(); ++i) {
      EXPECT_EQ(p.slots[i].slot, c.want.slots[i].slot) << i;
      EXPECT_EQ(p.slots[i].account, c.want.slots[i].account) << i;
      EXPECT_EQ(p.slots[i].amount, c.want.slots[i].amount) << i;
      EXPECT_EQ(p.slots[i].debit, c.want.slots[i].debit) << i;
    }
    EXPECT_EQ(p.one_sided, c.want.one_sided);
    // Columns 42-46 held the credit account after decoding and now hold the VAT account: a sale
    // goes from 6000140101 to 6000120301. This happens even where slot 3 is skipped because no VAT
    // is deductible. The one-sided row has no VAT handling and keeps its blank credit.
    EXPECT_EQ(mid(state().JRREC, 37, 10), c.want.cols37_46);
  }
}

// A row decoded once and priced for each pass (decode_row, PostingPlan,
// decode_amounts: the balance's way) gives what a decoding and a slot list of
// each pass on a fresh copy of the row give: the amounts, the slots and the
// row's columns 35-46.
TEST_F(VatDecoding, ARowDecodedOnceAndPricedPerPassIsTheDecodingOfEachPass) {
  struct Case {
    const char* name;
    Row row;
    Firm firm;
  };
  const Case cases[] = {
      {"a sale in both currencies",
       {.debit = "60001", .credit = "40101", .amount = "10000", .vat = "2200", .lire = "19362700", .lire_vat = "4259794"},
       {}},
      {"a Lire purchase with I50", {.causal = 2, .debit = "30201", .credit = "70001", .desc = "I50", .lire = "4550",
                                    .lire_vat = "1001"}, {}},
      {"I30 in both", {.causal = 2, .debit = "30201", .credit = "70001", .amount = "205", .vat = "45", .desc = "I30",
                       .lire = "396935", .lire_vat = "87132"}, {}},
      {"a non-deductible kind, VAT in one currency only",
       {.causal = 4, .debit = "30201", .credit = "70001", .amount = "1000", .vat = "220", .lire = "1936270"}, {}},
      {"takings split in both", {.causal = 3, .reg = "R1", .debit = "10501", .credit = "40101", .amount = "12200",
                                 .lire = "23622494"}, {}},
      {"negative takings", {.causal = 3, .reg = "12", .debit = "10501", .amount = "-000012200", .lire = "-023622494"}, {}},
      {"takings in R0 stay gross", {.causal = 3, .reg = "R0", .amount = "12200", .lire = "23622494"}, {}},
      {"VAT on both sides", {.causal = 7, .reg = "C1", .debit = "30101", .credit = "70002", .amount = "10000",
                             .vat = "2200", .lire = "19362700", .lire_vat = "4259794"}, {}},
      {"reverse charge without a second VAT account",
       {.causal = 7, .reg = "R1", .debit = "30101", .credit = "70002", .amount = "10000", .vat = "2200",
        .lire = "19362700", .lire_vat = "4259794"},
       {.second_vat = "     "}},
      {"rate G", {.causal = 1, .debit = "60001", .credit = "40101", .amount = "10000", .rate = "G ", .vat = "2200",
                  .lire = "19362700", .lire_vat = "4259794"}, {}},
      {"a causal from 500 with a percentage", {.causal = 511, .amount = "1000", .vat = "220", .desc = "020 SPESE",
                                               .lire = "1936270", .lire_vat = "425979"}, {}},
      {"a causal from 500 borrowing accounts", {.causal = 510, .amount = "1000", .vat = "220", .desc = "020",
                                                .lire = "1936270"}, {}},
      {"the legacy rule", {.causal = 512, .amount = "1000", .vat = "220", .desc = "020", .lire = "1936270",
                           .lire_vat = "425979"}, {.fiscal = "010112311212"}},
      {"used goods", {.causal = 2, .reg = "R7", .debit = "30201", .credit = "70001", .amount = "5000", .vat = "1100",
                      .lire = "9681350", .lire_vat = "2129897"}, {.used_goods = "6"}},
      {"a one-sided row", {.causal = 10, .debit = "70001", .amount = "5000", .lire = "9681350"}, {}},
      {"a one-sided credit", {.causal = 10, .credit = "70001", .amount = "5000"}, {.regime = 2}},
      {"no accounts at all", {.causal = 10, .amount = "5000", .lire = "9681350"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_firm(c.firm);
    const std::string row = make_row(c.row);
    RowVat want[2];
    RowPostings want_slots[2];
    std::string want_row;
    for (int pass = 0; pass < 2; ++pass) {
      // Each reference pass needs the untouched row: posting_slots has replaced the credit account
      // with the VAT account, so decoding the same row again would take 20301 for the revenue
      // account of a sale.
      state().JRREC = row;
      VDORIGIVA(pass, want[pass]);
      want_slots[pass] = posting_slots(want[pass]);
      // Overwritten by the second pass, so the row kept for the comparison is the one the Euro
      // pass leaves.
      want_row = state().JRREC;
    }
    state().JRREC = row;
    RowVat d;
    const RowAmountRules rules = decode_row(d);
    // The plan is built before any amount is decoded, so slots and accounts must follow from the
    // row's kinds and accounts alone. The row is compared right after it, which shows that columns
    // 35-46 are complete without the amounts too.
    const PostingPlan plan(d);
    EXPECT_EQ(state().JRREC, want_row);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      // The same RowVat serves both passes, so the Euro pass must replace whatever the Lire pass
      // left in it. The cases with VAT in one currency only would show a leftover, and the checks
      // on texts and kinds show that pricing leaves these fields intact.
      decode_amounts(rules, pass, d);
      EXPECT_EQ(d.taxable, want[pass].taxable);
      EXPECT_EQ(d.vat, want[pass].vat);
      EXPECT_EQ(d.nondeductible, want[pass].nondeductible);
      EXPECT_EQ(d.causal_text, want[pass].causal_text);
      EXPECT_EQ(d.causal_kind, want[pass].causal_kind);
      EXPECT_EQ(d.document_kind, want[pass].document_kind);
      EXPECT_EQ(d.account_text, want[pass].account_text);
      EXPECT_EQ(d.register_digit, want[pass].register_digit);
      EXPECT_EQ(plan.one_sided(d.taxable), want_slots[pass].one_sided);
      std::vector<Posting> got;
      for (size_t i = 0; i < plan.size(); ++i) {
        double amount;
        // A false result means that the slot posts nothing in this pass and is left out of the
        // list, as posting_slots leaves it out. The variable amount starts uninitialized and may
        // be read only after a true result.
        if (plan.amount(i, d, amount)) got.push_back({plan[i].slot, std::string(plan[i].account()), amount, plan[i].debit});
      }
      ASSERT_EQ(got.size(), want_slots[pass].slots.size());
      for (size_t i = 0; i < got.size(); ++i) {
        const Posting& w = want_slots[pass].slots[i];
        EXPECT_EQ(got[i].slot, w.slot) << i;
        EXPECT_EQ(got[i].account, w.account) << i;
        EXPECT_EQ(got[i].amount, w.amount) << i;
        EXPECT_EQ(got[i].debit, w.debit) << i;
      }
    }
  }
}

}  // namespace
}  // namespace vardo
