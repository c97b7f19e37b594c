// The listings from the menu stand-in, headless, as a user reaches them: firm
// 1, the chart of accounts from the print menu to the preview (its first
// page compared with its golden file, left with F5), then the causal table to
// a file (the file compared with its golden file). The run is back at the
// firm list, the causal table the last program.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='ListingRun.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/headless.hpp"
#include "suite/dispatcher.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"
#include "tests/programs/listings/menurun.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class ListingRun : public test::SuiteTest {
 protected:
  void TearDown() override {
    program_table().clear();
    SuiteTest::TearDown();
  }
};

TEST_F(ListingRun, TheChartToPreviewThenTheCausalTableToFileFromTheMenu) {
  // The firm, the 18th print of the menu; Enter on the nine fields of its
  // form from the last account, where it starts.
  std::string keys = "Enter Wait 0.5 Down*17 Enter Wait 0.5";
  for (int i = 0; i < 9; ++i) keys += " Enter Wait 0.2";
  // In the viewer: F3 (first page), the screen, F5 leaves it.
  keys += " Wait 1 F3 Screen Wait 1 F5 Wait 1";
  // The firm again, the 17th print; its form to the destination, "F", the
  // proposed name confirmed (the print's name, as the last print, the chart,
  // is of a class without firm). Down at the firm list, once the print is
  // over, and the screen.
  keys += " Enter Wait 0.5 Down*16 Enter Wait 0.5 Enter Wait 0.2 Enter Wait 0.2 Enter Wait 0.2 \"F\" Wait 0.2 Enter";
  keys += " Wait 0.5 Enter";
  keys += " Wait 1 Down Screen";
  const std::string out = test::run_from_menu(keys);
  const size_t second = out.find("---- screen 2");
  ASSERT_NE(second, std::string::npos) << out;
  const std::string preview = out.substr(0, second);
  EXPECT_NE(preview.find("P-CONTI Visualizzazione stampa"), std::string::npos) << preview;
  test::expect_golden(fs::path(__FILE__).parent_path() / "golden" / "run-chart-preview.txt", preview);
  const std::string last = out.substr(second);
  EXPECT_NE(last.find("Scelta della ditta"), std::string::npos) << last;
  EXPECT_NE(last.find("CAUSALI Stampa su file terminata"), std::string::npos) << last;
  const fs::path file = host("C:\\VARDO\\CAUSALI.TXT");
  ASSERT_TRUE(fs::exists(file));
  test::expect_golden(fs::path(__FILE__).parent_path() / "golden" / "run-causals-file.txt", test::slurp(file));
  EXPECT_EQ(state().CALLPGM, 33);
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\VARDOPRT.LST"))) << "the preview's file goes";
}

}  // namespace
}  // namespace vardo
