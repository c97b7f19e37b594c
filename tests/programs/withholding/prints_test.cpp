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
      if (euro == 'E') EXPECT_EQ(state().MSG, c.msg) << name;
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

}  // namespace
}  // namespace vardo
