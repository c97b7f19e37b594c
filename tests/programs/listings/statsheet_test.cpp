// From the menu stand-in, headless: firm 2's registration statistics to the
// spreadsheet (destination "D") in each of their four forms, by causal and
// by rate, with every row and in summary; each CSV file against its golden
// file. The spreadsheet program is a stand-in that prints its command line.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='StatisticsSheet.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "tests/programs/listings/menurun.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class StatisticsSheet : public test::SuiteTest {
 protected:
  void TearDown() override {
    program_table().clear();
    SuiteTest::TearDown();
  }
  static fs::path golden(const std::string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }
};

TEST_F(StatisticsSheet, EachFormFromTheMenu) {
  platform::installation().values["office.calc"] = "printf C:%s\\n {args}";
  struct Case {
    const char* golden;
    char order, detail;
  } cases[] = {
      {"run-27-sheet-01.txt", 'C', 'A'},
      {"run-27-sheet-02.txt", 'C', 'N'},
      {"run-27-sheet-03.txt", 'A', 'A'},
      {"run-27-sheet-04.txt", 'A', 'N'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Firm 2 (its current year, the third row), the 8th print; the year as
    // the period (from its start: the form starts on its end), Enter on the
    // causals, the rates and the currency, the order and the detail typed,
    // Enter up to the destination, "D". The free office suite's notice
    // closes on Enter, once as "D" fills the field and once as the field is
    // confirmed.
    std::string keys = "PgUp Wait 0.2 Down*2 Wait 0.2 Enter Wait 0.5 Down*7 Enter Wait 0.5 Left Wait 0.2 Home Wait 0.2";
    keys += " \"010126\" Wait 0.2 \"311226\" Wait 0.2";
    for (int i = 0; i < 5; ++i) keys += " Enter Wait 0.2";
    keys += std::string(" \"") + c.order + "\" Wait 0.2 \"" + c.detail + "\" Wait 0.2";
    for (int i = 0; i < 4; ++i) keys += " Enter Wait 0.2";
    keys += " \"D\" Wait 0.2 Enter Wait 0.2 Enter Wait 0.2 Enter Wait 3 Screen";
    platform::dosfile::close_all();
    const std::string out = test::run_from_menu(keys);
    EXPECT_EQ(state().CALLPGM, 27);
    EXPECT_EQ(out.find("Trasferimento a Excel non ancora attivato"), std::string::npos) << out;
    const fs::path file = host("C:\\VARDO\\ST000002.CSV");  // the print's stem and the firm
    ASSERT_TRUE(fs::exists(file)) << out;
    test::expect_golden(golden(c.golden), test::slurp(file));
    fs::remove(file);
  }
}

}  // namespace
}  // namespace vardo
