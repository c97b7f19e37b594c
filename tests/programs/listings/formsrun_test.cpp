// From the menu stand-in, headless: firm 2's registration statistics with
// their form to a file (the file against its golden file, the outcome
// counting the rows processed), then firm 1's ledgers on forms to the
// printer port, whose file of the output folder holds the test form asked
// for with "X" and then the print.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='FormsRun.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "suite/dispatcher.hpp"
#include "tests/programs/listings/menurun.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class FormsRun : public test::SuiteTest {
 protected:
  void TearDown() override {
    program_table().clear();
    SuiteTest::TearDown();
  }
  static fs::path golden(const std::string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }
};

TEST_F(FormsRun, StatisticsToAFileThenLedgerFormsToThePrinter) {
  // Firm 2 (its current year, the third row), the 8th print; the year 2026
  // typed as the period (a full date field moves on) from its start (the
  // form starts on the period's end: Left, Home), Enter on the next 11
  // fields of its form, "F" at the destination, its proposed name confirmed.
  std::string keys = "PgUp Wait 0.2 Down*2 Wait 0.2 Enter Wait 0.5 Down*7 Enter Wait 0.5 Left Wait 0.2 Home Wait 0.2";
  keys += " \"010126\" Wait 0.2 \"311226\" Wait 0.2";
  for (int i = 0; i < 11; ++i) keys += " Enter Wait 0.2";
  keys += " \"F\" Wait 0.2 Enter Wait 0.5 Enter Wait 3 Down Screen";
  const std::string out = test::run_from_menu(keys);
  EXPECT_NE(out.find("righe elaborate"), std::string::npos) << out.substr(out.size() > 2200 ? out.size() - 2200 : 0);
  EXPECT_EQ(state().CALLPGM, 27);
  const fs::path file = host("C:\\VARDO\\ST000002.TXT");
  ASSERT_TRUE(fs::exists(file)) << out.substr(out.size() > 2200 ? out.size() - 2200 : 0);
  test::expect_golden(golden("run-27-file.txt"), test::slurp(file));

  // Firm 1, the 16th print (its form starts on the last account), to the
  // printer port ("S"): Enter at the printer
  // prompt, "X" at the test form, Enter at the form asked again, Enter at
  // the prompt of the report started again.
  platform::dosfile::close_all();
  std::string forms = "PgUp Wait 0.2 Enter Wait 0.5 Down*15 Enter Wait 0.5";
  for (int i = 0; i < 10; ++i) forms += " Enter Wait 0.2";
  forms += " \"S\" Wait 0.2 Enter Wait 1 Enter Wait 1 Screen \"X\" Enter Wait 1 Screen Enter Wait 1 Screen Enter Wait 3 Screen";
  const std::string printed = test::run_from_menu(forms);
  const fs::path port = root_ / "output" / "LPT1.PRN";
  ASSERT_TRUE(fs::exists(port)) << printed.substr(printed.size() > 4000 ? printed.size() - 4000 : 0);
  const std::string bytes = test::slurp(port);
  const std::string tail = printed.substr(printed.size() > 4000 ? printed.size() - 4000 : 0);
  EXPECT_NE(bytes.find("  XXX.XXX  XXXX"), std::string::npos) << tail;
  EXPECT_LT(bytes.find("  XXX.XXX  XXXX"), bytes.find("Totali progressivi")) << tail;
  test::expect_golden(golden("run-32-forms.txt"), bytes);
}

}  // namespace
}  // namespace vardo
