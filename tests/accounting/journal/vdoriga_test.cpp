// The journal-row line, the long description and the activity number.
#include "accounting/journal/vdoriga.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "accounting/archives/records.hpp"
#include "accounting/archives/vardotab.hpp"
#include "accounting/journal/vdorn.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// The columns of a journal row in text form, with defaults for a plain row, so that a case names
// just the fields it is about. Designated initializers must follow declaration order, so inserting
// or moving a field can break the cases below.
struct Row {
  // The last two digits are the row number that opens the printed line: 010203 prints as 03.
  const char* pos = "010203";
  const char* date = "0501";
  const char* causal = "010 ";
  const char* doc = "";
  const char* docdate = "";
  const char* reg = "  ";
  const char* debit = "";
  const char* credit = "";
  // Lire amounts are whole units, while the Euro fields further down are cents: "0000123456"
  // prints as 1.234,56.
  const char* lire = "";
  const char* rate = "  ";
  const char* lire_vat = "";
  const char* desc = "";
  const char* euro = "";
  const char* euro_vat = "";
  char kind = 'F';
  // 'D' leaves just the row number on the line, and 'N' keeps the causal's text out of the long
  // description.
  char state = ' ';
};

// Builds the 128-byte row. The fields are set through j but s is returned, so j has to write into
// s itself and not into a copy.
std::string make(const Row& r) {
  std::string s(128, ' ');
  JournalRow j(s);
  s[0] = r.kind;
  s[1] = r.state;
  j.set(JournalRow::kFirm, "000001");
  j.set(JournalRow::kPosition, r.pos);
  j.set(JournalRow::kDate, r.date);
  j.set(JournalRow::kCausal, r.causal);
  j.set(JournalRow::kDocNumber, r.doc);
  j.set(JournalRow::kDocDate, r.docdate);
  j.set(JournalRow::kRegister, r.reg);
  j.set(JournalRow::kDebit, r.debit);
  j.set(JournalRow::kCredit, r.credit);
  j.set(JournalRow::kLireAmount, r.lire);
  j.set(JournalRow::kRate, r.rate);
  j.set(JournalRow::kLireVat, r.lire_vat);
  j.set(JournalRow::kDescription, r.desc);
  j.set(JournalRow::kEuroAmount, r.euro);
  j.set(JournalRow::kEuroVat, r.euro_vat);
  return s;
}

