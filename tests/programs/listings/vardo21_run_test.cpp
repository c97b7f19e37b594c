// Program 21 from the menu stand-in, headless, as a user reaches it: firm 1
// (firm 4's Lire year for the corrections, a Lire-only print, with the
// squaring option that the corrections print asks for), each of
// the four prints to the preview (its first page compared with its golden file,
// left with F5), then the payment codes to a file, back at the firm list
// with program 21 the last one.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Vardo21Run.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/state.hpp"
#include "suite/dispatcher.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"
#include "tests/programs/listings/menurun.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class Vardo21Run : public test::SuiteTest {
 protected:
  void TearDown() override {
    program_table().clear();
    SuiteTest::TearDown();
  }
  static fs::path golden(const std::string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }
};

TEST_F(Vardo21Run, EachPrintToThePreviewFromTheMenu) {
  struct Case {
    const char* golden;
    const char* firm;   // the keys at the firm list
    const char* entry;  // the keys in the print menu
    int fields;         // Enter on each field of the form
    const char* name;
  } cases[] = {
      {"run-21-headings.txt", "", "", 10, "INT-BOLLATO"},
      {"run-21-labels.txt", "", "Down", 11, "INDIRIZZI"},  // from the last account, where it starts
      {"run-21-codes.txt", "", "Down*2", 4, "CODICI-SCAD"},
      {"run-21-corrections.txt", "Down*7", "Down*3", 5, "CORREZIONI"},  // from the period's end
  };
  for (const auto& c : cases) {
    SetUp();
    // The squaring option "X" (column 237 of the parameters): the corrections
    // print is offered only where the balance squares its currencies.
    std::string par = test::slurp(host("C:\\VARDOPAR"));
    ASSERT_GT(par.size(), 237u);
    par[236] = 'X';
    test::put_file(host("C:\\VARDOPAR"), par);
    // PgUp first: the firm list keeps its place from an earlier run.
    std::string keys = "PgUp " + std::string(c.firm) + " Enter Wait 0.5 " + c.entry + " Enter Wait 0.5";
    for (int i = 0; i < c.fields; ++i) keys += " Enter Wait 0.2";
    keys += " Wait 1 F3 Screen Wait 1 F5 Wait 1";
    const std::string out = test::run_from_menu(keys);
    EXPECT_NE(out.find(std::string(c.name) + " Visualizzazione stampa"), std::string::npos) << c.golden << out;
    test::expect_golden(golden(c.golden), out);
    TearDown();
  }
  SetUp();
}

TEST_F(Vardo21Run, ThePaymentCodesToAFile) {
  // The form's destination "F", its proposed name confirmed; Down at the
  // firm list once the print is over.
  const std::string out = test::run_from_menu(
      "PgUp Enter Wait 0.5 Down*2 Enter Wait 0.5 Enter Wait 0.2 Enter Wait 0.2 Enter Wait 0.2 \"F\" Wait 0.2 Enter Wait 0.5 "
      "Enter Wait 1 Down Screen");
  EXPECT_NE(out.find("Scelta della ditta"), std::string::npos) << out;
  EXPECT_NE(out.find("CODICI-SCAD Stampa su file terminata"), std::string::npos) << out;
  const fs::path file = host("C:\\VARDO\\CP000001.TXT");
  ASSERT_TRUE(fs::exists(file));
  test::expect_golden(golden("run-21-codes-file.txt"), test::slurp(file));
  EXPECT_EQ(state().CALLPGM, 21);
}

}  // namespace
}  // namespace vardo
