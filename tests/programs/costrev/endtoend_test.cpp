// The statement from the menu stand-in, headless, as a user reaches it: firm
// 3 (the statement is in the menu of the professionals and special regimes),
// the print menu's "Conto costi e ricavi", its form, the preview; with the
// sheets, their last page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "tests/programs/listings/menurun.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using std::string;

class StatementRun : public test::SuiteTest {
 protected:
  void TearDown() override {
    program_table().clear();
    SuiteTest::TearDown();
  }
  // Firm 3's current year, the statement from the print menu; `fields` typed
  // into its twelve fields, each filling its field ("" keeps the value
  // shown), then `after`.
  static string run(const std::vector<string>& fields, const string& after) {
    string keys = "PgUp Down*4 Enter Wait 0.5 Down*5 Enter Wait 0.5";
    // A value that fills its field moves on by itself; the last field is confirmed.
    for (size_t i = 0; i < 12; ++i) {
      const string f = i < fields.size() ? fields[i] : string();
      keys += f.empty() ? " Enter Wait 0.2" : " \"" + f + "\" Wait 0.2" + (i == 11 ? " Enter Wait 0.2" : "");
    }
    return test::run_from_menu(keys + " " + after);
  }
};

TEST_F(StatementRun, FirmThreeToThePreview) {
  const string out = run({"010126", "311226"}, "Wait 2 F3 Screen Wait 1 F5 Wait 1 Screen");
  const size_t second = out.find("---- screen 2");
  ASSERT_NE(second, string::npos) << out;
  const string preview = out.substr(0, second);
  EXPECT_NE(preview.find("COSTI-RIC Visualizzazione stampa"), string::npos) << preview;
  EXPECT_NE(preview.find("** PROSPETTO COSTI-RICAVI"), string::npos) << preview;
  EXPECT_NE(preview.find("RE2  Compensi derivanti dall'attivita' professionale.    13.000,00"), string::npos) << preview;
  EXPECT_NE(out.substr(second).find("Scelta della ditta"), string::npos);
}

TEST_F(StatementRun, WithTheSheetsToThePreview) {
  const string out = run({"010126", "311226", "", "", "", "S"}, "Wait 2 F4 Screen Wait 1 F5 Wait 1");
  EXPECT_NE(out.find("Totale RE12 (colonna I"), string::npos) << out;  // the screen's 80 columns
  EXPECT_FALSE(std::filesystem::exists(host("C:\\VARDO\\RWY00003")));
}

}  // namespace
}  // namespace vardo
