// VARDO37's prints of the demo firm 3 against golden files: the payees'
// accounts, the certificates in three copies, frame D of all codes and of
// code "1038", frame L, each in Euro and in Lire.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='WithholdingPrints.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "tests/programs/withholding/rafixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using std::string;

class WithholdingPrints : public test::Withholding {
 public:
  // The print of firm 3 to the output file.
  string print(char letter, char digit, char euro, char align = 'A', const string& from = "010126") {
    firm3();
    return print_out(letter, digit, euro, align, from);
  }
};

fs::path golden(const string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }

TEST_F(WithholdingPrints, Firm3InEuroAndInLire) {
  struct Case {
    char letter, digit;
    const char* file;
    const char* msg;  // the outcome message (Euro)
  } cases[] = {
      {'P', '1', "schede", "SCHEDE-RA   Stampa terminata"},
      {'Q', '3', "certif", "CERTIF-n.3  Stampa terminata"},
      {'R', '0', "770d", "MOD-770D Stampa terminata"},
      {'R', '1', "770d-1038", "MOD-770D Stampa terminata"},
      {'S', '1', "770l", "MOD-770L Stampa terminata"},
  };
  for (const auto& c : cases) {
    for (char euro : {'E', ' '}) {
      TearDown();
      SetUp();
      const string out = print(c.letter, c.digit, euro);
      const string name = string("firm3-") + c.file + (euro == 'E' ? "-euro" : "-lire") + ".txt";
      EXPECT_EQ(state().SE, 101) << name << " " << state().MSG;
      if (euro == 'E') {
        EXPECT_EQ(state().MSG, c.msg) << name;
      }
      EXPECT_TRUE(ran.FOUND) << name;
      EXPECT_FALSE(ran.ERRFOUND) << name;
      test::expect_golden(golden(name), out);
    }
  }
}

TEST_F(WithholdingPrints, ThreeCopiesOfEachCertificateWithTheCopyInTheFooter) {
  const string out = print('Q', '3', 'E');
  // Six payees, three copies each, every footer with its copy.
  for (int copy = 1; copy <= 3; ++copy) {
    const string footer = "C" + std::to_string(copy) + "                          Data __________";
    size_t n = 0;
    for (size_t at = out.find(footer); at != string::npos; at = out.find(footer, at + 1)) ++n;
    EXPECT_EQ(n, 6u) << copy;
  }
  // The firm totals once, in the last copy.
  EXPECT_EQ(out.find("Totali ditta"), out.rfind("Totali ditta"));
  EXPECT_GT(out.find("Totali ditta"), out.rfind("C2                          Data"));
}

TEST_F(WithholdingPrints, ACarriedDocumentIsPrintedUnderItsPayee) {
  // From 1 April: document 7 of 70001 has its only movement in March; its
  // rows lost their accounts to the read-back filter, the sort key keeps the payee.
  const string out = print('P', '1', 'E', 'A', "010426");
  const size_t payee = out.find("n.conto    : 70001");
  const size_t next = out.find("n.conto    : 70002");
  ASSERT_NE(payee, string::npos);
  ASSERT_NE(next, string::npos);
  const size_t carried = out.find("\r" + space(44) + "Riporto") + 1;
  ASSERT_NE(carried, 0u);
  EXPECT_GT(carried, payee);
  EXPECT_LT(carried, next);
  EXPECT_EQ(mid(out, static_cast<long>(carried) + 54, 74),
            "   1.830,00                  330,00    1.500,00 20     300,00    1.200,00 ");
  EXPECT_EQ(out.find("Riporto", carried + 60), string::npos) << "one carried group";
}

TEST_F(WithholdingPrints, PaymentTextsOfTheCertificates) {
  const string out = print('Q', '1', 'E');
  EXPECT_NE(out.find("\rBanca1234567 16/11/26"), string::npos);
  EXPECT_NE(out.find("\rConc.0004567 14/08/26"), string::npos);
  EXPECT_NE(out.find("\rCCP 16/07/26"), string::npos) << "CCP and the date with the blanks squeezed";
  // A bank payment with its "-" at column 69: the bank and the whole date.
  EXPECT_NE(out.find("\rBanca 16/09/26"), string::npos);
}

TEST_F(WithholdingPrints, TheFrameDHeadingOfAFirmAddressWithoutPostalCode) {
  // The postal code comes from the registry when the firm's address has none.
  firm3();
  mid_assign(state().FIRM[1], 110, pad("STUDIO BIANCHI DOTT.SSA LAURA/VIA MONTENAPOLEONE 8/MILANO", 72));
  const string out = print_out('R', '0', 'E');
  EXPECT_EQ(state().SE, 101) << state().MSG;
  const size_t at = out.find("VIA MONTENAPOLEONE 8");
  ASSERT_NE(at, string::npos);
  EXPECT_EQ(out.substr(at - 37, 74), "         MILANO                  MI  VIA MONTENAPOLEONE 8            20121");
}

}  // namespace
}  // namespace vardo