// Supplies what the formatter reads from shared state: the conversion rate in CA and the causal
// table, whose texts open the long descriptions.
class Formatter : public test::SuiteTest {
 protected:
  void SetUp() override {
    test::SuiteTest::SetUp();
    script("");
    // The conversion rate of the parameter file: record 3, "$0002," and the rate at 228.
    std::string ca(240, ' ');
    // Column 161 is where the third record starts when the 240 characters are taken as three
    // records of 80.
    mid_assign(ca, 161, "$0002,");
    mid_assign(ca, 228, "1936.27");
    state().CA = ca;
    std::ifstream in(host("C:\\VARDO\\VARDOTAB.26"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    state().CAUSAL = tables_from_vardotab(ss.str(), "26").causal;
  }
  // Runs VDORIGA on a fresh row and returns the line by value, so a later call cannot change a
  // line already held. The completed row stays in WROW for tests that inspect it.
  std::string format(const Row& r, int vatop, int vatcol, int aux = 0) {
    lib().WROW = make(r);
    lib().WVATOP = vatop;
    lib().WVATCOL = vatcol;
    lib().WAUXInt = aux;
    // A nonzero status beforehand proves that VDORIGA itself sets SE to 0.
    state().SE = 7;
    VDORIGA();
    EXPECT_EQ(state().SE, 0);
    EXPECT_EQ(lib().WLINE.size(), 80u);
    return lib().WLINE;
  }
};

// Lire amounts alone. At 1936.27 the 1.000.000 becomes 516,46 and the VAT of 200.000 becomes
// 103,29.
const Row kLire{.doc = "00012", .docdate = "050195", .debit = "60002", .credit = "40101", .lire = "0001000000",
                .rate = "20", .lire_vat = "000200000", .desc = "Vendita materiali"};
// Euro amounts alone, marked "e" after the row number. 1.234,56 x 1936.27 = 2.390.441,49, expected
// as 2.390.441; the VAT of 271,60 gives 525.890,93, expected as 525.891, so the result is rounded
// and not cut.
const Row kEuro{.pos = "010204", .date = "1502", .causal = "011 ", .doc = "00007", .docdate = "150226", .reg = "R1",
                .debit = "40101", .credit = "60002", .rate = "22", .desc = "Incasso", .euro = "0000123456",
                .euro_vat = "0000027160"};
// Both currencies filled, marked "b". Ten Lire digits would take 13 characters with their dots.
const Row kBoth{.pos = "010205", .date = "3112", .causal = "050 ", .debit = "10502", .credit = "20101",
                .lire = "1234567890", .rate = "22", .lire_vat = "001234567", .desc = "Capitale",
                .euro = "0063760110", .euro_vat = "0000063760"};

TEST_F(Formatter, LinesOfLireAndEuroRows) {
  struct Case {
    const char* name;
    Row row;
    // vatop 0 prints Lire and 1 prints Euro; vatcol -1 gives the rate and VAT columns over to the
    // long description; aux 1 drops the thousands separators.
    int vatop, vatcol, aux;
    const char* line;
  };
  //                                                          1         2         3         4         5         6         7         8
  //                                                 12345678901234567890123456789012345678901234567890123456789012345678901234567890
  const Case cases[] = {
      {"Lire row, Lire amounts", kLire, 0, 0, 0,   "03  5/01 010    12  5/01/95    60002 40101  1.000.000 20   200.000 Vendita mater"},
      {"Lire row, Euro amounts", kLire, 1, 0, 0,   "03  5/01 010    12  5/01/95    60002 40101     516,46 20    103,29 Vendita mater"},
      {"Lire row, long description", kLire, 0, -1, 0,
                                                   "03  5/01 010    12  5/01/95    60002 40101  1.000.000 Fattura Vendita materiali "},
      {"no separators asked", kLire, 0, 0, 1,      "03  5/01 010    12  5/01/95    60002 40101    1000000 20    200000 Vendita mater"},
      {"Euro row, Euro amounts", kEuro, 1, 0, 0,   "04e15/02 011     7 15/02/26 R1 40101 60002   1.234,56 22    271,60 Incasso      "},
      {"Euro row, long description", kEuro, 1, -1, 0,
                                                   "04e15/02 011     7 15/02/26 R1 40101 60002   1.234,56 Nota di credito a Incasso "},
      {"Euro row, Lire amounts", kEuro, 0, 0, 0,   "04e15/02 011     7 15/02/26 R1 40101 60002  2.390.441 22   525.891 Incasso      "},
      {"ten Lire digits: no separators in the row", kBoth, 0, 0, 0,
                                                   "05b31/12 050                   10502 20101 1234567890 22   1234567 Capitale     "},
      {"both currencies, Euro amounts", kBoth, 1, 0, 0,
                                                   "05b31/12 050                   10502 20101 637.601,10 22    637,60 Capitale     "},
      {"no amounts", {.causal = "050 ", .debit = "10502", .desc = "Nota"}, 1, 0, 0,
                                                   "03  5/01 050                   10502                               Nota         "},
      {"a blanked row", {.reg = "R1", .debit = "10502", .lire = "0000001000", .state = 'D'}, 0, 0, 0,
                                                   "03                                                                              "},
      {"a running-totals row", {.kind = 'H'}, 0, 0, 0,
                                                   "------------------------------------------------------------------------------- "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format(c.row, c.vatop, c.vatcol, c.aux), c.line) << c.name;
    // WK1 is -1 when the line goes without separators, whether asked for by aux or forced by ten
    // Lire digits. The forced case is recognised by "ten Lire" in its name, so renaming it changes
    // what is expected here.
    EXPECT_EQ(state().WK1, c.aux || std::string(c.name).find("ten Lire") != std::string::npos ? -1 : 0) << c.name;
  }
}

TEST_F(Formatter, TheRowIsCompletedInPlace) {
  format(kEuro, 1, 0);
  // A reference, not a copy: after the second format call it shows the new row.
  const std::string& row = lib().WROW;
  // The missing Lire amount and VAT are filled in from the Euro ones, zero-padded to 10 and 9
  // digits.
  EXPECT_EQ(mid(row, 47, 10), "0002390441");
  EXPECT_EQ(mid(row, 59, 9), "000525891");
  EXPECT_EQ(mid(row, 128, 1), "E");
  format(kLire, 0, 0);
  EXPECT_EQ(mid(row, 15, 4), " 501") << "a 0 day is blanked";
  EXPECT_EQ(mid(row, 29, 6), " 50195");
  // Euro amount and VAT side by side, ten digits of cents each: 0000051646 and 0000010329.
  EXPECT_EQ(mid(row, 94, 20), "00000516460000010329");
}

// Unreadable amounts must not disturb the 42 columns before them, the line's 80-column width or
// the zero status; format checks the last two.
TEST_F(Formatter, GarbageInTheAmountColumnsIsReadByValue) {
  Row r = kLire;
  for (const char* amount : {"ABCDEFGHIJ", "00001X3456", "9E99999999", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"}) {
    r.lire = amount;
    std::string line = format(r, 0, 0);
    EXPECT_EQ(mid(line, 1, 42), mid(format(kLire, 0, 0), 1, 42)) << amount;
  }
  // Reading stops at the first character that is no digit: "00001X3456" counts as 1, right-aligned
  // in columns 44 to 53.
  r.lire = "00001X3456";
  EXPECT_EQ(mid(format(r, 0, 0), 44, 10), "         1");
}

TEST_F(Formatter, TheLongDescription) {
  // The causal's number is the index into CAUSAL, and its text starts at column 20, after the 19
  // columns of codes.
  state().CAUSAL[12] = pad("0   11113", 19) + pad("VENDITE MERCI", 30);
  // What follows the \xFF byte does not reach the description: "Fattura Rossi", without "RC".
  state().CAUSAL[13] = pad("0   11113", 19) + pad("FATTURA\xFF" "RC", 30);
  struct Case {
    Row row;
    const char* want;
  };
  // The result is 26 columns wide. "Vendite merci Clienti vr" takes 24 and is joined; with "Una
  // descrizione lunga 23" the two would take 38, and the description stands alone. State 'N'
  // leaves the text out even though it would fit.
  const Case cases[] = {
      {{.causal = "012 ", .desc = "Clienti vr"}, "Vendite merci Clienti vr  "},
      {{.causal = "012 ", .desc = "Una descrizione lunga 23"}, "Una descrizione lunga 23  "},
      {{.causal = "012 ", .desc = "Nuova", .state = 'N'}, "Nuova                     "},
      {{.causal = "013 ", .desc = "Rossi"}, "Fattura Rossi             "},
      {{.causal = "999 ", .desc = "Senza causale"}, "Senza causale             "},
  };
  for (const Case& c : cases) {
    // VDORIGADES takes its row from WROW, so it can be tested without formatting a line first.
    lib().WROW = make(c.row);
    EXPECT_EQ(VDORIGADES(), c.want) << c.row.desc;
  }
}

TEST(ActivityNumber, FromTheRegisterOrTheDescriptionTag) {
  struct Case {
    const char* reg;
    const char* desc;
    int want;
  };
  // The number is the register's second character for "R3", "C5" or "12", while "T3" and "E4" take
  // it from an R tag in the description. A blank register gives 1 despite a tag, and so does a 0.
  // The tag needs a blank after its digit: "R2X" does not count, and "T3" then falls back to 1,
  // not 3.
  const Case cases[] = {{"  ", "R5 X", 1}, {"T3", "R2 spese", 2}, {"R3", "R2 spese", 3}, {"C5", "", 5},
                        {"12", "", 2},     {"D3", "", 1},         {"E4", "R7 x", 7},     {"R0", "", 1},
                        {"U9", "R0 x", 1}, {"T3", "R2X", 1},      {"T3", "R2", 2},      {"X", "", 1},
                        // the tag after the deduction tags, where collective archives put it
                        {"U1", "I50 R2 affitto", 2}, {"U1", "I100 D50R3 x", 3}, {"T3", "I50 D40R4 x", 4},
                        {"U1", "I50R2 x", 2}, {"U1", "I5 R2 x", 1}};
  for (const Case& c : cases) {
    std::string row(128, ' ');
    // Only the given characters are overwritten, so a description of just "R2" still has a blank
    // after it in the row.
    mid_assign(row, 35, c.reg);
    mid_assign(row, 68, c.desc);
    EXPECT_EQ(VDORN(row), c.want) << c.reg << " " << c.desc;
  }
  // A row too short to hold either column gives the default activity 1.
  EXPECT_EQ(VDORN(""), 1);
}

}  // namespace
}  // namespace vardo
