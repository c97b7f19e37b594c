// The row classification functions against a table of rows and firm letters.
#include "journalentry/jeclass.hpp"

#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// A journal row: causal at 19, document number at 24, document date at 29,
// debit account at 37, credit account at 42.
std::string row(const std::string& causal, const std::string& number, const std::string& date,
                const std::string& debit, const std::string& credit) {
  // The row has the 128 characters of a journal record. Positions count from 1, and pad fills
  // short values with blanks: the date "2001" is stored as "2001  ", an empty number as five
  // blanks.
  std::string r = "F " + space(126);
  mid_assign(r, 19, pad(causal, 3));
  mid_assign(r, 24, pad(number, 5));
  mid_assign(r, 29, pad(date, 6));
  mid_assign(r, 37, pad(debit, 5));
  mid_assign(r, 42, pad(credit, 5));
  return r;
}

// The functions read the shared state, so the firm record, the causal table and CA are filled in
// memory and no installation is needed.
class RowClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_all();
    SharedState& S = state();
    // Customers "6", suppliers "7" to "8".
    std::string firm = space(366);
    // Each pair holds the first and last leading digit of a range, so 80001 is a supplier just as
    // 70001 is.
    mid_assign(firm, 198, "66");
    mid_assign(firm, 203, "78");
    S.FIRM = {"", firm};
    // Entries 0 to 99 exist and those not set below stay empty; causal 999 lies past the end.
    // Position 2 of an entry is the payment kind, position 6 the class.
    S.CAUSAL.assign(100, std::string());
    S.CAUSAL[10] = "0    1      FATTURA DI VENDITA";   // class "1"
    S.CAUSAL[11] = "0    2      CORRISPETTIVI";        // class "2"
    S.CAUSAL[20] = "0    4      FATTURA DI ACQUISTO";  // class "4"
    S.CAUSAL[30] = "0    3      AUTOFATTURA";          // class "3"
    S.CAUSAL[40] = "03   0      RIBA";                 // payment kind 3, no class
    S.CAUSAL[41] = "0           PAGAMENTO";            // no class
    S.CA = space(80);
  }
  void TearDown() override { test::reset_all(); }
};

TEST_F(RowClasses, EachFunctionOnATableOfRows) {
  struct Case {
    const char* what;
    std::string row;
    int caucls, invkind, cfside, paykind;
    std::string docdate, cfacc;
  };
  // Classes 1 and 2 give -1, class 4 gives -2, class 3 gives -3. The invoice kind is negative
  // where no class decides it: causal 041 with customer 60003 gives -1, but 0 without a document
  // number or year. With a customer in debit and a supplier in credit, the side is the supplier's
  // (-2) while the account returned is the debit one, 60001. Payment kind 3 blanks the document
  // date.
  const Case cases[] = {
      {"sale", row("010", "00001", "150126", "60002", "40101"), -1, 1, -1, 0, "150126", "60002"},
      {"takings", row("011", "00002", "150126", "10501", "40101"), -1, 1, 0, 0, "150126", ""},
      {"purchase", row("020", "00115", "180126", "30101", "70001"), -2, 2, -2, 0, "180126", "70001"},
      {"customer in debit, supplier in credit", row("041", "00003", "200126", "60001", "80001"), 0, -2, -2, 0,
       "200126", "60001"},
      {"class 3 with customer accounts", row("030", "00004", "200126", "60001", "60002"), -3, 0, -1, 0, "200126",
       "60001"},
      {"receipt from a customer", row("041", "00005", "200126", "10501", "60003"), 0, -1, -1, 0, "200126", "60003"},
      {"no document number, no class", row("041", "", "200126", "60001", "10501"), 0, 0, -1, 0, "200126", "60001"},
      {"no document year, no class", row("041", "00006", "2001", "60001", "10501"), 0, 0, -1, 0, "2001  ", "60001"},
      {"a bill: payment kind 3", row("040", "00007", "200126", "10502", "70002"), 0, -2, -2, -3, "      ", "70002"},
      {"neither side", row("041", "00008", "200126", "10501", "10502"), 0, 0, 0, 0, "200126", ""},
      {"a causal that is no number", row("0A0", "00009", "200126", "10501", "70003"), 0, -2, -2, 0, "200126",
       "70003"},
      {"a causal past the table", row("999", "00010", "200126", "10501", "70003"), 0, -2, -2, 0, "200126", "70003"},
      {"a row cut short after its causal", "F 0000010101011501010", -1, 1, 0, 0, "      ", ""},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the checks go on after one fails.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JECAUCLS(c.row), c.caucls);
    EXPECT_EQ(JEINVKIND(c.row), c.invkind);
    EXPECT_EQ(JECFSIDE(c.row), c.cfside);
    EXPECT_EQ(JEPAYKIND(c.row), c.paykind);
    EXPECT_EQ(JEDOCDATE(c.row), c.docdate);
    EXPECT_EQ(JECFACC(c.row), c.cfacc);
  }
}

// SetUp leaves position 33 of CA blank, which gives the first pair of colours; the letter is read
// at each call, so changing it is enough.
TEST_F(RowClasses, ColoursFollowTheDisplayLetter) {
  EXPECT_EQ(JEFLDCOL(), 200);
  EXPECT_EQ(JEWARNCOL(), 12);
  mid_assign(state().CA, 33, "M");
  EXPECT_EQ(JEFLDCOL(), 700);
  EXPECT_EQ(JEWARNCOL(), 7);
}

}  // namespace
}  // namespace vardo
