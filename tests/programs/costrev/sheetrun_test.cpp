// The statement on the spreadsheet (destination "D"), each CSV file against
// its golden file: firm 3 from the menu stand-in, headless, without the
// imputation sheets (asked for on the form, the destination drops them);
// firm 2 with its sheets as the print manager leaves
// the program (a bracketed "comprese in" line, rows without a document, a
// reversal and register notes), firm 4's year in Lire and firm 3 on the
// cash basis (the payments' lines), printed under
// COSTI-RIC: the demo firms' status letter makes them BILANCIO, a name the
// balance sheet's print shares. The spreadsheet program is a stand-in that
// prints its command line.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='StatementSheet*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "tests/programs/costrev/costrevfixture.hpp"
#include "tests/programs/listings/menurun.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using std::string;

class StatementSheetRun : public test::SuiteTest {
 protected:
  void TearDown() override {
    program_table().clear();
    SuiteTest::TearDown();
  }
  static fs::path golden(const string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }
};

TEST_F(StatementSheetRun, FirmThreeFromTheMenu) {
  platform::installation().values["office.calc"] = "printf C:%s\\n {args}";
  struct Case {
    const char* golden;
    const char* sheets;
  } cases[] = {
      {"run-firm3-sheet-01.txt", ""},
      // The imputation sheets asked for do not go to the spreadsheet: the
      // destination turns their "S" into "P" (the form is refused once) and
      // the statement goes alone.
      {"run-firm3-sheet-01.txt", "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Firm 3's current year, the print menu's "Conto costi e ricavi"; the
    // year, the sheets' letter, "D" at the destination. The free office
    // suite's notice closes on Enter, once as "D" fills the field and once as
    // the field is confirmed.
    const string keys = "PgUp Down*4 Enter Wait 0.5 " +
                        test::statement_choice({"010126", "311226", "", "", "", c.sheets, "", "", "", "", "", "D"}) +
                        " Enter Wait 0.2 Enter Wait 0.2 Wait 3 Screen";
    platform::dosfile::close_all();
    const string out = test::run_from_menu(keys);
    EXPECT_EQ(state().CALLPGM, 38);
    EXPECT_EQ(out.find("Trasferimento a Excel non ancora attivato"), string::npos) << out;
    if (*c.sheets) {
      // The form's parameters stored with the letter the destination set.
      const string par = test::slurp(host("C:\\VARDOPAR"));
      const size_t at = par.find("$3801,");
      ASSERT_NE(at, string::npos);
      EXPECT_EQ(par.substr(at + 6 + 50, 1), "P") << par.substr(at, 80);
    }
    const fs::path file = host("C:\\VARDO\\CR000003.CSV");  // the print's stem and the firm
    ASSERT_TRUE(fs::exists(file)) << out;
    test::expect_golden(golden(c.golden), test::slurp(file));
    fs::remove(file);
  }
}

using StatementSheet = test::CostrevTest;

TEST_F(StatementSheet, OtherFirmsUnderTheStatementsName) {
  struct Case {
    string golden, firm;
    bool current;
    char euro, sheets;
    int regime = 0;  // 0: the firm's own
    string first = "G01", last = "G99";
  } cases[] = {
      {"38-firm2-sheet-02.txt", "000002", true, 'E', 'S'},
      // A print in Lire: form code "11", numbers without decimals in the
      // column heads.
      {"38-firm4-lire-sheet-01.txt", "000004", false, ' ', 'N'},
      // Firm 3 as a professional of regime 4: the sheets' payment lines.
      {"38-firm3-cash-sheet-02.txt", "000003", true, 'E', 'S', 4, "E01", "E99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    open_year(c.firm, c.current);
    mid_assign(state().FIRM[1], 241, "N");
    if (c.regime) state().REGIME = c.regime;
    Options o;
    o.euro = c.euro;
    o.sheets = c.sheets;
    o.first = c.first;
    o.last = c.last;
    o.dest = 'D';
    const string bytes = print(o);
    EXPECT_EQ(seen_p4, "COSTI-RIC");
    EXPECT_NE(state().MSG, "*Trasferimento a Excel non ancora attivato");
    test::expect_golden(golden(c.golden), bytes);
  }
}

}  // namespace
}  // namespace vardo
